/*
 * Drives the popups shown before and during a journey by pressing their buttons and reading the
 * messages they send. A popup is pushed on the state stack, time is stepped so that it can open or
 * close, and the bus log then tells whether travel was confirmed and how the popup ended. A
 * destination that is too hard puts a warning in between, and fast travel puts a shop offer in
 * between. The messages are compared as text: number, location and a last figure, which is 1 for
 * fast travel in 165 and 1 for an accepted journey in 168.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LocationTestSupport.h"
#include "data/CurrencySpentReason.h"
#include "data/InventoryManager.h"
#include "data/PlayerProfile.h"
#include "shop/ShopItemCustom.h"
#include "tests/shop/ShopTestSupport.h"
#include "ui/ContinueTravelPopup.h"
#include "ui/CustomShopItemPopup.h"
#include "ui/DifficultyDisplay.h"
#include "ui/DifficultyWarning.h"
#include "worldmap/TravelPopup.h"

namespace vorrak::test {
namespace travel_popup_test {

class TravelPopupTest : public WorldMapUiTest {
 protected:
  void SetUp() override {
    WorldMapUiTest::SetUp();
    ford = find("ford_of_ash");
    // The level decides both the fast travel price and whether a battle counts as too hard, so the
    // numbers below hold for level 10 only.
    PlayerProfile::getInstance()->setPlayerLevel(10);
  }
  template <typename Popup>
  Popup* open(Popup* popup) {
    EXPECT_NE(popup, nullptr);
    stack->pushState(popup);
    stepFor(0.35);
    // Drops whatever opening the popup sent, so that later checks see only the messages caused by
    // the test's own presses.
    bus.take();
    return popup;
  }
  // The buttons in their order: cancel, fast forward, play.
  static MenuButton* button(KTZPopup* popup, size_t index) { return popup->getButtons().at(index); }
  // Gives null when the top state is of another type, so a null check on the result also checks
  // which popup is showing.
  template <typename Popup>
  Popup* top() {
    return dynamic_cast<Popup*>(stack->getTopState());
  }
  static void setGold(uint64_t amount) { PlayerProfile::getInstance()->getInventory()->setCount(kItemGold, amount); }

  Location* ford = nullptr;
  WorldMapBusLog bus;
};

TEST_F(TravelPopupTest, PlaySendsTravelThenCloseAndShowsTheBadgeOfTheDestination) {
  AnalyticsHits analytics;
  // Must be set before the popup is created for the badge to be compared with index 2.
  ford->setDifficultyIndex(2);
  TravelPopup* popup = open(TravelPopup::create(ford, 1));
  ASSERT_EQ(popup->getButtons().size(), 3u);
  EXPECT_EQ(popup->getContentNode()->getChildrenCount(), 1u) << "the location's picture";
  ASSERT_NE(popup->getBadge(), nullptr);
  EXPECT_EQ(popup->getBadge()->getLevel(), DifficultyData(0, 2).getLevel());
  press(button(popup, 2));
  stepFor(0.35);
  EXPECT_EQ(bus.of(kMsgTravelConfirmed), (std::vector<std::string>{"165 ford_of_ash 0"}));
  EXPECT_EQ(bus.of(kMsgTravelToLocation), (std::vector<std::string>{"168 ford_of_ash 1"}));
  EXPECT_TRUE(stack->getStates().empty());
  // Other hits may be logged as well, so the list is searched rather than compared as a whole.
  bool logged = false;
  for (const std::string& hit : analytics.take()) logged = logged || hit == "WorldmapTravel Accepted=Normal";
  EXPECT_TRUE(logged);
}

TEST_F(TravelPopupTest, ABattleTooHardAsksFirstAndConfirmingTravelsSlowly) {
  // A custom level of 90 against player level 10 is what brings up the warning.
  ford->addOverride("", "", LocationOverride::kModeCustom, 90);
  TravelPopup* popup = open(TravelPopup::create(ford, 0));
  press(button(popup, 2));
  stepFor(0.35);
  DifficultyWarning* warning = top<DifficultyWarning>();
  ASSERT_NE(warning, nullptr);
  // Nothing may be sent while the question is open; button 1 of the warning confirms it.
  EXPECT_TRUE(bus.of(kMsgTravelConfirmed).empty());
  press(warning->getButtons()[1]);
  stepFor(0.5);
  EXPECT_EQ(bus.of(kMsgTravelConfirmed), (std::vector<std::string>{"165 ford_of_ash 0"}));
  EXPECT_TRUE(stack->getStates().empty());
}

// Confirming the warning only leads on to the offer. The journey is still not confirmed, as
// nothing has been paid.
TEST_F(TravelPopupTest, FastTravelToABattleTooHardIsOfferedAfterTheWarning) {
  ford->addOverride("", "", LocationOverride::kModeCustom, 90);
  TravelPopup* popup = open(TravelPopup::create(ford, 0));
  press(button(popup, 1));
  stepFor(0.35);
  DifficultyWarning* warning = top<DifficultyWarning>();
  ASSERT_NE(warning, nullptr);
  press(warning->getButtons()[1]);
  stepFor(0.5);
  EXPECT_NE(top<CustomShopItemPopup>(), nullptr);
  EXPECT_TRUE(bus.of(kMsgTravelConfirmed).empty());
}

TEST_F(TravelPopupTest, FastTravelIsPricedByTheEncounterCountAndUnpaidKeepsThePopup) {
  // At player level 10 the escape costs 201 gold.
  const struct {
    // The price is one and a half times the escape cost per encounter, with the fraction dropped
    // at the end: 201 * 1.5 = 301.5 gives 301, and two encounters give 603, not 602. A count of 0
    // is priced like 1.
    int count;
    int price;
  } cases[] = {{0, 301}, {1, 301}, {2, 603}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    TravelPopup* popup = open(TravelPopup::create(ford, c.count));
    press(button(popup, 1));
    stepFor(0.35);
    auto* offer = top<CustomShopItemPopup>();
    ASSERT_NE(offer, nullptr);
    auto* item = dynamic_cast<ShopItemCustom*>(offer->getItem());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getPrice(), c.price);
    EXPECT_EQ(item->getGoldSpentReason(), kSpentFastTravel);
    offer->onCloseClicked(nullptr);
    stepFor(0.5);
    EXPECT_EQ(stack->getTopState(), popup) << "leaving the offer unpaid keeps the travel popup";
    EXPECT_TRUE(bus.of(kMsgTravelConfirmed).empty());
    // Clears the travel popup that the unpaid offer left open, so the next row starts with an
    // empty stack.
    stack->popAllStates();
    stepFor(0.5);
  }
}

TEST_F(TravelPopupTest, PayingForFastTravelSendsAFastJourney) {
  setGold(1000);
  TravelPopup* popup = open(TravelPopup::create(ford, 1));
  press(button(popup, 1));
  stepFor(0.35);
  auto* offer = top<CustomShopItemPopup>();
  ASSERT_NE(offer, nullptr);
  // Buys straight through the offered item; 1000 gold covers the price of 301 and leaves 699.
  offer->getItem()->onBuyPressed(nullptr);
  stepFor(0.5);
  EXPECT_EQ(bus.of(kMsgTravelConfirmed), (std::vector<std::string>{"165 ford_of_ash 1"}));
  EXPECT_EQ(bus.of(kMsgTravelToLocation), (std::vector<std::string>{"168 ford_of_ash 1"}));
  EXPECT_EQ(PlayerProfile::getInstance()->getInventory()->getTotalCount(kItemGold), 1000u - 301u);
}

TEST_F(TravelPopupTest, CancelSendsCloseWithoutTravelAndAMapWithoutARowOpensNoPopup) {
  TravelPopup* popup = open(TravelPopup::create(ford, 1));
  press(button(popup, 0));
  stepFor(0.35);
  EXPECT_EQ(bus.of(kMsgTravelToLocation), (std::vector<std::string>{"168 ford_of_ash 0"}));
  EXPECT_TRUE(bus.of(kMsgTravelConfirmed).empty());
  // The override names a map variant that has no row, and both kinds of popup then answer with
  // null instead of opening.
  ford->addOverride("", "MAP_NO_SUCH_VARIANT", LocationOverride::kModeOnce, 0);
  EXPECT_EQ(TravelPopup::create(ford, 1), nullptr);
  EXPECT_EQ(ContinueTravelPopup::create(ford, 1, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(TravelPopupTest, TheContinuePopupHandsEachButtonToItsFunction) {
  Log calls;
  // Each call opens a fresh popup, and open() empties the bus log, so the cancel message checked
  // at the end comes from the last popup alone.
  const auto make = [&] {
    return open(ContinueTravelPopup::create(
        ford, 2, [&] { calls.push_back("slow"); }, [&] { calls.push_back("fast"); }, [&] { calls.push_back("cancel"); }));
  };
  ContinueTravelPopup* popup = make();
  EXPECT_EQ(popup->getBadge(), nullptr);
  press(button(popup, 2));
  stepFor(0.35);
  EXPECT_TRUE(stack->getStates().empty());
  // This popup leaves confirming to the function it was given, so the slow button sends no travel
  // message itself.
  EXPECT_TRUE(bus.of(kMsgTravelConfirmed).empty());
  popup = make();
  press(button(popup, 1));
  stepFor(0.35);
  auto* offer = top<CustomShopItemPopup>();
  ASSERT_NE(offer, nullptr);
  // Two encounters cost the same 603 as in the travel popup. The offer is then dropped unpaid, yet
  // "fast" is among the calls expected below.
  EXPECT_EQ(dynamic_cast<ShopItemCustom*>(offer->getItem())->getPrice(), 603);
  stack->popAllStates();
  stepFor(0.5);
  popup = make();
  press(button(popup, 0));
  stepFor(0.35);
  EXPECT_EQ(bus.of(kMsgTravelToLocation), (std::vector<std::string>{"168 ford_of_ash 0"}));
  EXPECT_EQ(calls, (Log{"slow", "fast", "cancel"}));
}

}  // namespace travel_popup_test
}  // namespace vorrak::test
