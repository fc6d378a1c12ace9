/*
 * Drives the arena selection screen from the stored choice to the scene that follows: the list,
 * the play button, the menu with the rules, the party selection or the battle's loading, and the
 * way back. A test fills the arena table and sets the player, opens the layer in the running
 * scene, and then acts through scrolls, presses, taps and dispatched messages. Results are read
 * from the layer's stack of states, the message log, the player profile and the scene that a fade
 * leads to. Director, profile and dispatcher are shared by all tests, so a scene change is
 * followed by leaving for an empty scene.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "GxDirector.h"
#include "GxTestSupport.h"
#include "battle/ArenaLocationData.h"
#include "battle/Utility.h"
#include "base/GxAutoreleasePool.h"
#include "core/ChunkTypes.h"
#include "core/CustomValueMessage.h"
#include "core/DataChunk.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/CurrencySpentReason.h"
#include "data/NotificationManager.h"
#include "data/PlayerProfile.h"
#include "data/SaveGames.h"
#include "files/GxAtomicFile.h"
#include "hud/MoneyExpBox.h"
#include "scenes/LoadingSceneGame.h"
#include "shop/ArenaMenuPopup.h"
#include "shop/ArenaRulesLayer.h"
#include "shop/ArenaSelectionLayer.h"
#include "shop/ArenaSelectionScene.h"
#include "shop/ShopPopup.h"
#include "sprite_nodes/GxSprite.h"
#include "tests/shop/ArenaTestSupport.h"
#include "tests/shop/ShopTestSupport.h"
#include "transitions/GxTransitionScene.h"
#include "ui/ItemSelection.h"
#include "ui/KTZButton.h"
#include "ui/MenuButton.h"
#include "ui/PauseOverlaySwitch.h"
#include "units/Unit.h"

namespace vorrak::test {
namespace arena_selection_layer_test {

namespace fs = std::filesystem;

class ArenaSelectionLayerTest : public ArenaTest {
 protected:
  void SetUp() override {
    ArenaTest::SetUp();
    listen({kMsgArenaChosen, kMsgArenaRulesAccepted});
    PlayerProfile::setFileWriter([this](const std::string& path, const void* data, size_t size) {
      // rfind() from position 0 tests for a prefix, so a name with something after "user.sav"
      // counts too. Other files are written without being counted.
      if (fs::path(path).filename().string().rfind("user.sav", 0) == 0) ++saves;
      return gx::gxWriteFileAtomically(path, data, size);
    });
  }
  void TearDown() override {
    // These hooks live on the classes, while the lambdas set by the tests capture local variables
    // by reference and the file writer captures the fixture. Left in place, they would point to
    // objects that are gone by the next test.
    ArenaSelectionLayer::setMainMenuCreator({});
    ArenaSelectionLayer::setGroupSelectionCreator({});
    PlayerProfile::setFileWriter({});
    setPauseOverlaySuppressed(false);
    ArenaTest::TearDown();
    // A battle's loading made here leaves with the director: what its battle set up goes too.
    gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
    NotificationManager::purgeInstance();
    Unit::clearRegistry();
    Utility::resetBlackboard();
  }
  /// The selection in the test's scene, its list settled.
  ArenaSelectionLayer* openLayer() {
    ArenaSelectionLayer* layer = ArenaSelectionLayer::create();
    EXPECT_NE(layer, nullptr);
    scene->addChild(layer);
    step();
    return layer;
  }
  // Goes through the list's own scrolling, so the layer learns of the choice as it would from the
  // list. Callers step() before they read the result.
  static void select(ArenaSelectionLayer* layer, int index) {
    layer->getItemSelection()->scrollToItem(index);
  }
  /// The scene the director fades to, once the fade has begun.
  gx::GxScene* fadingTo() {
    step();
    // Null means that the running scene is no transition, which is the case when the layer has
    // stayed.
    auto* transition = dynamic_cast<gx::GxTransitionScene*>(director->getRunningScene());
    return transition ? transition->getInScene() : nullptr;
  }
  static void send(int type) {
    // Lives on the stack, so listeners can use the message during the dispatch only.
    const Message message(type);
    GameEventDispatcher::getInstance()->dispatch(&message);
  }
  static int storedIndex() { return PlayerProfile::getInstance()->getArenaSelectionIndex(); }
  /// Three open arenas.
  void threeOpenArenas() {
    // The rows keep their default level of 1, below the player's 5, so all three are open. The
    // table is loaded before setPlayer(), which then puts these arenas on the new list.
    writeArenas({ArenaRow{"first"}, ArenaRow{"second"}, ArenaRow{"third"}});
    setPlayer(true, 5);
  }

  /// Two saves of an arena battle, so the first became the backup; without the last one when
  /// `backupOnly`.
  static void writeArenaSave(bool backupOnly) {
    const std::string path = SaveGames::getSlotFileName(kArenaSlot);
    for (const char* text : {"older", "newer"}) {
      DataChunk* root = DataChunk::create(kBattleChunk, 0);
      root->getOutputStream()->writeString(text);
      ASSERT_TRUE(DataChunk::saveToFile(root, path));
    }
    // Takes away the last save only, so the check below passes on the backup by itself.
    if (backupOnly) fs::remove(path);
    ASSERT_TRUE(SaveGames::slotExists(kArenaSlot));
  }
  // Expects a save in the arena slot, written by the caller. openArena() then passes over the
  // selection and fades straight to a loading scene that resumes this slot.
  void expectArenaResume() {
    openArena();
    EXPECT_EQ(PlayerProfile::getInstance()->getGameMode(), 1);
    auto* loading = dynamic_cast<LoadingSceneGame*>(fadingTo());
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->isResume());
    EXPECT_EQ(loading->getSlot(), kArenaSlot);
    leaveForEmptyScene();
  }

  /// Ends the fade, then leaves for an empty scene, so a battle's loading made by the test goes
  /// while the test's profile and bus are there.
  void leaveForEmptyScene() {
    // Runs the fade to its end, so the faded-in scene is the running one before it is replaced.
    stepFor(1.1);
    director->replaceScene(gx::GxScene::create());
    stepFor(0.1);
  }

  // Profile writes since set-up; a test compares it with a value taken just before the step it
  // checks.
  int saves = 0;
};

TEST_F(ArenaSelectionLayerTest, TheStoredIndexPreselectsACardWithinTheList) {
  // The stored index is clamped to the three cards: -3 selects card 0 and 4 selects card 2.
  // Afterwards the 4 has been replaced by 2 in the profile, while the -3 is still there, because
  // card 0 needs no scroll.
  const struct {
    int stored;
    int selected;
  } rows[] = {{-3, 0}, {1, 1}, {2, 2}, {4, 2}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.stored);
    threeOpenArenas();
    PlayerProfile::getInstance()->setArenaSelectionIndex(row.stored);
    ArenaSelectionLayer* layer = openLayer();
    ASSERT_EQ(layer->getCards().size(), 3u);
    EXPECT_EQ(layer->getSelectedItem(), layer->getCards()[static_cast<size_t>(row.selected)]);
    // The first card is the list's own choice: only a scroll to another card stores its index.
    EXPECT_EQ(storedIndex(), row.selected == 0 ? row.stored : row.selected);
    // The next row loads the table anew, so the layer built from the old one goes first.
    layer->removeFromParent();
  }
}

TEST_F(ArenaSelectionLayerTest, TheScreenShowsTheBoxTheBarAndTheTitleOverTheList) {
  setText("T_GAME_ARENA_SELECTION_TITLE", "Arenas");
  threeOpenArenas();
  ArenaSelectionLayer* layer = openLayer();
  ASSERT_NE(layer->getMoneyBox(), nullptr);
  EXPECT_EQ(layer->getMoneyBox()->getZOrder(), 10);
  // The stretch frame is registered 64 wide and has to fill the 480 wide screen less 69 on either
  // side: 342 / 64 = 5.34375.
  EXPECT_FLOAT_EQ(layer->getTopBar()->getScaleX(), (480.0f - 69 - 69) / 64);
  EXPECT_FLOAT_EQ(layer->getTopBar()->getPositionX(), 240);
  EXPECT_FLOAT_EQ(layer->getTitleBanner()->getPositionX(), 240);
  EXPECT_EQ(layer->getBackButton()->getHolder()->getContentSize().width, 70);
}

TEST_F(ArenaSelectionLayerTest, ThePlayButtonIsLiveOnlyOnAnOpenCardAndALockedCardKeepsTheStoredIndex) {
  ArenaRow locked{"locked"};
  // Above the player's 3, so the middle card is the locked one between two open ones.
  locked.level = 9;
  writeArenas({ArenaRow{"open"}, locked, ArenaRow{"other"}});
  setPlayer(true, 3);
  ArenaSelectionLayer* layer = openLayer();
  MenuButton* play = layer->getPlayButton()->getButton();
  EXPECT_EQ(play->getButtonState(), MenuButton::Highlighted);
  EXPECT_TRUE(play->isClickable());
  EXPECT_EQ(play->getOpacity(), 255);

  select(layer, 1);
  step();
  ASSERT_EQ(layer->getSelectedItem(), layer->getCards()[1]);
  EXPECT_EQ(play->getButtonState(), MenuButton::Normal);
  EXPECT_FALSE(play->isClickable());
  EXPECT_EQ(play->getOpacity(), 120);
  // The locked card is the selected one now, yet the profile keeps the index from before.
  EXPECT_EQ(storedIndex(), 0);
  // Both ways onward are called directly, past the dead button. Each has to check the lock itself:
  // no message is logged and no menu opens.
  layer->onPlayClicked();
  layer->goToNextScreen();
  step();
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(layer->getStates().empty());

  select(layer, 2);
  step();
  // Moving on from the locked card 1 to the open card 2 takes the stored index from 0 to 2.
  EXPECT_EQ(storedIndex(), 2);
  EXPECT_TRUE(play->isClickable());
}

TEST_F(ArenaSelectionLayerTest, BeforeTheArenaModeIsOpenEveryCardIsLockedAndThePlayButtonGrey) {
  ArenaRow tutorial{"tutorial"};
  // The tutorial rule lifts only the level limit, not the closed mode, so this card is locked even
  // for a level 10 player.
  tutorial.rules = "IsTutorialArena = 1\n";
  writeArenas({tutorial, ArenaRow{"normal"}});
  setPlayer(false, 10);
  ArenaSelectionLayer* layer = openLayer();
  for (ArenaSelectionItem* card : layer->getCards()) EXPECT_TRUE(card->isLocked());
  // The first card is selected on opening, and its lock is what greys the button.
  EXPECT_FALSE(layer->getPlayButton()->getButton()->isClickable());
}

TEST_F(ArenaSelectionLayerTest, APressOnThePlayButtonOpensTheMenu) {
  threeOpenArenas();
  ArenaSelectionLayer* layer = openLayer();
  advanceUiClock(1);  // the corner buttons take one press in half a second
  press(layer->getPlayButton()->getButton());
  EXPECT_EQ(log, (Log{"ui:243"}));
  EXPECT_NE(dynamic_cast<ArenaMenuPopup*>(layer->getTopState()), nullptr);
}

TEST_F(ArenaSelectionLayerTest, OnlyATapOnTheSelectedOpenCardOpensTheMenu) {
  threeOpenArenas();
  ArenaSelectionLayer* layer = openLayer();
  // Card 0 is the selected one after opening. The direct call does not scroll the list, so this is
  // a tap on a card beside the selection.
  layer->getCards()[1]->onCardClicked(nullptr);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(layer->getStates().empty());

  layer->getCards()[0]->onCardClicked(nullptr);
  EXPECT_EQ(log, (Log{"ui:243"}));
  ASSERT_EQ(layer->getStates().size(), 1u);
  auto* menu = dynamic_cast<ArenaMenuPopup*>(layer->getTopState());
  ASSERT_NE(menu, nullptr);
  // The menu starts on its rules page and carries the arena of the tapped card.
  EXPECT_EQ(menu->getPageKind(), ArenaMenuPopup::kRulesPage);
  EXPECT_EQ(menu->getLocation(), ArenaLocationData::getAll().at(0));
  EXPECT_TRUE(layer->isBlockingInput()) << "the menu dims the screen";
}

TEST_F(ArenaSelectionLayerTest, TheRulesStartLeadsStraightToTheBattleLoadingForAnArenaThatSkipsTheParty) {
  ArenaRow arena{"quick"};
  // With this rule the layer asks for no party selection, so the test needs no creator for one.
  arena.rules = "SkipGroupSelection = 1\n";
  writeArenas({arena});
  setPlayer(true, 5);
  ArenaSelectionLayer* layer = openLayer();
  layer->onPlayClicked();
  auto* menu = dynamic_cast<ArenaMenuPopup*>(layer->getTopState());
  ASSERT_NE(menu, nullptr);
  auto* rules = dynamic_cast<ArenaRulesLayer*>(menu->getPage());
  ASSERT_NE(rules, nullptr);
  // Gives the menu time to open before its start button is pressed.
  stepFor(0.4);
  press(rules->getStartButton());
  EXPECT_EQ(log, (Log{"ui:243", "ui:247"}));
  // The accepted arena is left in the profile as the pending selection.
  EXPECT_EQ(PlayerProfile::getInstance()->getPendingArenaSelection(), ArenaLocationData::getAll().at(0));
  auto* loading = dynamic_cast<LoadingSceneGame*>(fadingTo());
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->getSlot(), kArenaSlot);
  // The same slot serves new and resumed battles; only this flag tells them apart.
  EXPECT_FALSE(loading->isResume());
  // The row keeps its default level id, which is the level that the fixture put into the level
  // store.
  EXPECT_EQ(loading->getLevel()->levelId, "arena_test_level");
  leaveForEmptyScene();
}

TEST_F(ArenaSelectionLayerTest, AnArenaWithThePartyGoesThroughThePartySelection) {
  writeArenas({ArenaRow{"party"}});
  setPlayer(true, 5);
  SceneCreator back;
  SceneCreator next;
  gx::GxScene* party = nullptr;
  // Stands in for the party screen: it keeps the two creators it is given and hands back an empty
  // scene that can be recognised later.
  ArenaSelectionLayer::setGroupSelectionCreator([&](SceneCreator backCreator, SceneCreator nextCreator) {
    back = std::move(backCreator);
    next = std::move(nextCreator);
    party = gx::GxScene::create();
    return party;
  });
  ArenaSelectionLayer* layer = openLayer();
  // The message alone moves the layer on; no menu has to be open.
  send(kMsgArenaConfirmed);
  EXPECT_EQ(fadingTo(), party);
  // The party screen gets one creator for each direction, and neither may be empty.
  ASSERT_TRUE(back && next);
  (void)layer;  // the battle loader itself is the one of the arenas that skip the party
  leaveForEmptyScene();
}

TEST_F(ArenaSelectionLayerTest, AnArenaWhoseNextSceneCannotBeMadeStaysWithALogLine) {
  // The level is looked up before the party selection is asked for: the second row logs the
  // missing level although no party creator is set either. In the third row the level exists, so
  // the missing creator is what stops the layer.
  const struct {
    const char* name;
    const char* rules;
    const char* levelId;
    const char* logged;
  } rows[] = {
      {"missing level, skipping the party", "SkipGroupSelection = 1\n", "no_such_level", "lacks"},
      {"missing level, with the party", "", "no_such_level", "lacks"},
      {"no party selection yet", "", "arena_test_level", "party selection"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ArenaRow arena{"arena"};
    arena.rules = row.rules;
    arena.levelId = row.levelId;
    writeArenas({arena});
    setPlayer(true, 5);
    ArenaSelectionLayer* layer = openLayer();
    const std::string logged = gxtest::captureStdout([] { send(kMsgArenaRulesAccepted); });
    EXPECT_NE(logged.find(row.logged), std::string::npos) << logged;
    step();
    // Still the test's own scene after a step, so no fade has begun.
    EXPECT_EQ(director->getRunningScene(), scene);
    // Goes before the next row loads another table and sends its message again.
    layer->removeFromParent();
  }
}

TEST_F(ArenaSelectionLayerTest, WithoutArenasNothingIsSelectedAndTheMenuMessagesDoNothing) {
  // The table then holds its heading line and no arenas.
  writeArenas({});
  setPlayer(true, 5);
  ArenaSelectionLayer* layer = openLayer();
  EXPECT_EQ(layer->getSelectedItem(), nullptr);
  MenuButton* play = layer->getPlayButton()->getButton();
  EXPECT_FALSE(play->isClickable());
  EXPECT_EQ(play->getOpacity(), 120);
  layer->onPlayClicked();
  // Each of these messages needs a selected arena to go on with. Without one the layer has to
  // ignore it, opening no state and changing no scene.
  for (int type : {kMsgArenaChosen.value, kMsgArenaConfirmed.value, kMsgArenaRulesAccepted.value}) send(type);
  step();
  EXPECT_TRUE(layer->getStates().empty());
  EXPECT_EQ(director->getRunningScene(), scene);
}

TEST_F(ArenaSelectionLayerTest, BackClosesTheMenuFirstAndThenReturnsToTheMainMenu) {
  threeOpenArenas();
  gx::GxScene* mainMenu = nullptr;
  // The variable stays null until the layer asks for the main menu, which shows which of the two
  // back presses left the screen.
  ArenaSelectionLayer::setMainMenuCreator([&mainMenu] { return mainMenu = gx::GxScene::create(); });
  ArenaSelectionLayer* layer = openLayer();
  layer->onPlayClicked();
  ASSERT_EQ(layer->getStates().size(), 1u);
  stepFor(0.4);
  pressBack();
  step();
  EXPECT_TRUE(layer->getStates().empty());
  // The first press was used up by closing the menu.
  EXPECT_EQ(mainMenu, nullptr);
  EXPECT_FALSE(layer->isBlockingInput());

  advanceUiClock(0.5);
  pressBack();
  ASSERT_NE(mainMenu, nullptr);
  EXPECT_EQ(fadingTo(), mainMenu);
  leaveForEmptyScene();
}

TEST_F(ArenaSelectionLayerTest, ShortOfGoldOnThisScreenTheShopPopupOpensWithItsReason) {
  AdServicesScope services;
  threeOpenArenas();
  ArenaSelectionLayer* layer = openLayer();
  send(kMsgCurrencyChanged);  // without a reason: not an offer
  EXPECT_TRUE(layer->getStates().empty());
  // The same message type as above, now carrying the reason as its value; the popup opens for this
  // one and hands the reason on.
  const CustomValueMessage<CurrencySpentReason> shortOfGold(kMsgCurrencyChanged, kSpentArenaVisit);
  GameEventDispatcher::getInstance()->dispatch(&shortOfGold);
  auto* shop = dynamic_cast<ShopPopup*>(layer->getTopState());
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->getReason(), kSpentArenaVisit);
  // Locals go before TearDown() runs, so the layer with its shop popup leaves here, while the
  // services are still in scope.
  layer->removeFromParent();
}

TEST_F(ArenaSelectionLayerTest, LeavingSavesTheProfileWithTheArenasSeen) {
  threeOpenArenas();
  ArenaSelectionLayer* layer = openLayer();
  EXPECT_TRUE(ArenaLocationData::getAll().at(0)->isNew()) << "selected before it entered";
  layer->onPlayClicked();
  // Opening the menu counts as a look at the selected arena. Its neighbour was never looked at and
  // stays new.
  EXPECT_FALSE(ArenaLocationData::getAll().at(0)->isNew());
  EXPECT_TRUE(ArenaLocationData::getAll().at(1)->isNew());
  // Taken after the menu was opened, so only the write made on leaving counts.
  const int before = saves;
  layer->removeFromParent();
  EXPECT_EQ(saves, before + 1);
}

TEST_F(ArenaSelectionLayerTest, OpeningTheArenaSetsTheModeAndForgetsAFormerChoice) {
  threeOpenArenas();
  // A choice left from an earlier visit, which must be gone once the selection opens.
  PlayerProfile::getInstance()->setPendingArenaSelection(ArenaLocationData::getAll().at(2));
  // No arena battle is saved here, so this leads to the selection and not to a loading scene.
  openArena();
  EXPECT_EQ(PlayerProfile::getInstance()->getGameMode(), 1);
  auto* selection = dynamic_cast<ArenaSelectionScene*>(fadingTo());
  ASSERT_NE(selection, nullptr);
  EXPECT_EQ(PlayerProfile::getInstance()->getPendingArenaSelection(), nullptr);
  EXPECT_EQ(selection->getLayer()->getCards().size(), 3u);
  // The selection comes on stage and leaves it again while the test's profile is there.
  stepFor(1.1);
  EXPECT_EQ(director->getRunningScene(), selection);
  director->replaceScene(gx::GxScene::create());
  step();
}

TEST_F(ArenaSelectionLayerTest, ASavedArenaBattleResumes) {
  // Neither an arena table nor a player is set up: the saved slot alone decides on the resume.
  writeArenaSave(false);
  expectArenaResume();
}

TEST_F(ArenaSelectionLayerTest, ASavedArenaBattleResumesFromItsBackupAlone) {
  // Only the older of the two saves is left, as the backup.
  writeArenaSave(true);
  expectArenaResume();
}

}  // namespace arena_selection_layer_test
}  // namespace vorrak::test
