/*
 * Checks the payload classes that carry task data to unit components. It covers three things:
 * which units a payload retains and gives back, how taskAs filters by type number and class, and
 * how floats and coordinates fit into the two integer values of a task.
 */
#include <functional>
#include <memory>

#include "UnitTestSupport.h"
#include "units/TaskTypes.h"

namespace vorrak::test {
namespace {

using TaskDataTest = CoreTest;

// Both units start with the one reference of the test, so a count above 1 is what the payload
// under test has added.
TEST_F(TaskDataTest, APayloadReleasesExactlyWhatItRetained) {
  TestUnit* a = new TestUnit();
  TestUnit* b = new TestUnit();
  struct Row {
    const char* name;
    // A factory rather than a finished payload, so that one payload exists at a time and the
    // counts belong to it alone.
    std::function<std::unique_ptr<TaskData>()> make;
    unsigned int aHeld;
    unsigned int bHeld;
  };
  // A unit in both roles is retained twice, which brings its count to 3. The resource and ability
  // payloads take a unit without retaining it, so whoever sends them has to keep the unit alive
  // meanwhile.
  const Row rows[] = {
      {"object", [&] { return std::make_unique<ObjectTaskData>(33, a); }, 1, 0},
      {"null object", [&] { return std::make_unique<ObjectTaskData>(33, nullptr); }, 0, 0},
      {"unit", [&] { return std::make_unique<UnitTaskData>(119, b, 1, 2); }, 0, 1},
      {"null unit", [&] { return std::make_unique<UnitTaskData>(119, nullptr); }, 0, 0},
      {"interaction", [&] { return std::make_unique<UnitInteractionTaskData>(62, a, b); }, 1, 1},
      {"interaction with itself", [&] { return std::make_unique<UnitInteractionTaskData>(62, a, a); }, 2, 0},
      {"interaction without target", [&] { return std::make_unique<UnitInteractionTaskData>(62, a, nullptr); }, 1, 0},
      {"interaction without units", [&] { return std::make_unique<UnitInteractionTaskData>(62, nullptr, nullptr); }, 0,
       0},
      {"targeted", [&] { return std::make_unique<TargetedUnitInteractionTaskData>(73, nullptr, b, 3, 4); }, 0, 1},
      {"combat", [&] { return std::make_unique<CombatTaskData>(50, a, b, true); }, 1, 1},
      {"damage", [&] { return std::make_unique<UnitDamageTaskData>(124, a, b, DamageRecord()); }, 1, 1},
      {"resource", [&] { return std::make_unique<ResourceTaskData>(128, a, 2, 5); }, 0, 0},
      {"ability", [&] { return std::make_unique<AbilityTaskData>(108, a, nullptr); }, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    {
      const std::unique_ptr<TaskData> task = row.make();
      EXPECT_EQ(a->retainCount(), 1 + row.aHeld);
      EXPECT_EQ(b->retainCount(), 1 + row.bHeld);
    }
    // The payload ended with the block above, so both counts must be back at the test's own
    // reference.
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_EQ(b->retainCount(), 1u);
  }
  a->release();
  b->release();
}

// The type and the class both have to match: misfiled has the right class under another type,
// plain the right type without the storage payload.
TEST_F(TaskDataTest, AHandlerGetsThePayloadOnlyForItsTypeAndClass) {
  const UnitStorageTaskData save(OBJECT_TASK_SAVE, nullptr);
  const UnitStorageTaskData misfiled(OBJECT_TASK_LOAD, nullptr);
  const TaskData plain(OBJECT_TASK_SAVE);
  EXPECT_EQ(taskAs(save, OBJECT_TASK_SAVE), &save);
  EXPECT_EQ(taskAs(misfiled, OBJECT_TASK_SAVE), nullptr);
  EXPECT_EQ(taskAs(plain, OBJECT_TASK_SAVE), nullptr);

  const CustomValueTaskData<bool> tap(OBJECT_TASK_TAP, true);
  const TaskData* asTask = taskAs(tap, OBJECT_TASK_TAP);
  ASSERT_NE(asTask, nullptr);
  // The bool is reached by a further cast from the general task pointer.
  EXPECT_NE(dynamic_cast<const CustomValueTaskData<bool>*>(asTask), nullptr);
  // A case label needs a constant expression, so this compiles only while the typed constant
  // converts to an integer at compile time.
  switch (tap.getType()) {
    case OBJECT_TASK_TAP:
      break;
    default:
      ADD_FAILURE() << "the constant converts to its number";
  }
}

TEST_F(TaskDataTest, FloatsTravelInTheValuesByTheirBits) {
  // The bits of -1.0f are the sign, the exponent 127 and an empty fraction, 0xBF800000. A
  // conversion by value would give 0xFFFFFFFF instead.
  EXPECT_EQ(static_cast<uint32_t>(TaskData::floatToValue(-1.0f)), 0xBF800000u);
  // Exact comparison is right here because no rounding takes place. Converting 0.35 by value would
  // leave 0.
  EXPECT_EQ(TaskData::valueToFloat(TaskData::floatToValue(0.35f)), 0.35f);

  const DragTaskData drag(OBJECT_TASK_DRAG, 1.5f, -2.25f, gx::GxPoint(10, 20));
  EXPECT_EQ(drag.getFirstFloat(), 1.5f);
  EXPECT_EQ(drag.getDelta().y, -2.25f);
  EXPECT_EQ(drag.getPosition().x, 10.0f);
  const ZoomTaskData zoom(OBJECT_TASK_ZOOM, 2.0f, 30.0f, 40.0f);
  EXPECT_EQ(zoom.getScale(), 2.0f);
  EXPECT_EQ(zoom.getCentre().x, 30.0f);
  EXPECT_EQ(zoom.getCentre().y, 40.0f);

  // The values of a payload can still be replaced after construction, and the common getters then
  // read the new ones.
  UnitTaskData flags(OBJECT_TASK_STATE_FLAGS_CHANGED, nullptr);
  flags.setA(2);
  flags.setB(6);
  EXPECT_EQ(flags.getFirstValue(), 2);
  EXPECT_EQ(flags.getSecondValue(), 6);
  // The target tile fills the two common values, while the requested tile is kept beside them.
  const MapSelectionTaskData target(OBJECT_TASK_MOVE_TARGET, 3, 4, 5, 6);
  EXPECT_EQ(target.getSecondValue(), 4);
  EXPECT_EQ(target.getRequestedRow(), 6);
}

}  // namespace
}  // namespace vorrak::test
