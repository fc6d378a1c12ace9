/*
 * Draws real frames of three knights with their HUDs and judges the result by pixels and by draw
 * calls. Each knight is a full unit with owner, skeleton and HUD, built by knightAt and kept in
 * lists that TearDown releases. The first test counts coloured pixels in small boxes placed
 * relative to each HUD's root, so it follows wherever the skeleton's bone puts the HUD. The second
 * compares the draw counter with the HUDs shown and hidden to prove that they are batched.
 */
#include <gtest/gtest.h>

#include <optional>

#include "GxCaptureSupport.h"
#include "GxStillFrame.h"
#include "battle/GameMessages.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/AbilityFormula.h"
#include "data/UnitData.h"
#include "gxextensions/NodeContainer.h"
#include "hud/HUDComponent.h"
#include "nodes/GxNodeRGBA.h"
#include "nodes/GxScene.h"
#include "shaders/GxDrawCounter.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "tests/ui/UiTestSupport.h"
#include "tests/units/UnitTestSupport.h"
#include "units/SpineNodeComponent.h"
#include "units/Unit.h"
#include "units/UnitMapRepresentation.h"

namespace vorrak {
namespace {

// Three knights of the battle's art with their HUDs on the built HUD sheet, drawn headless; one
// of them has just been hit.
class HUDCaptureTest : public test::UiTest {
 protected:
  // The unit services are put in place before any unit exists, and the HUD sheet is loaded before
  // a HUD is built from its frames. The single unit definition is what index 0 in knightAt refers
  // to.
  void SetUp() override {
    UiTest::SetUp();
    servicesScope.emplace(&services);
    solvane::loadSpriteSheet("gfx/hud/hud", nullptr, false);
    levelStores().units = std::vector<UnitData>(1);
    UnitData& knight = levelStores().units[0];
    knight.id = "greymarch_knight";
    knight.skeletonPath = "units/greymarch/knight/knight.json";
    knight.unitClass = 6;
    knight.statFormulas[0] = AbilityFormula("40");
    knight.statFormulas[1] = AbilityFormula("2");
    knight.statFormulas[2] = AbilityFormula("10");
    good.side = "good";
    evil.side = "evil";
  }
  // Taken down from the outside in: HUDs are disabled while their units still exist, and units are
  // torn down while their players do. The services and the unit definitions go last, since units
  // were built on both.
  void TearDown() override {
    for (HUDComponent* hud : huds) {
      hud->disable();
      hud->release();
    }
    for (Unit* unit : units) {
      unit->teardown();
      unit->release();
    }
    for (Player* player : players) player->release();
    Unit::clearRegistry();
    servicesScope.reset();
    levelStores().units.clear();
    UiTest::TearDown();
  }
  // Builds one knight at x and returns its HUD. The unit and the HUD are retained here and the
  // player keeps the reference from new; TearDown gives back all three through the lists.
  HUDComponent* knightAt(float x, const FactionData* faction) {
    Player* owner = new test::TestPlayer();
    players.push_back(owner);
    // The faction is entered before the HUD is initialised, so that the owner's side is known when
    // the HUD is built.
    services.factions[owner] = faction;
    Unit* unit = Unit::create(false);
    unit->retain();
    units.push_back(unit);
    unit->setDataIndex(0);
    unit->recalculateStats();
    unit->resetResources(unit);
    unit->setPlayer(owner, 0);
    SpineNodeComponent* visual =
        SpineNodeComponent::create(unit, 0, "drawable", "units/greymarch/knight/knight.json", "standard");
    EXPECT_NE(visual, nullptr);
    unit->addComponent(visual);
    UnitMapRepresentation* representation = unit->getMapRepresentation();
    representation->setVisualComponent(visual);
    representation->setPosition({x, 110});
    scene->addChild(representation);
    HUDComponent* hud = HUDComponent::create();
    hud->retain();
    EXPECT_TRUE(hud->init(unit, 50, "hud"));
    scene->addChild(hud->getContainer(), 1);  // no map here: the screen takes its place
    huds.push_back(hud);
    return hud;
  }
  test::FakeUnitServices services;
  std::optional<ServiceScope<UnitServices>> servicesScope;
  FactionData good;
  FactionData evil;
  std::vector<Player*> players;
  std::vector<Unit*> units;
  std::vector<HUDComponent*> huds;
};

TEST_F(HUDCaptureTest, ThreeUnitsShowTheirBarsAndTheHitOneItsNumber) {
  HUDComponent* left = knightAt(100, &good);
  HUDComponent* middle = knightAt(240, &evil);
  HUDComponent* right = knightAt(380, &good);
  stepFor(0.2);
  DamageRecord hit;
  hit.amount = 12;
  hit.gradeFactor = 1;
  middle->showDamage(hit);
  right->showMiss();
  // The message goes to the whole bus, so all three HUDs can hear it, and each has to compare the
  // unit with its own.
  UnitMessage talk(kMsgUnitWantsToTalk, left->getUnit());
  GameEventDispatcher::getInstance()->dispatch(&talk);
  stepFor(0.5);
  const gxtest::CapturedImage image = captureFrames(1);
  ASSERT_EQ(image.width, 960);

  auto red = [](const unsigned char* pixel) { return pixel[0] > 150 && pixel[1] < 110 && pixel[2] < 110; };
  // Adds the three channels, so any colour bright enough counts: a grey of 60 gives 180 and
  // passes, one of 40 gives 120 and does not.
  auto lit = [](const unsigned char* pixel) { return pixel[0] + pixel[1] + pixel[2] > 150; };
  for (HUDComponent* hud : {left, middle, right}) {
    // The health bar: red pixels across the socket where the bone puts the HUD.
    const gx::GxPoint at = hud->getHudRoot()->convertToWorldSpace({0, 0});
    SCOPED_TRACE(std::to_string(at.x) + ", " + std::to_string(at.y));
    // The box of 34 by 10 is centred on the HUD's root, hence the offsets of 17 and 5. The
    // threshold asks for a clear patch of red and not for an exact bar length.
    EXPECT_GT(countPixels(image, {at.x - 17, at.y - 5, 34, 10}, red), 40);
  }
  // The number rises above the hit unit's HUD, nowhere above the others.
  auto above = [&](HUDComponent* hud) {
    // The box begins 10 above the root, clear of the health bar, so the bar's own bright pixels
    // cannot pass for a number.
    const gx::GxPoint at = hud->getHudRoot()->convertToWorldSpace({0, 0});
    return countPixels(image, {at.x - 20, at.y + 10, 40, 24}, lit);
  };
  EXPECT_GT(above(middle), 30);
  EXPECT_GT(above(right), 30) << "the miss swoosh";
  EXPECT_NE(left->getConversationIcon(), nullptr);
  EXPECT_EQ(middle->getConversationIcon(), nullptr) << "another unit's offer to talk";
  // All three channels must be high, which the red of the bar and the dark background fail. The
  // box starts 15 above the root to stay off the bar.
  EXPECT_GT(countPixels(image,
                        {left->getHudRoot()->convertToWorldSpace({0, 0}).x - 20,
                         left->getHudRoot()->convertToWorldSpace({0, 0}).y + 15, 40, 30},
                        [](const unsigned char* pixel) { return pixel[0] > 200 && pixel[1] > 190 && pixel[2] > 150; }),
            30)
      << "the cream speech bubble above the HUD";
}

// Each HUD's socket, pips and bars come from the HUD sheet and draw with the sprite program
// while no bar flashes: the HUDs of units drawn one after another take one draw call together.
TEST_F(HUDCaptureTest, TheHudsOfUnitsDrawnOneAfterAnotherTakeOneDrawCall) {
  const std::vector<HUDComponent*> shown = {knightAt(100, &good), knightAt(240, &evil), knightAt(380, &good)};
  stepFor(1);  // the bars' first fill, with its red flash, is over
  // Draws a single frame and returns by how much the global draw counter grew, so draws from
  // earlier frames do not matter.
  const auto drawsOfAFrame = [] {
    const unsigned int before = gx::g_numberOfDraws;
    gxtest::drawStillFrame();
    return gx::g_numberOfDraws - before;
  };
  const unsigned int withHuds = drawsOfAFrame();
  // Hiding only the HUD containers keeps the units in the second frame, so their draw calls cancel
  // out in the subtraction.
  for (HUDComponent* hud : shown) hud->getContainer()->setVisible(false);
  const unsigned int withoutHuds = drawsOfAFrame();
  // Three HUDs drawn separately would give at least 3. A texture or shader change inside a HUD, or
  // between two of them, would split the batch and show up here.
  EXPECT_EQ(withHuds - withoutHuds, 1u);
}

}  // namespace
}  // namespace vorrak
