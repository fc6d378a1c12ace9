/*
 * Drives particle systems by hand through update() with chosen time steps and checks how many
 * particles live, where they are drawn and what they store. The simulation tests use
 * RecordingSystem, whose overrides collect the positions handed out during an update and move them
 * to lastDrawn when postStep closes it. makeDeterministic gives such a system a known start, so a
 * test then changes just what it is about. The later tests write property lists into a temporary
 * directory, load them through GxParticleSystem::create and look for failures in the captured
 * stdout, because a failed engine assertion prints its text and execution goes on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GxEncodingSupport.h"
#include "GxEngineTest.h"
#include "GxTempDir.h"
#include "base/GxDictionary.h"
#include "base/GxString.h"
#include "nodes/GxNode.h"
#include "particle_nodes/GxParticleSystem.h"
#include "textures/GxTextureCache.h"

using gx::gxParticle;
using gx::GxParticleSystem;
using gx::GxPoint;

namespace {

/// Records where each live particle would be drawn in the last update.
class RecordingSystem : public GxParticleSystem {
 public:
  // The system comes back autoreleased, so a test owns no reference to it; a test that lets the
  // system leave its parent has to retain it first.
  static RecordingSystem* create(unsigned int total) {
    auto* system = new RecordingSystem();
    system->initWithTotalParticles(total);
    return gx::gxAutorelease(system);
  }
  void updateQuadWithParticle(gxParticle* particle, const GxPoint& position) override { drawn.push_back(position); }
  // Counts the updates that run to their end. Emptying drawn here keeps updates apart: when no
  // particle survives, lastDrawn becomes empty instead of keeping older positions.
  void postStep() override {
    ++postSteps;
    lastDrawn = drawn;
    drawn.clear();
  }
  /// No randomness: every variance zero, one particle a second living `life` seconds.
  void makeDeterministic(float life) {
    setLife(life);
    // With a rate of zero no particle appears by itself, so a test knows exactly which ones exist:
    // it calls addParticle or sets a rate afterwards.
    setEmissionRate(0);
    setDuration(gx::kGxParticleDurationInfinity);
    // Start and end values turn into a change per second when a particle is added, divided by its
    // life. For life 10 that is -0.1 for red and alpha, (30 - 10) / 10 = 2 for size and 90 / 10 =
    // 9 for spin.
    setStartColor(gx::gxc4f(1, 0, 0, 1));
    setEndColor(gx::gxc4f(0, 0, 1, 0));
    setStartSize(10);
    setEndSize(30);
    setStartSpin(0);
    setEndSpin(90);
  }

  std::vector<GxPoint> drawn;
  std::vector<GxPoint> lastDrawn;
  int postSteps = 0;
};

// Scheduled systems are held by the scheduler until the fixture purges the director; the
// textures the systems load are dropped with the texture cache.
class GxParticleSystemTest : public gxtest::GxEngineTest {
 protected:
  // The base goes first, so the systems give up their textures before the cache is purged.
  void TearDown() override {
    gxtest::GxEngineTest::TearDown();
    gx::GxTextureCache::purgeSharedTextureCache();
  }
};

// Compares with an absolute tolerance, as the positions come out of float trigonometry and
// repeated additions.
void expectPoint(const GxPoint& p, float x, float y) {
  EXPECT_NEAR(p.x, x, 1e-3);
  EXPECT_NEAR(p.y, y, 1e-3);
}

TEST_F(GxParticleSystemTest, InitSetsTheDefaults) {
  GxParticleSystem* system = GxParticleSystem::create();
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->getTotalParticles(), 150u);
  EXPECT_EQ(system->getParticleCount(), 0u);
  EXPECT_TRUE(system->isActive());
  EXPECT_FALSE(system->isBlendAdditive());
  EXPECT_EQ(system->getBlendFunc().src, 1u);
  EXPECT_EQ(system->getBlendFunc().dst, 0x0303u);
  EXPECT_EQ(system->getPositionType(), gx::kGxPositionTypeFree);
  EXPECT_EQ(system->getEmitterMode(), gx::kGxParticleModeGravity);
  EXPECT_FALSE(system->isAutoRemoveOnFinish());
}

// The limit is checked at both ends: creation lowers the request and logs it, and emission stops
// at the lowered total. A rate of 1e9 over one second asks for far more than fits, and a life of
// 100 keeps the emitted particles alive through that second, so the count must be exactly the
// limit. A full system refuses addParticle by returning false.
TEST_F(GxParticleSystemTest, NeverHoldsMoreThan16384Particles) {
  GxParticleSystem* system = nullptr;
  const std::string out = gxtest::captureStdout([&] { system = RecordingSystem::create(1000000); });
  EXPECT_EQ(system->getTotalParticles(), gx::kGxParticleMaxCount);
  EXPECT_NE(out.find("1000000 particles asked for, limited to 16384"), std::string::npos);
  system->setEmissionRate(1e9f);
  system->setLife(100);
  system->update(1);
  EXPECT_EQ(system->getParticleCount(), 16384u);
  EXPECT_FALSE(system->addParticle());
}

// Rate 10 means one particle per 0.1 s. The first 0.25 s gives two and leaves 0.05 s over; that
// remainder plus the next 0.25 s makes 0.3 s, hence three more and a total of five. Dropping the
// remainder would give four.
TEST_F(GxParticleSystemTest, EmitsAtItsRateAndStopsAfterItsDuration) {
  RecordingSystem* system = RecordingSystem::create(100);
  system->makeDeterministic(5);
  system->setEmissionRate(10);
  system->setDuration(0.5f);
  system->update(0.25f);
  EXPECT_EQ(system->getParticleCount(), 2u);
  system->update(0.25f);
  EXPECT_EQ(system->getParticleCount(), 5u);
  // Exactly 0.5 s have passed and the system is still active, so the duration has to be exceeded,
  // not just reached, before emission ends.
  EXPECT_TRUE(system->isActive());
  system->update(0.25f);
  EXPECT_FALSE(system->isActive());
  // The count is read instead of being fixed, so the test does not depend on how many particles
  // the ending update itself emits.
  const unsigned int emitted = system->getParticleCount();
  system->update(0.25f);
  EXPECT_EQ(system->getParticleCount(), emitted);  // no more emission, the particles live on
  // One step as long as a whole life kills even the youngest particle.
  system->update(5);
  EXPECT_EQ(system->getParticleCount(), 0u);
}

// A rate of zero holds back the end as well as the emission: five seconds go by against a duration
// of 0.1 s and the system stays active.
TEST_F(GxParticleSystemTest, RateZeroNeverEmitsNorEnds) {
  RecordingSystem* system = RecordingSystem::create(10);
  system->makeDeterministic(1);
  system->setDuration(0.1f);
  for (int i = 0; i < 5; ++i) system->update(1);
  EXPECT_EQ(system->getParticleCount(), 0u);
  EXPECT_TRUE(system->isActive());
}

TEST_F(GxParticleSystemTest, ZeroLifeFillsTheSystemAndEmptiesItInOneUpdate) {
  RecordingSystem* system = RecordingSystem::create(20);
  system->makeDeterministic(0);
  // The division gives infinity, which is also what total divided by life yields for a life of
  // zero. Such a rate asks for an endless number of particles, so the capacity of 20 has to bound
  // the emission loop. The particles have no life left and are gone before anything is drawn.
  system->setEmissionRate(20.0f / 0.0f);
  system->update(0.1f);
  EXPECT_EQ(system->getParticleCount(), 0u);
  EXPECT_TRUE(system->lastDrawn.empty());
}

// Hiding a system skips the ageing but not the emission. 0.35 s at rate 10 gives three particles;
// two more seconds would give twenty, and the capacity stops them at ten. The first particle still
// has its full life of 1 after 2.35 s, and postStep has run in both updates.
TEST_F(GxParticleSystemTest, InvisibleSystemEmitsButDoesNotAge) {
  RecordingSystem* system = RecordingSystem::create(10);
  system->makeDeterministic(1);
  system->setEmissionRate(10);
  system->setVisible(false);
  system->update(0.35f);
  EXPECT_EQ(system->getParticleCount(), 3u);
  system->update(2);
  EXPECT_EQ(system->getParticleCount(), 10u);
  EXPECT_EQ(system->getParticles()[0].lifeLeft, 1);
  EXPECT_EQ(system->postSteps, 2);
}

// Works through two one-second steps by hand. Accelerations are added to the velocity before the
// velocity moves the particle: it starts at (10, 0), gravity makes it (10, -10), and the first
// step therefore ends at (10, -10). Adding them after the move would give (10, 0).
TEST_F(GxParticleSystemTest, GravityModeMovesByVelocityAndAccelerations) {
  RecordingSystem* system = RecordingSystem::create(4);
  system->makeDeterministic(10);
  system->setAngle(0);
  system->setSpeed(10);
  system->setGravity(GxPoint(0, -10));
  system->setRadialAccel(2);
  system->setTangentialAccel(4);
  // The emitter is placed away from the origin to show that drawn positions are relative to it:
  // 100 and 50 appear in no expected value.
  system->setPosition(100, 50);
  ASSERT_TRUE(system->addParticle());
  system->update(1);
  ASSERT_EQ(system->lastDrawn.size(), 1u);
  // At the origin there is no radial direction yet.
  expectPoint(system->lastDrawn[0], 10, -10);
  system->update(1);
  // radial = (1, -1)/sqrt 2; velocity += radial·2 + perpendicular·4 + gravity.
  const float s = 1 / std::sqrt(2.0f);
  // The perpendicular of (1, -1) is (1, 1), so the tangential part adds 4s to both components.
  // With s about 0.7071 the velocity is about (14.243, -18.586) and the second step ends near
  // (24.243, -28.586).
  const float vx = 10 + 2 * s + 4 * s;
  const float vy = -10 - 2 * s + 4 * s - 10;
  expectPoint(system->lastDrawn[0], 10 + vx, -10 + vy);
  const gxParticle& p = system->getParticles()[0];
  // Two of the ten seconds have passed, so each value has made a fifth of its way: red and alpha 1
  // to 0.8, size 10 to 14, spin 0 to 18.
  EXPECT_NEAR(p.color.r, 1 - 2 * 0.1f, 1e-5);
  EXPECT_NEAR(p.color.a, 1 - 2 * 0.1f, 1e-5);
  EXPECT_NEAR(p.size, 10 + 2 * 2.0f, 1e-4);
  EXPECT_NEAR(p.spin, 2 * 9.0f, 1e-4);
}

// A particle is added with the emitter at x = 100, and then the emitter moves to 120. In the free
// and relative types the particle stays behind and is drawn at 100 - 120 = -20 in the emitter's
// space; in the grouped type it moves along and stays at 0.
TEST_F(GxParticleSystemTest, FreeParticlesStayInTheWorldWhenTheEmitterMoves) {
  struct Row {
    int positionType;
    float expectedX;
  } rows[] = {{gx::kGxPositionTypeFree, -20}, {gx::kGxPositionTypeRelative, -20}, {gx::kGxPositionTypeGrouped, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.positionType);
    gx::GxNode* parent = gx::GxNode::create();
    // The parent's offset applies before and after the move alike, so it must cancel out. The
    // parent itself stands still, which is why free and relative agree here.
    parent->setPosition(7, 7);
    RecordingSystem* system = RecordingSystem::create(2);
    parent->addChild(system);
    system->makeDeterministic(10);
    system->setPositionType(row.positionType);
    system->setPosition(100, 50);
    system->addParticle();
    system->setPosition(120, 50);
    // A step of zero computes the drawn positions without ageing or moving the particle.
    system->update(0);
    ASSERT_EQ(system->lastDrawn.size(), 1u);
    expectPoint(system->lastDrawn[0], row.expectedX, 0);
  }
}

TEST_F(GxParticleSystemTest, RadiusModeCirclesTheSource) {
  RecordingSystem* system = RecordingSystem::create(2);
  system->makeDeterministic(10);
  // The mode has to change before the radius setters, which assert while the system is in gravity
  // mode.
  system->setEmitterMode(gx::kGxParticleModeRadius);
  system->setStartRadius(100);
  system->setEndRadius(gx::kGxParticleStartRadiusEqualToEndRadius);
  system->setRotatePerSecond(90);
  system->setAngle(0);
  system->addParticle();
  system->update(1);
  ASSERT_EQ(system->lastDrawn.size(), 1u);
  // One second at 90 degrees per second is a quarter turn, with the distance from the source still
  // 100.
  expectPoint(system->lastDrawn[0], 0, -100);
  EXPECT_EQ(system->getParticles()[0].radiusDelta, 0);

  // The new end radius applies to particles added from now on: (0 - 100) / 10 = -10 per second.
  // The new particle goes behind the live one, at index 1.
  system->setEndRadius(0);
  system->addParticle();
  EXPECT_NEAR(system->getParticles()[1].radiusDelta, -10, 1e-4);
}

// With the direction flag set, the starting spin is the negated emission angle, here -90, instead
// of the start spin of 0. The change per second still comes from the spin settings: (90 - 0) / 2 =
// 45. The special end size gives a size change of zero.
TEST_F(GxParticleSystemTest, EndSizeMinusOneKeepsTheStartSizeAndRotationIsDirSetsTheSpin) {
  RecordingSystem* system = RecordingSystem::create(2);
  system->makeDeterministic(2);
  system->setEndSize(gx::kGxParticleStartSizeEqualToEndSize);
  system->setAngle(90);
  system->setSpeed(10);
  system->setRotationIsDir(true);
  system->addParticle();
  const gxParticle& p = system->getParticles()[0];
  EXPECT_EQ(p.sizeDelta, 0);
  EXPECT_NEAR(p.spin, -90, 1e-3);
  EXPECT_NEAR(p.spinDelta, 45, 1e-4);
}

// The first particle lives 1 s and the second 3 s, so a step of 1.5 s kills the one in slot 0 and
// the other moves there. It must be aged exactly once in that same update: 7 + 1.5 * 23 / 3 =
// 18.5. Missing its turn after the move would leave its size at 7.
TEST_F(GxParticleSystemTest, ADeadParticleIsReplacedByTheLastLiveOne) {
  RecordingSystem* system = RecordingSystem::create(3);
  system->makeDeterministic(1);
  system->addParticle();
  // Life and size are copied into a particle when it is added, so these setters leave the first
  // one unchanged.
  system->setLife(3);
  system->setStartSize(7);
  system->addParticle();
  system->update(1.5f);
  ASSERT_EQ(system->getParticleCount(), 1u);
  EXPECT_EQ(system->getParticles()[0].size, 7 + 1.5f * (30 - 7) / 3);
  EXPECT_EQ(system->lastDrawn.size(), 1u);
}

TEST_F(GxParticleSystemTest, AutoRemoveTakesTheSystemOutWhenTheLastParticleDies) {
  gx::GxNode* parent = gx::GxNode::create();
  RecordingSystem* system = RecordingSystem::create(2);
  parent->addChild(system);
  system->makeDeterministic(1);
  system->setAutoRemoveOnFinish(true);
  system->addParticle();
  system->update(0.5f);
  EXPECT_EQ(system->getParent(), parent);
  // Removal drops the parent's reference; this one keeps the system readable for the checks below.
  system->retain();
  system->update(1);
  EXPECT_EQ(system->getParent(), nullptr);
  EXPECT_EQ(parent->getChildrenCount(), 0u);
  EXPECT_EQ(system->postSteps, 1);  // the removal ends the update
  system->release();
}

// The particles have ten seconds to live and the step is 0.01 s, so ageing alone can't explain the
// empty system. The zero rate keeps the restarted system from refilling.
TEST_F(GxParticleSystemTest, ResetKillsLiveParticlesAtTheNextUpdate) {
  RecordingSystem* system = RecordingSystem::create(4);
  system->makeDeterministic(10);
  system->addParticle();
  system->addParticle();
  system->stopSystem();
  EXPECT_FALSE(system->isActive());
  system->resetSystem();
  EXPECT_TRUE(system->isActive());
  system->update(0.01f);
  EXPECT_EQ(system->getParticleCount(), 0u);
}

// The assertion is a report and not a barrier: the value is stored all the same. Each value is
// read back after switching to the mode it belongs to, which also shows that both modes keep their
// settings across a switch.
TEST_F(GxParticleSystemTest, AccessorsOfTheOtherModeAssertAndStillWork) {
  GxParticleSystem* system = GxParticleSystem::create();
  const std::string gravityOut = gxtest::captureStdout([&] { system->setStartRadius(5); });
  EXPECT_NE(gravityOut.find("Assert failed: Particle Mode should be Radius"), std::string::npos);
  system->setEmitterMode(gx::kGxParticleModeRadius);
  EXPECT_EQ(system->getStartRadius(), 5);
  const std::string radiusOut = gxtest::captureStdout([&] { system->setSpeed(3); });
  EXPECT_NE(radiusOut.find("Assert failed: Particle Mode should be Gravity"), std::string::npos);
  system->setEmitterMode(gx::kGxParticleModeGravity);
  EXPECT_EQ(system->getSpeed(), 3);
}

TEST_F(GxParticleSystemTest, TotalParticlesOnlyShrinksAndBlendingToggles) {
  GxParticleSystem* system = GxParticleSystem::create();
  // The system was created for 150 particles, so 151 is refused with a message and the total
  // stays; a lower total is accepted.
  const std::string out = gxtest::captureStdout([&] { system->setTotalParticles(151); });
  EXPECT_NE(out.find("Particle: resizing particle array only supported for quads"), std::string::npos);
  EXPECT_EQ(system->getTotalParticles(), 150u);
  system->setTotalParticles(20);
  EXPECT_EQ(system->getTotalParticles(), 20u);

  system->setBlendAdditive(true);
  EXPECT_TRUE(system->isBlendAdditive());
  EXPECT_EQ(system->getBlendFunc().src, 0x0302u);
  EXPECT_EQ(system->getBlendFunc().dst, 1u);
  system->setBlendAdditive(false);
  EXPECT_FALSE(system->isBlendAdditive());
  EXPECT_EQ(system->getBlendFunc().src, 1u);
}

TEST_F(GxParticleSystemTest, RunsInTheSchedulersFrameUpdate) {
  RecordingSystem* system = RecordingSystem::create(10);
  system->makeDeterministic(5);
  system->setEmissionRate(1000);
  // The system is in no scene here, so entering and leaving the running state is done by hand.
  system->onEnter();  // running: the paused update entry resumes
  frame(0.1);
  frame(0.1);
  // Asks for more than zero and not for a fixed number, so the test relies on the update being
  // called and not on the exact step it receives.
  EXPECT_GT(system->getParticleCount(), 0u);
  system->onExit();
}

// ---- property lists

std::string plist(const std::vector<std::pair<std::string, std::string>>& entries) {
  // Writes each value as a string element, so the loader has to convert numbers and booleans from
  // text. Keys and values go in unescaped and must therefore contain no markup characters.
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\"><dict>\n";
  for (const auto& [key, value] : entries) {
    xml += "<key>" + key + "</key><string>" + value + "</string>\n";
  }
  return xml + "</dict></plist>\n";
}

// Sets mostly one component of each colour and variance, to a value of its own, so that a key read
// into the wrong field shows up. 770 is 0x0302, the source factor setBlendAdditive(true) sets, so
// with destination 1 the loaded system counts as additive.
const std::vector<std::pair<std::string, std::string>> kGravityFile = {
    {"maxParticles", "40"},
    {"angle", "90"},
    {"angleVariance", "10"},
    {"duration", "-1"},
    {"blendFuncSource", "770"},
    {"blendFuncDestination", "1"},
    {"startColorRed", "0.5"},
    {"startColorAlpha", "1"},
    {"startColorVarianceGreen", "0.25"},
    {"finishColorBlue", "0.75"},
    {"finishColorVarianceAlpha", "0.125"},
    {"startParticleSize", "32"},
    {"startParticleSizeVariance", "4"},
    {"finishParticleSize", "-1"},
    {"sourcePositionx", "160"},
    {"sourcePositiony", "240"},
    {"sourcePositionVariancex", "7"},
    {"rotationStart", "15"},
    {"rotationEndVariance", "5"},
    {"emitterType", "0"},
    {"gravityx", "1"},
    {"gravityy", "-2"},
    {"speed", "60"},
    {"speedVariance", "6"},
    {"radialAcceleration", "3"},
    {"tangentialAccelVariance", "2"},
    {"rotationIsDir", "true"},
    {"particleLifespan", "2"},
    {"particleLifespanVariance", "0.5"},
};

TEST_F(GxParticleSystemTest, LoadsAGravityEmitterFromAPropertyList) {
  gxtest::TempDir dir;
  const std::string path = dir.write("fx/fire.plist", plist(kGravityFile));
  GxParticleSystem* system = nullptr;
  const std::string out = gxtest::captureStdout([&] { system = GxParticleSystem::create(path.c_str()); });
  ASSERT_NE(system, nullptr);
  // The list names no texture. That is reported, yet the system is still returned.
  EXPECT_NE(out.find("Assert failed: GxParticleSystem: error loading the texture"), std::string::npos);
  EXPECT_EQ(system->getPlistPath(), path);
  EXPECT_EQ(system->getTotalParticles(), 40u);
  EXPECT_EQ(system->getAngle(), 90);
  EXPECT_EQ(system->getAngleVar(), 10);
  EXPECT_EQ(system->getDuration(), -1);
  EXPECT_TRUE(system->isBlendAdditive());
  EXPECT_EQ(system->getStartColor().r, 0.5f);
  EXPECT_EQ(system->getStartColor().a, 1);
  EXPECT_EQ(system->getStartColorVar().g, 0.25f);
  EXPECT_EQ(system->getEndColor().b, 0.75f);
  EXPECT_EQ(system->getEndColorVar().a, 0.125f);
  EXPECT_EQ(system->getStartSize(), 32);
  EXPECT_EQ(system->getStartSizeVar(), 4);
  EXPECT_EQ(system->getEndSize(), -1);
  // The source position in the list moves the node itself; the emission offset inside the node
  // stays at zero.
  expectPoint(system->getPosition(), 160, 240);
  expectPoint(system->getSourcePosition(), 0, 0);
  expectPoint(system->getPosVar(), 7, 0);
  EXPECT_EQ(system->getStartSpin(), 15);
  EXPECT_EQ(system->getEndSpinVar(), 5);
  expectPoint(system->getGravity(), 1, -2);
  EXPECT_EQ(system->getSpeed(), 60);
  EXPECT_EQ(system->getSpeedVar(), 6);
  EXPECT_EQ(system->getRadialAccel(), 3);
  EXPECT_EQ(system->getTangentialAccelVar(), 2);
  EXPECT_TRUE(system->getRotationIsDir());
  EXPECT_EQ(system->getLife(), 2);
  EXPECT_EQ(system->getLifeVar(), 0.5f);
  // The list holds no rate; it is derived as maxParticles / particleLifespan = 40 / 2.
  EXPECT_EQ(system->getEmissionRate(), 20);
}

// The larger radius is the start and the smaller one the end, and the rate is again derived, 10 /
// 4 = 2.5. The speed entry is there to prove that a gravity key has no effect in this mode. An
// emitter type of 2 makes the whole load fail with null.
TEST_F(GxParticleSystemTest, LoadsARadiusEmitterAndRefusesOtherEmitterTypes) {
  gxtest::TempDir dir;
  const std::string radius = dir.write("radius.plist", plist({{"maxParticles", "10"},
                                                              {"emitterType", "1"},
                                                              {"maxRadius", "80"},
                                                              {"maxRadiusVariance", "8"},
                                                              {"minRadius", "5"},
                                                              {"rotatePerSecond", "30"},
                                                              {"rotatePerSecondVariance", "3"},
                                                              {"particleLifespan", "4"},
                                                              {"speed", "99"}}));
  GxParticleSystem* system = nullptr;
  gxtest::captureStdout([&] { system = GxParticleSystem::create(radius.c_str()); });
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->getEmitterMode(), gx::kGxParticleModeRadius);
  EXPECT_EQ(system->getStartRadius(), 80);
  EXPECT_EQ(system->getStartRadiusVar(), 8);
  EXPECT_EQ(system->getEndRadius(), 5);
  EXPECT_EQ(system->getEndRadiusVar(), 0);
  EXPECT_EQ(system->getRotatePerSecond(), 30);
  EXPECT_EQ(system->getRotatePerSecondVar(), 3);
  EXPECT_EQ(system->getEmissionRate(), 2.5f);
  system->setEmitterMode(gx::kGxParticleModeGravity);
  EXPECT_EQ(system->getSpeed(), 0);  // gravity keys are not read in radius mode

  const std::string invalid = dir.write("invalid.plist", plist({{"maxParticles", "10"}, {"emitterType", "2"}}));
  const std::string out = gxtest::captureStdout([&] { system = GxParticleSystem::create(invalid.c_str()); });
  EXPECT_EQ(system, nullptr);
  EXPECT_NE(out.find("Assert failed: Invalid emitterType in config file"), std::string::npos);
}

// The count is bounded from both sides before it becomes unsigned: the twenty-digit value exceeds
// 64 bits and ends at the limit, and -5 becomes 0 where a plain conversion would wrap to a huge
// number. A total of zero is still a valid system.
TEST_F(GxParticleSystemTest, MaxParticlesFromAFileIsBounded) {
  gxtest::TempDir dir;
  struct Row {
    const char* value;
    unsigned int expected;
  } rows[] = {{"20000", 16384u}, {"99999999999999999999", 16384u}, {"-5", 0u}, {"", 0u}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    // Each row rewrites the same path, so a list remembered from an earlier row would show as a
    // wrong count.
    const std::string path = dir.write("count.plist", plist({{"maxParticles", row.value}, {"particleLifespan", "1"}}));
    GxParticleSystem* system = nullptr;
    gxtest::captureStdout([&] { system = GxParticleSystem::create(path.c_str()); });
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTotalParticles(), row.expected);
  }
}

TEST_F(GxParticleSystemTest, MissingFileFails) {
  gxtest::TempDir dir;
  GxParticleSystem* system = nullptr;
  const std::string out =
      gxtest::captureStdout([&] { system = GxParticleSystem::create((dir.path() + "none.plist").c_str()); });
  EXPECT_EQ(system, nullptr);
  EXPECT_NE(out.find("Assert failed: Particles: file not found"), std::string::npos);
}

// The directory part of the name is replaced, not extended: a/b.png in c/ becomes c/b.png, and
// c/b.png in c/ does not become c/c/b.png.
TEST_F(GxParticleSystemTest, TextureNamesResolveAgainstThePropertyListsDirectory) {
  struct Row {
    const char* name;
    const char* directory;
    const char* expected;
  } rows[] = {
      {"a/b.png", "c/", "c/b.png"}, {"b.png", "", "b.png"},     {"b.png", "c/", "c/b.png"},
      {"c/b.png", "c/", "c/b.png"}, {"a/b.png", "", "a/b.png"}, {"", "c/", "c/"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " in " + row.directory);
    EXPECT_EQ(GxParticleSystem::textureFileName(row.name, row.directory), row.expected);
  }
}

TEST_F(GxParticleSystemTest, EmbeddedTextureDataDecodesToTheImageBytes) {
  const std::string image = "\x89PNG\r\n\x1a\n not really a picture";
  // In zlib's numbering 15 selects a zlib wrapper and 31 a gzip one, and the decoder has to
  // recognise both. The bytes need not form a real picture, as decoding stops before the image is
  // parsed.
  for (int windowBits : {15, 31}) {
    SCOPED_TRACE(windowBits);
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(GxParticleSystem::decodeTextureImageData(gxtest::base64Encode(gxtest::deflateBytes(image, windowBits)),
                                                         &bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), image);
  }
}

// Each row breaks one stage. The first is malformed base64; the second is well-formed base64, so
// it passes that stage and fails when inflated. Unlike an absent texture, undecodable data makes
// create return null.
TEST_F(GxParticleSystemTest, UndecodableEmbeddedTextureFailsTheLoad) {
  gxtest::TempDir dir;
  struct Row {
    const char* name;
    std::string data;
    const char* assertion;
  } rows[] = {
      {"base64", "QUJD Q===", "Assert failed: GxParticleSystem: error decoding textureImageData"},
      {"deflate", gxtest::base64Encode("plain bytes, not deflated"),
       "Assert failed: GxParticleSystem: error ungzipping textureImageData"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = dir.write(
        "tex.plist", plist({{"maxParticles", "5"}, {"particleLifespan", "1"}, {"textureImageData", row.data}}));
    GxParticleSystem* system = nullptr;
    const std::string out = gxtest::captureStdout([&] { system = GxParticleSystem::create(path.c_str()); });
    EXPECT_EQ(system, nullptr);
    EXPECT_NE(out.find(row.assertion), std::string::npos) << out;
  }
}

}  // namespace
