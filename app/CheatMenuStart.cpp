#include "CheatMenuStart.h"

#include "data/PlayerProfile.h"
#include "scenes/CheatMenuScenes.h"
#include "scenes/SplashScene.h"

namespace vorrak {

namespace {

// The campaign's mode, which the main menu's play button would have set: the party and ability
// screens lead on to the battle only in it.
constexpr int kCheatStartGameMode = 2;

}  // namespace

void installCheatMenuStart() {
  SplashScene::setIntroReplacement([]() -> gx::GxScene* {
    PlayerProfile::getInstance()->setGameMode(kCheatStartGameMode);
    return CheatMenuScenes::createCheatScene();
  });
}

void removeCheatMenuStart() { SplashScene::setIntroReplacement({}); }

}  // namespace vorrak
