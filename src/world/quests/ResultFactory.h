#ifndef VORRAK_QUESTS_RESULTFACTORY_H
#define VORRAK_QUESTS_RESULTFACTORY_H

#include <memory>
#include <string>

#include "quests/QuestAttributes.h"
#include "quests/Result.h"

namespace vorrak {

/// The result of a quest-file element, of the kind its tag names (case matters). Null, with
/// "unknown result: %s" logged, for a tag no kind has; null, without a line of its own, when the
/// kind refuses the attributes.
std::unique_ptr<Result> createResult(const std::string& tag, const QuestAttributes& attributes);

}  // namespace vorrak

#endif
