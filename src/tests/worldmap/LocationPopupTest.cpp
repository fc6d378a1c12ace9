/*
 * Tests the popup shown for a location, the random encounter's form of it, and the scroll with a
 * location's name. The popup tests push a popup on the state stack, press its buttons and let time
 * pass before they compare the bus log, in which messages and the creators' "battle" lines stand
 * in one order. The scroll tests dispatch selection, input and removal messages instead and look
 * at the banner's opacity and place or at the scene's children. Taking the log empties it, so a
 * check sees what came after the last take.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GxTestSupport.h"
#include "LocationTestSupport.h"
#include "data/CurrencySpentReason.h"
#include "data/InventoryManager.h"
#include "data/PlayerProfile.h"
#include "nodes/GxNodeRGBA.h"
#include "shop/ShopItemCustom.h"
#include "tests/shop/ShopTestSupport.h"
#include "ui/CustomShopItemPopup.h"
#include "ui/DifficultyDisplay.h"
#include "ui/DifficultyWarning.h"
#include "worldmap/LocationNameScroll.h"
#include "worldmap/LocationPopup.h"

namespace vorrak::test {
namespace location_popup_test {

class LocationPopupTest : public WorldMapUiTest {
 protected:
  void SetUp() override {
    WorldMapUiTest::SetUp();
    PlayerProfile::getInstance()->setPlayerLevel(10);
    Location::StartCreators creators;
    // No scene comes back, so the start stays on the world map.
    creators.battle = [this](std::shared_ptr<ILocationData>, GameStartParameters::Handle) -> gx::GxScene* {
      bus.lines.push_back("battle");
      return nullptr;
    };
    // Either way of starting writes the same line, so the tests hold whether a location goes to
    // its battle directly or through the party selection.
    creators.groupSelection = [this](SceneCreator, SceneCreator) -> gx::GxScene* {
      bus.lines.push_back("battle");
      return nullptr;
    };
    Location::setStartCreators(creators);
  }
  template <typename Popup>
  Popup* open(Popup* popup) {
    // This check does not stop the test, so a null popup would still be pushed; callers pass one
    // whose creation is expected to work.
    EXPECT_NE(popup, nullptr);
    stack->pushState(popup);
    stepFor(0.35);
    // Messages from the opening are dropped, so that the log starts with the button a test
    // presses.
    bus.take();
    return popup;
  }
  template <typename Popup>
  Popup* top() {
    // Gives null when the stack's top is of another type, which lets a test ask which popup is in
    // front.
    return dynamic_cast<Popup*>(stack->getTopState());
  }
  // Takes the hits, which empties the record, and keeps those that begin with the event's name and
  // its decision. Hits of other events are lost with the same call.
  static std::vector<std::string> hitsOf(AnalyticsHits& analytics, const std::string& event) {
    std::vector<std::string> found;
    for (const std::string& hit : analytics.take()) {
      // Searching backwards from position 0 can match at the start alone, so this is a test for a
      // prefix.
      if (hit.rfind(event + " Decision=", 0) == 0) found.push_back(hit);
    }
    return found;
  }

  WorldMapBusLog bus;
};

TEST_F(LocationPopupTest, TheBadgeShowsTheComputedDifficultyWithTheLocationsIndex) {
  Location* ford = find("ford_of_ash");
  ford->setDifficultyIndex(3);
  LocationPopup* popup = open(LocationPopup::create(ford));
  ASSERT_NE(popup->getBadge(), nullptr);
  // The expected level is computed from the same index 3 that the location was given, so the test
  // does not fix the formula's result.
  EXPECT_EQ(popup->getBadge()->getLevel(), DifficultyData(0, 3).getLevel());
  ASSERT_EQ(popup->getButtons().size(), 2u);
  ford->addOverride("", "MAP_NO_SUCH_VARIANT", LocationOverride::kModeOnce, 0);
  // The override names a map that does not exist. No popup may come of it, and the output has to
  // name the location so that the bad entry can be found.
  const std::string out = gxtest::captureStdout([&] { EXPECT_EQ(LocationPopup::create(ford), nullptr); });
  EXPECT_NE(out.find("ford_of_ash"), std::string::npos) << out;
}

TEST_F(LocationPopupTest, PlayStartsAndCancelSendsTheClosedPopup) {
  Location* ford = find("ford_of_ash");
  LocationPopup* popup = open(LocationPopup::create(ford));
  press(popup->getButtons()[1]);
  stepFor(0.35);
  // The start message comes before the battle is asked for, and no 158 follows, since the whole
  // log is compared. Cancelling below gives the opposite: a 158 and no battle.
  EXPECT_EQ(bus.take(), (std::vector<std::string>{"171 ford_of_ash", "battle"}));
  EXPECT_TRUE(stack->getStates().empty());
  popup = open(LocationPopup::create(ford));
  press(popup->getButtons()[0]);
  stepFor(0.35);
  EXPECT_EQ(bus.take(), (std::vector<std::string>{"158 0"}));
  EXPECT_TRUE(stack->getStates().empty());
}

TEST_F(LocationPopupTest, ABattleTooHardWarnsFirstAndConfirmingStartsAndCloses) {
  Location* ford = find("ford_of_ash");
  // The override's difficulty of 90 against the player level of 10 from SetUp makes the battle too
  // hard.
  ford->addOverride("", "", LocationOverride::kModeCustom, 90);
  LocationPopup* popup = open(LocationPopup::create(ford));
  press(popup->getButtons()[1]);
  stepFor(0.35);
  DifficultyWarning* warning = top<DifficultyWarning>();
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(warning->getBadge()->getLevel(), 90);
  // The warning must hold the start back: nothing is announced until it is confirmed.
  EXPECT_TRUE(bus.of(kMsgLocationStartsLevel).empty());
  press(warning->getButtons()[1]);
  // Longer than the other waits, as both the warning and the popup beneath it have to be gone.
  stepFor(0.5);
  EXPECT_EQ(bus.take(), (std::vector<std::string>{"171 ford_of_ash", "battle"}));
  EXPECT_TRUE(stack->getStates().empty());
}

TEST_F(LocationPopupTest, TheEncounterPopupLogsItsChoiceAndOffersAPaidEscape) {
  AnalyticsHits analytics;
  auto encounter = std::make_shared<GeneratedMapData>();
  encounter->setLevelId("ford_of_ash");
  // The tile 12,9 comes back in the removal message at the end of this test.
  Location* location = encounterAt({12, 9}, encounter, 3);
  RandomEncounterPopup* popup = open(RandomEncounterPopup::create(location));
  press(popup->getButtons()[1]);
  stepFor(0.35);
  EXPECT_EQ(hitsOf(analytics, "RandomEncounter"), (std::vector<std::string>{"RandomEncounter Decision=Enter"}));
  EXPECT_TRUE(stack->getStates().empty()) << "an encounter the party can take starts at once";

  popup = open(RandomEncounterPopup::create(location));
  press(popup->getButtons()[0]);
  stepFor(0.35);
  auto* offer = top<CustomShopItemPopup>();
  ASSERT_NE(offer, nullptr);
  auto* item = dynamic_cast<ShopItemCustom*>(offer->getItem());
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->getGoldSpentReason(), kSpentSkipRandomEncounter);
  EXPECT_EQ(item->getPrice(), 201);
  // Refusing keeps the encounter.
  offer->onCloseClicked(nullptr);
  // Gives the offer time to close, after which the encounter popup must be on top again and still
  // usable.
  stepFor(0.5);
  EXPECT_EQ(stack->getTopState(), popup);
  EXPECT_TRUE(bus.take().empty());
  // Paying removes it and closes the popup as a location popup does.
  PlayerProfile::getInstance()->getInventory()->setCount(kItemGold, 500);
  // The 500 gold covers the price of 201, so this second offer can be paid.
  press(popup->getButtons()[0]);
  stepFor(0.35);
  // Drops the hits logged up to here, so that the check below sees what the purchase itself logs.
  analytics.take();
  top<CustomShopItemPopup>()->getItem()->onBuyPressed(nullptr);
  stepFor(0.5);
  EXPECT_EQ(hitsOf(analytics, "RandomEncounter"), (std::vector<std::string>{"RandomEncounter Decision=Skip"}));
  // The encounter at 12,9 is removed first and the popup reports its closing afterwards, with 0
  // because no battle was started.
  EXPECT_EQ(bus.take(), (std::vector<std::string>{"152 5 0.5 12,9", "158 0"}));
  EXPECT_TRUE(stack->getStates().empty());
}

class LocationNameScrollTest : public LocationPopupTest {
 protected:
  LocationNameScroll* bannerOf(Location* location) {
    LocationNameScroll* scroll = LocationNameScroll::create(location);
    EXPECT_NE(scroll, nullptr);
    // The scroll is hung in the scene so that the steps reach it and its fades run.
    scene->addChild(scroll);
    return scroll;
  }
  static int opacity(LocationNameScroll* scroll) { return scroll->getBanner()->getOpacity(); }
  void changeSelection(Location* location, SelectionState state) {
    // The message lives on the stack, so a receiver must be done with it when dispatch returns.
    const LocationSelectionMessage message(kMsgLocationSelectionChanged, location, state, false);
    GameEventDispatcher::getInstance()->dispatch(&message);
  }
  void blockInput(bool blocked) {
    // The value sent is whether input is blocked: true hides the banner, and false lets it show
    // again if its location is selected.
    const CustomValueMessage<bool> message(kMsgLocationNamesShown, blocked);
    GameEventDispatcher::getInstance()->dispatch(&message);
  }
  /// The location's scroll, selected a tenth of a second ago: fading in.
  LocationNameScroll* fadingIn(Location* location) {
    LocationNameScroll* scroll = bannerOf(location);
    stepFor(0.3);
    changeSelection(location, kLocationSelected);
    // Short enough to stop within the fade; the tests that use this check that it is still under
    // way.
    stepFor(0.1);
    return scroll;
  }
};

TEST_F(LocationNameScrollTest, TheBannerShowsWhileSelectedAndInputIsFree) {
  Location* ford = find("ford_of_ash");
  LocationNameScroll* scroll = bannerOf(ford);
  stepFor(0.3);
  EXPECT_EQ(opacity(scroll), 0);
  // At the start the one reason to hide is the missing selection, as selecting the location is
  // enough to show the banner in the first step below.
  EXPECT_EQ(scroll->getHideReasons(), 1u);
  const struct {
    const char* what;
    std::function<void()> act;
    int opacity;
  } steps[] = {
      {"selected", [&] { changeSelection(ford, kLocationSelected); }, 255},
      {"another one selected", [&] { changeSelection(find("greywatch"), kLocationNotSelected); }, 255},
      {"input blocked", [&] { blockInput(true); }, 0},
      {"travel offered while blocked", [&] { changeSelection(ford, kLocationTravelOffered); }, 0},
      {"input free again", [&] { blockInput(false); }, 255},
      {"deselected", [&] { changeSelection(ford, kLocationNotSelected); }, 0},
  };
  // The steps build on each other, so their order matters. The travel offer arrives while input is
  // blocked and must not show the banner, yet it counts as a selection, since the banner is back
  // at 255 once input is free.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    // The extra 0.05 seconds carry the step past the fade's end, so that the opacity is final and
    // no fade is left running.
    stepFor(LocationNameScroll::kFadeSeconds + 0.05);
    EXPECT_EQ(opacity(scroll), s.opacity);
    EXPECT_FALSE(scroll->isFading());
  }
}

TEST_F(LocationNameScrollTest, HidingDuringTheFadeInFadesOutFromWhereItWas) {
  LocationNameScroll* scroll = fadingIn(find("ford_of_ash"));
  const int reached = opacity(scroll);
  // The bounds are loose on purpose of proof: the banner has to be between hidden and fully shown
  // when the blocking comes.
  EXPECT_GT(reached, 60);
  EXPECT_LT(reached, 200);
  blockInput(true);
  step();
  // The first frame may still hold the reached value, hence less or equal; after a little more
  // time the opacity has to be truly lower.
  EXPECT_LE(opacity(scroll), reached) << "no jump up after the fade-in stopped";
  stepFor(0.05);
  EXPECT_LT(opacity(scroll), reached);
  stepFor(0.25);
  EXPECT_EQ(opacity(scroll), 0);
}

TEST_F(LocationNameScrollTest, TheBannerGoesWithItsLocation) {
  Location* ford = find("ford_of_ash");
  LocationNameScroll* kept = bannerOf(find("greywatch"));
  LocationNameScroll* gone = bannerOf(ford);
  ASSERT_NE(gone, nullptr);
  const unsigned int before = scene->getChildrenCount();
  // Both messages name the same location, yet the scene may lose just one child: the second must
  // find nothing more to remove. The removed scroll may be freed by then, so the count is checked
  // and not the scroll.
  for (int type : {static_cast<int>(kMsgLocationRemoved), static_cast<int>(kMsgEventLocationEnded)}) {
    const CustomValueMessage<Location*> removed(type, ford);
    GameEventDispatcher::getInstance()->dispatch(&removed);
  }
  EXPECT_EQ(kept->getParent(), scene);
  EXPECT_EQ(scene->getChildrenCount(), before - 1);
}

// Above its location, as long as the screen's top bar leaves room; else below it, and back above
// when the map moves the location down again.
TEST_F(LocationNameScrollTest, TheBannerStandsBelowItsLocationWhereTheTopBarCoversThePlaceAbove) {
  Location* ford = find("ford_of_ash");
  LocationNameScroll* scroll = bannerOf(ford);
  changeSelection(ford, kLocationSelected);
  stepFor(LocationNameScroll::kFadeSeconds + 0.05);
  const float place = ford->getPositionY();
  // For a location 100 high the lift is 80: the banner's lower edge stands 80 above the location's
  // position, or at least 80 below it.
  const float lift = 0.8f * ford->getContentSize().height;
  // The bar's lower edge is put 5 above the banner's lower edge in world space, so a banner taller
  // than 5 would reach under it.
  const float barBottom = scroll->convertToWorldSpace(gx::GxPoint(0, place + lift)).y + 5;
  const struct {
    const char* what;
    float bar;
    float shift;
    bool above;
  } cases[] = {
      {"no bar", 0, 0, true},
      {"the banner would reach under the bar", barBottom, 0, false},
      {"the map moved the location down", barBottom, -200, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Moving the scroll stands in for the moving map. The banner's position is relative to the
    // scroll, so the expected values stay the same while its place on the screen sinks by 200 and
    // clears the bar.
    scroll->setPosition(gx::GxPoint(0, c.shift));
    scroll->setTopBarBottom(c.bar);
    // The banner finds its place again during a frame, so the new bar and shift need this step to
    // take effect.
    step();
    const float bottom = scroll->getBanner()->getPositionY();
    if (c.above) {
      EXPECT_FLOAT_EQ(bottom, place + lift);
    } else {
      EXPECT_LE(bottom, place - lift) << "not below the location";
    }
  }
}

// The map going away in the middle of a fade: the scroll's actions went with its clean-up, and
// it leaves without asking the action manager for them again.
TEST_F(LocationNameScrollTest, AScrollLeavingMidFadeLeavesQuietly) {
  LocationNameScroll* scroll = fadingIn(find("ford_of_ash"));
  // Without a fade under way there would be no actions to ask for, and the check on the log would
  // prove nothing.
  ASSERT_TRUE(scroll->isFading());
  const std::string log = gxtest::captureStdout([&] { scene->removeChild(scroll, true); });
  EXPECT_EQ(log.find("Target not found"), std::string::npos) << log;
}

}  // namespace location_popup_test
}  // namespace vorrak::test
