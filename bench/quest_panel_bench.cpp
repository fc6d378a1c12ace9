// The battle's quest panel and quest markers, headless at 960 × 640 (design 480 × 320). The
// panel asks every counted quest for its progress each frame: microseconds per scheduler update
// with five counted "kill" quests running, with the panel on the scene against the same scene and
// quests without it; and the update of 20 quest markers (bone, screen size and visible-area
// checks) on a zoomed map node. "allocs" counts heap allocations per update once settled.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GxAllocationCount.h"
#include "GxBenchSupport.h"
#include "GxDirector.h"
#include "hud/QuestObjectiveFrame.h"
#include "map/BattleMapMarker.h"
#include "nodes/GxScene.h"
#include "quests/Objective.h"
#include "quests/Quest.h"
#include "quests/QuestHandler.h"
#include "quests/QuestResultTarget.h"
#include "scheduling/GxScheduler.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kCountedQuests = 5;
constexpr int kMarkers = 20;

using Progress = std::pair<int32_t, int32_t>;

/// A "kill" objective as the panel sees it: never done, counting up to ten.
class KillCount : public vorrak::Objective {
 public:
  bool initWithAttributes(const vorrak::QuestAttributes&) override { return true; }
  float getAmount() const override { return 10; }
  std::string describe() const override { return "Objective: kill"; }
  std::unique_ptr<vorrak::ObjectiveTracker> createTracker(vorrak::QuestTracker* quest) override {
    return std::make_unique<Tracker>(this, quest);
  }
  Progress progress{3, 10};

 private:
  class Tracker : public vorrak::ObjectiveTracker {
   public:
    Tracker(KillCount* objective, vorrak::QuestTracker* quest)
        : ObjectiveTracker(objective, quest), m_kill(objective) {}
    void checkCondition() override { setState(kIncomplete); }
    Progress getProgress() const override { return m_kill->progress; }

   private:
    KillCount* m_kill;
  };
};

class BattleQuests : public vorrak::QuestResultTarget {
 public:
  vorrak::QuestHandler* getQuestHandler() const override { return handler.get(); }
  std::unique_ptr<vorrak::QuestHandler> handler;
};

/// Five counted quests running on a handler, on a scene with or without the panel.
struct QuestScene {
  std::unique_ptr<gxbench::Engine> engine;
  BattleQuests target;
  std::vector<std::unique_ptr<vorrak::Quest>> quests;

  bool start(benchmark::State& state, bool withPanel) {
    engine = std::make_unique<gxbench::Engine>(state);
    if (!engine->ready()) return false;
    target.handler = std::make_unique<vorrak::QuestHandler>(&target);
    for (int i = 0; i < kCountedQuests; ++i) {
      auto quest = std::make_unique<vorrak::Quest>();
      quest->id = "kill" + std::to_string(i);
      quest->title = "T_QUEST_KILL";
      quest->counted = true;
      quest->objectives.push_back(std::make_unique<KillCount>());
      target.handler->startQuest(quest.get());
      quests.push_back(std::move(quest));
    }
    gx::GxScene* scene = gx::GxScene::create();
    if (withPanel) scene->addChild(vorrak::QuestObjectiveFrame::create(target.handler.get()));
    engine->run(scene);
    gxbench::frame();  // the scene enters: the panel listens and updates from now on
    // Past the opening slide and its four seconds.
    for (int i = 0; i < 6 * 60; ++i) gx::GxDirector::sharedDirector()->getScheduler()->update(kFrame);
    return true;
  }
  ~QuestScene() {
    engine.reset();
    if (target.handler) target.handler->stopAll();
  }
};

/// The scheduler's update, with the quest handler's as the battle scene runs it when there is one.
void timeUpdates(benchmark::State& state, vorrak::QuestHandler* quests = nullptr) {
  gx::GxScheduler* scheduler = gx::GxDirector::sharedDirector()->getScheduler();
  const long before = gxbench::allocations();
  for (auto _ : state) {
    if (quests) quests->update(kFrame);
    scheduler->update(kFrame);
  }
  gxbench::countAllocations(state, before);
}

void BM_QuestsWithPanel(benchmark::State& state) {
  QuestScene scene;
  if (!scene.start(state, true)) return;
  timeUpdates(state, scene.target.handler.get());
}
BENCHMARK(BM_QuestsWithPanel)->Unit(benchmark::kMicrosecond);

void BM_QuestsWithoutPanel(benchmark::State& state) {
  QuestScene scene;
  if (!scene.start(state, false)) return;
  timeUpdates(state, scene.target.handler.get());
}
BENCHMARK(BM_QuestsWithoutPanel)->Unit(benchmark::kMicrosecond);

void BM_QuestMarkerUpdate(benchmark::State& state) {
  gxbench::Engine engine(state);
  if (!engine.ready()) return;
  gx::GxScene* scene = gx::GxScene::create();
  gx::GxNode* map = gx::GxNode::create();
  map->setScale(0.8f);
  scene->addChild(map);
  for (int i = 0; i < kMarkers; ++i) {
    vorrak::BattleMapMarker* marker = vorrak::BattleMapMarker::create(gx::GxRect(0, 0, 480, 320));
    marker->setScale(0.6f);
    marker->setPosition({static_cast<float>(24 * i), static_cast<float>(12 * i)});
    map->addChild(marker);
  }
  engine.run(scene);
  gxbench::frame();
  timeUpdates(state);
}
BENCHMARK(BM_QuestMarkerUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return gxbench::runBenchmarks(argc, argv); }
