/*
 * Turns parsed level records into LevelData objects and answers lookups over the process-wide
 * stores. LevelData::create copies the plain fields, then sorts a record's layers into a tile
 * grid, a marker grid, unit placements, and drawable tile or sprite layers. Sprite layers get
 * their objects from createObject, which needs name tables already filled for the sheets in use.
 * The static lookups go through levelStores(), so their results depend on what was last committed
 * or cleared there.
 */
#include "data/LevelData.h"

#include "data/LevelDatabase.h"

namespace vorrak {

const char* const InteractableObjectData::kDefaultIcon = "objects/interactable_icons/hand_animation.json";

namespace {

// LevelData::isSpecialMap compares these as exact text, so case and hyphens matter.
const char* const kSpecialLevelIds[] = {"fa4675f1-ab67-455e-aa2d-50ed2ffe8b18", "88e09bed-666c-4044-98e7-09cfa730fe1b",
                                        "9b73a75e-01a9-4d72-9966-638cdff7252c"};

// Only "Tiles" layers after the first are searched for this value; in the first one it stays an
// ordinary tile type.
const int16_t kMarkerTileType = 13;

bool endsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void copyHeader(const LayerHeader& header, LevelLayer& layer) {
  layer.name = header.name;
  layer.shader = header.shader;
  layer.requiredTag = header.requiredTag;
  layer.text5 = header.text5;
  layer.value4 = header.value4;
  layer.requiredTags = header.requiredTags;
  layer.zOrder = header.zOrder;
}

// Builds one object of a sprite layer. The layer kind and the record's interactive flag choose the
// class; the fields common to them are filled at the end. interactableIndex belongs to the caller
// and runs on through all layers of a level.
std::unique_ptr<LevelObject> createObject(const LevelObjectRecord& record, const std::string& layerName,
                                          int32_t layerKind, const NameTableSet& nameTables, const std::string& levelId,
                                          int& interactableIndex) {
  std::unique_ptr<LevelObject> object;
  if (layerKind == SpriteLayer::Skeletons && record.interactive) {
    auto interactable = std::make_unique<InteractableObjectData>();
    interactable->scriptFile = record.text1;
    interactable->objectName = record.text2;
    interactable->activationKind = record.value1;
    interactable->iconAnimation =
        record.iconIndex == -1 ? std::string() : nameTables.getName("SpineSkins", record.iconIndex);
    // Both an index of -1 and an empty name from the table end up here, so the icon path is never
    // left empty.
    if (interactable->iconAnimation.empty()) interactable->iconAnimation = InteractableObjectData::kDefaultIcon;
    interactable->initialState = record.value3;
    interactable->rewardMode = record.value2;
    interactable->tileColumn = record.tileColumn;
    interactable->tileRow = record.tileRow;
    interactable->activationRadius = record.value5;
    interactable->customValues = {record.text3, record.text4, record.text5, record.text6};
    interactable->uniqueId = record.text7;
    // A saved battle finds an object's state by this id, so it must be the same in every run.
    if (interactable->uniqueId.empty()) interactable->uniqueId = levelId + ":" + std::to_string(interactableIndex);
    // Counts interactables that bring their own id too. If the first has "door" and the second has
    // none in level "abc", the second becomes "abc:1". Reordering objects or layers therefore
    // changes the generated ids.
    ++interactableIndex;
    object = std::move(interactable);
  } else if (layerKind == SpriteLayer::Skeletons) {
    object = std::make_unique<SpineLevelObject>();
    object->kind = LevelObject::Skeleton;
  } else {
    object = std::make_unique<LevelObject>();
    object->kind = layerKind == SpriteLayer::Animations ? LevelObject::FrameAnimation : LevelObject::SpriteFrame;
  }
  // Runs for interactive and plain skeletons alike, as both are SpineLevelObjects; that is what
  // makes the static_cast valid.
  if (layerKind == SpriteLayer::Skeletons) {
    auto& spine = static_cast<SpineLevelObject&>(*object);
    spine.skin = record.skin;
    spine.animation = record.animation;
  }
  // The layer name doubles as the name table key: "Animations", "SpineSkins" or a sheet name, the
  // same keys commitLevelDatabase fills.
  object->name = nameTables.getName(layerName, record.nameIndex);
  object->x = record.x;
  object->y = record.y;
  // The record holds two offsets per axis and the object keeps their sum: 10 and -4 give 6.
  object->offsetX = record.offsetX + record.offsetX2;
  object->offsetY = record.offsetY + record.offsetY2;
  object->height = record.height;
  object->value4 = record.value4;
  return object;
}

}  // namespace

LevelData::Handle LevelData::create(const LevelRecord& record, const NameTableSet& nameTables,
                                    const std::string& campaignId, bool unlocked) {
  auto level = std::make_shared<LevelData>();
  level->levelId = record.levelId;
  level->text2 = record.text2;
  level->width = record.width;
  level->height = record.height;
  level->nameKey = record.nameKey;
  level->text7 = record.text7;
  level->text8 = record.text8;
  level->themes = record.themes;
  level->nextRules = record.nextRules;
  level->nextLevelId = record.nextLevelId;
  level->soundSpots = record.soundSpots;
  level->points = record.points;
  level->spawnPools = record.spawnPools;
  level->playerSlots = record.playerSlots;
  level->variants = record.variants;
  level->campaignId = campaignId;
  level->unlocked = unlocked;

  const int32_t width = record.width;
  const int32_t height = record.height;
  bool tilesRead = false;
  int interactableIndex = 0;
  for (size_t index = 0; index < record.layers.size(); ++index) {
    const LevelLayerRecord& layer = record.layers[index];
    const LayerHeader& header = layer.header;
    if (header.isGrid() && header.name == "Tiles") {
      // The first "Tiles" layer becomes the tile grid. Later ones are not kept as layers and only
      // contribute markers.
      if (!tilesRead) {
        level->tileGrid.assign(layer.cells.begin(), layer.cells.end());
        tilesRead = true;
        continue;
      }
      for (size_t cell = 0; cell < layer.cells.size(); ++cell) {
        if (layer.cells[cell] != kMarkerTileType) continue;
        // The marker grid is created at the first marked cell, so an unmarked level keeps it
        // empty, and getMarker relies on that.
        if (level->markerGrid.empty()) level->markerGrid.assign(layer.cells.size(), -1);
        // The index counts record.layers, not level->layers, which lacks the "Tiles" and "Units"
        // layers. When several layers mark a cell, the last one wins.
        level->markerGrid[cell] = static_cast<int32_t>(index);
      }
    } else if (header.isGrid() && header.name == "Units") {
      if (!header.text5.empty()) level->unitShader = header.text5;
      for (int32_t x = 0; x < width; ++x) {
        for (int32_t y = 0; y < height; ++y) {
          // Cells are stored column by column, so the units vector must hold width * height
          // entries. With height 3, cell (2, 1) is entry 2 * 3 + 1 = 7.
          const UnitCell& cell = layer.units[static_cast<size_t>(x) * height + y];
          // A negative definition index means that nobody stands on the cell.
          if (cell.definitionIndex < 0) continue;
          level->unitPlacements.push_back(
              {x, y, cell.definitionIndex, std::string(), cell.unitValue, cell.unitName, cell.playerIndex, -1});
        }
      }
    } else if (header.isGrid()) {
      auto tiles = std::make_unique<TileLayer>();
      copyHeader(header, *tiles);
      tiles->sheetName = header.name;
      tiles->columns = width;
      tiles->rows = height;
      tiles->grid.reserve(layer.cells.size());
      // Negative cells become the text "0"; the others become frame names from the table of the
      // sheet the layer is named after.
      for (int16_t cell : layer.cells) tiles->grid.push_back(cell < 0 ? "0" : nameTables.getName(header.name, cell));
      level->layers.push_back(std::move(tiles));
    } else {
      auto sprites = std::make_unique<SpriteLayer>();
      copyHeader(header, *sprites);
      sprites->kind = header.name == "Animations"   ? SpriteLayer::Animations
                      : header.name == "SpineSkins" ? SpriteLayer::Skeletons
                                                    : SpriteLayer::Sprites;
      // Animation and skeleton layers keep an empty sheet name, which makes getSheetPaths pass
      // over them.
      if (sprites->kind == SpriteLayer::Sprites) sprites->sheetName = header.name;
      for (const LevelObjectRecord& object : layer.objects) {
        sprites->objects.push_back(
            createObject(object, header.name, sprites->kind, nameTables, level->levelId, interactableIndex));
      }
      level->layers.push_back(std::move(sprites));
    }
  }
  return level;
}

// Coordinates must lie inside the level, because only the empty grid is checked for.
int32_t LevelData::getMarker(int32_t x, int32_t y) const {
  return markerGrid.empty() ? -1 : markerGrid[static_cast<size_t>(x * height + y)];
}

// The pointer refers into spawnPools and is valid only while the level lives and that vector is
// unchanged.
const SpawnPoolData* LevelData::findSpawnPool(const std::string& name) const {
  for (const SpawnPoolData& pool : spawnPools) {
    if (pool.name == name) return &pool;
  }
  return nullptr;
}

bool LevelData::isSpecialMap() const {
  for (const char* id : kSpecialLevelIds) {
    if (levelId == id) return true;
  }
  return false;
}

// The returned handle shares ownership, so a level found here outlives a later clearAll for as
// long as the caller holds it.
LevelData::Handle LevelData::findLevel(const std::string& id) {
  for (const Handle& level : levelStores().levels) {
    if (level->levelId == id) return level;
  }
  return nullptr;
}

const std::vector<LevelData::Handle>& LevelData::getLevels() { return levelStores().levels; }

// A miss inserts into the shared map, so this lookup is not read-only.
LevelRect LevelData::getSkeletonBounds(const std::string& name) { return levelStores().skeletonBounds[name]; }

void LevelData::getSheetPaths(const std::vector<const LevelLayer*>& layers, SheetPreloadList& list) {
  for (const LevelLayer* layer : layers) {
    std::string sheet = layer->sheetName;
    if (sheet.empty()) continue;
    // The order matters: "trees-hd.xml" first loses ".xml", then "-hd", and gives "gfx/trees".
    // Testing "-hd" first would not match and would leave it in the path.
    if (endsWith(sheet, ".xml")) sheet.erase(sheet.size() - 4);
    if (endsWith(sheet, "-hd")) sheet.erase(sheet.size() - 3);
    addPreloadSheet(list, "gfx/" + sheet, 6);
  }
}

void LevelData::clearAll() {
  LevelStores& stores = levelStores();
  stores.levels.clear();
  stores.campaigns.clear();
  // The swap empties the store at once, but the old units stay alive in noUnits until the function
  // returns, after the tables below have been handled.
  std::vector<UnitData> noUnits;
  stores.units.swap(noUnits);
  AbilityData::clearTable();
  stores.factions.clear();
  stores.tileTypes.clear();
}

const std::vector<CampaignData>& CampaignData::getTable() { return levelStores().campaigns; }

// The pointer goes stale once the campaign table is cleared or committed again.
const CampaignData* CampaignData::find(const std::string& id) {
  for (const CampaignData& campaign : levelStores().campaigns) {
    if (campaign.id == id) return &campaign;
  }
  return nullptr;
}

// Pops one by one because vector::clear promises no order of destruction.
void CampaignData::clearTable() {
  std::vector<CampaignData>& campaigns = levelStores().campaigns;
  while (!campaigns.empty()) campaigns.pop_back();
}

// A layer is active when all its tags are active; an empty requiredTag asks for nothing. With
// requiredTags "snow" and "night" and only "snow" active, the result is false.
bool LevelLayer::isActive(const std::set<std::string>& activeTags) const {
  if (!requiredTag.empty() && activeTags.count(requiredTag) == 0) return false;
  for (const std::string& tag : requiredTags) {
    if (activeTags.count(tag) == 0) return false;
  }
  return true;
}

}  // namespace vorrak
