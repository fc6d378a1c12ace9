#include "quests/ResultFactory.h"

#include "base/GxLog.h"
#include "quests/ResultArenaEncounterFinished.h"

namespace vorrak {

namespace {

using ResultMaker = std::unique_ptr<Result> (*)();

/// A kind is entered as {Kind::kTag, &make<Kind>}.
template <typename Kind>
std::unique_ptr<Result> make() {
  return std::make_unique<Kind>();
}

struct ResultKind {
  const char* tag;
  ResultMaker make;  ///< null: the kind is not built yet and its tag is refused as unknown
};

/// Every result tag, in the order tags are compared.
const ResultKind kResultKinds[] = {
    {"xp", nullptr},
    {"start-quest", nullptr},
    {"override-location", nullptr},
    {"set-campaign-difficulty", nullptr},
    {"spawn-pool", nullptr},
    {"spawn-list", nullptr},
    {"map-finish", nullptr},
    {"map-fail", nullptr},
    {"mark", nullptr},
    {"unmark", nullptr},
    {"message", nullptr},
    {"start-conversation", nullptr},
    {"move-camera", nullptr},
    {"show-location", nullptr},
    {"lock-location", nullptr},
    {"inflict-state-on-heroes", nullptr},
    {"cure-state-of-heroes", nullptr},
    {"set-aistate", nullptr},
    {"set-faction", nullptr},
    {"set-unit-value", nullptr},
    {"set-globalkey", nullptr},
    {"levelend-reward", nullptr},
    {"levelend-unlock-character", nullptr},
    {"switch-theme", nullptr},
    {"make-invincible", nullptr},
    {"despawn", nullptr},
    {"set-speech-bubble", nullptr},
    {"lock", nullptr},
    {"mark-hud-element", nullptr},
    {"mark-ability", nullptr},
    {"unmark-ability", nullptr},
    {"tooltip-show", nullptr},
    {"tooltip-hide", nullptr},
    {"grant-achievement", nullptr},
    {"select-unit", nullptr},
    {"generate-event", nullptr},
    {"enable-worldevent-spawning", nullptr},
    {"unlock-character", nullptr},
    {"play-sound", nullptr},
    {"enqueue-sound", nullptr},
    {"show-popup", nullptr},
    {ResultArenaEncounterFinished::kTag, &make<ResultArenaEncounterFinished>},
};

}  // namespace

std::unique_ptr<Result> createResult(const std::string& tag, const QuestAttributes& attributes) {
  for (const ResultKind& kind : kResultKinds) {
    if (tag != kind.tag) continue;
    if (!kind.make) break;
    std::unique_ptr<Result> result = kind.make();
    if (!result->initWithAttributes(attributes)) return nullptr;
    return result;
  }
  gx::engineLog("unknown result: %s", tag.c_str());
  return nullptr;
}

}  // namespace vorrak
