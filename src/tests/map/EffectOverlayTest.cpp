/*
 * Tests the weather overlay by calling its steps directly: settings are looked up by kind, start()
 * sizes the field and fills it with particles, and update() replaces expired particles and sets
 * off lightning. Particles also move by their own update and shift when the view does. The shared
 * random generator is seeded before an overlay is made, and the tests pin intensity, life or scale
 * where a result would otherwise depend on chance. Overlays are never put on a map here, so
 * nothing advances unless a test calls it.
 */
#include <gtest/gtest.h>

#include "MapOverlayTestSupport.h"
#include "battle/GameMessages.h"
#include "core/MessageTypes.h"
#include "core/RandomGenerator.h"
#include "data/PlayerProfile.h"
#include "layers/GxLayerColor.h"
#include "map/EffectOverlay.h"

namespace vorrak::test {
namespace {

class EffectOverlayTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    // Frames for the two kinds started below that have any: one for kind 2, six for kind 4.
    addTestFrames({"over_rain_00", "over_spark_00", "over_spark_01", "over_spark_02", "over_spark_03", "over_spark_04",
                   "over_spark_05"});
    // A fixed seed, set before any overlay exists, since making one may draw from this generator.
    RandomGenerator::getGlobal() = RandomGenerator(1234);
  }
  void TearDown() override {
    // Their particles' and flash's actions go with them, as when the map cleans up.
    for (EffectOverlay* overlay : overlays) {
      overlay->cleanup();
      overlay->release();
    }
    MapTest::TearDown();
  }
  EffectOverlay* make(int kind) {
    EffectOverlay* overlay = EffectOverlay::create(kind);
    // No parent holds the overlay, so the fixture's reference keeps it alive until TearDown.
    overlay->retain();
    overlays.push_back(overlay);
    return overlay;
  }

  std::vector<EffectOverlay*> overlays;
};

TEST_F(EffectOverlayTest, SettingsDescribeTheFourKinds) {
  struct Case {
    int kind;
    size_t frames;
    int motion, spawn, minCount, maxCount;
    float lifeMax, fallMax;
    bool lightning;
  };
  // The last two rows are kinds without settings of their own: they get no frames and zero counts,
  // so starting one is harmless. Kind 4 alone has a spawn mode of 1, a minimum count and a limited
  // life.
  const Case cases[] = {
      {1, 2, 1, 0, 0, 250, 0, 50, false}, {2, 1, 2, 0, 0, 500, 0, 500, true}, {3, 5, 1, 0, 0, 10, 0, 30, false},
      {4, 6, 1, 1, 50, 100, 30, 0, false}, {0, 0, 1, 0, 0, 0, 0, 0, false},   {7, 0, 1, 0, 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const EffectOverlaySettings& s = EffectOverlay::settingsForKind(c.kind);
    EXPECT_EQ(s.frameNames.size(), c.frames);
    EXPECT_EQ(s.motion, c.motion);
    EXPECT_EQ(s.spawnMode, c.spawn);
    EXPECT_EQ(s.minCount, c.minCount);
    EXPECT_EQ(s.maxCount, c.maxCount);
    EXPECT_EQ(s.lifeMax, c.lifeMax);
    EXPECT_EQ(s.fallSpeedMax, c.fallMax);
    EXPECT_EQ(s.lightning, c.lightning);
  }
  EXPECT_EQ(EffectOverlay::settingsForKind(2).windMax.x, 200);
  EXPECT_EQ(EffectOverlay::soundsForKind(2).size(), 3u);
  EXPECT_EQ(EffectOverlay::settingsForKind(4).fadeTime, 1.5f);
}

TEST_F(EffectOverlayTest, StartFillsTheFieldAndParticlesWrapIntoIt) {
  EffectOverlay* overlay = make(4);
  // Equal limits leave no room for chance: at intensity 1 the wanted count is the top of kind 4's
  // range of 50 to 100.
  overlay->setIntensityRange(1, 1);
  overlay->start(0.5f);
  // 480 × 320 seen at half scale, plus 50: 1010 × 690 around the origin.
  EXPECT_TRUE(near(overlay->getField().size.width, overlay->getField().size.height, 1010, 690));
  EXPECT_EQ(overlay->getDesiredCount(), 100);
  ASSERT_EQ(overlay->getParticles().size(), 100u);
  ASSERT_NE(overlay->getBatch(), nullptr);
  const gx::GxRect& field = overlay->getField();
  for (EffectOverlayParticle* particle : overlay->getParticles()) {
    // Lives are spread from half the kind's maximum of 30 up to the whole.
    EXPECT_GE(particle->life, 15);
    EXPECT_LE(particle->life, 30);
    EXPECT_TRUE(field.containsPoint(particle->getPosition()));
  }
  EffectOverlayParticle* particle = overlay->getParticles()[0];
  // Wrapping has to remove as many whole field sizes as needed, not just one. With the field from
  // -505 to 505 across, x = 515 loses one width of 1010 and lands on -495. In height, from -345
  // up, y = -1720 gains two heights of 690 and lands on -340.
  particle->setPosition(gx::GxPoint(field.getMaxX() + 10, field.getMinY() - 2 * field.size.height + 5));
  overlay->wrap(particle);
  EXPECT_TRUE(near(particle->getPositionX(), particle->getPositionY(), field.getMinX() + 10, field.getMinY() + 5));
  // Other kinds without frames make nothing.
  EffectOverlay* none = make(9);
  none->start(0.5f);
  EXPECT_TRUE(none->getParticles().empty());
}

TEST_F(EffectOverlayTest, TheWeatherDrawsNothingFromTheSharedGeneratorOnceMade) {
  // A battle's hits draw from the shared generator during a turn; the frames the weather runs
  // must not move those draws.
  EffectOverlay* overlay = make(4);
  // Taken after the overlay is made, because only the making may use the shared generator.
  const uint64_t made = RandomGenerator::getGlobal().getState();
  overlay->start(0.5f);
  // 120 steps of 0.25 add up to 30, the longest life kind 4 gives, so the run is long enough for
  // ageing to matter and not just for movement.
  for (int frame = 0; frame < 120; ++frame) {
    overlay->update(0.25f);
    for (EffectOverlayParticle* particle : overlay->getParticles()) particle->update(0.25f);
  }
  EXPECT_EQ(RandomGenerator::getGlobal().getState(), made);
}

TEST_F(EffectOverlayTest, ParticlesMoveAgainstTheViewByTheirScale) {
  EffectOverlay* overlay = make(4);
  overlay->start(0.5f);
  ASSERT_GE(overlay->getParticles().size(), 2u);
  EffectOverlayParticle* small = overlay->getParticles()[0];
  EffectOverlayParticle* large = overlay->getParticles()[1];
  // Scales are set by hand to get known shifts. A view move of 100 shifts the particle of scale
  // 0.5 by 100 and that of scale 1 by 150, both leftwards: the larger one seems nearer. Neither
  // leaves the field, so wrapping doesn't disturb the numbers.
  small->particleScale = 0.5f;
  large->particleScale = 1.0f;
  small->setPosition(gx::GxPoint(0, 0));
  large->setPosition(gx::GxPoint(0, 0));
  overlay->setViewPosition(gx::GxPoint(100, 0));
  EXPECT_TRUE(near(small->getPositionX(), small->getPositionY(), -100, 0));
  EXPECT_TRUE(near(large->getPositionX(), large->getPositionY(), -150, 0));
}

TEST_F(EffectOverlayTest, RainFlashesOnlyAtHalfIntensityWithThunder) {
  Log log;
  RecordingReceiver thunder(&log, "sound");
  std::string sound;
  thunder.onEvent = [&sound](const Message& message) {
    if (const auto* played = messageAs(message, kMsgSoundWithoutPosition)) sound = played->getSoundPool() + ":" + played->getSoundName();
  };
  bus->addReceiver(&thunder, kMsgSoundWithoutPosition, 0);
  EffectOverlay* rain = make(2);
  rain->setIntensityRange(0.2f, 0.2f);
  rain->start(0.5f);
  // With the countdown already expired, only the low intensity of 0.2 can hold the flash back.
  rain->setLightningTimer(0);
  rain->update(0.1f);
  EXPECT_EQ(rain->getFlashLayer(), nullptr);
  EXPECT_TRUE(log.empty());
  // Once the storm reaches 0.5, the expired countdown flashes at once.
  rain->setIntensityRange(0.5f, 0.5f);
  rain->setIntensity(0.5f);
  rain->update(0.1f);
  ASSERT_NE(rain->getFlashLayer(), nullptr);
  EXPECT_TRUE(rain->getFlashLayer()->isVisible());
  EXPECT_EQ(rain->getFlashLayer()->getOpacity(), 128);
  EXPECT_EQ(log, (Log{"sound:185"}));
  // True only if the text starts with this prefix. The ending is left open because the sound is
  // picked from several.
  EXPECT_EQ(sound.rfind("ambientfx:ambient/sfx_ambience_thunder_", 0), 0u);
  // The receiver is a local, so it must leave the bus before the test returns.
  bus->removeReceiver(&thunder);
}

TEST_F(EffectOverlayTest, ParticlesFreezeWithEffectsOffAndRespawnWithoutPilingUpActions) {
  EffectOverlay* snowless = make(4);
  snowless->setIntensityRange(1, 1);
  snowless->start(0.5f);
  EffectOverlayParticle* particle = snowless->getParticles()[0];
  const gx::GxPoint before = particle->getPosition();
  // The option is read at each particle step, so switching it takes effect without a restart of
  // the overlay.
  PlayerProfile::getInstance()->setEffectsOption(false);
  particle->update(1.0f);
  EXPECT_TRUE(near(particle->getPositionX(), particle->getPositionY(), before.x, before.y));
  PlayerProfile::getInstance()->setEffectsOption(true);
  particle->update(1.0f);
  EXPECT_FALSE(near(particle->getPositionX(), particle->getPositionY(), before.x, before.y));
  // A particle at the end of its life is placed again, with only its own new actions.
  for (int i = 0; i < 5; ++i) {
    // A negative life marks the particle as expired, and the overlay's update, not the particle's
    // own, places it again. Over five rounds, actions left from earlier lives would add up; at
    // most two may be running at the end.
    particle->life = -1;
    snowless->update(0.01f);
  }
  EXPECT_LE(particle->numberOfRunningActions(), 2u);
  // The profile is shared, so it is dropped here to keep the changed option out of later tests.
  PlayerProfile::purgeInstance();
}

}  // namespace
}  // namespace vorrak::test
