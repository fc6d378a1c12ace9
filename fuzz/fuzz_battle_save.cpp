// A whole battle slot file loaded the way the loading scene loads it: the slot read (its ".bak"
// as the fallback) and checked, the header prepared and the battle restored by a battle scene,
// on a small test level with two unit definitions; a battle that restores is saved again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "GxDirector.h"
#include "ProfileFuzzSupport.h"
#include "base/GxAutoreleasePool.h"
#include "battle/GameScene.h"
#include "battle/GameSceneServices.h"
#include "battle/TriggerManager.h"
#include "battle/Utility.h"
#include "core/ActorObject.h"
#include "core/GameEventDispatcher.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "data/SaveGames.h"
#include "data/UnitData.h"
#include "layers/GxLayer.h"
#include "units/Unit.h"
#include "units/UnitFactory.h"

namespace {

vorrak::LevelData::Handle s_level;

/// The scene's neighbours without the HUD's art: a bare layer stands for it.
class FuzzServices : public vorrak::GameSceneServices {
 public:
  gx::GxNode* createHud(vorrak::GameScene*, vorrak::Player*) override { return gx::GxLayer::create(); }
};

FuzzServices s_services;

void clearBattle() {
  const std::vector<vorrak::Unit*> units = vorrak::UnitFactory::getInstance()->getBattleUnits();
  for (vorrak::Unit* unit : units) vorrak::UnitFactory::getInstance()->removeUnit(unit);
  vorrak::Unit::clearRegistry();
  vorrak::ActorObject::resetRegistry();
  vorrak::TriggerManager::purge();
  vorrak::Utility::resetBlackboard();
  // Messages the set-up posted.
  for (int i = 0; i < 4; ++i) vorrak::GameEventDispatcher::getInstance()->update(0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  profilefuzz::setUp();
  gx::GxDirector::sharedDirector();
  vorrak::GameSceneServices::install(&s_services);
  vorrak::LevelStores& stores = vorrak::levelStores();
  stores.tileTypes.resize(1);
  stores.units = std::vector<vorrak::UnitData>(2);
  stores.units[0].id = "soldier";
  stores.units[1].id = "tower";
  s_level = std::make_shared<vorrak::LevelData>();
  s_level->levelId = "fuzz_level";
  s_level->width = 4;
  s_level->height = 3;
  s_level->tileWidth = 64;
  s_level->tileHeight = 20;
  s_level->tileGrid.assign(12, 0);
  stores.levels.push_back(s_level);
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = vorrak::SaveGames::getSlotFileName(vorrak::kCampaignSlot);
  profilefuzz::writeInput(path, data, size);
  {
    vorrak::GameScene* scene = vorrak::GameScene::create();
    scene->retain();
    vorrak::BattleLoadInfo info = scene->loadSavegame(vorrak::kCampaignSlot, s_level, 0);
    if (info.resumeState && scene->initFromSavegame(info) && !scene->writeSaveFile(path + ".again")) {
      __builtin_trap();
    }
    scene->release();
  }
  clearBattle();
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}
