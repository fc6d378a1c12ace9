#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BattleAppTest.h"
#include "GxDirector.h"
#include "battle/ArenaHandler.h"
#include "battle/ArenaLocationData.h"
#include "battle/GameScene.h"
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
  /// The game with its data and menu sheets loaded, as the splash scene leaves them, on an empty
  /// scene; then the arena button's call.
  void launchArena(bool arenaUnlocked) {
    launchWith([arenaUnlocked] {
      vorrak::BattleStart::loadGameData();
      for (const vorrak::SheetPreloadEntry& sheet : vorrak::getMenuSheets()) {
        if (gx::GxTexture2D* texture = vorrak::loadTextureByBaseName(sheet.path, sheet.pixelFormat))
          solvane::loadSpriteSheet(sheet.path, texture, false);
      }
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
  vorrak::LoadingSceneGame* loading = nullptr;
  ASSERT_TRUE(pumpUntil(
      [&loading] {
        loading = dynamic_cast<vorrak::LoadingSceneGame*>(gx::GxDirector::sharedDirector()->getRunningScene());
        return loading != nullptr;
      },
      kArenaFrameBound))
      << "the tutorial arena skips the party selection";
  EXPECT_EQ(loading->getSlot(), vorrak::kArenaSlot);
  EXPECT_EQ(loading->getLevel()->getLevelId(), "arena_proving_grounds");
  ASSERT_TRUE(pumpUntil([loading] { return loading->isPlayButtonLive(); }, kArenaFrameBound))
      << "the loading stopped at step " << loading->getStep();
  vorrak::GameScene* battle = loading->getGameScene();
  loading->keyBackClicked();
  ASSERT_TRUE(pumpToFirstTurn(kArenaFrameBound)) << "the person's first turn never became playable";
  EXPECT_EQ(scene(), battle);
  EXPECT_EQ(battle->getSavegameSlot(), vorrak::kArenaSlot);

  // Each wave ends when the party fells its enemies on the person's turn: the first wave is the
  // map's own, the second rises at the ford as it begins. The last one wins the arena.
  vorrak::ArenaHandler* waves = battle->getArenaHandler();
  ASSERT_NE(waves, nullptr);
  ASSERT_EQ(waves->getWaveCount(), 2);
  vorrak::Player* person = battle->getFirstHumanPlayer();
  ASSERT_NE(person, nullptr);
  ASSERT_FALSE(person->getUnitList().empty());
  vorrak::Unit* striker = person->getUnitList().front();
  for (int wave = 1; wave <= waves->getWaveCount(); ++wave) {
    SCOPED_TRACE("wave " + std::to_string(wave));
    if (wave > 1) {
      vorrak::GameEventDispatcher::getInstance()->post(
          new vorrak::PlayerMessage(vorrak::kMsgEndTurnRequested, 0, 0, person));
    }
    ASSERT_TRUE(pumpUntil(
        [&] { return waves->getPhase() == vorrak::ArenaHandler::kRunning && humanTurnPlayable(); },
        3 * kArenaFrameBound))
        << "the wave never began on the person's turn";
    int felled = 0;
    const std::vector<vorrak::Player*> sides = battle->getPlayers();
    for (size_t side = 1; side < sides.size(); ++side) {
      for (vorrak::Unit* unit : sides[side]->getUnitsCopy()) {
        if (!unit->isAlive()) continue;
        unit->die(striker);
        ++felled;
      }
    }
    EXPECT_GT(felled, 0) << "the wave brought enemies";
    EXPECT_TRUE(pumpUntil([&] { return waves->getWavesCleared() == wave; }, kArenaFrameBound))
        << "the wave's quest never ended its encounter";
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

}  // namespace arena_entry_test
