#ifndef VORRAK_TESTS_UNITS_UNITPANELTESTSUPPORT_H
#define VORRAK_TESTS_UNITS_UNITPANELTESTSUPPORT_H

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../core/CoreTestSupport.h"
#include "../ui/UiTestSupport.h"
#include "actions/GxActionInterval.h"
#include "base/GxAutoreleasePool.h"
#include "battle/PlayerServices.h"
#include "core/Blackboard.h"
#include "core/GameEventDispatcher.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "data/Localization.h"
#include "data/UnitData.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "units/Unit.h"
#include "units/UnitPanelServices.h"
#include "units/UnitServices.h"

namespace vorrak::test {

/// The tutorial marker as a plain node of a fixed size.
class FakePanelServices : public UnitPanelServices {
 public:
  gx::GxNode* createTutorialMarker() override {
    gx::GxNode* node = gx::GxNode::create();
    node->setContentSize(gx::GxSize(10, 10));
    return node;
  }
};

/// Logs the camera moves asked for and answers with a delay of their length.
class CameraLog : public PlayerServices {
 public:
  // Only the tile and the duration reach the log; the map is ignored. A move to tile 3,2 lasting
  // 0.5 logs "camera 3,2 0.500000", since std::to_string prints a float with six decimals. The
  // tile is read without a check, so it must not be null.
  gx::GxAction* createMoveAction(HexMap* map, HexTile* tile, float duration) override {
    log.push_back("camera " + std::to_string(tile->getTileX()) + "," + std::to_string(tile->getTileY()) + " " +
                  std::to_string(duration));
    return gx::GxDelayTime::create(duration);
  }
  Log log;
};

/// The HUD on a running scene with the frames the unit panels use, a 10 × 6 map, players that
/// answer their units' questions, and two definitions: 0 "knight" (family undead-hunters, health
/// 40, 2 action points, mana 10, its portrait "knight_portrait" registered) and 1 "ghoul" (health
/// 25, 2 action points, no mana, no family, no portrait frame).
class UnitPanelTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The scopes are optionals so that they begin here, after the base set-up, and can be ended at
    // a chosen point in TearDown rather than at destruction.
    panelScope.emplace(&panel);
    cameraScope.emplace(&camera);
    LevelStores& stores = levelStores();
    stores.tileTypes.resize(1);
    // A new vector replaces the old content, so nothing an earlier test left in an entry carries
    // over. The same holds for the units below.
    stores.families = std::vector<UnitFamilyData>(1);
    stores.families[0].name = "hunters";
    stores.families[0].nameKey = "T_FAMILY_HUNTERS";
    stores.units = std::vector<UnitData>(2);
    UnitData& knight = stores.units[0];
    knight.id = "knight";
    knight.nameKey = "T_UNIT_KNIGHT";
    knight.skeletonPath = "units/greymarch/knight/knight.json";
    knight.unitClass = 6;
    knight.usesMana = true;
    // This points into the families vector, so that vector must not grow or be replaced while the
    // definitions are in use.
    knight.family = &stores.families[0];
    setStats(knight, {{0, "40"}, {1, "2"}, {2, "10"}});
    UnitData& ghoul = stores.units[1];
    ghoul.id = "ghoul";
    ghoul.nameKey = "T_UNIT_GHOUL";
    ghoul.skeletonPath = "units/ashen/ghoul/ghoul.json";
    ghoul.unitClass = 6;
    // Stat 2 is left out rather than set to zero, which is how the ghoul comes to have no mana.
    setStats(ghoul, {{0, "25"}, {1, "2"}});
    // The texts another test loaded stay for the whole program: these are put back afterwards.
    for (const auto& text : texts()) {
      const auto found = getTextTable().find(text.first);
      // The old text is kept before the next line overwrites it. Keys that had no text are not
      // noted, so TearDown only erases them.
      if (found != getTextTable().end()) m_replacedTexts.emplace_back(found->first, found->second);
      getTextTable()[text.first] = text.second;
    }
    registerFrame("hud_ingame_character_buttonholder", gx::GxSize(60, 70));
    for (const char* side : {"l", "r"}) {
      registerFrame(std::string("hud_ingame_switch_buttton_") + side, gx::GxSize(20, 30));
      registerFrame(std::string("hud_ingame_switch_buttton_in_") + side, gx::GxSize(20, 30));
    }
    registerFrame("elite_angel_portrait", gx::GxSize(50, 60));
    registerFrame("knight_portrait", gx::GxSize(50, 60));
    registerFrame("hud_ap_1", gx::GxSize(8, 8));
    registerFrame("death_font_01", gx::GxSize(8, 8));
    registerFrame("HUD_ingame_selector_longpress", gx::GxSize(40, 40));
    registerFrame("HUD_ingame_stonebg", gx::GxSize(300, 40));
    registerFrame("hud_ingame_ability_buttonholder", gx::GxSize(120, 40));
    level.width = 10;
    level.height = 6;
    level.tileWidth = 64;
    level.tileHeight = 20;
    // One entry for each tile: 10 × 6 = 60. A change of width or height needs a new count here.
    level.tileGrid.assign(60, 0);
    map = HexMap::create(nullptr, &level, nullptr, {}, Utility::getBlackboard(), true, nullptr);
    // This reference belongs to the test and is given back by the release in TearDown, so the map
    // stays valid between frames.
    map->retain();
    // The map's first frame delivers the condition check it posted; what earlier tests left
    // queued goes first.
    GameEventDispatcher* queue = GameEventDispatcher::getInstance();
    // Handling an event may post another, so the queue is run until it is empty. The limit of 64
    // rounds keeps a queue that refills itself from hanging the set-up.
    for (int i = 0; i < 64 && queue->getPostedCount() > 0; ++i) queue->update(0);
  }
  void TearDown() override {
    // Units are torn down while their players, the map and the definitions they point to still
    // exist.
    for (Unit* unit : m_units) {
      unit->teardown();
      unit->release();
    }
    for (Player* player : m_players) player->release();
    map->cleanup();
    GX_SAFE_RELEASE_NULL(map);
    // Empties the pool before the stores are cleared, so objects waiting there for release go
    // while the definitions are still present.
    gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
    // Erasing comes first and restoring second. The other way round, the erase would remove the
    // texts just put back.
    for (const auto& text : texts()) getTextTable().erase(text.first);
    for (const auto& text : m_replacedTexts) getTextTable()[text.first] = text.second;
    Unit::clearRegistry();
    ActorObject::resetRegistry();
    levelStores().units.clear();
    levelStores().families.clear();
    levelStores().buffs.clear();
    levelStores().tileTypes.clear();
    Utility::resetBlackboard();
    // The scopes end in the reverse order of their start, and before the base class tears down.
    cameraScope.reset();
    panelScope.reset();
    UiTest::TearDown();
  }

  static std::vector<std::pair<std::string, std::string>> texts() {
    return {{"T_UNIT_KNIGHT", "Knight"},
            {"T_UNIT_GHOUL", "Ghoul"},
            {"T_FAMILY_HUNTERS", "Hunters"},
            {"T_GAME_RESOURCE_HEALTH", "Health"},
            {"T_GAME_RESOURCE_MANA", "Mana"},
            {"T_GAME_TEXT_NRSEPERATOR", ","},
            {"T_GAME_ENEMY_DESCRIPTION_IMMUNITIES", "Immune"},
            {"T_GAME_ENEMY_DESCRIPTION_STRENGTH", "Strong"},
            {"T_GAME_ENEMY_DESCRIPTION_WEAKNESS", "Weak"},
            {"T_GAME_TOOLTIP_PORTRAIT", "The face"},
            {"T_GAME_ABILITY_BUFF_REMAINING", "{BUFFNAME}: {DURATION}/{TOTAL_DURATION}"}};
  }
  // Writes only the stats named in the map and leaves the others as they are. The values are
  // formula texts, so "40" is a constant formula rather than a stored number.
  static void setStats(UnitData& definition, const std::map<int32_t, std::string>& stats) {
    for (const auto& entry : stats) definition.statFormulas[entry.first] = AbilityFormula(entry.second);
  }

  /// A map unit of the definition at full resources on the tile, kept until the test ends.
  Unit* makeUnit(int dataIndex, Player* player = nullptr, const Coordinate& tile = {2, 2}) {
    Unit* unit = Unit::create(false);
    unit->retain();
    m_units.push_back(unit);
    const int id = ActorObject::nextId();
    unit->setActorId(id);
    Unit::registerUnit(unit, id);
    unit->setDataIndex(dataIndex);
    unit->recalculateStats();
    unit->resetResources(unit);
    unit->setTilePosition(tile.x, tile.y);
    if (player) unit->setPlayer(player, 0);
    return unit;
  }
  // The reference from new is the one TearDown releases, so no retain is needed, and callers must
  // not release the player themselves.
  Player* makePlayer() {
    Player* player = new TestPlayer();
    m_players.push_back(player);
    return player;
  }

  FakePanelServices panel;
  std::optional<ServiceScope<UnitPanelServices>> panelScope;
  CameraLog camera;
  std::optional<ServiceScope<PlayerServices>> cameraScope;
  LevelData level;
  HexMap* map = nullptr;

 private:
  std::vector<Unit*> m_units;
  std::vector<Player*> m_players;
  // Key and earlier text of the entries that SetUp overwrote, for TearDown to write back.
  std::vector<std::pair<std::string, std::string>> m_replacedTexts;
};

}  // namespace vorrak::test

#endif
