/*
 * Holds the process-wide stores and moves a parsed database file into them. loadLevelDatabase
 * parses into a local content first and commits only if no failure came back. commitLevelDatabase
 * then replaces the stores of the sections present, leaving the others alone, and rebuilds name
 * tables before the campaigns, since building levels looks names up in them.
 */
#include "data/LevelDatabase.h"

#include "data/RandomEncounterManager.h"

namespace vorrak {

// The array must keep the order of LevelSection, as the enum value is the index. Count and values
// outside the range give an empty string.
const char* levelSectionTag(LevelSection section) {
  static const char* const tags[] = {"SPRT", "ANIM", "SPIN", "TEME", "TILE", "AURA", "BUFF",
                                     "SKIL", "FACT", "UNIF", "UNIT", "SPWN", "CAMP"};
  const int index = static_cast<int>(section);
  return index >= 0 && index < static_cast<int>(LevelSection::Count) ? tags[index] : "";
}

// Tells whether a section was present, not whether it has records: a section with zero records
// still counts.
bool LevelDatabaseContent::has(LevelSection section) const {
  switch (section) {
    case LevelSection::Sprites: return sprites.has_value();
    case LevelSection::Animations: return animations.has_value();
    case LevelSection::Skeletons: return skeletons.has_value();
    case LevelSection::Themes: return themes.has_value();
    case LevelSection::Tiles: return tiles.has_value();
    case LevelSection::Auras: return auras.has_value();
    case LevelSection::Buffs: return buffs.has_value();
    case LevelSection::Abilities: return abilities.has_value();
    case LevelSection::Factions: return factions.has_value();
    case LevelSection::Families: return families.has_value();
    case LevelSection::Units: return units.has_value();
    case LevelSection::SpawnLists: return spawnLists.has_value();
    case LevelSection::Campaigns: return campaigns.has_value();
    case LevelSection::Count: break;
  }
  return false;
}

LevelStores& levelStores() {
  // Built on the first call, so code running during static initialisation can use it too. The
  // language guards the construction only; later access has no lock.
  static LevelStores stores;
  return stores;
}

namespace {

// Replaces campaigns and levels together. Levels of all campaigns go into one flat list in file
// order, while a campaign keeps just their ids.
void commitCampaigns(std::vector<CampaignRecord>& records, LevelStores& stores, const NameTableSet& nameTables) {
  stores.levels.clear();
  stores.campaigns.clear();
  stores.campaigns.reserve(records.size());
  for (const CampaignRecord& record : records) {
    CampaignData campaign;
    campaign.id = record.id;
    campaign.text2 = record.text2;
    campaign.firstOpen = record.firstOpen;
    campaign.allOpen = record.allOpen;
    campaign.text3 = record.text3;
    campaign.text4 = record.text4;
    campaign.text5 = record.text5;
    campaign.value = record.value;
    for (size_t i = 0; i < record.levels.size(); ++i) {
      const LevelRecord& level = record.levels[i];
      // With firstOpen alone, a campaign of three levels opens level 0 and leaves 1 and 2 locked;
      // allOpen opens all three.
      const bool unlocked = record.allOpen || (i == 0 && record.firstOpen);
      stores.levels.push_back(LevelData::create(level, nameTables, record.id, unlocked));
      campaign.levelIds.push_back(level.levelId);
      for (int32_t encounter : level.encounters) {
        // The manager gets the stored number plus one, so a stored 0 is registered as 1.
        RandomEncounterManager::getInstance().addEncounter(encounter + 1, level.levelId);
      }
    }
    stores.campaigns.push_back(std::move(campaign));
  }
}

}  // namespace

void commitLevelDatabase(LevelDatabaseContent& content, LevelStores& stores, NameTableSet& nameTables, float scale) {
  if (content.sprites) {
    for (const SpriteSheetRecord& sheet : *content.sprites) {
      // Entries with another tag are skipped and set no name table.
      if (sheet.tag != "SSHT") continue;
      NameTableSet::Table table;
      // Turns the pairs around, from name and index to index and name, because level cells and
      // objects store indices. If two frames share an index, the later one visited stays.
      for (const auto& frame : sheet.frames) table[frame.second] = frame.first;
      nameTables.setTable(sheet.sheetName, std::move(table));
    }
  }
  if (content.animations) {
    stores.animations.clear();
    NameTableSet::Table names;
    int32_t index = 0;
    for (FrameAnimationData& animation : *content.animations) {
      // A rate of 25 gives a delay of 0.04; zero or a negative rate gives 0 instead of a division
      // by zero.
      animation.frameDelay = animation.frameRate > 0 ? 1.0f / static_cast<float>(animation.frameRate) : 0.0f;
      // Animations are numbered by their position in the file, so their order matters to the
      // levels that refer to them. A repeated name uses up a number each time, but the store keeps
      // the last one.
      names[index++] = animation.name;
      const std::string name = animation.name;
      stores.animations[name] = std::move(animation);
    }
    nameTables.setTable("Animations", std::move(names));
  }
  if (content.skeletons) {
    stores.skeletonBounds.clear();
    NameTableSet::Table names;
    // A scale of zero or less counts as 1. With scale 2, a stored width of 100 becomes 50.
    const float s = scale > 0.0f ? scale : 1.0f;
    for (const SkeletonBoundsRecord& bounds : *content.skeletons) {
      stores.skeletonBounds[bounds.name] = {bounds.x / s, bounds.y / s, bounds.width / s, bounds.height / s};
      // Unlike animations, skeletons carry their own index, so their order in the file does not
      // matter here.
      names[bounds.index] = bounds.name;
    }
    nameTables.setTable("SpineSkins", std::move(names));
  }
  // Moving a vector hands over its buffer, so the records keep their addresses and pointers set
  // while parsing stay valid. Copying would leave them aimed at the old records.
  if (content.themes) stores.themes = std::move(*content.themes);
  if (content.tiles) stores.tileTypes = std::move(*content.tiles);
  if (content.auras) stores.auras = std::move(*content.auras);
  if (content.buffs) stores.buffs = std::move(*content.buffs);
  if (content.abilities) stores.abilities = std::move(*content.abilities);
  if (content.factions) {
    stores.factions.clear();
    for (FactionData& faction : *content.factions) {
      const std::string id = faction.id;
      // emplace keeps the first faction of a repeated id, whereas the animations above keep the
      // last.
      stores.factions.emplace(id, std::move(faction));
    }
  }
  if (content.families) stores.families = std::move(*content.families);
  if (content.units) stores.units = std::move(*content.units);
  if (content.spawnLists) stores.spawnLists = std::move(*content.spawnLists);
  if (content.campaigns) commitCampaigns(*content.campaigns, stores, nameTables);
  // A moved-from optional still has a value, so the reset is what makes has() return false
  // afterwards.
  content = LevelDatabaseContent();
}

std::string loadLevelDatabase(const uint8_t* data, size_t size, LevelStores& stores, NameTableSet& nameTables,
                              float scale) {
  LevelDatabaseContent content;
  std::string failure = parseLevelDatabase(data, size, stores, content);
  if (failure.empty()) commitLevelDatabase(content, stores, nameTables, scale);
  return failure;
}

}  // namespace vorrak
