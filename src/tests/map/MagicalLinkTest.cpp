/*
 * Checks the beam that joins two units: the geometry of its strip, its tint and fades, and how its
 * ends follow the figures or freeze once a unit is gone. The fixture makes two figures, and link()
 * puts a beam between them on the map. Tests move time with step(), refresh the ends with
 * updateGeometry() and report departures over the message bus. One further test has the unit's map
 * representation make the link itself.
 */
#include <gtest/gtest.h>

#include <optional>

#include "../units/UnitEffectTestSupport.h"
#include "battle/GameMessages.h"
#include "core/MessageTypes.h"
#include "map/MagicalLink.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "units/UnitMapRepresentation.h"

namespace vorrak::test {
namespace {

/// The real links, with hidden actions steered by the test.
class LinkViewServices : public UnitViewServices {
 public:
  bool isActionHidden() override { return hidden; }
  bool hidden = false;
};

// Without GL the map is not drawn and the link has neither texture nor shader: the tests build
// the beam with updateGeometry; UnitEffectCaptureTest draws it.
class MagicalLinkTest : public UnitEffectTest {
 protected:
  void SetUp() override {
    UnitEffectTest::SetUp();
    linkServicesScope.emplace(&linkServices);
    gx::GxSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
        gx::GxSpriteFrame::createWithTexture(nullptr, gx::GxRect(0, 0, 8, 8)), "magical_link_02");
    map->setVisible(false);
    summoner = makeFigure(2, 2);
    summoned = makeFigure(6, 2);
  }
  void TearDown() override {
    // The frame cache is shared by all tests, so the frame must not outlive this one.
    gx::GxSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrameByName("magical_link_02");
    UnitEffectTest::TearDown();
  }

  // The caller gets a pointer it does not own. A test that looks at the link after it may have
  // left the map has to retain it first and release it at the end.
  MagicalLink* link(Unit* from, Unit* to, int type) {
    MagicalLink* made = MagicalLink::create(from, to, type);
    if (made) {
      made->setMapLayer(8);
      map->addMapObjectAt(0, 0, made);
    }
    return made;
  }
  // The message lives on the stack, so it is valid only while dispatch runs.
  void tellUnitLeft(int type, Unit* unit) {
    const UnitMessage message(type, unit);
    bus->dispatch(&message);
  }
  static gx::GxPoint mapPositionOf(Unit* unit) { return unit->getMapRepresentation()->getMapPosition(); }

  LinkViewServices linkServices;
  // Declared after linkServices and therefore destroyed before it, so the scope never refers to
  // services that are already gone. TearDown does not end it, which leaves the services in place
  // while the base fixture cleans up.
  std::optional<ServiceScope<UnitViewServices>> linkServicesScope;
  Unit* summoner = nullptr;
  Unit* summoned = nullptr;
};

TEST(MagicalLinkStripTest, TheBeamIsThirtyPointsWideAndRepeatsItsTextureAlongItsLength) {
  struct Row {
    const char* name;
    gx::GxPoint a;
    gx::GxPoint b;
    float textureWidth;
    float textureHeight;
    // The minus corners lie 15 points to the left of the way from a to b, the plus corners 15 to
    // the right. Going up from (0, 0) to (0, 100), left is x = -15; going right to (100, 0), it is
    // y = 15.
    gx::GxPoint corners[4];  // B-, B+, A-, A+
    // One repeat is as long as the texture when its height is scaled to the beam's 30 points. With
    // 64 x 32 that is 60 points, so a length of 300 gives 5; with 128 x 32 it is 120 points, so a
    // length of 120 gives 1.
    float repeat;
  };
  const Row rows[] = {
      {"above one another", {0, 0}, {0, 100}, 64, 32, {{-15, 100}, {15, 100}, {-15, 0}, {15, 0}}, 100.0f / 30 / 2},
      {"side by side", {0, 0}, {100, 0}, 64, 32, {{100, 15}, {100, -15}, {0, 15}, {0, -15}}, 100.0f / 30 / 2},
      {"300 apart", {10, 20}, {310, 20}, 64, 32, {{310, 35}, {310, 5}, {10, 35}, {10, 5}}, 5.0f},
      {"the game's 128 x 32", {0, 0}, {0, -120}, 128, 32, {{15, -120}, {-15, -120}, {15, 0}, {-15, 0}}, 1.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MagicalLink::Strip strip{};
    MagicalLink::buildStrip(row.a, row.b, row.textureWidth, row.textureHeight, strip);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(strip[i].x, row.corners[i].x, 1e-3) << "corner " << i;
      EXPECT_NEAR(strip[i].y, row.corners[i].y, 1e-3) << "corner " << i;
    }
    // The texture coordinate starts with 0 at b and reaches the full repeat at a.
    EXPECT_FLOAT_EQ(strip[0].u, 0);
    EXPECT_FLOAT_EQ(strip[1].u, 0);
    EXPECT_NEAR(strip[2].u, row.repeat, 1e-5);
    EXPECT_NEAR(strip[3].u, row.repeat, 1e-5);
  }
}

TEST_F(MagicalLinkTest, TheTypeTintsTheBeamAndItsCapsAndFadesReachTheVertices) {
  struct Row {
    int type;
    gx::gxColor3B colour;
  };
  linkServices.hidden = true;
  for (const Row& row : {Row{0, {192, 255, 192}}, Row{1, {255, 192, 192}}, Row{2, {255, 255, 255}}}) {
    SCOPED_TRACE(row.type);
    MagicalLink* made = link(summoner, summoned, row.type);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getDisplayedOpacity(), 255) << "made while actions are hidden: shown at once";
    for (const MagicalLink::Vertex& vertex : made->getStrip()) {
      EXPECT_EQ(vertex.r, row.colour.r);
      EXPECT_EQ(vertex.g, row.colour.g);
      EXPECT_EQ(vertex.b, row.colour.b);
      EXPECT_EQ(vertex.a, 255);
    }
    ASSERT_NE(made->getEndCap(0), nullptr);
    EXPECT_EQ(made->getEndCap(1)->getDisplayedColor().g, row.colour.g);
    made->setOpacity(128);
    // Opacity is multiplied into the colour as well as the alpha, in whole numbers: a green of 192
    // at opacity 128 becomes 192 * 128 / 255 = 96.
    EXPECT_EQ(made->getStrip()[2].g, row.colour.g * 128 / 255);
    EXPECT_EQ(made->getStrip()[2].a, 128);
    EXPECT_EQ(made->getEndCap(0)->getDisplayedOpacity(), 128);
    // Takes the link away at once, so the next row starts without it.
    made->fadeOutAndRemove(0);
  }
}

TEST_F(MagicalLinkTest, ALinkFadesInOverOneSecondUnlessActionsAreHidden) {
  MagicalLink* made = link(summoner, summoned, 0);
  EXPECT_EQ(made->getDisplayedOpacity(), 0);
  EXPECT_EQ(made->getStrip()[0].a, 0);
  step(0.5);
  // Half of the fade should give about 127; the wide range leaves room for the size of the frames.
  // The next step brings the total to 1.05 seconds, just past the end of the fade.
  EXPECT_GT(made->getDisplayedOpacity(), 100);
  EXPECT_LT(made->getDisplayedOpacity(), 155);
  step(0.55);
  EXPECT_EQ(made->getDisplayedOpacity(), 255);
  EXPECT_EQ(made->getStrip()[3].a, 255);
}

TEST_F(MagicalLinkTest, TheBeamFollowsItsUnitsAndItsTimeRunsOnlyOnTheRunningScene) {
  MagicalLink* made = link(summoner, summoned, 0);
  EXPECT_EQ(made->getMapLayer(), 8);
  made->updateGeometry();
  EXPECT_TRUE(made->getEndA().equals(mapPositionOf(summoner)));
  EXPECT_TRUE(made->getEndB().equals(mapPositionOf(summoned)));
  EXPECT_TRUE(made->getEndCap(1)->getPosition().equals(made->getEndB()));

  summoned->getMapRepresentation()->setMapPosition(300, 200);
  // The ends are read from the figures when the geometry is built, so a move shows only after this
  // call.
  made->updateGeometry();
  EXPECT_TRUE(made->getEndB().equals(gx::GxPoint(300, 200)));

  step(0.5);
  EXPECT_NEAR(made->getElapsedTime(), 0.5f, 0.02f);
  // Taking the link off the map drops the map's reference; without this one it could be destroyed
  // before it is added again. The release follows once the map holds it once more.
  made->retain();
  map->removeChild(made, false);
  step(0.5);
  EXPECT_NEAR(made->getElapsedTime(), 0.5f, 0.02f) << "off the scene the time stands still";
  map->addMapObjectAt(0, 0, made);
  made->release();
  step(0.5);
  EXPECT_NEAR(made->getElapsedTime(), 1.0f, 0.04f);
}

TEST_F(MagicalLinkTest, TheBeamMeetsASkeletonOnItsBodyBone) {
  writeBodySkeleton("units/body.json");
  writeSkeleton("units/plain.json", {TestClip("stand_idle", 1.0f)}, false);
  Unit* bodied = makeSkeletalFigure(8, 8, "units/body.json");
  Unit* plain = makeSkeletalFigure(9, 8, "units/plain.json");
  // (4, 40) at half size, turned by 8 degrees into the map.
  const gx::GxPoint offset = MagicalLink::getAttachOffset(bodied->getMapRepresentation());
  // The bone's (4, 40) becomes (2, 20) at half size, and the turn makes that about (-0.80, 20.08).
  // This is added to the figure's map position to give the end of the beam.
  EXPECT_NEAR(offset.x, 2 * 0.99026805f - 20 * 0.1391731f, 1e-4);
  EXPECT_NEAR(offset.y, 2 * 0.1391731f + 20 * 0.99026805f, 1e-4);
  EXPECT_TRUE(MagicalLink::getAttachOffset(plain->getMapRepresentation()).equals(gx::GxPoint(0, 0)));
  EXPECT_TRUE(MagicalLink::getAttachOffset(summoner->getMapRepresentation()).equals(gx::GxPoint(0, 0)))
      << "a visual that is no skeleton";

  MagicalLink* made = link(bodied, plain, 1);
  made->updateGeometry();
  EXPECT_NEAR(made->getEndA().x, mapPositionOf(bodied).x + offset.x, 1e-4);
  EXPECT_NEAR(made->getEndA().y, mapPositionOf(bodied).y + offset.y, 1e-4);
}

TEST_F(MagicalLinkTest, AUnitThatLeavesTheBattleFreezesItsEnd) {
  for (int type : {kMsgUnitLeavesPlay.value, kMsgUnitRemoved.value, kMsgUnitWithdrawn.value}) {
    SCOPED_TRACE(type);
    MagicalLink* made = link(summoner, summoned, 0);
    made->updateGeometry();
    // Read after the geometry is fresh and before the message, so it is the place where the end
    // has to stay when the figure later moves to (500, 500).
    const gx::GxPoint last = made->getEndB();
    tellUnitLeft(type, summoned);
    EXPECT_EQ(made->getTo(), nullptr);
    EXPECT_EQ(made->getFrom(), summoner);
    EXPECT_TRUE(made->connects(summoned)) << "also after it has left";
    // The lost end is null in getTo(), yet null must not count as a connected unit.
    EXPECT_FALSE(made->connects(nullptr));
    summoned->getMapRepresentation()->setMapPosition(500, 500);
    made->updateGeometry();
    EXPECT_TRUE(made->getEndB().equals(last));
    EXPECT_TRUE(made->getEndCap(1)->getPosition().equals(last));
    made->fadeOutAndRemove(0);
  }
}

TEST_F(MagicalLinkTest, TheSummonersRepresentationLinksAndUnlinksThroughTheRealLink) {
  struct Row {
    int flags;
    int type;
    bool hidden;
    double gone;
  };
  // Flag 1 gives a link of type 0 that runs from the summoner to the summon; flag 2 gives type 1
  // and the opposite direction. `gone` is the number of seconds until the link has left the map.
  for (const Row& row : {Row{1, 0, false, 1.0}, Row{2, 1, false, 1.0}, Row{1, 0, true, 0.0}}) {
    SCOPED_TRACE(std::to_string(row.flags) + (row.hidden ? " hidden" : ""));
    Unit* summon = makeFigure(4, 4);
    summoner->setActorId(41);
    Unit::registerUnit(summoner, 41);
    summon->setSummoner(summoner, row.flags);
    summon->getMapRepresentation()->createSummonLink();
    auto* made = dynamic_cast<MagicalLink*>(summon->getMapRepresentation()->getSummonLink());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getType(), row.type);
    EXPECT_EQ(made->getFrom(), row.type == 0 ? summoner : summon);
    EXPECT_TRUE(map->getDrawList().contains(made));
    made->retain();
    // Hidden only while the message is delivered, so the link has to decide at that moment whether
    // to fade. When hidden it has no parent straight afterwards, without a step.
    linkServices.hidden = row.hidden;
    tellUnitLeft(kMsgUnitLeavesPlay, summon);
    linkServices.hidden = false;
    if (row.gone > 0) {
      // Stops at 0.95 seconds, when the fading link must still be on the map; the next step passes
      // the full second.
      step(row.gone - 0.05);
      EXPECT_EQ(made->getParent(), map);
      step(0.1);
    }
    EXPECT_EQ(made->getParent(), nullptr);
    EXPECT_FALSE(map->getDrawList().contains(made));
    made->release();
  }
}

// Under AddressSanitizer: a unit taken off the map without any of the link's messages, or
// destroyed while its figure still stands, must not be read again.
TEST_F(MagicalLinkTest, AUnitWhoseFigureLeavesTheMapOtherwiseIsLetGoAndTheLinkGoes) {
  for (bool destroyUnitFirst : {false, true}) {
    SCOPED_TRACE(destroyUnitFirst ? "unit destroyed first" : "figure taken off the map");
    // The test holds its own references to the unit and to the figure, so it decides which of them
    // goes first.
    Unit* passing = Unit::create(false);
    passing->retain();
    passing->setDataIndex(0);
    FigureVisual::attach(passing, gx::GxRect(0, 0, 40, 60));
    UnitMapRepresentation* figure = passing->getMapRepresentation();
    figure->retain();
    map->addMapObjectAt(5, 5, figure);
    MagicalLink* made = link(summoner, passing, 0);
    made->retain();
    step(0.2);
    made->updateGeometry();
    const gx::GxPoint last = made->getEndB();
    if (destroyUnitFirst) {
      passing->teardown();
      passing->release();
      step(1.0 / 60);
      made->updateGeometry();
      EXPECT_TRUE(made->getEndB().equals(last)) << "the figure still stands there";
      map->removeChild(figure, true);
      figure->release();
    } else {
      map->removeChild(figure, true);
      // Moves the figure after it was taken off: a link that still read it would jump to (900,
      // 900).
      figure->setMapPosition(900, 900);
    }
    // One frame is enough for the link to notice that the figure is gone and to start its fade.
    step(1.0 / 60);
    EXPECT_EQ(made->getTo(), nullptr);
    made->updateGeometry();
    EXPECT_TRUE(made->getEndB().equals(last));
    // In the round that gives the unit up first, `passing` may no longer point to a living unit,
    // so only its address can be compared here.
    EXPECT_TRUE(made->connects(passing));
    step(1.05);
    EXPECT_EQ(made->getParent(), nullptr) << "the link fades out by itself";
    made->release();
    // The other round has already released both references above; releasing them again would give
    // back more than was taken.
    if (!destroyUnitFirst) {
      passing->teardown();
      passing->release();
      figure->release();
    }
  }
}

}  // namespace
}  // namespace vorrak::test
