#include "quests/ObjectiveFactory.h"

#include "base/GxLog.h"
#include "quests/CombatObjectives.h"
#include "quests/InterfaceObjectives.h"
#include "quests/PositionObjectives.h"
#include "quests/QuestStateObjectives.h"
#include "quests/UnitConditionObjectives.h"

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
    {ObjectiveMoveToPosition::kTag, &make<ObjectiveMoveToPosition>},
    {"complete", nullptr},
    {ObjectiveDiscoverEntity::kTag, &make<ObjectiveDiscoverEntity>},
    {ObjectiveQuestDone::kTag, &make<ObjectiveQuestDone>},
    {ObjectiveCameraMoveFinished::kTag, &make<ObjectiveCameraMoveFinished>},
    {ObjectiveWaitRounds::kTag, &make<ObjectiveWaitRounds>},
    {ObjectiveFinishConversation::kTag, &make<ObjectiveFinishConversation>},
    {ObjectiveGlobalKey::kTag, &make<ObjectiveGlobalKey>},
    {ObjectiveUnitWouldDie::kTag, &make<ObjectiveUnitWouldDie>},
    {ObjectiveUnitWantToTalk::kTag, &make<ObjectiveUnitWantToTalk>},
    {"do-event", nullptr},
    {ObjectiveHudElementInteraction::kTag, &make<ObjectiveHudElementInteraction>},
    {ObjectiveUnitOnTile::kTag, &make<ObjectiveUnitOnTile>},
    {ObjectiveNoMoreAp::kTag, &make<ObjectiveNoMoreAp>},
    {"location-clicked", nullptr},
    {ObjectiveLowMana::kTag, &make<ObjectiveLowMana>},
    {"worldmap-camera-finished", nullptr},
    {ObjectiveMoreHealth::kTag, &make<ObjectiveMoreHealth>},
    {ObjectiveIsNear::kTag, &make<ObjectiveIsNear>},
    {"max-level-reached", nullptr},
    {ObjectiveFalse::kTag, &make<ObjectiveFalse>},
    {ObjectiveItemDrop::kTag, &make<ObjectiveItemDrop>},
    {ObjectiveUnitSelected::kTag, &make<ObjectiveUnitSelected>},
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
