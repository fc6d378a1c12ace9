#ifndef VORRAK_MAP_LEVELLAYERSELECTION_H
#define VORRAK_MAP_LEVELLAYERSELECTION_H

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vorrak {

class LevelLayer;

/// The group a layer belongs to: the layers of one group are alternatives, one of which a
/// battle draws. The level database keeps it in the layer's requiredTag field.
const std::string& getLayerGroup(const LevelLayer& layer);

/// The layers a battle shows, in level order. A layer qualifies while its group is not among
/// the tags yet and all its required tags are. A layer without group, or one the developer menu
/// forces, is taken as it is met; for a group, the layer remembered in `groupChoices` is taken
/// when it still qualifies, else one of the group's qualifying layers (by name) is drawn from
/// the global generator and remembered. Taken layers add their name, and their group, to the
/// tags. The developer menu's forced layers and theme are emptied at the end.
std::vector<const LevelLayer*> selectLevelLayers(const std::vector<std::unique_ptr<LevelLayer>>& layers,
                                                 std::set<std::string>& tags,
                                                 std::map<std::string, std::string>& groupChoices);

}  // namespace vorrak

#endif
