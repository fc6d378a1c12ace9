#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "BattleAppTest.h"
#include "GxDirector.h"
#include "base/GxArray.h"
#include "battle/ArenaHandler.h"
#include "battle/ArenaLocationData.h"
#include "battle/GameScene.h"
#include "battle/GameStartParameters.h"
#include "battle/Player.h"
#include "battle/GameMessages.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "battle/ai/AiPlayer.h"
#include "data/PlayerProfile.h"
#include "data/SaveGames.h"
#include "data/SheetPreload.h"
#include "data/TextureLookup.h"
#include "nodes/GxScene.h"
#include "platform/linux/GxGLSurface.h"
#include "scenes/LevelEndScene.h"
#include "scenes/LoadingSceneGame.h"
#include "shop/ArenaMenuPopup.h"
#include "shop/ArenaRewardBox.h"
#include "shop/ArenaRulesLayer.h"
#include "shop/ArenaSelectionLayer.h"
#include "shop/ArenaSelectionScene.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "ui/KTZButton.h"
#include "ui/MenuButton.h"
#include "units/Unit.h"

namespace arena_entry_test {

// Screens change within a few seconds and the loading takes a few hundred frames; the bound only
// stops a road that never gets on.
constexpr int kArenaFrameBound = 1500;

/// The way into the arena as the main menu's arena button starts it.
class ArenaEntryTest : public vorrak::apptest::BattleAppTest {
 protected:
  void TearDown() override {
    BattleAppTest::TearDown();
    vorrak::GameScene::setComputerPlayerMaker(nullptr);
  }
  static void loadGameAsSplashLeavesIt() {
    vorrak::BattleStart::loadGameData();
    for (const vorrak::SheetPreloadEntry& sheet : vorrak::getMenuSheets()) {
      if (gx::GxTexture2D* texture = vorrak::loadTextureByBaseName(sheet.path, sheet.pixelFormat))
        solvane::loadSpriteSheet(sheet.path, texture, false);
    }
  }
  /// The game with its data and menu sheets loaded, as the splash scene leaves them, on an empty
  /// scene; then the arena button's call.
  void launchArena(bool arenaUnlocked) {
    launchWith([arenaUnlocked] {
      loadGameAsSplashLeavesIt();
      vorrak::GameScene::setComputerPlayerMaker([]() -> vorrak::Player* { return new vorrak::AiPlayer(); });
      vorrak::ArenaLocationData::setArenaUnlocked(arenaUnlocked);
      gx::GxDirector::sharedDirector()->runWithScene(gx::GxScene::create());
      vorrak::openArena();
      return true;
    });
  }
  /// A left click of the mouse on the middle of `node` as it stands on the screen, sent as the
  /// window's events and held for a few frames.
  void click(gx::GxNode* node) {
    const gx::GxSize size = node->getContentSize();
    const gx::GxPoint at = node->convertToWorldSpace(gx::GxPoint(size.width / 2, size.height / 2));
    gx::GxDirector* director = gx::GxDirector::sharedDirector();
    gx::GxGLSurface* surface = gx::GxGLSurface::sharedSurface();
    ASSERT_NE(surface, nullptr);
    // Design points to window coordinates, whose y runs down.
    const float scaleX = surface->getWindowWidth() / director->getWinSize().width;
    const float scaleY = surface->getWindowHeight() / director->getWinSize().height;
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.state = SDL_PRESSED;
    press.button.x = static_cast<int>(at.x * scaleX);
    press.button.y = static_cast<int>((director->getWinSize().height - at.y) * scaleY);
    SDL_PushEvent(&press);
    frames(3);
    SDL_Event release = press;
    release.type = SDL_MOUSEBUTTONUP;
    release.button.state = SDL_RELEASED;
    SDL_PushEvent(&release);
    frames(1);
  }
  /// An arena of the table started as its selection starts it once the party is chosen, on
  /// the game's data as the splash scene leaves it; its battle on its person's first turn.
  vorrak::GameScene* enterArenaBattle(const std::string& id) {
    launchWith([id] {
      loadGameAsSplashLeavesIt();
      vorrak::GameScene::setComputerPlayerMaker([]() -> vorrak::Player* { return new vorrak::AiPlayer(); });
      if (vorrak::ArenaLocationData::getAll().empty()) vorrak::ArenaLocationData::loadTable();
      for (const vorrak::ArenaLocationData::Handle& location : vorrak::ArenaLocationData::getAll()) {
        if (location->getId() != id) continue;
        gx::GxDirector::sharedDirector()->runWithScene(vorrak::LoadingSceneGame::create(
            vorrak::kArenaSlot, location, vorrak::GameStartParameters::createFromLocationStart(*location)));
        return true;
      }
      ADD_FAILURE() << "no arena " << id << " in the table";
      return false;
    });
    if (HasFatalFailure()) return nullptr;
    vorrak::GameScene* battle = enterFromLoading();
    if (battle) EXPECT_EQ(battle->getLevelData()->getLevelId(), id);
    return battle;
  }
  /// The battle whose loading comes on stage, entered once the loading offers play; null when it
  /// never reaches a first turn with its waves.
  vorrak::GameScene* enterFromLoading() {
    vorrak::LoadingSceneGame* loading = nullptr;
    const bool offered = pumpUntil(
        [&loading] {
          loading = dynamic_cast<vorrak::LoadingSceneGame*>(gx::GxDirector::sharedDirector()->getRunningScene());
          return loading != nullptr && loading->isPlayButtonLive();
        },
        kArenaFrameBound);
    if (!offered) {
      ADD_FAILURE() << "the arena's loading never offered play";
      return nullptr;
    }
    EXPECT_EQ(loading->getSlot(), vorrak::kArenaSlot);
    vorrak::GameScene* battle = loading->getGameScene();
    loading->keyBackClicked();
    if (!pumpToFirstTurn(kArenaFrameBound) || scene() != battle || !battle->getArenaHandler()) {
      ADD_FAILURE() << "the arena's first turn never became playable with its waves";
      return nullptr;
    }
    return battle;
  }
  /// The enemies standing: every living unit of the sides after the person's.
  static std::vector<vorrak::Unit*> enemies(vorrak::GameScene* battle) {
    std::vector<vorrak::Unit*> standing;
    const std::vector<vorrak::Player*> sides = battle->getPlayers();
    for (size_t side = 1; side < sides.size(); ++side) {
      for (vorrak::Unit* unit : sides[side]->getUnitsCopy()) {
        if (unit->isAlive()) standing.push_back(unit);
      }
    }
    return standing;
  }
  /// Waits for the wave `wave` (counted from 1) to begin on the person's turn; after the first
  /// wave the person ends the turn first, as the next wave begins on the next.
  bool beginWave(vorrak::GameScene* battle, int wave) {
    vorrak::Player* person = battle->getFirstHumanPlayer();
    if (wave > 1) {
      vorrak::GameEventDispatcher::getInstance()->post(
          new vorrak::PlayerMessage(vorrak::kMsgEndTurnRequested, 0, 0, person));
    }
    vorrak::ArenaHandler* waves = battle->getArenaHandler();
    return pumpUntil([&] { return waves->getPhase() == vorrak::ArenaHandler::kRunning && humanTurnPlayable(); },
                     3 * kArenaFrameBound);
  }
  /// The party fells every enemy standing; true once the wave's quest has ended its encounter.
  bool clearWave(vorrak::GameScene* battle, int wave) {
    vorrak::Unit* striker = battle->getFirstHumanPlayer()->getUnitList().front();
    for (vorrak::Unit* unit : enemies(battle)) unit->die(striker);
    vorrak::ArenaHandler* waves = battle->getArenaHandler();
    return pumpUntil([&] { return waves->getWavesCleared() == wave; }, kArenaFrameBound);
  }
  static vorrak::ArenaRewardBox* rewardBox() {
    auto* shown = dynamic_cast<vorrak::LevelEndScene*>(gx::GxDirector::sharedDirector()->getRunningScene());
    gx::GxObject* child = nullptr;
    if (shown) {
      GX_ARRAY_FOREACH(shown->getChildren(), child) {
        if (auto* box = dynamic_cast<vorrak::ArenaRewardBox*>(child)) return box;
      }
    }
    return nullptr;
  }
  static vorrak::ArenaSelectionScene* selection() {
    return dynamic_cast<vorrak::ArenaSelectionScene*>(gx::GxDirector::sharedDirector()->getRunningScene());
  }
};

TEST_F(ArenaEntryTest, TheArenaButtonLeadsThroughTheTutorialArenasRulesIntoItsBattle) {
  options.skipDrawing = true;
  launchArena(true);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(pumpUntil([] { return selection() != nullptr; }, kArenaFrameBound)) << "no arena selection";
  EXPECT_EQ(vorrak::PlayerProfile::getInstance()->getGameMode(), 1);
  frames(30);
  vorrak::ArenaSelectionLayer* layer = selection()->getLayer();
  ASSERT_EQ(layer->getCards().size(), 3u) << "the three arenas of the table";
  vorrak::ArenaSelectionItem* tutorial = layer->getSelectedItem();
  ASSERT_NE(tutorial, nullptr);
  EXPECT_EQ(tutorial->getLocation()->getId(), "arena_proving_grounds");
  EXPECT_FALSE(tutorial->isLocked());
  EXPECT_EQ(tutorial->getPictures().size(), 1u);

  click(layer->getPlayButton()->getButton());
  ASSERT_FALSE(HasFatalFailure());
  auto* menu = dynamic_cast<vorrak::ArenaMenuPopup*>(layer->getTopState());
  ASSERT_NE(menu, nullptr) << "the play button opens the arena menu";
  auto* rules = dynamic_cast<vorrak::ArenaRulesLayer*>(menu->getPage());
  ASSERT_NE(rules, nullptr);
  EXPECT_GE(rules->getRuleLabels().size(), 3u);
  frames(30);

  click(rules->getStartButton());
  ASSERT_FALSE(HasFatalFailure());
  // The tutorial arena skips the party selection.
  vorrak::GameScene* battle = enterFromLoading();
  ASSERT_NE(battle, nullptr);
  EXPECT_EQ(battle->getLevelData()->getLevelId(), "arena_proving_grounds");
  EXPECT_EQ(battle->getSavegameSlot(), vorrak::kArenaSlot);

  // Each wave ends when the party fells its enemies on the person's turn: the first wave is the
  // map's own, the second rises at the ford as it begins. The last one wins the arena.
  vorrak::ArenaHandler* waves = battle->getArenaHandler();
  ASSERT_EQ(waves->getWaveCount(), 2);
  ASSERT_FALSE(battle->getFirstHumanPlayer()->getUnitList().empty());
  for (int wave = 1; wave <= waves->getWaveCount(); ++wave) {
    SCOPED_TRACE("wave " + std::to_string(wave));
    ASSERT_TRUE(beginWave(battle, wave)) << "the wave never began on the person's turn";
    EXPECT_FALSE(enemies(battle).empty()) << "the wave brought enemies";
    EXPECT_TRUE(clearWave(battle, wave)) << "the wave's quest never ended its encounter";
  }
  EXPECT_EQ(waves->getPhase(), vorrak::ArenaHandler::kWon);
  // The won arena leaves for its level end, and the battle with the stage.
  EXPECT_TRUE(pumpUntil(
      [] { return dynamic_cast<vorrak::LevelEndScene*>(gx::GxDirector::sharedDirector()->getRunningScene()); },
      kArenaFrameBound))
      << "the won arena led to no level end";
}

TEST_F(ArenaEntryTest, BeforeTheCampaignEveryArenaIsLockedAndThePlayButtonDoesNothing) {
  options.skipDrawing = true;
  launchArena(false);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(pumpUntil([] { return selection() != nullptr; }, kArenaFrameBound));
  frames(30);
  vorrak::ArenaSelectionLayer* layer = selection()->getLayer();
  for (vorrak::ArenaSelectionItem* card : layer->getCards()) EXPECT_TRUE(card->isLocked());
  click(layer->getPlayButton()->getButton());
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(layer->getStates().empty());
}

/// An arena of the table as its battle plays it: its rows, whether its table starts over, and the
/// rows that raise the ruins' dead (units of the level's "ruins_rising" pool carry its name).
struct ArenaCase {
  const char* id;
  int waveCount;
  bool endless;
  std::set<int> risingRows;
};

void PrintTo(const ArenaCase& arena, std::ostream* out) { *out << arena.id; }

class ArenaWavesTest : public ArenaEntryTest, public testing::WithParamInterface<ArenaCase> {};

// Every wave brings enemies of its own (the last wave's are all down), those of the rising rows
// from the ruins; the arena ends on its level end, which draws its reward box: a finite arena
// once its last row is cleared, the endless one, whose table starts over one level harder, once
// the person gives up.
TEST_P(ArenaWavesTest, EachArenaPlaysItsOwnWavesToItsRewardBox) {
  const ArenaCase& arena = GetParam();
  options.skipDrawing = true;
  vorrak::GameScene* battle = enterArenaBattle(arena.id);
  ASSERT_NE(battle, nullptr);
  vorrak::ArenaHandler* waves = battle->getArenaHandler();
  ASSERT_EQ(waves->getWaveCount(), arena.waveCount);
  ASSERT_FALSE(battle->getFirstHumanPlayer()->getUnitList().empty());

  // The endless table is played once round and into its first row again.
  const int played = arena.endless ? arena.waveCount + 1 : arena.waveCount;
  const int firstLevel = battle->getFixedDifficultyLevel();
  std::set<int> earlier;
  for (int wave = 1; wave <= played; ++wave) {
    SCOPED_TRACE("wave " + std::to_string(wave));
    ASSERT_TRUE(beginWave(battle, wave)) << "the wave never began on the person's turn";
    const std::vector<vorrak::Unit*> standing = enemies(battle);
    EXPECT_FALSE(standing.empty()) << "the wave brought no enemies";
    int risen = 0;
    for (vorrak::Unit* unit : standing) {
      EXPECT_EQ(earlier.count(unit->getActorId()), 0u) << unit->getName() << " stood in an earlier wave";
      earlier.insert(unit->getActorId());
      if (unit->getName() == "ruins_rising") ++risen;
    }
    const int row = (wave - 1) % arena.waveCount + 1;
    EXPECT_EQ(risen > 0, arena.risingRows.count(row) == 1) << risen << " risen from the ruins";
    // Two waves a level, from the arena's own level on.
    if (arena.endless) EXPECT_EQ(battle->getFixedDifficultyLevel(), firstLevel + (wave - 1) / 2);
    ASSERT_TRUE(clearWave(battle, wave)) << "the wave's quest never ended its encounter";
  }
  if (arena.endless) {
    EXPECT_EQ(waves->getPhase(), vorrak::ArenaHandler::kWaiting) << "the endless table starts over";
    hud()->onSurrender();
  } else {
    EXPECT_EQ(waves->getPhase(), vorrak::ArenaHandler::kWon);
  }
  vorrak::ArenaRewardBox* box = nullptr;
  EXPECT_TRUE(pumpUntil(
      [&box] {
        box = rewardBox();
        return box && box->getState() == vorrak::ArenaRewardBox::kStateChooseCard;
      },
      3 * kArenaFrameBound))
      << "the arena's level end drew no reward box ready for a card";
}

INSTANTIATE_TEST_SUITE_P(TheTable, ArenaWavesTest,
                         testing::Values(ArenaCase{"arena_proving_grounds", 2, false, {}},
                                         ArenaCase{"arena_ashen_pit", 3, false, {2, 3}},
                                         ArenaCase{"arena_grim_altar", 2, true, {1, 2}}),
                         [](const testing::TestParamInfo<ArenaCase>& info) { return std::string(info.param.id); });

// The won arena hands over to its level end, which shows over the battle; a run that ends then
// takes both with it, so that nothing of them hears the next run's messages.
TEST_F(ArenaEntryTest, ARunEndedAsTheWonArenaHandsOverLeavesNothingOfItToTheNextRun) {
  options.skipDrawing = true;
  vorrak::GameScene* battle = enterArenaBattle("arena_proving_grounds");
  ASSERT_NE(battle, nullptr);
  const vorrak::IGameEventReceiver* battleReceiver = battle;
  const vorrak::IGameEventReceiver* hudReceiver = hud();
  vorrak::ArenaHandler* waves = battle->getArenaHandler();
  for (int wave = 1; wave <= waves->getWaveCount(); ++wave) {
    ASSERT_TRUE(beginWave(battle, wave));
    ASSERT_TRUE(clearWave(battle, wave));
  }
  ASSERT_EQ(waves->getPhase(), vorrak::ArenaHandler::kWon);
  frames(2);
  ASSERT_NE(dynamic_cast<vorrak::LevelEndTransitionScene*>(gx::GxDirector::sharedDirector()->getRunningScene()),
            nullptr)
      << "the level end is not on its way in";
  endRun();
  const std::set<vorrak::IGameEventReceiver*> left = vorrak::GameEventDispatcher::getInstance()->getReceivers();
  EXPECT_EQ(left.count(const_cast<vorrak::IGameEventReceiver*>(battleReceiver)), 0u) << "the battle still listens";
  EXPECT_EQ(left.count(const_cast<vorrak::IGameEventReceiver*>(hudReceiver)), 0u) << "its HUD still listens";

  // The next run, on the window's GL context opened again as a new process would, plays on, its
  // messages reaching none of the last run's battle.
  gx::GxSurfaceOptions surfaceOptions;
  surfaceOptions.headless = true;
  surface = gx::GxGLSurface::openShared(surfaceOptions);
  ASSERT_NE(surface, nullptr);
  surface->makeCurrent();
  gx::glStateInvalidateCache();
  vorrak::GameScene* next = enterArenaBattle("arena_proving_grounds");
  ASSERT_NE(next, nullptr);
  ASSERT_TRUE(beginWave(next, 1));
  ASSERT_TRUE(clearWave(next, 1));
  frames(60);
}

}  // namespace arena_entry_test
