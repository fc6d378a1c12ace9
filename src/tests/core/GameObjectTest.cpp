/*
 * Tests a game object as the owner of components, the router of tasks and a receiver of bus
 * messages. Components log when they are disabled, disposed, destroyed or handed a task, and the
 * tests compare that log with the order they expect. Tasks go to registered handlers by ascending
 * id, and teardown walks the components the same way. Much of it is about lifetime: handlers
 * unregister, release the object or tear it down while a task is still running. The fixture holds
 * one reference to the object, and a test that gives it up clears the pointer.
 */
#include <algorithm>
#include <iterator>

#include "CoreTestSupport.h"
#include "core/Component.h"
#include "core/Context.h"
#include "units/BaseVisualComponent.h"
#include "units/UnitTaskData.h"

namespace vorrak::test {
namespace {

/// A component that logs what happens to it and the tasks it handles.
class LoggingComponent : public Component {
 public:
  LoggingComponent(Log* log, std::string label) : m_log(log), m_label(std::move(label)) {}
  ~LoggingComponent() override { m_log->push_back(m_label + " destroyed"); }
  static LoggingComponent* make(GameObject* owner, Log* log, const std::string& label, int id,
                                const char* name = nullptr) {
    auto* component = new LoggingComponent(log, label);
    component->init(owner, id, name);
    return component;
  }
  void disable() override {
    Component::disable();
    m_log->push_back(m_label + " disabled");
  }
  void dispose() override { m_log->push_back(m_label + " disposed"); }
  void handleTask(const TaskData& task) override {
    m_log->push_back(m_label + " task " + std::to_string(task.getType()));
    // Runs after the line is logged, so whatever the callback causes stands behind this task in
    // the log.
    if (onTask) onTask();
  }
  std::function<void()> onTask;

 private:
  Log* m_log;
  std::string m_label;
};

/// A game object that records its messages.
class ListeningObject : public GameObject {
 public:
  explicit ListeningObject(Log* log) : m_log(log) {}
  void handleEvent(const Message& message) override { m_log->push_back("heard " + std::to_string(message.getType())); }

 private:
  Log* m_log;
};

class GameObjectTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    object = new GameObject();
    object->init(nullptr);
  }
  void TearDown() override {
    // Tests that release the object themselves set the pointer to null, which this macro skips.
    GX_SAFE_RELEASE(object);
    CoreTest::TearDown();
  }
  /// Adds it and drops the test's own reference.
  LoggingComponent* add(const std::string& label, int id, const char* name = nullptr) {
    LoggingComponent* component = LoggingComponent::make(object, &log, label, id, name);
    object->addComponent(component);
    // From here the returned pointer is good as long as the object or a task registration holds
    // the component.
    component->release();
    return component;
  }

  GameObject* object = nullptr;
  Log log;
  ITaskHandler* plain = nullptr;
};

TEST_F(GameObjectTest, InitMakesAContextBelowTheParentAndCentresTheAnchor) {
  Context* parent = Context::create(nullptr);
  auto* child = new GameObject();
  ASSERT_TRUE(child->init(parent));
  EXPECT_EQ(child->getContext()->getParent(), parent);
  EXPECT_EQ(child->getAnchorPoint().x, 0.5f);
  EXPECT_EQ(child->getAnchorPoint().y, 0.5f);
  child->release();
  LoggingComponent orphan(&log, "orphan");
  // A null owner is refused without storing the other arguments, so the id 4 and the name leave no
  // trace.
  EXPECT_FALSE(orphan.init(nullptr, 4, "name"));
  EXPECT_EQ(orphan.getId(), 0);
  EXPECT_EQ(orphan.getName(), "");
}

TEST_F(GameObjectTest, TeardownRunsComponentsInIdOrderEqualIdsAsAdded) {
  add("three", 3);
  add("one", 1);
  add("zero-a", 0);
  add("two", 2);
  add("zero-b", 0);
  object->teardown();
  // Ids 0, 0, 1, 2, 3, with zero-a before zero-b as added. The object holds the last reference, so
  // a component is destroyed before the next one is disabled.
  EXPECT_EQ(log, (Log{"zero-a disabled", "zero-a disposed", "zero-a destroyed", "zero-b disabled", "zero-b disposed",
                      "zero-b destroyed", "one disabled", "one disposed", "one destroyed", "two disabled",
                      "two disposed", "two destroyed", "three disabled", "three disposed", "three destroyed"}));
  EXPECT_EQ(object->getContext(), nullptr);
}

TEST_F(GameObjectTest, TheFirstComponentOfANameKeepsIt) {
  LoggingComponent* first = add("first", 0, "sounds");
  add("second", 0, "sounds");
  add("unnamed", 0);
  EXPECT_EQ(object->getComponent("sounds"), first);
  EXPECT_EQ(object->getComponent(""), nullptr);
  EXPECT_EQ(object->getComponent("missing"), nullptr);
  object->removeComponent(first);
  EXPECT_EQ(log, (Log{"first destroyed"})) << "removal neither disables nor disposes";
  EXPECT_EQ(object->getComponent("sounds"), nullptr) << "the name goes with the component";
  object->removeComponent(static_cast<Component*>(nullptr));
  object->teardown();
  // One line from the removal and three each from second and unnamed: 1 + 2 * 3 = 7.
  EXPECT_EQ(log.size(), 7u) << "both remaining components torn down";
}

TEST_F(GameObjectTest, TasksReachTheirHandlersOnceInIdOrder) {
  // Registered before early but with the higher id, 5 against -1, so it is called second.
  LoggingComponent* late = add("late", 5);
  LoggingComponent* early = add("early", -1);
  object->registerTaskHandler(18, late);
  object->registerTaskHandler(18, early);
  object->registerTaskHandler(18, late);
  object->registerTaskHandler(18, nullptr);
  object->registerTaskHandler(3, late);
  object->executeTask(TaskData(18));
  object->executeTask(TaskData(99));
  EXPECT_EQ(log, (Log{"early task 18", "late task 18"}));
  log.clear();
  // Covers types 18 and 3 alike, so the task of type 3 finds nobody.
  object->unregisterTaskHandler(late);
  object->executeTask(TaskData(18));
  object->executeTask(TaskData(3));
  EXPECT_EQ(log, (Log{"early task 18"}));
}

TEST_F(GameObjectTest, HandlersChangingTheRegistrationsDuringATaskDoNotDisturbIt) {
  LoggingComponent* a = add("a", 1);
  LoggingComponent* b = add("b", 2);
  object->registerTaskHandler(7, a);
  object->registerTaskHandler(7, b);
  a->onTask = [&] {
    // The running task works from the handlers it started with, so b is called once more although
    // it is unregistered here; the next task finds a alone.
    object->unregisterTaskHandlerForType(a, 7);
    object->unregisterTaskHandlerForType(b, 7);
    object->registerTaskHandler(7, a);
  };
  object->executeTask(TaskData(7));
  EXPECT_EQ(log, (Log{"a task 7", "b task 7"}));
  log.clear();
  a->onTask = nullptr;
  object->executeTask(TaskData(7));
  EXPECT_EQ(log, (Log{"a task 7"}));
}

// An earlier handler drops the last reference of a later one: the later one still runs, alive
// (AddressSanitizer reports the freed call otherwise), and goes when the task is done.
TEST_F(GameObjectTest, AHandlerDestroyedByAnEarlierOneLivesToTheEndOfTheTask) {
  auto* first = LoggingComponent::make(object, &log, "first", 0);
  auto* second = LoggingComponent::make(object, &log, "second", 1);
  object->registerTaskHandler(4, first);
  object->registerTaskHandler(4, second);
  first->onTask = [&] {
    object->unregisterTaskHandler(second);
    // Gives up the test's reference; the one held for the running task keeps second valid until it
    // has been called.
    second->release();
  };
  object->executeTask(TaskData(4));
  EXPECT_EQ(log, (Log{"first task 4", "second task 4", "second destroyed"}));
  // first was never added to the object as a component, so its registration and the test's
  // reference are given up here.
  object->unregisterTaskHandler(first);
  first->release();
}

TEST_F(GameObjectTest, AHandlerReleasingItsObjectDuringATaskFinishesTheTask) {
  LoggingComponent* a = add("a", 0);
  LoggingComponent* b = add("b", 1);
  object->registerTaskHandler(2, a);
  object->registerTaskHandler(2, b);
  a->onTask = [&] {
    // The fixture's reference is the last one outside the task. The log shows the teardown
    // starting after b was called, so the object lives until the task is done.
    object->release();
    object = nullptr;
  };
  GameObject* held = object;
  held->executeTask(TaskData(2));
  // The task registrations hold the components a little longer than the component list.
  EXPECT_EQ(log, (Log{"a task 2", "b task 2", "a disabled", "a disposed", "b disabled", "b disposed", "a destroyed",
                      "b destroyed"}));
}

/// A handler that is no GxObject, so nothing can keep it alive for a task.
class PlainHandler : public ITaskHandler {
 public:
  PlainHandler(Log* log, std::string label) : m_log(log), m_label(std::move(label)) {}
  void handleTask(const TaskData& task) override { m_log->push_back(m_label + " task " + std::to_string(task.getType())); }
  // Between first at 0 and last at 2, so the task has a component to call on either side of it.
  int getId() override { return 1; }

 private:
  Log* m_log;
  std::string m_label;
};

// What the first handler of a task does to the object while the task runs, and who hears the
// task. Everything runs under AddressSanitizer: a handler called after it was freed fails.
TEST_F(GameObjectTest, ChangesDuringATaskLeaveNoHandlerCalledAfterItWentAway) {
  int nestedTasks = 0;
  struct Case {
    const char* what;
    std::function<void(LoggingComponent* last)> during;
    Log heard;
  } cases[] = {
      {"a plain handler unregistered and destroyed is skipped",
       [this](LoggingComponent*) {
         // Nothing can keep a plain handler alive, so unregistering has to make the running task
         // skip it; a component would still be called.
         object->unregisterTaskHandler(plain);
         delete plain;
         plain = nullptr;
       },
       {"first task 5", "last task 5"}},
      {"a component added and registered hears the next task only",
       [this](LoggingComponent*) { object->registerTaskHandler(5, add("added", 9)); },
       {"first task 5", "plain task 5", "last task 5"}},
      {"a component removed keeps its registration",
       [this](LoggingComponent* last) { object->removeComponent(last); },
       {"first task 5", "plain task 5", "last task 5"}},
      {"a teardown ends the task: the disposed components hear nothing more",
       [this](LoggingComponent*) {
         log.push_back("teardown");
         // last was in the running task's list but is not called: teardown ends the task, where
         // unregistering a component would not.
         object->teardown();
       },
       {"first task 5", "teardown", "first disabled", "first disposed", "last disabled", "last disposed"}},
      {"a nested task of the same kind reaches each handler once more",
       [this, &nestedTasks](LoggingComponent*) {
         // The nested task runs to its end before the outer one goes on, so plain and last hear
         // both. The counter lets the first call alone send another.
         if (nestedTasks++ == 0) object->executeTask(TaskData(5));
       },
       {"first task 5", "first task 5", "plain task 5", "last task 5", "plain task 5", "last task 5"}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    object->release();
    object = new GameObject();
    object->init(nullptr);
    log.clear();
    LoggingComponent* first = add("first", 0);
    LoggingComponent* last = add("last", 2);
    plain = new PlainHandler(&log, "plain");
    object->registerTaskHandler(5, first);
    object->registerTaskHandler(5, plain);
    object->registerTaskHandler(5, last);
    // last is copied because it is local to this round; c belongs to the table and may be taken by
    // reference.
    first->onTask = [&c, last] { c.during(last); };
    object->executeTask(TaskData(5));
    Log heard;
    std::copy_if(log.begin(), log.end(), std::back_inserter(heard),
                 [](const std::string& line) { return line.find("destroyed") == std::string::npos; });
    EXPECT_EQ(heard, c.heard);
    // Done before plain is freed, since the object may still have it registered. Where the case
    // has deleted plain already, the pointer is null and the delete does nothing.
    object->teardown();
    delete plain;
    plain = nullptr;
  }
}

// A component whose disposal asks its own object for something: the object is going, and in
// its destructor no reference is left to take for the task.
TEST_F(GameObjectTest, ATaskSentWhileTheObjectIsTornDownReachesNobody) {
  LoggingComponent* asking = add("asking", 0);
  LoggingComponent* other = add("other", 1);
  object->registerTaskHandler(6, asking);
  object->registerTaskHandler(6, other);
  struct Disposing : LoggingComponent {
    using LoggingComponent::LoggingComponent;
    void dispose() override {
      LoggingComponent::dispose();
      // Sent from inside the teardown; with id 2 this component comes after asking and other, and
      // neither may hear the task.
      owner->executeTask(TaskData(6));
    }
    GameObject* owner = nullptr;
  };
  auto* disposing = new Disposing(&log, "disposing");
  disposing->init(object, 2, nullptr);
  disposing->owner = object;
  object->addComponent(disposing);
  disposing->release();
  object->release();  // the last reference: the destructor tears the object down
  object = nullptr;
  // Counts the log lines that contain the word task, so no label in this test may contain it.
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& line) { return line.find("task") != std::string::npos; }),
            0)
      << ::testing::PrintToString(log);
  // Exactly one, so sending the task did not start the destruction a second time.
  EXPECT_EQ(std::count(log.begin(), log.end(), std::string("disposing destroyed")), 1);
}

TEST_F(GameObjectTest, AfterTeardownTheObjectHearsNoMessages) {
  auto* listener = new ListeningObject(&log);
  listener->init(nullptr);
  for (int type : {1, 99, 281}) bus->addReceiver(listener, type, 0);
  const Message first(99);
  bus->dispatch(&first);
  // The test still holds its reference, so the listener is alive and would log a message if the
  // bus reached it.
  listener->teardown();
  for (int type : {1, 99, 281}) {
    const Message message(type);
    bus->dispatch(&message);
  }
  EXPECT_EQ(log, (Log{"heard 99"}));
  listener->release();
}

TEST_F(GameObjectTest, TheVisualComponentPlacesItsNodeAndAnswersHits) {
  class Visual : public BaseVisualComponent {
   public:
    Visual() : m_node(gx::GxNode::create()) { m_node->retain(); }
    ~Visual() override { m_node->release(); }
    gx::GxNode* getNode() override { return m_node; }
    bool containsPoint(const gx::GxPoint& point) override { return point.x < 10; }

   private:
    gx::GxNode* m_node;
  };
  EXPECT_FALSE(object->containsPoint(gx::GxPoint(1, 1)));
  auto* visual = new Visual();
  visual->getNode()->setContentSize(gx::GxSize(40, 20));
  visual->getNode()->setPosition(5, 5);
  object->setVisualComponent(visual);
  EXPECT_EQ(object->getVisualComponent(), visual);
  // The node has moved by half its size from where it stood: 5 + 40 / 2 = 25 and 5 + 20 / 2 = 15.
  // The object takes over the size.
  EXPECT_EQ(visual->getNode()->getPositionX(), 25);
  EXPECT_EQ(visual->getNode()->getPositionY(), 15);
  EXPECT_EQ(object->getContentSize().width, 40);
  EXPECT_EQ(object->getContentSize().height, 20);
  // The answer is the visual component's own: x 1 is below 10 and x 11 is not, though 11 lies
  // within the width of 40.
  EXPECT_TRUE(object->containsPoint(gx::GxPoint(1, 1)));
  EXPECT_FALSE(object->containsPoint(gx::GxPoint(11, 1)));
  visual->release();
}

}  // namespace
}  // namespace vorrak::test
