/*
 * Checks when AuraDisplayComponent shows rings around units that carry aura buffs. Rings come in
 * two ways: in a wave over the map after ten idle seconds, with a delay that depends on the unit's
 * tile, or at once when a buff with auras is added. The tests set up units with buffs through
 * bearer, move the clock or dispatch messages, and find the rings among the display's children by
 * position. Movement and new aura buffs both set the countdown back to its full length.
 */
#include <gtest/gtest.h>

#include "UnitEffectTestSupport.h"
#include "base/GxArray.h"
#include "battle/GameMessages.h"
#include "core/Blackboard.h"
#include "core/MessageTypes.h"
#include "data/BuffEffectData.h"
#include "data/ResourceManager.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "units/AuraDisplayComponent.h"
#include "units/UnitMapRepresentation.h"

namespace vorrak::test {
namespace {

// The fixture's aura and buff records are members because units and buffs refer to them by
// pointer, so they have to outlive the calls that use them.
class AuraDisplayComponentTest : public UnitEffectTest {
 protected:
  void SetUp() override {
    UnitEffectTest::SetUp();
    writeSkeleton("effects/aura.json", {TestClip("cast", 0.5f)}, false);
    green.radius = 3;
    green.ringGreen = 200;
    wide.radius = 6;
    wide.ringRed = 90;
    // Gets a radius but no colour, which makes it the aura whose ring must never appear.
    dark.radius = 3;
    guarded.auras = {&green};
    twice.auras = {&wide, &dark};
    player = makePlayer("red");
    gx::GxArray* players = gx::GxArray::create();
    players->addObject(player);
    // The display is created from this blackboard; units that bearer adds later join the same
    // player object, so they are reached through this list.
    Utility::getBlackboard()->setObject(kKeyPlayerList, players);
    display = AuraDisplayComponent::create(Utility::getBlackboard());
    ASSERT_NE(display, nullptr);
    map->addMapObjectAt(0, 0, display);
  }

  Unit* bearer(int x, int y, std::vector<const BuffEffectData*> buffs) {
    Unit* unit = makeFigure(x, y);
    player->addUnit(unit);
    effectServices.effects[unit] = std::move(buffs);
    return unit;
  }
  /// The rings shown around the unit's figure.
  std::vector<spine::GxSpineSkeletonNode*> ringsOf(Unit* unit) const {
    // Each child of the display is a holder placed at a figure's map position, with the ring as
    // its first child. Matching is by exact position, so two units on one tile could not be told
    // apart.
    std::vector<spine::GxSpineSkeletonNode*> rings;
    const gx::GxPoint at = unit->getMapRepresentation()->getMapPosition();
    gx::GxObject* object = nullptr;
    GX_ARRAY_FOREACH(display->getChildren(), object) {
      auto* holder = static_cast<gx::GxNode*>(object);
      if (holder->getPosition().x != at.x || holder->getPosition().y != at.y) continue;
      rings.push_back(static_cast<spine::GxSpineSkeletonNode*>(holder->getChildren()->objectAtIndex(0)));
    }
    return rings;
  }
  // A ring can exist and still be hidden: a wave creates its rings together and shows each after
  // its own delay.
  static bool anyVisible(const std::vector<spine::GxSpineSkeletonNode*>& rings) {
    for (spine::GxSpineSkeletonNode* ring : rings) {
      if (ring->isVisible()) return true;
    }
    return false;
  }
  void buff(int type, Unit* source, Unit* target, BuffData* buffData) {
    const UnitBuffMessage message(type, source, target, buffData, AbilityProgress());
    bus->dispatch(&message);
  }

  AuraData green;
  AuraData wide;
  AuraData dark;
  BuffData guarded;
  BuffData twice;
  BuffData plain;
  Player* player = nullptr;
  AuraDisplayComponent* display = nullptr;
};

// The sweep delay runs from 0.15 s at the top right tile (19, 14) to 2.75 s at (0, 0). All later
// steps are counted from the start of the wave.
TEST_F(AuraDisplayComponentTest, AWaveSweepsFromTheTopRightAfterTenIdleSecondsAndThenEveryTen) {
  EXPECT_EQ(display->getMapLayer(), 3);
  Unit* topRight = bearer(19, 14, {&guarded});
  Unit* bottomLeft = bearer(0, 0, {&guarded});
  EXPECT_FLOAT_EQ(display->getSweepDelay(topRight), 0.15f);
  EXPECT_FLOAT_EQ(display->getSweepDelay(bottomLeft), 2.75f);
  step(9.9);
  EXPECT_TRUE(ringsOf(topRight).empty());
  // Single frames find the start of the wave to within 1/60 s, which the narrow margins below
  // need. The cap of 30 frames, half a second, ends the loop if no wave comes.
  int frames = 0;
  while (ringsOf(topRight).empty() && frames++ < 30) step(1.0 / 60);
  ASSERT_EQ(ringsOf(topRight).size(), 1u);
  ASSERT_EQ(ringsOf(bottomLeft).size(), 1u);
  step(0.12);
  EXPECT_FALSE(anyVisible(ringsOf(topRight)));
  step(0.06);
  EXPECT_TRUE(anyVisible(ringsOf(topRight))) << "0.15 s into the wave";
  EXPECT_EQ(ringsOf(topRight).back()->getCurrent(0)->clip().name(), "cast");
  EXPECT_FALSE(anyVisible(ringsOf(bottomLeft)));
  // Now 0.12 + 0.06 + 2.55 = 2.73 s into the wave, just short of the bottom left delay of 2.75 s.
  step(2.55);
  EXPECT_FALSE(anyVisible(ringsOf(bottomLeft)));
  step(0.06);
  EXPECT_TRUE(anyVisible(ringsOf(bottomLeft))) << "2.75 s into the wave";
  EXPECT_TRUE(ringsOf(topRight).empty()) << "a ring goes 1 s after its 0.5 s cast";
  // The bottom left ring ends at 2.75 + 0.5 + 1 = 4.25 s: this step reaches 4.24 s, the next 4.34
  // s.
  step(1.45);
  EXPECT_EQ(ringsOf(bottomLeft).size(), 1u);
  step(0.1);
  EXPECT_TRUE(ringsOf(bottomLeft).empty());
  // The next wave, ten seconds after the first.
  step(5.5);
  EXPECT_TRUE(ringsOf(topRight).empty());
  step(0.2);
  EXPECT_EQ(ringsOf(topRight).size(), 1u);
}

TEST_F(AuraDisplayComponentTest, MovementPutsTheWaveOff) {
  Unit* unit = bearer(5, 5, {&guarded});
  for (int type : {kMsgMovementStarted.value, kMsgMovedOneTile.value, kMsgMovementEnded.value}) {
    SCOPED_TRACE(type);
    // Six seconds are already gone when the message comes, so a wave that ignored it would start
    // during the 9.8 s that follow.
    step(6);
    const UnitMessage moved(type, unit);
    bus->dispatch(&moved);
    EXPECT_FLOAT_EQ(display->getCountdown(), AuraDisplayComponent::kIdleSeconds);
    step(9.8);
    EXPECT_TRUE(ringsOf(unit).empty());
    step(0.3);
    EXPECT_EQ(ringsOf(unit).size(), 1u);
    // Together with the six seconds of the next pass this brings the wave to about 8.6 s: its ring
    // is gone, and the next wave is not yet due when the message resets the countdown.
    step(2.5);
  }
}

TEST_F(AuraDisplayComponentTest, ANewAuraBuffShowsTheBearersRingsAtOnce) {
  Unit* giver = bearer(2, 2, {});
  Unit* receiver = bearer(8, 8, {&guarded, &twice, &plain});
  // Leaves about 6 s on the countdown, so a wrong reset to 10 by the plain buff would show in the
  // check below.
  step(4);
  buff(kMsgBuffAdded, giver, receiver, &plain);
  EXPECT_TRUE(ringsOf(receiver).empty());
  EXPECT_LT(display->getCountdown(), 6.1f) << "a buff without auras changes nothing";

  // The message names one buff, but the rings shown are those of every aura the receiver bears:
  // green from guarded and wide from twice. The giver gets none.
  buff(kMsgBuffAdded, giver, receiver, &guarded);
  EXPECT_FLOAT_EQ(display->getCountdown(), AuraDisplayComponent::kIdleSeconds);
  EXPECT_TRUE(ringsOf(giver).empty());
  const std::vector<spine::GxSpineSkeletonNode*> rings = ringsOf(receiver);
  ASSERT_EQ(rings.size(), 2u) << "green and wide; the black ring is never shown";
  step(1.0 / 30);
  EXPECT_TRUE(rings[0]->isVisible());
  EXPECT_TRUE(rings[1]->isVisible()) << "two auras show at the same moment";
  EXPECT_FLOAT_EQ(rings[0]->getScale(), 1.0f);
  // Radius 3 is drawn at scale 1, so the scale is the radius divided by 3.
  EXPECT_FLOAT_EQ(rings[1]->getScale(), 2.0f) << "radius 6 draws the ring twice as large";
  EXPECT_EQ(rings[0]->getColor().g, 200);
  EXPECT_EQ(rings[1]->getColor().r, 90);

  buff(kMsgBuffResisted, giver, receiver, &guarded);
  buff(kMsgBuffAdded, nullptr, nullptr, &guarded);
  EXPECT_EQ(ringsOf(receiver).size(), 2u) << "resisted buffs and messages without a bearer show nothing";
}

TEST_F(AuraDisplayComponentTest, WithoutTheRingSkeletonNoWaveIsPlayedAndItIsTriedAgain) {
  root.write("gfx/effects/aura.json", "");
  // Drops what was loaded before, so that the new display meets the emptied file; the fixture's
  // display already holds its skeleton and is not affected.
  ResourceManager::purgeInstance();
  AuraDisplayComponent* bare = nullptr;
  gxtest::captureStdout([&] { bare = AuraDisplayComponent::create(Utility::getBlackboard()); });
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->getRingSkeleton(), nullptr);
  map->addMapObjectAt(0, 0, bare);
  Unit* unit = bearer(4, 4, {&guarded});
  step(10.5);
  EXPECT_EQ(bare->getChildrenCount(), 0u);
  // The countdown is not restarted when there is nothing to play. It stays at or below zero, so
  // the wave remains due and the load can be tried again.
  EXPECT_LE(bare->getCountdown(), 0.0f);
  EXPECT_EQ(ringsOf(unit).size(), 1u) << "the display with its skeleton still plays";
}

}  // namespace
}  // namespace vorrak::test
