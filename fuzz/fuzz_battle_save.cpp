// A whole battle slot file loaded and restored through the battle save's own check and restore,
// onto a small test level with two unit definitions, then saved again; a file that restores must
// save without trouble.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "GxDirector.h"
#include "ProfileFuzzSupport.h"
#include "base/GxArray.h"
#include "base/GxAutoreleasePool.h"
#include "battle/BattleSave.h"
#include "battle/Utility.h"
#include "core/ActorObject.h"
#include "core/Blackboard.h"
#include "core/NeutralPlayer.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "data/SaveGames.h"
#include "data/UnitData.h"
#include "map/HexMap.h"
#include "units/Unit.h"
#include "units/UnitFactory.h"

namespace {

vorrak::LevelData::Handle s_level;
vorrak::HexMap* s_map = nullptr;

/// The players from the file as neutral players; the map is the test level's.
class FuzzBattle : public vorrak::IBattleSaveHost {
 public:
  void describe(vorrak::BattleSaveRecord& record) override { record = m_record; }
  std::vector<vorrak::DataChunk*> savePlayers() override {
    std::vector<vorrak::DataChunk*> chunks;
    for (vorrak::Player* player : m_players) chunks.push_back(player->save());
    return chunks;
  }
  vorrak::DataChunk* savePart(uint16_t type) override {
    return type == vorrak::kHexMapChunk ? s_map->save() : nullptr;
  }
  bool beginRestore(const vorrak::BattleSaveRecord& record) override {
    m_record = record;
    m_list = gx::GxArray::create();
    vorrak::Utility::getBlackboard()->setObject(vorrak::kKeyPlayerList, m_list);
    return true;
  }
  void restorePlayer(vorrak::DataChunk* chunk) override {
    vorrak::NeutralPlayer* player = vorrak::NeutralPlayer::createFromChunk(chunk);
    player->retain();
    m_players.push_back(player);
    m_list->addObject(player);
  }
  void restorePart(uint16_t type, vorrak::DataChunk* chunk) override {
    if (type == vorrak::kHexMapChunk && chunk) s_map->load(*chunk);
  }
  void finishRestore(const vorrak::BattleSaveRecord& record, vorrak::Unit*) override { m_record = record; }

  void clear() {
    const std::vector<vorrak::Unit*> units = vorrak::UnitFactory::getInstance()->getBattleUnits();
    for (vorrak::Unit* unit : units) vorrak::UnitFactory::getInstance()->removeUnit(unit);
    vorrak::Unit::clearRegistry();
    vorrak::ActorObject::resetRegistry();
    vorrak::Utility::resetBlackboard();
    for (vorrak::Player* player : m_players) player->release();
    m_players.clear();
  }

 private:
  vorrak::BattleSaveRecord m_record;
  gx::GxArray* m_list = nullptr;
  std::vector<vorrak::Player*> m_players;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  profilefuzz::setUp();
  gx::GxDirector::sharedDirector();
  vorrak::LevelStores& stores = vorrak::levelStores();
  stores.tileTypes.resize(1);
  stores.units = std::vector<vorrak::UnitData>(2);
  stores.units[0].id = "soldier";
  stores.units[1].id = "tower";
  s_level = std::make_shared<vorrak::LevelData>();
  s_level->levelId = "fuzz_level";
  s_level->width = 4;
  s_level->height = 3;
  s_level->tileGrid.assign(12, 0);
  stores.levels.push_back(s_level);
  s_map = vorrak::HexMap::create(nullptr, s_level.get(), nullptr, {}, nullptr, true, nullptr);
  s_map->retain();
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  profilefuzz::writeInput(vorrak::SaveGames::getSlotFileName(vorrak::kCampaignSlot), data, size);
  FuzzBattle battle;
  vorrak::BattleSave save(battle);
  const vorrak::BattleSaveFile file = save.load(vorrak::kCampaignSlot, s_level.get(), 0);
  if (save.restore(file) && !save.buildRoot()) __builtin_trap();
  battle.clear();
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}
