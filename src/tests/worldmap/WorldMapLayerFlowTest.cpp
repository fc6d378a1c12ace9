/*
 * Plays visits to the world map through a simulated clock, taps and bus messages, then reads the
 * outcome from the layer's state stack, the running scene and the logged messages. A layer is
 * either placed straight into the fixture's scene, which is enough when a test calls the layer
 * itself, or opened inside a full map scene when a tap must reach the HUD. What a visit shows on
 * opening depends on the player profile, so tests fill that in before opening a layer. Profile,
 * offer clock and daily rewards outlive a layer, so the fixture sets or clears them around each
 * test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GxDirector.h"
#include "GxTestSupport.h"
#include "LocationTestSupport.h"
#include "base/GxArray.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "framework/core/audio/SoundEngine.h"
#include "hud/Subtitle.h"

#include "labels/GxLabelTTF.h"
#include "party/Group.h"
#include "scenes/MainMenuScene.h"
#include "shop/ShopItemCustom.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "shop/ShopScene.h"
#include "transitions/GxTransitionScene.h"
#include "ui/ContinueTravelPopup.h"
#include "ui/CustomShopItemPopup.h"
#include "ui/DailyRewardPopup.h"
#include "ui/DailyRewards.h"
#include "ui/KTZButton.h"
#include "ui/KTZPopup.h"
#include "ui/PausePopup.h"
#include "worldmap/LocationPopup.h"
#include "worldmap/WorldMapLayer.h"
#include "worldmap/WorldMapOffers.h"
#include "worldmap/WorldMapScene.h"

namespace vorrak::test {
namespace world_map_layer_flow_test {

// Copies the child pointers into a vector so callers can use standard algorithms. A node without a
// child list gives an empty vector, and entries that are not nodes are skipped. The pointers are
// not retained.
std::vector<gx::GxNode*> childrenOf(gx::GxNode* node) {
  std::vector<gx::GxNode*> children;
  gx::GxArray* list = node->getChildren();
  for (unsigned int i = 0; list && i < list->count(); ++i) {
    if (auto* child = dynamic_cast<gx::GxNode*>(list->objectAtIndex(i))) children.push_back(child);
  }
  return children;
}

// Points and sizes are compared as text, so a failed EXPECT_EQ prints both values in readable
// form.
std::string text(const gx::GxPoint& point) { return std::to_string(point.x) + "," + std::to_string(point.y); }
std::string text(const gx::GxSize& size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

// Compares addresses among the direct children only, and never dereferences the node looked for; a
// grandchild does not count.
bool isChildOf(gx::GxNode* node, gx::GxNode* parent) {
  const std::vector<gx::GxNode*> children = childrenOf(parent);
  return std::find(children.begin(), children.end(), node) != children.end();
}

/// The values of message 266 (the input lock of a location fade-in), in order.
class FadeLockLog : public IGameEventReceiver {
 public:
  // Listening lasts exactly as long as the object lives, so a test must create the log before the
  // action whose lock messages it wants to see.
  FadeLockLog() { GameEventDispatcher::getInstance()->addReceiver(this, kMsgWorldMapReady, 0); }
  ~FadeLockLog() override { GameEventDispatcher::getInstance()->removeReceiver(this); }
  void handleEvent(const Message& message) override {
    // A message with another payload type leaves no entry, so the list holds lock flags alone.
    if (const auto* flag = dynamic_cast<const CustomValueMessage<bool>*>(&message)) values.push_back(flag->getValue());
  }
  std::vector<bool> values;
};

/// A world-map layer on the test scene, built and entered as its scene does it, with today's
/// reward claimed and no offers unless a test asks for them.
class WorldMapLayerFlowTest : public WorldMapUiTest {
 protected:
  void SetUp() override {
    WorldMapUiTest::SetUp();
    // The HUD buttons' pictures, so that a tap finds them.
    ASSERT_TRUE(solvane::loadSpriteSheet("gfx/hud/hud", nullptr, false));
    // The locations inherited from the base fixture stop listening, so that bus messages are
    // answered by the locations of the layer under test and not by a second set.
    for (Location* location : locations) location->unregisterFromMessages();
    PlayerProfile* profile = PlayerProfile::getInstance();
    profile->setPlayerLevel(10);
    // Recording the current day as the claimed one keeps the reward popup from appearing; a test
    // that wants it stores the day before instead.
    profile->setDailyReward(DailyRewards::getInstance()->getCurrentDay(), 1);
    // The offer clock is static and would otherwise carry a time over from an earlier test, which
    // could make the first check of a visit offer at once.
    WorldMapOffers::resetLastOfferTime();
  }
  // The order matters: scenes are wound down first, then the layers go, then the singletons they
  // may use, and the base fixture comes last.
  void TearDown() override {
    // A fade replaced half-way leaves the scene it leads to entered.
    if (dynamic_cast<gx::GxTransitionScene*>(director->getRunningScene())) stepFor(1.1);
    // Only a test that changed scenes needs this. An empty scene takes over, and the steps let the
    // director carry out the replacement before the layers are released.
    if (director->getRunningScene() != scene) {
      director->replaceScene(gx::GxScene::create());
      step();
      step();
    }
    // Detaching comes before the release, so a layer leaves its scene while the fixture's
    // reference still keeps it alive. The release balances the retain in open(), also for layers a
    // test has already detached.
    for (WorldMapLayer* layer : layers) {
      layer->removeFromParentAndCleanup(true);
      layer->release();
    }
    layers.clear();
    WorldMapOffers::resetLastOfferTime();
    DailyRewards::purgeInstance();
    zqutil::SoundEngine::purgeInstance();
    WorldMapUiTest::TearDown();
  }

  // Keeps one reference per layer, so a test can detach a layer midway to end a visit and open
  // another. Set up the profile first: a saved journey is offered as early as the single step made
  // here.
  WorldMapLayer* open() {
    WorldMapLayer* layer = WorldMapLayer::create(data, 0, nullptr);
    EXPECT_NE(layer, nullptr);
    if (!layer) return nullptr;
    layer->retain();
    layers.push_back(layer);
    scene->addChild(layer);
    step();
    return layer;
  }
  /// The HUD button of that corner: 0 pause, 1 shop, 2 group, 3 arena.
  static MenuButton* hudButton(WorldMapLayer* layer, int corner) {
    // Looks under the HUD node first and then among the layer's own children, as a button may hang
    // on either. What is returned is the inner menu button, which is what press() takes. A miss
    // records a failure and gives null.
    for (gx::GxNode* parent : {layer->getHudNode(), static_cast<gx::GxNode*>(layer)}) {
      for (gx::GxNode* child : childrenOf(parent)) {
        auto* button = dynamic_cast<KTZButton*>(child);
        if (button && button->getCorner() == corner) return button->getButton();
      }
    }
    ADD_FAILURE() << "no button in corner " << corner;
    return nullptr;
  }
  /// A world-map scene as the running scene, its enter over: its touches reach the HUD.
  WorldMapLayer* openScene() {
    // The scene is not retained here, so the returned layer is good only while that scene lives.
    // Its address is kept in mapScene, which lets tests check that they came back to the very same
    // scene.
    WorldMapScene* map = WorldMapScene::create(data, 0, nullptr);
    EXPECT_NE(map, nullptr);
    if (!map) return nullptr;
    mapScene = map;
    director->replaceScene(map);
    stepFor(1.5);
    return map->getLayer();
  }
  /// The running scene as a transition; null when it is none.
  gx::GxTransitionScene* runningFade() const {
    return dynamic_cast<gx::GxTransitionScene*>(director->getRunningScene());
  }
  /// Three locations of the map made invisible, as quests hide them until they show them.
  std::vector<Location*> hideThree(WorldMapLayer* layer) {
    // Takes the first three in the layer's own order; the fade test relies on getting them back in
    // that order. A map with fewer than three locations records a failure.
    std::vector<Location*> hidden;
    for (Location* location : layer->getLocations()) {
      if (hidden.size() == 3) break;
      location->setVisibility(Location::kVisibilityInvisible);
      hidden.push_back(location);
    }
    EXPECT_EQ(hidden.size(), 3u);
    return hidden;
  }
  /// Offers on: a timeout of a minute and the weights given.
  static void offerWith(std::initializer_list<std::pair<const char*, int>> weights) {
    // Weights that are not named keep their earlier values, so a second call in the same test adds
    // to the first.
    PlayerProfile* profile = PlayerProfile::getInstance();
    profile->setOfferTimeout(60);
    for (const auto& weight : weights) profile->setOfferWeight(weight.first, weight.second);
  }
  /// A popup that comes and goes, after which the layer looks for something to offer.
  static void settleStack(WorldMapLayer* layer) {
    // Pushing and then popping everything leaves the stack empty again, which is the moment the
    // layer checks for an offer. A failed ASSERT here leaves only this helper, not the calling
    // test.
    auto* popup = new KTZPopup(layer->getContentSize(), "UI_red_256x256", 0);
    ASSERT_TRUE(gx::gxCreated(popup, popup->init()));
    layer->pushState(popup);
    layer->popAllStates();
  }

  WorldMapBusLog bus;
  std::vector<WorldMapLayer*> layers;  ///< retained
  gx::GxScene* mapScene = nullptr;     ///< of openScene
};

TEST_F(WorldMapLayerFlowTest, ThePauseButtonAndTheBackKeyOpenThePauseMenu) {
  WorldMapLayer* layer = openScene();
  ASSERT_NE(layer, nullptr);
  press(hudButton(layer, 0));
  EXPECT_NE(dynamic_cast<PausePopup*>(layer->getTopState()), nullptr);
  layer->popAllStates();
  stepFor(0.5);
  // Without an empty stack here, the first pause menu could still be on top and the back key would
  // seem to work even if it did nothing.
  ASSERT_TRUE(layer->getStates().empty());
  pressBack();
  step();
  EXPECT_NE(dynamic_cast<PausePopup*>(layer->getTopState()), nullptr);
}

TEST_F(WorldMapLayerFlowTest, QuitLeavesForTheMainMenuWithAOneSecondFade) {
  WorldMapLayer* layer = open();
  layer->onQuitToMainMenu();
  step();
  gx::GxTransitionScene* fade = runningFade();
  ASSERT_NE(fade, nullptr);
  EXPECT_FLOAT_EQ(fade->getDuration(), 1.0f);
  ASSERT_NE(fade->getInScene(), nullptr);
  // The incoming scene is a plain scene that holds the main menu as a child, so the type is
  // searched for among the children.
  const std::vector<gx::GxNode*> children = childrenOf(fade->getInScene());
  EXPECT_TRUE(std::any_of(children.begin(), children.end(),
                          [](gx::GxNode* child) { return dynamic_cast<MainMenuScene*>(child) != nullptr; }));
}

TEST_F(WorldMapLayerFlowTest, TheShopIsPushedOverTheMapAndTheArenaOpensWithItsMode) {
  WorldMapLayer* layer = openScene();
  ASSERT_NE(layer, nullptr);
  press(hudButton(layer, 1));
  // Steps past the transition: the next check wants the shop itself as the running scene, and a
  // fade still under way would fail it.
  stepFor(1.1);
  ASSERT_NE(dynamic_cast<ShopScene*>(director->getRunningScene()), nullptr);
  director->popScene();
  stepFor(0.1);
  ASSERT_EQ(director->getRunningScene(), mapScene) << "the map stayed below the shop";

  // Starts from a mode other than the arena's, so the 1 read after the tap can only come from the
  // tap.
  PlayerProfile::getInstance()->setGameMode(2);
  stepFor(1);
  press(hudButton(layer, 3));
  EXPECT_EQ(PlayerProfile::getInstance()->getGameMode(), 1) << "the arena's mode";
  step();
  EXPECT_NE(runningFade(), nullptr);
}

TEST_F(WorldMapLayerFlowTest, ThePartyScreenOfTheMapLeadsBackToAPlainMapEitherWay) {
  SceneCreator back;
  SceneCreator next;
  bool partyScreenMade = false;
  gx::GxScene* party = nullptr;
  Location::StartCreators creators = Location::getStartCreators();
  // Replaces one creator in a copy of the current set, so the others stay as they were. It
  // captures both continuations for calling later, and returns null until partyScreenMade is set,
  // which plays the case of a party screen that cannot be made.
  creators.groupSelection = [&](SceneCreator onBack, SceneCreator onNext) -> gx::GxScene* {
    back = std::move(onBack);
    next = std::move(onNext);
    party = partyScreenMade ? gx::GxScene::create() : nullptr;
    return party;
  };
  Location::setStartCreators(creators);

  // No party screen: the map stays.
  WorldMapLayer* layer = openScene();
  ASSERT_NE(layer, nullptr);
  press(hudButton(layer, 2));
  step();
  EXPECT_EQ(director->getRunningScene(), mapScene);

  partyScreenMade = true;
  stepFor(1);
  press(hudButton(layer, 2));
  step();
  gx::GxTransitionScene* fade = runningFade();
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(fade->getInScene(), party);
  EXPECT_FLOAT_EQ(fade->getDuration(), 1.0f);
  // Back and next must both build a fresh map in mode 0 with no start parameters pending, so
  // neither way out of the party screen starts anything on the map.
  for (const SceneCreator* creator : {&back, &next}) {
    ASSERT_TRUE(*creator);
    auto* map = dynamic_cast<WorldMapScene*>((*creator)());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getLayer()->getMapMode(), 0);
    EXPECT_EQ(map->getLayer()->getPendingStartParameters(), nullptr);
  }
}

TEST_F(WorldMapLayerFlowTest, HiddenLocationsShownInARowFadeInOneAfterAnotherUnderOneLock) {
  WorldMapLayer* layer = open();
  // The layer was added straight to a scene, so the test itself signals that the enter transition
  // is over.
  layer->onEnterTransitionFinish();
  const std::vector<Location*> hidden = hideThree(layer);
  FadeLockLog fadeLock;
  // No time passes between the three calls, so the first location takes the fade and the other two
  // must wait in the queue.
  for (Location* location : hidden) layer->showLocation(location->getId(), true);
  EXPECT_EQ(layer->getFadingLocation(), hidden[0]);
  EXPECT_EQ(layer->getFadeQueue(), (std::vector<Location*>{hidden[1], hidden[2]}));
  for (Location* location : hidden) EXPECT_EQ(location->getOpacity(), 0);
  EXPECT_TRUE(layer->isInputLocked());
  // Three requests give a single lock message; the matching unlock may come only after the last
  // fade.
  EXPECT_EQ(fadeLock.values, std::vector<bool>{true});

  // Each lasts 3.75 s from its start to its end; the next starts as one ends (a frame's slack
  // each).
  double elapsed = 0;
  // Takes times counted from the start of the first fade and steps only the difference, so the
  // checks below can use absolute times.
  const auto stepTo = [&](double time) {
    stepFor(time - elapsed);
    elapsed = time;
  };
  // Looks just before and just after each fade's end: at 3.70 and 3.85 s for the first, 7.45 and
  // 7.60 s for the second, 11.20 and 11.35 s for the third. After the third nothing follows, so
  // the lock checks come after the loop.
  for (size_t i = 0; i < hidden.size(); ++i) {
    SCOPED_TRACE(i);
    stepTo(3.75 * static_cast<double>(i + 1) - 0.05);
    EXPECT_EQ(layer->getFadingLocation(), hidden[i]);
    stepTo(3.75 * static_cast<double>(i + 1) + 0.1);
    EXPECT_EQ(hidden[i]->getOpacity(), 255);
    if (i + 1 < hidden.size()) {
      EXPECT_EQ(layer->getFadingLocation(), hidden[i + 1]);
      EXPECT_TRUE(layer->isInputLocked());
    }
  }
  EXPECT_EQ(layer->getFadingLocation(), nullptr);
  EXPECT_TRUE(layer->getFadeQueue().empty());
  EXPECT_FALSE(layer->isInputLocked());
  EXPECT_EQ(fadeLock.values, (std::vector<bool>{true, false}));
}

TEST_F(WorldMapLayerFlowTest, ASecondMessageWithinFiveSecondsFadesTheFirstOutInAFifthOfASecond) {
  WorldMapLayer* layer = open();
  layer->showMessage("The bridge is down");
  gx::GxNode* first = layer->getSubtitle();
  ASSERT_NE(first, nullptr);
  stepFor(2);
  // The layer lets go of the first subtitle during the test. The extra reference keeps it readable
  // and its address from being reused by the second one, which would mislead isChildOf.
  first->retain();
  layer->showMessage("The ford is open");
  // Halfway through the 0.2 s fade the subtitle is still attached but no longer opaque; at 0.25 s
  // in total it must be gone.
  stepFor(0.1);
  EXPECT_TRUE(isChildOf(first, layer));
  ASSERT_NE(dynamic_cast<Subtitle*>(first), nullptr);
  EXPECT_LT(dynamic_cast<Subtitle*>(first)->getOpacity(), 255);
  stepFor(0.15);
  EXPECT_FALSE(isChildOf(first, layer));
  first->release();
  EXPECT_TRUE(isChildOf(layer->getSubtitle(), layer)) << "the second stays";
}

TEST_F(WorldMapLayerFlowTest, AQuestPopupHasItsTitleAndOnePlayButtonThatClosesIt) {
  WorldMapLayer* layer = open();
  // The text is in the table only while the popup is built, so the title has to be looked up at
  // that point, and no later test finds the entry.
  getTextTable()["T_WM_TEST_POPUP"] = "The gates are open";
  layer->showPopup("T_WM_TEST_POPUP");
  getTextTable().erase("T_WM_TEST_POPUP");
  auto* popup = dynamic_cast<KTZPopup*>(layer->getTopState());
  ASSERT_NE(popup, nullptr);
  EXPECT_STREQ(popup->getTitleLabel()->getString(), "The gates are open");
  EXPECT_EQ(popup->getButtonTouchPriority(), -200);
  EXPECT_EQ(text(popup->getSize()), text(layer->getContentSize()));
  ASSERT_EQ(popup->getButtons().size(), 1u);
  stepFor(0.5);
  press(popup->getButtons()[0]);
  stepFor(0.5);
  EXPECT_TRUE(layer->getStates().empty());
}

TEST_F(WorldMapLayerFlowTest, ASavedJourneyIsOfferedAgainWithAWaypointAtTheParty) {
  PlayerProfile* profile = PlayerProfile::getInstance();
  const std::string origin = data->getLocations()[0].name;
  const std::string destination = data->getLocations()[1].name;
  profile->setCurrentLocationId(origin);
  profile->setRouteLocationId(destination);
  WorldMapLayer* layer = open();
  auto* popup = dynamic_cast<ContinueTravelPopup*>(layer->getTopState());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->getDestination(), layer->findLocationByName(destination));
  EXPECT_EQ(popup->getEncounterCount(), layer->getPartyMarker()->getEncountersLeft());

  // The waypoint is added after the map's own locations, so it is the last in the list.
  Location* waypoint = layer->getLocations().back();
  EXPECT_EQ(waypoint->getKind(), Location::kKindWaypoint);
  EXPECT_EQ(waypoint->getTile(), layer->getPartyMarker()->getTile());
  EXPECT_EQ(text(waypoint->getPosition()),
            text(layer->getTileMap()->getMarkerPosition(layer->getPartyMarker()->getTile())));
  ASSERT_NE(waypoint->getPlayerMarker(), nullptr);
  EXPECT_TRUE(waypoint->getPlayerMarker()->isVisible());

  // Cancel drops the marker's next stop; play takes the journey up again.
  stepFor(0.5);
  Location* stop = layer->findLocationByName(origin);
  // Gives the marker a stop by hand, so that the null read after cancel shows that the button
  // cleared it.
  layer->getPartyMarker()->setNextStop(stop);
  press(popup->getButtons()[0]);
  EXPECT_EQ(layer->getPartyMarker()->getNextStop(), nullptr);
  stepFor(0.5);
  ASSERT_TRUE(layer->getStates().empty());
}

TEST_F(WorldMapLayerFlowTest, PlayOnTheContinueOfferTakesTheJourneyUpAndNothingIsOfferedWithoutOne) {
  PlayerProfile* profile = PlayerProfile::getInstance();
  const std::string destination = data->getLocations()[1].name;
  profile->setRouteLocationId(destination);
  WorldMapLayer* layer = open();
  auto* popup = dynamic_cast<ContinueTravelPopup*>(layer->getTopState());
  ASSERT_NE(popup, nullptr);
  stepFor(0.5);
  // Drops what opening the layer logged, so a journey message found below must come from the play
  // button.
  bus.take();
  press(popup->getButtons()[2]);
  EXPECT_EQ(layer->getPartyMarker()->getDestination(), layer->findLocationByName(destination));
  EXPECT_FALSE(bus.of(kMsgJourneyContinues).empty());
  layer->removeFromParentAndCleanup(true);

  // A destination that is not on the map, or none: no offer.
  for (const char* name : {"nowhere", ""}) {
    SCOPED_TRACE(name);
    profile->setRouteLocationId(name);
    WorldMapLayer* plain = open();
    EXPECT_EQ(plain->getTopState(), nullptr);
    // The waypoint would add one location, so equal counts show that none was placed.
    EXPECT_EQ(plain->getLocations().size(), data->getLocations().size()) << "no waypoint";
  }
}

TEST_F(WorldMapLayerFlowTest, ARestartDuringAnEncounterAnnouncementStartsTheEncounterAtOnce) {
  // The first visit reaches an encounter and ends during its announcement.
  WorldMapLayer* first = open();
  GeneratedMapData::Handle row;
  // Takes a row that its own id leads back to. The second visit knows the encounter by its id, so
  // with another row the comparison of generated data at the end could fail.
  for (const GeneratedMapData::Handle& generated : GeneratedMapDataCache::getAll()) {
    if (GeneratedMapDataCache::getEncounterForID(generated->getId()) == generated) {
      row = generated;
      break;
    }
  }
  ASSERT_NE(row, nullptr) << "the built tables hold encounters";
  const Coordinate partyTile = first->getPartyMarker()->getTile();
  Location* encounter = first->createEncounterLocation(partyTile, {row, DifficultyData(5, 1)}, {40, 40});
  ASSERT_NE(encounter, nullptr);
  // Arrival is announced over the bus, so the layer records the pending encounter through its own
  // handler.
  const CustomValuesMessage<Location*, bool> reached(kMsgLocationReached, encounter, false);
  GameEventDispatcher::getInstance()->dispatch(&reached);
  ASSERT_EQ(first->getPendingEncounterId(), row->getId());
  // The visit ends in the order of a scene change: the exit is signalled while the layer is still
  // attached, then it is removed.
  first->onExitTransitionStart();
  first->removeFromParentAndCleanup(true);

  // With a route saved, the continue offer would normally open; the pending encounter must take
  // precedence over it.
  PlayerProfile::getInstance()->setRouteLocationId(data->getLocations()[1].name);
  // Clears the first visit's messages, so the count of one below belongs to the second layer
  // alone.
  bus.take();
  WorldMapLayer* again = open();
  EXPECT_EQ(dynamic_cast<ContinueTravelPopup*>(again->getTopState()), nullptr);
  EXPECT_EQ(bus.of(kMsgCreateEncounterLocation).size(), 1u) << "the encounter is placed at the party";
  ASSERT_EQ(again->getRandomEncounters().size(), 1u);
  EXPECT_EQ(again->getRandomEncounters()[0]->getGeneratedData(), row);
  stepFor(0.1);
  EXPECT_NE(dynamic_cast<RandomEncounterPopup*>(again->getTopState()), nullptr);
}

TEST_F(WorldMapLayerFlowTest, AnIdleMapMakesOneOfferPerVisitOnceTheTimeoutHasPassed) {
  offerWith({{"ExtraGroupSlot", 1}});
  WorldMapLayer* layer = open();
  stepFor(1.1);
  EXPECT_TRUE(layer->getStates().empty()) << "the first check only starts the clock";
  EXPECT_FALSE(layer->isOfferShown());

  // The clock started within the first 1.1 s, so by now the 60 s timeout has run out; closing a
  // popup then triggers the check that makes the offer.
  stepFor(60);
  settleStack(layer);
  auto* offer = dynamic_cast<CustomShopItemPopup*>(layer->getTopState());
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(layer->getStates().size(), 1u);
  EXPECT_TRUE(layer->isOfferShown());
  EXPECT_NE(dynamic_cast<ShopItemCustom*>(offer->getItem()), nullptr) << "the fifth slot's card";

  layer->popAllStates();
  // Another full timeout passes, so only the rule of one offer per visit can hold this one back.
  // It also leaves the clock due for the next visit.
  stepFor(61);
  settleStack(layer);
  EXPECT_TRUE(layer->getStates().empty()) << "one offer a visit";

  // The clock outlives the screen: the next visit's first check may offer at once.
  layer->removeFromParentAndCleanup(true);
  WorldMapLayer* next = open();
  stepFor(1.1);
  EXPECT_NE(dynamic_cast<CustomShopItemPopup*>(next->getTopState()), nullptr);
}

TEST_F(WorldMapLayerFlowTest, NoOfferWithoutTimeoutOrCandidateAndADueRewardComesFirst) {
  // Timeout 0: never, however long the map idles.
  PlayerProfile* profile = PlayerProfile::getInstance();
  // A weight alone must not be enough: the timeout has not been set in this test yet.
  profile->setOfferWeight("ExtraGroupSlot", 1);
  WorldMapLayer* layer = open();
  stepFor(1.1);
  stepFor(120);
  settleStack(layer);
  EXPECT_TRUE(layer->getStates().empty());
  layer->removeFromParentAndCleanup(true);

  // Every offer bought and nobody wounded: nothing, and the visit may still offer later.
  offerWith({{"DoubleRegeneration", 3}, {"DoubleXP", 2}, {"HealAll", 5}});
  for (int bonus : {2, 3, 10}) profile->setBonus(bonus);
  layer = open();
  stepFor(1.1);
  stepFor(61);
  settleStack(layer);
  EXPECT_TRUE(layer->getStates().empty());
  // A check that finds no candidate must not use up the visit's one offer, so the flag stays
  // false.
  EXPECT_FALSE(layer->isOfferShown());
  layer->removeFromParentAndCleanup(true);

  // A due daily reward is offered before any shop offer.
  WorldMapOffers::resetLastOfferTime();
  offerWith({{"ExtraGroupSlot", 1}});
  // Yesterday's claim makes today's reward due, and the ASSERT below confirms it before the layer
  // opens.
  profile->setDailyReward(DailyRewards::getInstance()->getCurrentDay() - 1, 1);
  ASSERT_TRUE(DailyRewards::getInstance()->isRewardAvailable());
  layer = open();
  stepFor(1.1);
  EXPECT_NE(dynamic_cast<DailyRewardPopup*>(layer->getTopState()), nullptr);
  // The reward popup does not count as the visit's shop offer.
  EXPECT_FALSE(layer->isOfferShown());
}

}  // namespace world_map_layer_flow_test
}  // namespace vorrak::test
