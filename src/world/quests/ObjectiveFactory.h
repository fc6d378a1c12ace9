#ifndef VORRAK_QUESTS_OBJECTIVEFACTORY_H
#define VORRAK_QUESTS_OBJECTIVEFACTORY_H

#include <memory>
#include <string>

#include "quests/Objective.h"
#include "quests/QuestAttributes.h"

namespace vorrak {

/// The objective of a quest-file element, of the kind its tag names (case matters). Null, with
/// "unknown objective: %s" logged, for a tag no kind has; null, without a line, when the kind
/// refuses the attributes.
std::unique_ptr<Objective> createObjective(const std::string& tag, const QuestAttributes& attributes);

}  // namespace vorrak

#endif
