#include "quests/ObjectiveFactory.h"

#include "base/GxLog.h"
#include "quests/CombatObjectives.h"
#include "quests/QuestStateObjectives.h"

namespace vorrak {

namespace {

using ObjectiveMaker = std::unique_ptr<Objective> (*)();

template <typename Kind>
std::unique_ptr<Objective> make() {
  return std::make_unique<Kind>();
}

struct ObjectiveKind {
  const char* tag;
  ObjectiveMaker make;  ///< null: the kind is not built yet and its tag is refused as unknown
};

/// Every objective tag, in the order tags are compared.
const ObjectiveKind kObjectiveKinds[] = {
    {ObjectiveKillEnemies::kTag, &make<ObjectiveKillEnemies>},
    {ObjectiveCastingAbility::kTag, &make<ObjectiveCastingAbility>},
    {ObjectiveHitTarget::kTag, &make<ObjectiveHitTarget>},
    {ObjectiveBuffedTarget::kTag, &make<ObjectiveBuffedTarget>},
    {"move-to", nullptr},
    {"complete", nullptr},
    {"see", nullptr},
    {ObjectiveQuestDone::kTag, &make<ObjectiveQuestDone>},
    {"camera-finish", nullptr},
    {"wait", nullptr},
    {ObjectiveFinishConversation::kTag, &make<ObjectiveFinishConversation>},
    {"check-globalkey", nullptr},
    {"unit-would-die", nullptr},
    {"unit-want-to-talk", nullptr},
    {"do-event", nullptr},
    {"hud-interaction", nullptr},
    {"tile-free", nullptr},
    {"no-ap", nullptr},
    {"location-clicked", nullptr},
    {"low-mana", nullptr},
    {"worldmap-camera-finished", nullptr},
    {"more-hp", nullptr},
    {"is-near", nullptr},
    {"max-level-reached", nullptr},
    {ObjectiveFalse::kTag, &make<ObjectiveFalse>},
    {"item-drop", nullptr},
    {"unit-selected", nullptr},
};

}  // namespace

std::unique_ptr<Objective> createObjective(const std::string& tag, const QuestAttributes& attributes) {
  for (const ObjectiveKind& kind : kObjectiveKinds) {
    if (tag != kind.tag) continue;
    if (!kind.make) break;
    std::unique_ptr<Objective> objective = kind.make();
    if (!objective->initWithAttributes(attributes)) return nullptr;
    return objective;
  }
  gx::engineLog("unknown objective: %s", tag.c_str());
  return nullptr;
}

}  // namespace vorrak
