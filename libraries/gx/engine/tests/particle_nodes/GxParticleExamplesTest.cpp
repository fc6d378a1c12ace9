/*
 * Checks the ready-made particle effects and the PNG image built into the engine. A table holds
 * the expected settings of each preset, and one loop creates the systems and compares them field
 * by field. Two further tests cover a custom particle count and the timing of the explosion,
 * stepping it by hand with update. The last test walks the PNG bytes chunk by chunk, verifies the
 * checksums and unpacks the pixel data with zlib.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "GxEngineTest.h"
#include "particle_nodes/GxParticleBuiltinTexture.h"
#include "particle_nodes/GxParticleExamples.h"
#include "textures/GxTextureCache.h"

using gx::GxParticleSystem;

namespace {

// Scheduled systems are held by the scheduler until the fixture purges the director; the
// textures the systems load are dropped with the texture cache.
class GxParticleExamplesTest : public gxtest::GxEngineTest {
 protected:
  // The base teardown runs first, so the scheduled systems are let go before the cache that their
  // textures came from.
  void TearDown() override {
    gxtest::GxEngineTest::TearDown();
    gx::GxTextureCache::purgeSharedTextureCache();
  }
};

// One row of the preset table. Rows are filled by position, so a field added or moved here has to
// be added or moved in every row too. The factory is stored as a function, so a system is created
// only when the loop reaches its row.
struct Expected {
  const char* name;
  std::function<GxParticleSystem*()> create;
  unsigned int count;
  float duration, gravityX, gravityY, speed, speedVar, radial, radialVar, tangential, tangentialVar;
  float angle, angleVar, x, y, posVarX, posVarY, life, lifeVar, size, sizeVar, rate;
  gx::gxColor4F start, startVar, end, endVar;
  bool additive;
};

// Compares channel by channel with float tolerance, so a failure tells which channel is off.
void expectColor(const gx::gxColor4F& actual, const gx::gxColor4F& expected) {
  EXPECT_FLOAT_EQ(actual.r, expected.r);
  EXPECT_FLOAT_EQ(actual.g, expected.g);
  EXPECT_FLOAT_EQ(actual.b, expected.b);
  EXPECT_FLOAT_EQ(actual.a, expected.a);
}

// Window 480 x 320 (the fixture's).
TEST_F(GxParticleExamplesTest, PresetsCarryTheirParameters) {
  const gx::gxColor4F zero = {0, 0, 0, 0};
  // Opaque black, unlike zero, which has no alpha either.
  const gx::gxColor4F black = {0, 0, 0, 1};
  const gx::gxColor4F half = {0.5f, 0.5f, 0.5f, 0};
  // Most rates are the count divided by the life: fire has 250 / 3, galaxy 200 / 4 = 50, explosion
  // 700 / 0.1 = 7000, from its duration instead. Snow and rain are exceptions with fixed rates of
  // 10 and 20, far below what would fill their counts. Positions follow from the 480 x 320 window:
  // (240, 160) is the centre, and snow starts at y = 330, 10 above the top edge.
  const Expected rows[] = {
      {"fire",     [] { return gx::GxParticleFire::create(); },
       250,        -1,
       0,          0,
       60,         20,
       0,          0,
       0,          0,
       90,         10,
       240,        60,
       40,         20,
       3,          0.25f,
       54,         10,
       250 / 3.0f, {0.76f, 0.25f, 0.12f, 1},
       zero,       black,
       zero,       true},
      {"fireworks",
       [] { return gx::GxParticleFireworks::create(); },
       1500,
       -1,
       0,
       -90,
       180,
       50,
       0,
       0,
       0,
       0,
       90,
       20,
       240,
       160,
       0,
       0,
       3.5f,
       1,
       8,
       2,
       1500 / 3.5f,
       {0.5f, 0.5f, 0.5f, 1},
       {0.5f, 0.5f, 0.5f, 0.1f},
       {0.1f, 0.1f, 0.1f, 0.2f},
       {0.1f, 0.1f, 0.1f, 0.2f},
       false},
      {"sun", [] { return gx::GxParticleSun::create(); },
       350,   -1,
       0,     0,
       20,    5,
       0,     0,
       0,     0,
       90,    360,
       240,   160,
       0,     0,
       1,     0.5f,
       30,    10,
       350,   {0.76f, 0.25f, 0.12f, 1},
       zero,  black,
       zero,  true},
      {"galaxy", [] { return gx::GxParticleGalaxy::create(); },
       200,      -1,
       0,        0,
       60,       10,
       -80,      0,
       80,       0,
       90,       360,
       240,      160,
       0,        0,
       4,        1,
       37,       10,
       50,       {0.12f, 0.25f, 0.76f, 1},
       zero,     black,
       zero,     true},
      {"flower",
       [] { return gx::GxParticleFlower::create(); },
       250,
       -1,
       0,
       0,
       80,
       10,
       -60,
       0,
       15,
       0,
       90,
       360,
       240,
       160,
       0,
       0,
       4,
       1,
       30,
       10,
       62.5f,
       {0.5f, 0.5f, 0.5f, 1},
       {0.5f, 0.5f, 0.5f, 0.5f},
       black,
       zero,
       true},
      {"meteor",
       [] { return gx::GxParticleMeteor::create(); },
       150,
       -1,
       -200,
       200,
       15,
       5,
       0,
       0,
       0,
       0,
       90,
       360,
       240,
       160,
       0,
       0,
       2,
       1,
       60,
       10,
       75,
       {0.2f, 0.4f, 0.7f, 1},
       {0, 0, 0.2f, 0.1f},
       black,
       zero,
       true},
      {"spiral",    [] { return gx::GxParticleSpiral::create(); },
       500,         -1,
       0,           0,
       150,         0,
       -380,        0,
       45,          0,
       90,          0,
       240,         160,
       0,           0,
       12,          0,
       20,          0,
       500 / 12.0f, {0.5f, 0.5f, 0.5f, 1},
       half,        {0.5f, 0.5f, 0.5f, 1},
       half,        false},
      {"explosion", [] { return gx::GxParticleExplosion::create(); },
       700,         0.1f,
       0,           0,
       70,          40,
       0,           0,
       0,           0,
       90,          360,
       240,         160,
       0,           0,
       5,           2,
       15,          10,
       7000,        {0.7f, 0.1f, 0.2f, 1},
       half,        half,
       half,        false},
      {"smoke",
       [] { return gx::GxParticleSmoke::create(); },
       200,
       -1,
       0,
       0,
       25,
       10,
       0,
       0,
       0,
       0,
       90,
       5,
       240,
       0,
       20,
       0,
       4,
       1,
       60,
       10,
       50,
       {0.8f, 0.8f, 0.8f, 1},
       {0.02f, 0.02f, 0.02f, 0},
       black,
       zero,
       false},
      {"snow", [] { return gx::GxParticleSnow::create(); },
       700,    -1,
       0,      -1,
       5,      1,
       0,      1,
       0,      1,
       -90,    5,
       240,    330,
       240,    0,
       45,     15,
       10,     5,
       10,     {1, 1, 1, 1},
       zero,   {1, 1, 1, 0},
       zero,   false},
      {"rain", [] { return gx::GxParticleRain::create(); },
       1000,   -1,
       10,     -10,
       130,    30,
       0,      1,
       0,      1,
       -90,    5,
       240,    320,
       240,    0,
       4.5f,   0,
       4,      2,
       20,     {0.7f, 0.8f, 1, 1},
       zero,   {0.7f, 0.8f, 1, 0.5f},
       zero,   false},
  };
  for (const Expected& row : rows) {
    // Adds the preset's name to each failure, since the checks below are the same lines for all
    // rows.
    SCOPED_TRACE(row.name);
    GxParticleSystem* s = row.create();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getTotalParticles(), row.count);
    EXPECT_FLOAT_EQ(s->getDuration(), row.duration);
    // Checked first, because the gravity, speed and acceleration values read next describe this
    // mode.
    EXPECT_EQ(s->getEmitterMode(), gx::kGxParticleModeGravity);
    EXPECT_FLOAT_EQ(s->getGravity().x, row.gravityX);
    EXPECT_FLOAT_EQ(s->getGravity().y, row.gravityY);
    EXPECT_FLOAT_EQ(s->getSpeed(), row.speed);
    EXPECT_FLOAT_EQ(s->getSpeedVar(), row.speedVar);
    EXPECT_FLOAT_EQ(s->getRadialAccel(), row.radial);
    EXPECT_FLOAT_EQ(s->getRadialAccelVar(), row.radialVar);
    EXPECT_FLOAT_EQ(s->getTangentialAccel(), row.tangential);
    EXPECT_FLOAT_EQ(s->getTangentialAccelVar(), row.tangentialVar);
    EXPECT_FLOAT_EQ(s->getAngle(), row.angle);
    EXPECT_FLOAT_EQ(s->getAngleVar(), row.angleVar);
    EXPECT_FLOAT_EQ(s->getPosition().x, row.x);
    EXPECT_FLOAT_EQ(s->getPosition().y, row.y);
    // The spread reaches to both sides of the position: snow and rain have 240 - 240 = 0 to 240 +
    // 240 = 480, the full window width, and fire 200 to 280.
    EXPECT_FLOAT_EQ(s->getPosVar().x, row.posVarX);
    EXPECT_FLOAT_EQ(s->getPosVar().y, row.posVarY);
    EXPECT_FLOAT_EQ(s->getLife(), row.life);
    EXPECT_FLOAT_EQ(s->getLifeVar(), row.lifeVar);
    EXPECT_FLOAT_EQ(s->getStartSize(), row.size);
    EXPECT_FLOAT_EQ(s->getStartSizeVar(), row.sizeVar);
    // The same for every preset, so the table has no column for it; the checks of spin, position
    // type and automatic removal below are fixed in the same way.
    EXPECT_FLOAT_EQ(s->getEndSize(), gx::kGxParticleStartSizeEqualToEndSize);
    EXPECT_FLOAT_EQ(s->getEmissionRate(), row.rate);
    expectColor(s->getStartColor(), row.start);
    expectColor(s->getStartColorVar(), row.startVar);
    expectColor(s->getEndColor(), row.end);
    expectColor(s->getEndColorVar(), row.endVar);
    EXPECT_EQ(s->isBlendAdditive(), row.additive);
    EXPECT_EQ(s->getStartSpin(), 0);
    EXPECT_EQ(s->getPositionType(), gx::kGxPositionTypeFree);
    EXPECT_FALSE(s->isAutoRemoveOnFinish());
  }
}

TEST_F(GxParticleExamplesTest, AnyCountWorksAndTheRateFollowsIt) {
  auto* fire = new gx::GxParticleFire();
  ASSERT_TRUE(fire->initWithTotalParticles(30));
  EXPECT_EQ(fire->getTotalParticles(), 30u);
  // Fire lives 3 seconds, so 30 particles give a rate of 30 / 3 = 10 instead of the preset's 250 /
  // 3.
  EXPECT_FLOAT_EQ(fire->getEmissionRate(), 10);
  // The scheduler holds a reference to the system, so it has to be unscheduled for the release
  // below to be the last one.
  fire->unscheduleUpdate();
  fire->release();
}

TEST_F(GxParticleExamplesTest, ExplosionEmitsForATenthOfASecondAndStays) {
  gx::GxNode* parent = gx::GxNode::create();
  GxParticleSystem* explosion = gx::GxParticleExplosion::create();
  parent->addChild(explosion);
  // At 7000 particles a second, 0.05 s yields about 350; the bound of 300 leaves room for
  // rounding.
  explosion->update(0.05f);
  EXPECT_GT(explosion->getParticleCount(), 300u);
  // The total of 0.11 s passes the duration of 0.1, so emission stops. By rate alone that would be
  // 770 particles, but the total caps them at 700.
  explosion->update(0.06f);
  EXPECT_FALSE(explosion->isActive());
  EXPECT_EQ(explosion->getParticleCount(), 700u);
  // The longest possible life is 5 + 2 = 7 seconds, so after 8 more none is left. The empty system
  // still has its parent, as automatic removal is off.
  explosion->update(8);
  EXPECT_EQ(explosion->getParticleCount(), 0u);
  EXPECT_EQ(explosion->getParent(), parent);
}

// PNG stores its numbers with the highest byte first, whatever the machine's own order: the bytes
// 0, 0, 0, 32 give 32. The caller has to make sure that four bytes can be read at p.
uint32_t bigEndian32(const unsigned char* p) { return (p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

TEST(GxParticleBuiltinTexture, IsA32By32RgbaPngWithValidChunks) {
  const unsigned char* png = gx::kGxParticleBuiltinTexturePng;
  const unsigned int length = gx::kGxParticleBuiltinTexturePngLength;
  // The least a PNG needs around its data: 8 bytes of signature, 25 for the IHDR chunk (12 of
  // framing and 13 of content) and 12 for an empty IEND.
  ASSERT_GT(length, 8u + 25u + 12u);
  EXPECT_EQ(std::memcmp(png, "\x89PNG\r\n\x1a\n", 8), 0);
  std::string idat;
  std::vector<std::string> kinds;
  // at stands on the length field of a chunk. Length, kind and checksum take 4 bytes each, so a
  // chunk fills 12 + size bytes, and the loop goes on only while such a frame still fits.
  for (unsigned int at = 8; at + 12 <= length;) {
    const uint32_t size = bigEndian32(png + at);
    // Stops the test before a wrong size could lead the checksum and the copy below past the end
    // of the array.
    ASSERT_LE(at + 12 + size, length);
    const std::string kind(reinterpret_cast<const char*>(png + at + 4), 4);
    kinds.push_back(kind);
    // The checksum covers the kind and the content but not the length field, hence size + 4 bytes
    // from at + 4. The stored value follows the content, at at + 8 + size.
    EXPECT_EQ(crc32(0, png + at + 4, size + 4), bigEndian32(png + at + 8 + size)) << kind;
    // The content starts at at + 8 with width and height, 4 bytes each, so the single-byte fields
    // begin at at + 16.
    if (kind == "IHDR") {
      EXPECT_EQ(bigEndian32(png + at + 8), 32u);
      EXPECT_EQ(bigEndian32(png + at + 12), 32u);
      EXPECT_EQ(png[at + 16], 8);  // bits per channel
      EXPECT_EQ(png[at + 17], 6);  // RGBA
      EXPECT_EQ(png[at + 20], 0);  // not interlaced
    }
    // The IDAT chunks together form one compressed stream, so their contents are joined before
    // unpacking.
    if (kind == "IDAT") idat.append(reinterpret_cast<const char*>(png + at + 8), size);
    at += 12 + size;
  }
  EXPECT_EQ(kinds.front(), "IHDR");
  EXPECT_EQ(kinds.back(), "IEND");
  // Each row has one filter byte in front of its 32 pixels of 4 bytes, 129 bytes in all, so 32
  // rows make 4128.
  std::vector<unsigned char> rows(32 * (1 + 32 * 4));
  uLongf rowsLength = rows.size();
  // rowsLength goes in as the size of the buffer and comes back as the number of bytes written.
  // Data too long for the buffer fails here, and data too short fails the comparison that follows.
  ASSERT_EQ(uncompress(rows.data(), &rowsLength, reinterpret_cast<const Bytef*>(idat.data()), idat.size()), Z_OK);
  EXPECT_EQ(rowsLength, rows.size());
  EXPECT_STREQ(gx::kGxParticleBuiltinTextureKey, "__firePngData");
}

}  // namespace
