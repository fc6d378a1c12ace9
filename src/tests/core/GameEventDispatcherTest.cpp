/*
 * Tests the message bus: the order in which receivers are called, what changes made in the middle
 * of a dispatch do, and how posted messages are queued, held, scoped and deleted. Receivers and
 * messages write into a shared log, which a test compares with the sequence it expects. A dispatch
 * delivers before it returns, while a post waits for a later frame. Changes made during a dispatch
 * are queued until the outermost one ends. The last part checks this with random sequences: the
 * real bus runs first and records what its receivers did, then a small model replays those
 * actions.
 */
#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <tuple>

#include "CoreTestSupport.h"

namespace vorrak::test {
namespace {

/// A bus of the test's own, scheduled on the fixture's director.
class GameEventDispatcherTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    dispatcher = new GameEventDispatcher();
  }
  void TearDown() override {
    dispatcher->release();
    CoreTest::TearDown();
  }
  RecordingReceiver* receiver(const std::string& name) {
    receivers.push_back(std::make_unique<RecordingReceiver>(&log, name));
    return receivers.back().get();
  }
  void send(int type) {
    const Message message(type);
    dispatcher->dispatch(&message);
  }

  GameEventDispatcher* dispatcher = nullptr;
  std::vector<std::unique_ptr<RecordingReceiver>> receivers;
  // Messages still queued when TearDown releases the bus may write here as they are deleted, so
  // the log is a member and not a local of a test.
  Log log;
};

/// A message that notes when it is deleted.
class NotedMessage : public Message {
 public:
  NotedMessage(int type, Log* log, std::string name) : Message(type), m_log(log), m_name(std::move(name)) {}
  ~NotedMessage() override { m_log->push_back(m_name + " deleted"); }

 private:
  Log* m_log;
  std::string m_name;
};

TEST_F(GameEventDispatcherTest, DeliversInAscendingPriorityWhateverTheRegistrationOrder) {
  struct Row {
    std::vector<std::pair<std::string, int>> registrations;
    Log expected;
  };
  // The first two rows register the same priorities in different orders and expect one result; the
  // third shows that equal priorities keep their registration order.
  const std::vector<Row> rows = {
      {{{"a", 1000}, {"b", 0}, {"c", -100}}, {"c:5", "b:5", "a:5"}},
      {{{"b", 0}, {"c", -100}, {"a", 1000}}, {"c:5", "b:5", "a:5"}},
      {{{"first", 0}, {"second", 0}, {"low", -1}}, {"low:5", "first:5", "second:5"}},
      {{{"top", 10000000}, {"bottom", -100}, {"mid", 99}}, {"bottom:5", "mid:5", "top:5"}},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    std::vector<RecordingReceiver*> registered;
    for (const auto& [name, priority] : rows[i].registrations) {
      // A new receiver per registration, because the bus remembers a receiver's first priority for
      // a type and would ignore a different one in a later row.
      registered.push_back(receiver(name));
      dispatcher->addReceiver(registered.back(), 5, priority);
    }
    log.clear();
    send(5);
    EXPECT_EQ(log, rows[i].expected);
    for (RecordingReceiver* r : registered) dispatcher->removeReceiver(r);
  }
}

TEST_F(GameEventDispatcherTest, TheFirstPriorityOfAReceiverForATypeStaysForItsLifetime) {
  RecordingReceiver* a = receiver("a");
  RecordingReceiver* b = receiver("b");
  dispatcher->addReceiver(a, 7, 0);
  dispatcher->addReceiver(b, 7, 50);
  // If this took effect, a would move behind b, 100 against 50, and the second name in the log
  // would be a.
  dispatcher->addReceiver(a, 7, 100);  // already registered: nothing changes
  send(7);
  dispatcher->removeReceiverForType(a, 7);
  dispatcher->addReceiver(a, 7, 100);  // registered again: keeps priority 0
  send(7);
  EXPECT_EQ(log, (Log{"a:7", "b:7", "a:7", "b:7"}));
}

TEST_F(GameEventDispatcherTest, RemovalsDuringADispatchSkipTheReceiverAndApplyAtTheEnd) {
  RecordingReceiver* a = receiver("a");
  RecordingReceiver* b = receiver("b");
  RecordingReceiver* c = receiver("c");
  for (RecordingReceiver* r : {a, b, c}) dispatcher->addReceiver(r, 3, 0);
  // a takes itself and c off type 3. The nested type 4 still reaches c, since a removal counts for
  // one type; back in type 3, b is served and c is skipped.
  a->onEvent = [&](const Message&) {
    dispatcher->removeReceiverForType(a, 3);
    dispatcher->removeReceiverForType(c, 3);
    send(4);  // nested: the removal is already in force there too
  };
  dispatcher->addReceiver(c, 4, 0);
  dispatcher->addReceiver(b, 4, 0);
  send(3);
  EXPECT_EQ(log, (Log{"a:3", "c:4", "b:4", "b:3"}));
  log.clear();
  send(3);
  EXPECT_EQ(log, (Log{"b:3"}));
}

TEST_F(GameEventDispatcherTest, ReceiversAddedDuringADispatchJoinWhenTheOutermostEnds) {
  RecordingReceiver* a = receiver("a");
  RecordingReceiver* late = receiver("late");
  RecordingReceiver* b = receiver("b");
  dispatcher->addReceiver(a, 3, 0);
  dispatcher->addReceiver(b, 4, 5);
  bool nested = false;
  a->onEvent = [&](const Message&) {
    // The nested send(3) calls a again; without this guard it would recurse without end.
    if (nested) return;
    nested = true;
    dispatcher->addReceiver(late, 3, -1);
    dispatcher->addReceiver(late, 4, 0);
    send(4);  // nested: not yet registered
    send(3);
  };
  send(3);
  EXPECT_EQ(log, (Log{"a:3", "b:4", "a:3"}));
  a->onEvent = nullptr;
  log.clear();
  send(3);
  send(4);
  // Once applied, late stands where its priorities put it: -1 comes before a at 0, and 0 before b
  // at 5.
  EXPECT_EQ(log, (Log{"late:3", "a:3", "late:4", "b:4"}));
}

TEST_F(GameEventDispatcherTest, AddAndRemoveOfOnePairDuringADispatchKeepTheLastWord) {
  RecordingReceiver* trigger = receiver("trigger");
  RecordingReceiver* x = receiver("x");
  RecordingReceiver* y = receiver("y");
  RecordingReceiver* peer = receiver("peer");
  dispatcher->addReceiver(trigger, 9, -10);
  dispatcher->addReceiver(y, 9, 0);
  dispatcher->addReceiver(peer, 9, 0);
  trigger->onEvent = [&](const Message&) {
    dispatcher->addReceiver(x, 9, 0);  // add then remove: stays unregistered
    dispatcher->removeReceiverForType(x, 9);
    dispatcher->removeReceiverForType(y, 9);  // remove then add: registered again, behind peer
    dispatcher->addReceiver(y, 9, 0);
  };
  send(9);
  // y misses this walk although it was added again: queuing an addition does not undo the skip its
  // removal caused.
  EXPECT_EQ(log, (Log{"trigger:9", "peer:9"}));
  trigger->onEvent = nullptr;
  log.clear();
  send(9);
  EXPECT_EQ(log, (Log{"trigger:9", "peer:9", "y:9"}));
}

// Removing a pair whose addition is queued only cancels that addition: a receiver that already
// holds the type is still served this time, and unregistered when the dispatch ends.
TEST_F(GameEventDispatcherTest, ARegisteredReceiverAddedThenRemovedDuringADispatchHearsItOnceMore) {
  RecordingReceiver* trigger = receiver("trigger");
  RecordingReceiver* held = receiver("held");
  dispatcher->addReceiver(trigger, 9, 0);
  dispatcher->addReceiver(held, 9, 1);
  trigger->onEvent = [&](const Message&) {
    dispatcher->addReceiver(held, 9, 1);
    // Turns the addition queued above into a removal and sets no skip mark, so held is still
    // called in this walk and is gone in the next.
    dispatcher->removeReceiverForType(held, 9);
  };
  send(9);
  trigger->onEvent = nullptr;
  send(9);
  EXPECT_EQ(log, (Log{"trigger:9", "held:9", "trigger:9"}));
}

TEST_F(GameEventDispatcherTest, ANestedDispatchOfAnUnheardTypeAppliesNothingEarly) {
  RecordingReceiver* a = receiver("a");
  RecordingReceiver* b = receiver("b");
  dispatcher->addReceiver(a, 3, 0);
  bool nested = false;
  a->onEvent = [&](const Message&) {
    if (nested) return;
    nested = true;
    dispatcher->addReceiver(b, 3, 0);
    // Nobody hears type 200. The end of this empty dispatch must not apply the queue, or b would
    // hear the nested type 3 sent next.
    send(200);
    send(3);
  };
  send(3);
  EXPECT_EQ(log, (Log{"a:3", "a:3"}));
  log.clear();
  a->onEvent = nullptr;
  send(3);
  EXPECT_EQ(log, (Log{"a:3", "b:3"}));
}

// A receiver that registers again for a type it holds and is destroyed in the same dispatch
// must not be called by the rest of the walk (AddressSanitizer reports the freed call).
TEST_F(GameEventDispatcherTest, AReceiverReRegisteredAndDestroyedDuringADispatchIsNotCalled) {
  class SelfRemoving : public RecordingReceiver {
   public:
    SelfRemoving(Log* log, GameEventDispatcher* bus) : RecordingReceiver(log, "doomed"), m_bus(bus) {}
    // Runs inside the dispatch when the killer deletes the object. Unlike removeReceiverForType,
    // removeReceiver skips the receiver at once even when additions of it are queued.
    ~SelfRemoving() override { m_bus->removeReceiver(this); }

   private:
    GameEventDispatcher* m_bus;
  };
  RecordingReceiver* killer = receiver("killer");
  auto* doomed = new SelfRemoving(&log, dispatcher);
  dispatcher->addReceiver(killer, 8, 0);
  dispatcher->addReceiver(doomed, 8, 1);
  // On type 9 doomed stands before the killer, 0 against 1, so the nested walk would meet the
  // freed receiver first.
  dispatcher->addReceiver(doomed, 9, 0);
  killer->onEvent = [&](const Message& message) {
    if (message.getType() != 8 || !doomed) return;
    dispatcher->addReceiver(doomed, 8, 1);
    dispatcher->addReceiver(doomed, 9, 0);
    delete doomed;
    doomed = nullptr;
    send(9);  // nested walk over the other type it held
  };
  dispatcher->addReceiver(killer, 9, 1);
  send(8);
  EXPECT_EQ(log, (Log{"killer:8", "killer:9"}));
  log.clear();
  send(8);
  send(9);
  EXPECT_EQ(log, (Log{"killer:8", "killer:9"}));
}

// Two queued additions, then destruction: neither addition may register the freed receiver.
TEST_F(GameEventDispatcherTest, AReceiverAddedTwiceThenDestroyedDuringADispatchStaysOut) {
  RecordingReceiver* trigger = receiver("trigger");
  auto* doomed = new RecordingReceiver(&log, "doomed");
  dispatcher->addReceiver(trigger, 6, 0);
  trigger->onEvent = [&](const Message&) {
    if (!doomed) return;
    dispatcher->addReceiver(doomed, 6, 1);
    dispatcher->addReceiver(doomed, 6, 2);
    // Both additions have to be taken back; cancelling the first alone would leave the second to
    // register a freed pointer when the dispatch ends.
    dispatcher->removeReceiver(doomed);
    delete doomed;
    doomed = nullptr;
  };
  send(6);
  send(6);
  EXPECT_EQ(log, (Log{"trigger:6", "trigger:6"}));
}

TEST_F(GameEventDispatcherTest, PostedMessagesArriveOnePerFrameInOrder) {
  RecordingReceiver* a = receiver("a");
  dispatcher->addReceiver(a, 1, 0);
  dispatcher->addReceiver(a, 2, 0);
  a->onEvent = [&](const Message& message) {
    // Posted while first is being delivered, third joins the queue behind second and arrives in
    // the third frame; the fourth finds nothing.
    if (message.getType() == 1) dispatcher->post(new NotedMessage(2, &log, "third"));
  };
  dispatcher->post(new NotedMessage(1, &log, "first"));
  dispatcher->post(new NotedMessage(2, &log, "second"));
  EXPECT_TRUE(log.empty()) << "posting never delivers at once";
  frame();
  EXPECT_EQ(log, (Log{"a:1", "first deleted"}));
  frame();
  EXPECT_EQ(log, (Log{"a:1", "first deleted", "a:2", "second deleted"}));
  frame();
  frame();
  EXPECT_EQ(log.size(), 6u);
  EXPECT_EQ(log[5], "third deleted");
}

TEST_F(GameEventDispatcherTest, AHeldBusKeepsItsPostsUntilTheLastHoldEnds) {
  RecordingReceiver* a = receiver("a");
  dispatcher->addReceiver(a, 1, 0);
  dispatcher->addReceiver(a, 2, 0);
  dispatcher->post(new Message(1));
  // Holds are counted. Two are begun, so a single releasePosts leaves the bus held and the posted
  // type 1 goes on waiting.
  dispatcher->holdPosts();
  dispatcher->holdPosts();
  send(2);
  frame();
  EXPECT_EQ(log, (Log{"a:2"})) << "dispatch goes on while held";
  dispatcher->releasePosts();
  frame();
  EXPECT_TRUE(dispatcher->isHeld());
  EXPECT_EQ(log.size(), 1u);
  dispatcher->releasePosts();
  dispatcher->releasePosts();
  EXPECT_FALSE(dispatcher->isHeld()) << "an unmatched end is ignored";
  frame();
  EXPECT_EQ(log, (Log{"a:2", "a:1"}));
}

TEST_F(GameEventDispatcherTest, MessagesStillQueuedAreDeletedWithTheBus) {
  dispatcher->post(new NotedMessage(1, &log, "queued"));
  auto* other = new GameEventDispatcher();
  other->post(new NotedMessage(1, &log, "other"));
  // The bus is scheduled on the director, so it is taken off the scheduler first; the log then
  // shows the release deleting its queue.
  director->getScheduler()->unscheduleUpdateForTarget(other);
  other->release();
  EXPECT_EQ(log, (Log{"other deleted"}));
}

TEST_F(GameEventDispatcherTest, TheSharedBusMovesToANewDirectorWithoutTheOldOnesPosts) {
  RecordingReceiver* a = receiver("a");
  bus->addReceiver(a, 1, 0);
  bus->post(new NotedMessage(1, &log, "stale"));
  // A scene's end purges the director; the next scene runs on a new one.
  director->purgeDirector();
  gxtest::GxEngineTest::SetUp();
  // The same object has to come back, because registrations stay on it: a hears the fresh post
  // without being added again.
  ASSERT_EQ(GameEventDispatcher::getInstance(), bus);
  EXPECT_EQ(log, (Log{"stale deleted"})) << "its objects went with the old director's scenes";
  bus->post(new NotedMessage(1, &log, "fresh"));
  frame();
  EXPECT_EQ(log, (Log{"stale deleted", "a:1", "fresh deleted"}));
  bus->removeReceiver(a);
}

// A battle's posts go with it; what others posted before, between and after stays queued, in
// order, and a scope left and entered again (the scene off the stage and back) goes on.
TEST_F(GameEventDispatcherTest, DroppingAPostScopeDeletesOnlyItsQueuedPosts) {
  RecordingReceiver* a = receiver("a");
  dispatcher->addReceiver(a, 1, 0);
  dispatcher->post(new NotedMessage(1, &log, "before"));
  const int battle = dispatcher->openPostScope();
  dispatcher->post(new NotedMessage(1, &log, "battle 1"));
  dispatcher->leavePostScope(battle);
  dispatcher->post(new NotedMessage(1, &log, "between"));
  dispatcher->enterPostScope(battle);
  dispatcher->post(new NotedMessage(1, &log, "battle 2"));
  const int next = dispatcher->openPostScope();  // the next battle made while this one is held
  EXPECT_NE(next, battle);
  dispatcher->post(new NotedMessage(1, &log, "next battle"));
  dispatcher->leavePostScope(battle);  // not the current one: no change
  dispatcher->post(new NotedMessage(1, &log, "next battle 2"));

  dispatcher->dropPostScope(battle);
  EXPECT_EQ(log, (Log{"battle 1 deleted", "battle 2 deleted"}));
  // Left are before, between and the two of the next battle: leaving with the older scope's number
  // did not end the newer scope.
  EXPECT_EQ(dispatcher->getPostedCount(), 4u);
  dispatcher->dropPostScope(next);
  EXPECT_EQ(dispatcher->getPostedCount(), 2u);
  dispatcher->post(new NotedMessage(1, &log, "after"));
  dispatcher->dropPostScope(0);  // outside every scope is no scope to drop
  log.clear();
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(log, (Log{"a:1", "before deleted", "a:1", "between deleted", "a:1", "after deleted"}));
}

TEST_F(GameEventDispatcherTest, RefusesBadTypesAndNullsWithOneLogLineEach) {
  RecordingReceiver* a = receiver("a");
  dispatcher->addReceiver(a, 1, 0);
  // Types 1 and 281 are the ends of the accepted range. Both are registered so that the sends at
  // the end show the refused calls changed nothing.
  dispatcher->addReceiver(a, 281, 0);
  const std::vector<std::function<void()>> calls = {
      [&] { dispatcher->addReceiver(a, 0, 0); },
      [&] { dispatcher->addReceiver(a, 282, 0); },
      [&] { dispatcher->addReceiver(nullptr, 1, 0); },
      [&] { dispatcher->removeReceiverForType(a, -5); },
      [&] { dispatcher->removeReceiverForType(nullptr, 1); },
      [&] { dispatcher->removeReceiver(nullptr); },
      [&] { send(0); },
      [&] { send(282); },
      [&] { dispatcher->dispatch(nullptr); },
      [&] { dispatcher->post(nullptr); },
      [&] { dispatcher->post(new NotedMessage(300, &log, "refused")); },
  };
  for (size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string out = gxtest::captureStdout(calls[i]);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  }
  // post takes ownership even of a message it refuses, so the one with type 300 is deleted and not
  // left to the caller.
  EXPECT_EQ(log, (Log{"refused deleted"}));
  frame();
  send(1);
  send(281);
  EXPECT_EQ(log, (Log{"refused deleted", "a:1", "a:281"}));
}

// Random sequences of registrations, removals, destructions and nested dispatches, checked
// against a model of the rules: the list of a type is frozen while any dispatch runs, a receiver
// removed during it is skipped from then on, and the queued changes apply in order at the end.
class BusModelTest : public GameEventDispatcherTest {
 protected:
  static constexpr int kReceivers = 6;
  static constexpr int kTypes = 3;

  struct Action {
    enum Kind { Add, Remove, RemoveAll, Destroy, Dispatch } kind;
    int receiver;
    int type;
    int priority;
  };
  // One delivery. The generation counts how often a receiver's slot was refilled, so a call to a
  // destroyed probe differs from one to its successor.
  struct Call {
    int receiver;
    int generation;
    int type;
    bool operator==(const Call& other) const {
      return receiver == other.receiver && generation == other.generation && type == other.type;
    }
  };

  class Probe : public IGameEventReceiver {
   public:
    Probe(BusModelTest* test, int id) : m_test(test), m_id(id) {}
    void handleEvent(const Message& message) override {
      BusModelTest* test = m_test;  // this probe may be destroyed by what follows
      test->onCall(m_id, message.getType());
    }

   private:
    BusModelTest* m_test;
    int m_id;
  };

  Action randomAction(int depth) {
    Action action{};
    action.receiver = static_cast<int>(draw() % kReceivers);
    action.type = 1 + static_cast<int>(draw() % kTypes);
    action.priority = static_cast<int>(draw() % 3) - 1;
    const unsigned roll = draw() % 10;
    if (roll < 4) {
      action.kind = Action::Add;
    } else if (roll < 6) {
      action.kind = Action::Remove;
    } else if (roll < 7) {
      action.kind = Action::RemoveAll;
    } else if (roll < 8) {
      action.kind = Action::Destroy;
    } else {
      // At depth 3 a dispatch becomes an addition, so dispatches nest three deep at most: the top
      // level one and two inside it.
      action.kind = depth < 3 ? Action::Dispatch : Action::Add;
    }
    return action;
  }

  // The real bus. Every call draws what it does and records it for the model.
  void onCall(int id, int type) {
    // calls and recordedActions grow together: both get their entry before an action runs, so
    // equal indices mean the same call even when calls nest.
    calls.push_back({id, generations[id], type});
    std::vector<Action> actions;
    if (calls.size() < 300) {
      const int count = static_cast<int>(draw() % 3);
      for (int i = 0; i < count; ++i) actions.push_back(randomAction(depth));
    }
    recordedActions.push_back(actions);
    // Walks the local list, since nested calls append to recordedActions and may move its
    // elements.
    for (const Action& action : actions) perform(action);
  }

  void perform(const Action& action) {
    IGameEventReceiver* probe = probes[action.receiver].get();
    switch (action.kind) {
      case Action::Add:
        dispatcher->addReceiver(probe, action.type, action.priority);
        break;
      case Action::Remove:
        dispatcher->removeReceiverForType(probe, action.type);
        break;
      case Action::RemoveAll:
        dispatcher->removeReceiver(probe);
        break;
      case Action::Destroy:
        // Unregisters before the assignment below frees the old probe, which may be the one being
        // called right now.
        dispatcher->removeReceiver(probe);
        probes[action.receiver] = std::make_unique<Probe>(this, action.receiver);
        ++generations[action.receiver];
        break;
      case Action::Dispatch: {
        ++depth;
        send(action.type);
        --depth;
        break;
      }
    }
  }

  // The model.
  struct Entry {
    int receiver;
    int generation;
    int priority;
  };
  struct Model {
    std::map<int, std::vector<Entry>> lists;
    // Kept when an entry leaves its list, so a receiver that registers again gets its old
    // priority; a new generation starts without one.
    std::map<std::pair<int, int>, std::map<int, int>> firstPriority;  // (receiver, generation) → type → priority
    std::vector<std::pair<Action, int>> pending;                      // with the generation it names
    std::set<std::tuple<int, int, int>> removed;                      // (receiver, generation, type)
    // Counted apart from the fixture's generations, which have already reached their final values
    // when the model replays a step.
    int generations[kReceivers] = {};
    int depth = 0;
  };

  void modelApply(Model& m, const Action& action, int generation) {
    std::vector<Entry>& list = m.lists[action.type];
    auto held = std::find_if(list.begin(), list.end(), [&](const Entry& e) {
      return e.receiver == action.receiver && e.generation == generation;
    });
    if (action.kind == Action::Remove) {
      if (held != list.end()) list.erase(held);
      return;
    }
    if (held != list.end()) return;
    // emplace leaves an existing value alone: after a first priority of -1, an addition with 1
    // still yields -1.
    int priority = m.firstPriority[{action.receiver, generation}].emplace(action.type, action.priority).first->second;
    // The place is before the first larger priority and so behind equals: in the list -1, 0, 1 a
    // new 0 goes in front of the 1.
    auto place = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.priority > priority; });
    list.insert(place, {action.receiver, generation, priority});
  }

  void modelChange(Model& m, Action action, int generation) {
    if (m.depth == 0) {
      modelApply(m, action, generation);
      return;
    }
    if (action.kind == Action::Remove) {
      // Removing one type takes back the first addition of the pair still waiting, if any;
      // otherwise the receiver is skipped from now on.
      for (auto& [waiting, waitingGeneration] : m.pending) {
        if (waiting.kind == Action::Add && waiting.receiver == action.receiver && waitingGeneration == generation &&
            waiting.type == action.type) {
          // Turned into a removal instead of dropped, so that a receiver already in the list
          // leaves it at the end. Add, add, remove thus becomes remove, add, and the receiver ends
          // up registered.
          waiting.kind = Action::Remove;
          return;
        }
      }
      // A later addition does not clear this mark: removed and added again means skipped now,
      // registered when the dispatch ends.
      m.removed.insert({action.receiver, generation, action.type});
    }
    m.pending.push_back({action, generation});
  }

  // Removing a receiver from every type (as its destruction does) skips it from now on and
  // takes back every addition of it still waiting.
  void modelRemoveAll(Model& m, int receiver, int type, int generation) {
    if (m.depth == 0) {
      modelApply(m, {Action::Remove, receiver, type, 0}, generation);
      return;
    }
    // Set even when additions are taken back below, unlike in modelChange, because the real
    // receiver may be destroyed right after.
    m.removed.insert({receiver, generation, type});
    bool tookBack = false;
    for (auto& [waiting, waitingGeneration] : m.pending) {
      if (waiting.kind == Action::Add && waiting.receiver == receiver && waitingGeneration == generation &&
          waiting.type == type) {
        waiting.kind = Action::Remove;
        tookBack = true;
      }
    }
    // An addition taken back has already become the removal to apply, so a separate one is queued
    // when there was none.
    if (!tookBack) m.pending.push_back({{Action::Remove, receiver, type, 0}, generation});
  }

  void modelPerform(Model& m, const Action& action, size_t& next) {
    const int generation = m.generations[action.receiver];
    switch (action.kind) {
      case Action::Add:
      case Action::Remove:
        modelChange(m, action, generation);
        break;
      case Action::RemoveAll:
      case Action::Destroy:
        for (int type = 1; type <= kTypes; ++type) modelRemoveAll(m, action.receiver, type, generation);
        if (action.kind == Action::Destroy) ++m.generations[action.receiver];
        break;
      case Action::Dispatch:
        modelDispatch(m, action.type, next);
        break;
    }
  }

  // Replays one dispatch. next is the index of the first recorded call not used yet and is shared
  // with nested dispatches, so the calls are taken in the order the real bus made them.
  void modelDispatch(Model& m, int type, size_t& next) {
    ++m.depth;
    const std::vector<Entry> list = m.lists[type];  // frozen while any dispatch runs
    for (const Entry& entry : list) {
      // Looked up per entry and not once before the loop, because an earlier receiver's actions
      // can add marks.
      if (m.removed.count({entry.receiver, entry.generation, type})) continue;
      predicted.push_back({entry.receiver, entry.generation, type});
      // The differing call is already in predicted, so the comparison in the test fails on it;
      // going on would use actions that belong to another call.
      if (next >= recordedActions.size() || !(predicted.back() == calls[next])) return;  // diverged
      // next moves on before the actions run, since a dispatch among them uses the entries that
      // follow.
      const std::vector<Action> actions = recordedActions[next++];
      for (const Action& action : actions) modelPerform(m, action, next);
    }
    if (--m.depth > 0) return;
    for (const auto& [action, generation] : m.pending) modelApply(m, action, generation);
    m.pending.clear();
    m.removed.clear();
  }

  unsigned draw() { return static_cast<unsigned>(rng()); }

  std::mt19937 rng;
  std::unique_ptr<Probe> probes[kReceivers];
  int generations[kReceivers] = {};
  int depth = 0;
  std::vector<Call> calls;
  std::vector<std::vector<Action>> recordedActions;
  std::vector<Call> predicted;
};

TEST_F(BusModelTest, RandomSequencesFollowTheModel) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    rng.seed(seed);
    for (int i = 0; i < kReceivers; ++i) {
      // The bus is kept from seed to seed, so the old probes leave it before they are replaced; in
      // the first round there are none.
      if (probes[i]) dispatcher->removeReceiver(probes[i].get());
      probes[i] = std::make_unique<Probe>(this, i);
      generations[i] = 0;
    }
    Model model;
    for (int step = 0; step < 40; ++step) {
      calls.clear();
      recordedActions.clear();
      predicted.clear();
      // Top level: a change made outside any dispatch, or a dispatch.
      Action action = randomAction(0);
      // Every second step is a dispatch; the steps between them can also change registrations
      // outside any dispatch.
      if (step % 2 == 1) action.kind = Action::Dispatch;
      // The real bus goes first: its receivers draw and record the actions that the model then
      // replays.
      perform(action);
      size_t next = 0;
      modelPerform(model, action, next);
      ASSERT_EQ(predicted.size(), calls.size()) << "step " << step;
      for (size_t i = 0; i < calls.size(); ++i) {
        ASSERT_TRUE(predicted[i] == calls[i]) << "step " << step << " call " << i;
      }
    }
  }
  for (auto& probe : probes) dispatcher->removeReceiver(probe.get());
}

}  // namespace
}  // namespace vorrak::test
