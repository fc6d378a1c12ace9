/*
 * Turns the tag of a quest element into an objective object. A table pairs each tag with a
 * function that builds an empty objective of the matching class; the lookup calls that function
 * and then lets the new object parse its own attributes. A new kind of objective needs a row in
 * the table, or its tag is logged as unknown.
 */
#include "quests/ObjectiveFactory.h"

#include "base/GxLog.h"
#include "quests/CombatObjectives.h"
#include "quests/InterfaceObjectives.h"
#include "quests/PositionObjectives.h"
#include "quests/QuestStateObjectives.h"
#include "quests/UnitConditionObjectives.h"
#include "quests/WorldMapObjectives.h"

namespace vorrak {

namespace {

using ObjectiveMaker = std::unique_ptr<Objective> (*)();

// Each instantiation returns the base pointer type, so all of them share one signature and fit the
// table. std::make_unique itself returns a pointer to the concrete class and would not.
template <typename Kind>
std::unique_ptr<Objective> make() {
  return std::make_unique<Kind>();
}

// One row of the lookup table. The maker is a plain function pointer without state, so the table
// needs no objects of the kinds themselves.
struct ObjectiveKind {
  const char* tag;
  ObjectiveMaker make;
};

/// Every objective tag, in the order tags are compared.
const ObjectiveKind kObjectiveKinds[] = {
    {ObjectiveKillEnemies::kTag, &make<ObjectiveKillEnemies>},
    {ObjectiveCastingAbility::kTag, &make<ObjectiveCastingAbility>},
    {ObjectiveHitTarget::kTag, &make<ObjectiveHitTarget>},
    {ObjectiveBuffedTarget::kTag, &make<ObjectiveBuffedTarget>},
    {ObjectiveMoveToPosition::kTag, &make<ObjectiveMoveToPosition>},
    {ObjectiveCompleteMap::kTag, &make<ObjectiveCompleteMap>},
    {ObjectiveDiscoverEntity::kTag, &make<ObjectiveDiscoverEntity>},
    {ObjectiveQuestDone::kTag, &make<ObjectiveQuestDone>},
    {ObjectiveCameraMoveFinished::kTag, &make<ObjectiveCameraMoveFinished>},
    {ObjectiveWaitRounds::kTag, &make<ObjectiveWaitRounds>},
    {ObjectiveFinishConversation::kTag, &make<ObjectiveFinishConversation>},
    {ObjectiveGlobalKey::kTag, &make<ObjectiveGlobalKey>},
    {ObjectiveUnitWouldDie::kTag, &make<ObjectiveUnitWouldDie>},
    {ObjectiveUnitWantToTalk::kTag, &make<ObjectiveUnitWantToTalk>},
    {ObjectiveDoEvents::kTag, &make<ObjectiveDoEvents>},
    {ObjectiveHudElementInteraction::kTag, &make<ObjectiveHudElementInteraction>},
    {ObjectiveUnitOnTile::kTag, &make<ObjectiveUnitOnTile>},
    {ObjectiveNoMoreAp::kTag, &make<ObjectiveNoMoreAp>},
    {ObjectiveLocationInteraction::kTag, &make<ObjectiveLocationInteraction>},
    {ObjectiveLowMana::kTag, &make<ObjectiveLowMana>},
    {ObjectiveCameraFinished::kTag, &make<ObjectiveCameraFinished>},
    {ObjectiveMoreHealth::kTag, &make<ObjectiveMoreHealth>},
    {ObjectiveIsNear::kTag, &make<ObjectiveIsNear>},
    {ObjectiveMaxLevelReached::kTag, &make<ObjectiveMaxLevelReached>},
    {ObjectiveFalse::kTag, &make<ObjectiveFalse>},
    {ObjectiveItemDrop::kTag, &make<ObjectiveItemDrop>},
    {ObjectiveUnitSelected::kTag, &make<ObjectiveUnitSelected>},
};

}  // namespace

std::unique_ptr<Objective> createObjective(const std::string& tag, const QuestAttributes& attributes) {
  for (const ObjectiveKind& kind : kObjectiveKinds) {
    // The comparison is by content, and the first equal tag decides; a second row with the same
    // tag would never be reached.
    if (tag != kind.tag) continue;
    std::unique_ptr<Objective> objective = kind.make();
    // The search ends here even on refusal, and the unique_ptr destroys the half-initialised
    // objective.
    if (!objective->initWithAttributes(attributes)) return nullptr;
    return objective;
  }
  gx::engineLog("unknown objective: %s", tag.c_str());
  return nullptr;
}

}  // namespace vorrak
