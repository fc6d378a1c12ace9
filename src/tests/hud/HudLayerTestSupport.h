#ifndef VORRAK_TESTS_HUD_HUDLAYERTESTSUPPORT_H
#define VORRAK_TESTS_HUD_HUDLAYERTESTSUPPORT_H

#include <optional>
#include <string>
#include <vector>

#include "HudBarTestSupport.h"
#include "data/PlayerProfile.h"
#include "hud/HudLayer.h"
#include "hud/HudSceneServices.h"
#include "ui/DailyRewards.h"
#include "ui/KTZButton.h"
#include "ui/UiState.h"

namespace vorrak::test {

/// The battle scene as the HUD asks it: a round number, an arena, a recorder that counts its
/// replays, a shop that records the reasons it was opened for, and the test's quest handler.
class StubHudScene : public HudSceneServices {
 public:
  gx::GxScene* getSceneNode(GameScene* scene) override { return sceneNode; }
  int getRoundNumber(GameScene* scene) override { return round; }
  void confirmContinueWithoutAds(GameScene* scene) override { ++continueAsks; }
  ArenaStatus getArenaStatus(GameScene* scene) override { return arena; }
  bool hasRecordsFor(Player* player) override { return records; }
  void startReplay() override { ++replays; }
  util::UiState* createShopPopup(int reason) override {
    shopReasons.push_back(reason);
    return util::UiState::create();
  }
  const AbilityData* getTargetedAbility() override { return targeted; }
  // The scene pointer is only the test's scene node: it has no quests of its own.
  QuestHandler* getQuestHandler(GameScene* scene) override { return questHandler; }

  gx::GxScene* sceneNode = nullptr;
  QuestHandler* questHandler = nullptr;
  int round = 1;
  ArenaStatus arena;
  bool records = false;
  int replays = 0;
  int continueAsks = 0;
  std::vector<int> shopReasons;
  const AbilityData* targeted = nullptr;
};

/// A HUD of a human player with two knights, over the ability bar's world, on a stub scene;
/// today's daily reward is already claimed.
class HudLayerTest : public HudBarTest {
 protected:
  void SetUp() override {
    HudBarTest::SetUp();
    registerFrame(KTZButton::kDefaultHolderFrame, {60, 40});
    for (const char* frame : {"hud_button_nextturn_out", "hud_button_nextturn_in", "hud_ingame_menu_button_out",
                              "hud_ingame_menu_button_in", "hud_button_fastforw_out", "hud_button_fastforw_in"}) {
      registerFrame(frame, {30, 30});
    }
    registerFrame("hud_ingame_right_buttonholder", {60, 40});
    for (const char* frame : {"your_turn_gfx", "enemy_turn_gfx", "next_turn_gfx"}) registerFrame(frame, {300, 120});
    registerFrame("next_turn_pergament", {200, 40});
    stub.sceneNode = scene;
    stubScope.emplace(&stub);
    claimTodaysReward();
    first = makeKnight(human);
    second = makeKnight(human);
  }
  void TearDown() override {
    deliverPosted();  // nothing posted may reach the next test
    if (hud) {
      hud->popAllStates();
      hud->removeFromParentAndCleanup(true);
      GX_SAFE_RELEASE_NULL(hud);
    }
    stubScope.reset();
    DailyRewards::purgeInstance();  // the notification listeners go before a static would
    HudBarTest::TearDown();
  }

  static void claimTodaysReward() {
    PlayerProfile::getInstance()->setDailyReward(DailyRewards::getInstance()->getCurrentDay(), 1);
  }
  /// The HUD on the running scene, kept until the test ends.
  HudLayer* makeHud() {
    hud = HudLayer::create(stubScene(), human);
    hud->retain();
    scene->addChild(hud);
    return hud;
  }
  /// Delivers the messages posted so far, one per call of the bus.
  static void deliverPosted() {
    for (int i = 0; i < 8; ++i) GameEventDispatcher::getInstance()->update(0);
  }
  /// The scene pointer the HUD passes on; only the stub reads it.
  GameScene* stubScene() { return reinterpret_cast<GameScene*>(scene); }

  StubHudScene stub;
  std::optional<ServiceScope<HudSceneServices>> stubScope;
  HudLayer* hud = nullptr;
  Unit* first = nullptr;
  Unit* second = nullptr;
};

}  // namespace vorrak::test

#endif
