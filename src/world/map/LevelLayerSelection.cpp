#include "map/LevelLayerSelection.h"

#include <algorithm>
#include <iterator>

#include "battle/CheatMenuManager.h"
#include "data/LevelLayer.h"
#include "map/MapRandom.h"

namespace vorrak {

namespace {

bool qualifies(const LevelLayer& layer, const std::set<std::string>& tags) {
  const std::string& group = getLayerGroup(layer);
  if (!group.empty() && tags.count(group) != 0) return false;
  return std::all_of(layer.requiredTags.begin(), layer.requiredTags.end(),
                     [&tags](const std::string& tag) { return tags.count(tag) != 0; });
}

bool isForced(const LevelLayer& layer) {
  const std::vector<std::string>& forced = CheatMenuManager::getForcedLayers();
  return std::find(forced.begin(), forced.end(), layer.name) != forced.end();
}

/// The group's qualifying layers from `first` on, by name; a later layer of a name replaces an
/// earlier one.
std::map<std::string, const LevelLayer*> collectCandidates(const std::vector<std::unique_ptr<LevelLayer>>& layers,
                                                           size_t first, const std::string& group,
                                                           const std::set<std::string>& tags) {
  std::map<std::string, const LevelLayer*> candidates;
  for (size_t i = first; i < layers.size(); ++i) {
    const LevelLayer& layer = *layers[i];
    if (getLayerGroup(layer) == group && qualifies(layer, tags)) candidates[layer.name] = &layer;
  }
  return candidates;
}

}  // namespace

const std::string& getLayerGroup(const LevelLayer& layer) { return layer.requiredTag; }

std::vector<const LevelLayer*> selectLevelLayers(const std::vector<std::unique_ptr<LevelLayer>>& layers,
                                                 std::set<std::string>& tags,
                                                 std::map<std::string, std::string>& groupChoices) {
  std::vector<const LevelLayer*> chosen;
  for (size_t i = 0; i < layers.size(); ++i) {
    const LevelLayer& layer = *layers[i];
    if (!qualifies(layer, tags)) continue;
    const std::string& group = getLayerGroup(layer);
    const LevelLayer* taken = nullptr;
    if (isForced(layer) || group.empty()) {
      taken = &layer;
    } else {
      const std::map<std::string, const LevelLayer*> candidates = collectCandidates(layers, i, group, tags);
      // A forced layer later in the group wins over the draw, or the group's first place would
      // take another layer and leave the forced one out.
      const auto forcedCandidate = std::find_if(candidates.begin(), candidates.end(),
                                                [](const auto& candidate) { return isForced(*candidate.second); });
      const auto remembered = groupChoices.find(group);
      const auto found = remembered == groupChoices.end() ? candidates.end() : candidates.find(remembered->second);
      if (forcedCandidate != candidates.end()) {
        taken = forcedCandidate->second;
      } else if (found != candidates.end()) {
        taken = found->second;
      } else {
        // A remembered layer that no longer qualifies is forgotten: the group is drawn again
        // rather than left empty.
        auto drawn = candidates.begin();
        std::advance(drawn, drawIndex(static_cast<int>(candidates.size())));
        taken = drawn->second;
      }
    }
    const std::string& takenGroup = getLayerGroup(*taken);
    if (!takenGroup.empty()) {
      tags.insert(takenGroup);
      groupChoices[takenGroup] = taken->name;
    }
    tags.insert(taken->name);
    chosen.push_back(taken);
  }
  CheatMenuManager::clearForcedChoices();
  return chosen;
}

}  // namespace vorrak
