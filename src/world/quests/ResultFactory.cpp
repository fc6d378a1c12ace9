/*
 * Turns a quest-file element into a ready action by looking its tag up in one static table that
 * pairs each tag with a maker function. The maker default-constructs the class, and the new object
 * then reads the attributes itself, so nothing here depends on a kind's parameters. The caller
 * becomes sole owner of a result that accepted its attributes, or gets null. A new kind needs its
 * header included here and its own table entry; without the entry its tag counts as unknown.
 */
#include "quests/ResultFactory.h"

#include "base/GxLog.h"
#include "quests/PresentationResults.h"
#include "quests/ProgressResults.h"
#include "quests/ResultArenaEncounterFinished.h"
#include "quests/UnitResults.h"
#include "quests/WorldMapResults.h"

namespace vorrak {

namespace {

using ResultMaker = std::unique_ptr<Result> (*)();

/// A kind is entered as {Kind::kTag, &make<Kind>}.
template <typename Kind>
std::unique_ptr<Result> make() {
  // The pointer converts to one of the base type, so each instance of this template fits the
  // single ResultMaker signature. Deleting through it relies on Result's virtual destructor.
  return std::make_unique<Kind>();
}

struct ResultKind {
  const char* tag;
  ResultMaker make;
};

/// Every result tag, in the order tags are compared.
const ResultKind kResultKinds[] = {
    {ResultGainXp::kTag, &make<ResultGainXp>},
    {ResultStartQuest::kTag, &make<ResultStartQuest>},
    {ResultOverrideLocation::kTag, &make<ResultOverrideLocation>},
    {ResultSetCampaignDifficulty::kTag, &make<ResultSetCampaignDifficulty>},
    {ResultSpawnPool::kTag, &make<ResultSpawnPool>},
    {ResultSpawnList::kTag, &make<ResultSpawnList>},
    {ResultMapFinished::kTag, &make<ResultMapFinished>},
    {ResultMapFailed::kTag, &make<ResultMapFailed>},
    {ResultMarker::kTag, &make<ResultMarker>},
    {ResultMarkerHide::kTag, &make<ResultMarkerHide>},
    {ResultMessage::kTag, &make<ResultMessage>},
    {ResultConversation::kTag, &make<ResultConversation>},
    {ResultCameraMove::kTag, &make<ResultCameraMove>},
    {ResultShowLocation::kTag, &make<ResultShowLocation>},
    {ResultLockLocation::kTag, &make<ResultLockLocation>},
    {ResultInflictStateOnHeroes::kTag, &make<ResultInflictStateOnHeroes>},
    {ResultCureStateOfHeroes::kTag, &make<ResultCureStateOfHeroes>},
    {ResultSetAiState::kTag, &make<ResultSetAiState>},
    {ResultSetFaction::kTag, &make<ResultSetFaction>},
    {ResultSetUnitValue::kTag, &make<ResultSetUnitValue>},
    {ResultSetGlobalKey::kTag, &make<ResultSetGlobalKey>},
    {ResultLevelEndReward::kTag, &make<ResultLevelEndReward>},
    {ResultLevelEndUnlockCharacter::kTag, &make<ResultLevelEndUnlockCharacter>},
    {ResultSwitchTheme::kTag, &make<ResultSwitchTheme>},
    {ResultSwitchInvincibleState::kTag, &make<ResultSwitchInvincibleState>},
    {ResultTacticalRetreat::kTag, &make<ResultTacticalRetreat>},
    {ResultWantToTalk::kTag, &make<ResultWantToTalk>},
    {ResultSetLockFlag::kTag, &make<ResultSetLockFlag>},
    {ResultMarkHudElement::kTag, &make<ResultMarkHudElement>},
    {ResultMarkAbility::kTag, &make<ResultMarkAbility>},
    {ResultMarkAbilityRevert::kTag, &make<ResultMarkAbilityRevert>},
    {ResultShowTooltip::kTag, &make<ResultShowTooltip>},
    {ResultHideTooltip::kTag, &make<ResultHideTooltip>},
    {ResultGrantAchievement::kTag, &make<ResultGrantAchievement>},
    {ResultSelectUnit::kTag, &make<ResultSelectUnit>},
    {ResultGenerateWorldEvent::kTag, &make<ResultGenerateWorldEvent>},
    {ResultStartGeneratingWorldevents::kTag, &make<ResultStartGeneratingWorldevents>},
    {ResultUnlockCharacter::kTag, &make<ResultUnlockCharacter>},
    {ResultPlaySound::kTag, &make<ResultPlaySound>},
    {ResultEnqueueSound::kTag, &make<ResultEnqueueSound>},
    {ResultPopup::kTag, &make<ResultPopup>},
    {ResultArenaEncounterFinished::kTag, &make<ResultArenaEncounterFinished>},
};

}  // namespace

std::unique_ptr<Result> createResult(const std::string& tag, const QuestAttributes& attributes) {
  for (const ResultKind& kind : kResultKinds) {
    // The scan is linear and the comparison exact, so the first entry would win if two kinds
    // shared a tag. "arena-encounter-finished" is matched at the last entry, after the others have
    // failed.
    if (tag != kind.tag) continue;
    std::unique_ptr<Result> result = kind.make();
    // A refusal ends the search too: the unique_ptr frees the rejected object, and no later entry
    // is tried.
    if (!result->initWithAttributes(attributes)) return nullptr;
    return result;
  }
  gx::engineLog("unknown result: %s", tag.c_str());
  return nullptr;
}

}  // namespace vorrak
