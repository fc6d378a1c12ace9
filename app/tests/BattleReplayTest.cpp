#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "BattleAppTest.h"
#include "battle/ActionRecorder.h"
#include "battle/Utility.h"
#include "core/GameEventDispatcher.h"
#include "core/IGameEventReceiver.h"
#include "core/MessageTypes.h"
#include "units/Unit.h"

namespace {

using vorrak::Message;

/// Calls back on every message it is registered for.
class Watcher : public vorrak::IGameEventReceiver {
 public:
  explicit Watcher(std::function<void(const Message&)> onEvent) : m_onEvent(std::move(onEvent)) {}
  void handleEvent(const Message& message) override { m_onEvent(message); }

 private:
  std::function<void(const Message&)> m_onEvent;
};

/// Every unit: id, definition, tile, life, health, action points, summoner; then the battle's
/// generator state.
std::string describeBattle() {
  std::ostringstream out;
  for (const auto& [id, unit] : vorrak::Unit::getRegistry()) {
    if (!unit) continue;
    out << id << ":" << unit->getDataIndex() << "@" << unit->getTileX() << "," << unit->getTileY() << " life "
        << unit->getLifeState() << " hp " << unit->getHealth() << " ap " << unit->getAP() << " summoner "
        << unit->getSummonerId() << "\n";
  }
  out << "random " << vorrak::Utility::getBattleRandomState();
  return out.str();
}

// The person ends each turn without acting; the computer plays hidden and the part of its turn
// the person could have seen is shown again before the person's next turn.
class BattleReplayTest : public vorrak::apptest::BattleAppTest {
 protected:
  void TearDown() override {
    if (auto* bus = vorrak::GameEventDispatcher::getInstance()) {
      bus->removeReceiver(&before);
      bus->removeReceiver(&after);
    }
    BattleAppTest::TearDown();
  }

  Watcher before{[this](const Message&) {
    announced = true;
    hiddenTurnEnd = describeBattle();
    if (auto* recorder = vorrak::ActionRecorder::existingInstance()) {
      for (const vorrak::RecordedAction& record : recorder->getRecords()) ++kinds[record.kind];
    }
  }};
  Watcher after{[this](const Message&) {
    finished = true;
    replayEnd = describeBattle();
  }};
  bool announced = false;
  bool finished = false;
  std::string hiddenTurnEnd;
  std::string replayEnd;
  std::map<int, int> kinds;
};

// A turn is enough once its replay holds a cast (kind 16) and not only walks.
constexpr int kCastKind = 16;
constexpr int kTurnBound = 12;
constexpr int kBattleReplayFrameBound = 6000;

TEST_F(BattleReplayTest, AHiddenComputerTurnReplaysToTheStateItEndedIn) {
  // The frames run without drawing; the replay's end state needs none.
  options.skipDrawing = true;
  launch("ford_of_ash");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(pumpToFirstTurn(kBattleReplayFrameBound)) << "the person's first turn never became playable";
  auto* bus = vorrak::GameEventDispatcher::getInstance();
  // Before the recorder rewinds the battle, and after the replay has put everything back.
  bus->addReceiver(&before, vorrak::kMsgReplayTurn, -1000);
  bus->addReceiver(&after, vorrak::kMsgReplayFinished, 1000);

  int replays = 0;
  for (int turn = 0; turn < kTurnBound && kinds[kCastKind] == 0; ++turn) {
    announced = finished = false;
    kinds.clear();
    const Message endTurn(vorrak::kMsgEndTurnPressed);
    bus->dispatch(&endTurn);
    int frame = 0;
    for (; frame < kBattleReplayFrameBound && humanTurnPlayable(); ++frame) frames(1);
    for (; frame < kBattleReplayFrameBound && !humanTurnPlayable() && !battle->hasEnded(); ++frame) frames(1);
    if (battle->hasEnded()) break;
    ASSERT_LT(frame, kBattleReplayFrameBound) << "the person's turn did not come back after turn " << turn;
    if (!announced) continue;
    ++replays;
    ASSERT_TRUE(finished) << "the replay did not finish before the person's turn";
    EXPECT_EQ(replayEnd, hiddenTurnEnd) << "the replay of turn " << turn << " ended elsewhere";
  }
  EXPECT_GT(replays, 0) << "no computer turn was replayed";
  EXPECT_GT(kinds[kCastKind], 0) << "no replayed turn held a cast";
}

}  // namespace
