/*
 * Checks easing curves as plain functions against worked values, then the action classes that
 * apply them. A wrapper sits between the frame clock and an inner action: its update sends
 * progress through a curve and passes the result to the inner action's update. The tests put a
 * recording action inside, call update directly or run whole frames, and read back what arrived.
 * Later tests cover reverse, which puts a matching easing around the reversed inner action, and
 * copy, which keeps the settings but owns a separate inner action.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "GxActionTestSupport.h"
#include "GxTestSupport.h"
#include "actions/GxActionEase.h"
#include "actions/GxEaseCurves.h"

using namespace gx;
using namespace gxtest;

namespace {

class GxActionEaseTest : public GxPoolTest {
 protected:
  // One second long, so elapsed seconds and progress are the same number in these tests.
  RecordingAction* inner() { return RecordingAction::create(1, &log, "a"); }
  // What the easing passes to its inner action for progress t.
  float eased(GxActionEase* ease, float t) {
    // The cast is not checked, so the easing must be built around a RecordingAction, as inner()
    // supplies. Neither action has to be started first, because update alone reaches the recorder.
    auto* recorder = static_cast<RecordingAction*>(ease->getInnerAction());
    ease->update(t);
    return recorder->m_updates.back();
  }

  ActionLog log;
};

TEST_F(GxActionEaseTest, CurveTable) {
  struct Row {
    const char* name;
    // Holds a bare curve function as well as a lambda that fixes the rate or period, so curves
    // with one and two parameters share a table.
    std::function<float(float)> f;
    float t;
    float expected;
  };
  // Tight enough to tell a special case from the plain formula. The expo in rows at 0.5 and 1 fit
  // 2^(10(t - 1)) - 0.001, which at 0 would give about -0.0000234 and miss the expected 0 by more
  // than this.
  const float tolerance = 1e-5f;
  // In raises t to the rate (0.5^2 = 0.25) and out to its inverse (0.25^(1/2) = 0.5). In-out gives
  // 0.5 * 0.5^3 = 0.0625 at 0.25 and the mirrored 1 - 0.0625 = 0.9375 at 0.75. The exponential
  // in-out does not touch its ends: it is 2^-11 = 0.00048828125 at 0 and 1 - 2^-11 at 1. The
  // bounce rows at 0.2, 0.5 and 0.8 fall in different arcs, each with its own offset and base
  // height.
  const Row rows[] = {
      {"in 2", [](float t) { return gxEaseIn(t, 2); }, 0.5f, 0.25f},
      {"in 0.5", [](float t) { return gxEaseIn(t, 0.5f); }, 0.5f, 0.70710677f},
      {"out 2", [](float t) { return gxEaseOut(t, 2); }, 0.25f, 0.5f},
      {"inout 3", [](float t) { return gxEaseInOut(t, 3); }, 0.25f, 0.0625f},
      {"inout 3", [](float t) { return gxEaseInOut(t, 3); }, 0.5f, 0.5f},
      {"inout 3", [](float t) { return gxEaseInOut(t, 3); }, 0.75f, 0.9375f},
      {"expo in", gxEaseExponentialIn, 0, 0},
      {"expo in", gxEaseExponentialIn, 1, 0.999f},
      {"expo in", gxEaseExponentialIn, 0.5f, 0.03125f - 0.001f},
      {"expo out", gxEaseExponentialOut, 0, 0},
      {"expo out", gxEaseExponentialOut, 1, 1},
      {"expo out", gxEaseExponentialOut, 0.5f, 1 - 0.03125f},
      {"expo inout", gxEaseExponentialInOut, 0, 0.00048828125f},
      {"expo inout", gxEaseExponentialInOut, 1, 0.99951171875f},
      {"expo inout", gxEaseExponentialInOut, 0.5f, 0.5f},
      {"sine in", gxEaseSineIn, 0, 0},
      {"sine in", gxEaseSineIn, 1, 1},
      {"sine in", gxEaseSineIn, 0.5f, 1 - std::sqrt(0.5f)},
      {"sine out", gxEaseSineOut, 0.5f, std::sqrt(0.5f)},
      {"sine inout", gxEaseSineInOut, 0.5f, 0.5f},
      {"sine inout", gxEaseSineInOut, 1, 1},
      {"elastic in", [](float t) { return gxEaseElasticIn(t, 0.3f); }, 0, 0},
      {"elastic in", [](float t) { return gxEaseElasticIn(t, 0.3f); }, 1, 1},
      {"elastic in", [](float t) { return gxEaseElasticIn(t, 0.3f); }, 0.5f, -0.015625f},
      {"elastic out", [](float t) { return gxEaseElasticOut(t, 0.3f); }, 0.5f, 1.015625f},
      {"elastic inout", [](float t) { return gxEaseElasticInOut(t, 0.45f); }, 0.5f, 0.5f},
      {"bounce", gxBounceTime, 0, 0},
      {"bounce", gxBounceTime, 1, 1},
      {"bounce", gxBounceTime, 0.2f, 7.5625f * 0.04f},
      {"bounce", gxBounceTime, 0.5f, 7.5625f * (0.5f - 1.5f / 2.75f) * (0.5f - 1.5f / 2.75f) + 0.75f},
      {"bounce", gxBounceTime, 0.8f, 7.5625f * (0.8f - 2.25f / 2.75f) * (0.8f - 2.25f / 2.75f) + 0.9375f},
      {"bounce in", gxEaseBounceIn, 0, 0},
      {"bounce in", gxEaseBounceIn, 1, 1},
      {"bounce inout", gxEaseBounceInOut, 0.5f, 0.5f},
      {"bounce inout", gxEaseBounceInOut, 0.25f, (1 - gxBounceTime(0.5f)) * 0.5f},
      {"back in", gxEaseBackIn, 0, 0},
      {"back in", gxEaseBackIn, 1, 1},
      {"back in", gxEaseBackIn, 0.5f, 0.25f * (2.70158f * 0.5f - 1.70158f)},
      {"back out", gxEaseBackOut, 0, 0},
      {"back out", gxEaseBackOut, 1, 1},
      {"back inout", gxEaseBackInOut, 0, 0},
      {"back inout", gxEaseBackInOut, 0.5f, 0.5f},
      {"back inout", gxEaseBackInOut, 1, 1},
  };
  for (const Row& row : rows) {
    // Names repeat between rows, so only the name together with t identifies a failing one.
    SCOPED_TRACE(testing::Message() << row.name << " at " << row.t);
    EXPECT_NEAR(row.expected, row.f(row.t), tolerance);
  }
}

// Covers the second half of the curve, of which CurveTable has only the midpoint. The sine is
// about -0.766 here, so the result is about 0.988, just under the final value.
TEST_F(GxActionEaseTest, ElasticInOutAtThreeQuarters) {
  // u = 0.5, s = 0.1125: 2^-5 * sin((0.5 - 0.1125) * 2pi / 0.45) * 0.5 + 1
  EXPECT_NEAR(1 + std::pow(2.0f, -5.0f) * std::sin(0.3875f * 6.2831855f / 0.45f) * 0.5f,
              gxEaseElasticInOut(0.75f, 0.45f), 1e-6f);
}

// The curve is t^2 * (2.70158t - 1.70158), whose slope is zero at t = 2 * 1.70158 / (3 * 2.70158),
// about 0.4199, where the value is about -0.1. The scan moves in steps of 0.001, finer than the
// 0.005 allowed for the position.
TEST_F(GxActionEaseTest, BackInDipsBelowZeroWithMinimumNearPointFourTwo) {
  float lowest = 1;
  float at = 0;
  for (int i = 0; i <= 1000; ++i) {
    float t = i / 1000.0f;
    if (gxEaseBackIn(t) < lowest) {
      lowest = gxEaseBackIn(t);
      at = t;
    }
  }
  EXPECT_LT(lowest, 0);
  EXPECT_NEAR(0.42f, at, 0.005f);
}

// CurveTable has no row for this function. EXPECT_FLOAT_EQ allows only a few units in the last
// place, far less than the table's 1e-5.
TEST_F(GxActionEaseTest, BounceOutEndsExactlyAtOne) { EXPECT_FLOAT_EQ(1.0f, gxEaseBounceOut(1)); }

TEST_F(GxActionEaseTest, EveryWrapperPassesItsCurveToTheInnerAction) {
  struct Row {
    const char* name;
    std::function<GxActionEase*(GxActionInterval*)> make;
    std::function<float(float)> f;
  };
  // The ease, rate, elastic and bounce rows expect t unchanged: these classes only carry the inner
  // action and settings for the others, so even a rate of 3 has no effect. The elastic out row
  // leaves out the period and is compared with 0.3, which pins the default.
  const Row rows[] = {
      {"ease", [](GxActionInterval* a) { return GxActionEase::create(a); }, [](float t) { return t; }},
      {"rate", [](GxActionInterval* a) { return GxEaseRateAction::create(a, 3); }, [](float t) { return t; }},
      {"in", [](GxActionInterval* a) { return GxEaseIn::create(a, 2); }, [](float t) { return gxEaseIn(t, 2); }},
      {"out", [](GxActionInterval* a) { return GxEaseOut::create(a, 2); }, [](float t) { return gxEaseOut(t, 2); }},
      {"inout", [](GxActionInterval* a) { return GxEaseInOut::create(a, 2); },
       [](float t) { return gxEaseInOut(t, 2); }},
      {"expo in", [](GxActionInterval* a) { return GxEaseExponentialIn::create(a); }, gxEaseExponentialIn},
      {"expo out", [](GxActionInterval* a) { return GxEaseExponentialOut::create(a); }, gxEaseExponentialOut},
      {"expo inout", [](GxActionInterval* a) { return GxEaseExponentialInOut::create(a); }, gxEaseExponentialInOut},
      {"sine in", [](GxActionInterval* a) { return GxEaseSineIn::create(a); }, gxEaseSineIn},
      {"sine out", [](GxActionInterval* a) { return GxEaseSineOut::create(a); }, gxEaseSineOut},
      {"sine inout", [](GxActionInterval* a) { return GxEaseSineInOut::create(a); }, gxEaseSineInOut},
      {"elastic", [](GxActionInterval* a) { return GxEaseElastic::create(a); }, [](float t) { return t; }},
      {"elastic in", [](GxActionInterval* a) { return GxEaseElasticIn::create(a, 0.4f); },
       [](float t) { return gxEaseElasticIn(t, 0.4f); }},
      {"elastic out", [](GxActionInterval* a) { return GxEaseElasticOut::create(a); },
       [](float t) { return gxEaseElasticOut(t, 0.3f); }},
      {"elastic inout", [](GxActionInterval* a) { return GxEaseElasticInOut::create(a, 0.3f); },
       [](float t) { return gxEaseElasticInOut(t, 0.3f); }},
      {"bounce", [](GxActionInterval* a) { return GxEaseBounce::create(a); }, [](float t) { return t; }},
      {"bounce in", [](GxActionInterval* a) { return GxEaseBounceIn::create(a); }, gxEaseBounceIn},
      {"bounce out", [](GxActionInterval* a) { return GxEaseBounceOut::create(a); }, gxEaseBounceOut},
      {"bounce inout", [](GxActionInterval* a) { return GxEaseBounceInOut::create(a); }, gxEaseBounceInOut},
      {"back in", [](GxActionInterval* a) { return GxEaseBackIn::create(a); }, gxEaseBackIn},
      {"back out", [](GxActionInterval* a) { return GxEaseBackOut::create(a); }, gxEaseBackOut},
      {"back inout", [](GxActionInterval* a) { return GxEaseBackInOut::create(a); }, gxEaseBackInOut},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GxActionEase* ease = row.make(inner());
    // Ends the test here on null, since the next lines dereference the pointer.
    ASSERT_NE(nullptr, ease);
    EXPECT_EQ(1.0f, ease->getDuration());
    // Compares with plain equality, because both sides evaluate the same curve on the same t and
    // no rounding should come between them.
    for (float t : {0.0f, 0.1f, 0.3f, 0.5f, 0.7f, 0.9f, 1.0f}) EXPECT_EQ(row.f(t), eased(ease, t)) << t;
  }
}

TEST_F(GxActionEaseTest, ReverseTable) {
  // Each reverse wraps the reversed inner action (named a') in the listed class.
  struct Row {
    const char* name;
    std::function<GxActionEase*(GxActionInterval*)> make;
    // Takes the general interval type that reverse() returns, so each row checks the concrete
    // class itself.
    std::function<bool(GxActionInterval*)> isExpected;
  };
  // typeid compares the exact dynamic class, so a reverse that falls back to a base class fails.
  // In and out keep their class and invert the rate, whereas the exponential, sine, elastic,
  // bounce and back forms swap in with out. The in-out forms return their own class.
  const Row rows[] = {
      {"ease", [](GxActionInterval* a) { return GxActionEase::create(a); },
       [](GxActionInterval* r) { return typeid(*r) == typeid(GxActionEase); }},
      {"rate", [](GxActionInterval* a) { return GxEaseRateAction::create(a, 4); },
       [](GxActionInterval* r) {
         // The type test comes first, so the cast runs only on an object that really has this
         // class. 1 / 4 = 0.25 is exact in binary, which makes == usable.
         return typeid(*r) == typeid(GxEaseRateAction) && static_cast<GxEaseRateAction*>(r)->getRate() == 0.25f;
       }},
      {"in", [](GxActionInterval* a) { return GxEaseIn::create(a, 2); },
       [](GxActionInterval* r) {
         // Still an ease-in: the inverse of t^2 is t^(1/2), so changing the rate from 2 to 0.5 is
         // enough.
         return typeid(*r) == typeid(GxEaseIn) && static_cast<GxEaseIn*>(r)->getRate() == 0.5f;
       }},
      {"out", [](GxActionInterval* a) { return GxEaseOut::create(a, 2); },
       [](GxActionInterval* r) {
         return typeid(*r) == typeid(GxEaseOut) && static_cast<GxEaseOut*>(r)->getRate() == 0.5f;
       }},
      {"inout", [](GxActionInterval* a) { return GxEaseInOut::create(a, 2); },
       [](GxActionInterval* r) {
         // The rate stays 2, because this curve is symmetric about its midpoint and looks the same
         // when played from the other end.
         return typeid(*r) == typeid(GxEaseInOut) && static_cast<GxEaseInOut*>(r)->getRate() == 2;
       }},
      {"expo in", [](GxActionInterval* a) { return GxEaseExponentialIn::create(a); },
       [](GxActionInterval* r) { return typeid(*r) == typeid(GxEaseExponentialOut); }},
      {"expo out", [](GxActionInterval* a) { return GxEaseExponentialOut::create(a); },
       [](GxActionInterval* r) { return typeid(*r) == typeid(GxEaseExponentialIn); }},
      {"expo inout", [](GxActionInterval* a) { return GxEaseExponentialInOut::create(a); },
       [](GxActionInterval* r) { return typeid(*r) == typeid(GxEaseExponentialInOut); }},
      {"sine in", [](GxActionInterval* a) { return GxEaseSineIn::create(a); },
       [](GxActionInterval* r) { return typeid(*r) == typeid(GxEaseSineOut); }},
      {"sine out", [](GxActionInterval* a) { return GxEaseSineOut::create(a); },
       [](GxActionInterval* r) { return typeid(*r) == typeid(GxEaseSineIn); }},
      {"sine inout", [](GxActionInterval* a) { return GxEaseSineInOut::create(a); },
       [](GxActionInterval* r) { return typeid(*r) == typeid(GxEaseSineInOut); }},
      {"elastic in", [](GxActionInterval* a) { return GxEaseElasticIn::create(a, 0.4f); },
       [](GxActionInterval* r) {
         // The period is handed over without arithmetic, so it must compare equal to the same 0.4f
         // literal.
         return typeid(*r) == typeid(GxEaseElasticOut) && static_cast<GxEaseElastic*>(r)->getPeriod() == 0.4f;
       }},
      {"elastic out", [](GxActionInterval* a) { return GxEaseElasticOut::create(a, 0.4f); },
       [](GxActionInterval* r) {
         return typeid(*r) == typeid(GxEaseElasticIn) && static_cast<GxEaseElastic*>(r)->getPeriod() == 0.4f;
       }},
      {"elastic inout", [](GxActionInterval* a) { return GxEaseElasticInOut::create(a, 0.4f); },
       [](GxActionInterval* r) {
         return typeid(*r) == typeid(GxEaseElasticInOut) && static_cast<GxEaseElastic*>(r)->getPeriod() == 0.4f;
       }},
      {"bounce", [](GxActionInterval* a) { return GxEaseBounce::create(a); },
       [](GxActionInterval* r) { return typeid(*r) == typeid(GxEaseBounce); }},
      {"bounce in", [](GxActionInterval* a) { return GxEaseBounceIn::create(a); },
       [](GxActionInterval* r) { return typeid(*r) == typeid(GxEaseBounceOut); }},
      {"bounce out", [](GxActionInterval* a) { return GxEaseBounceOut::create(a); },
       [](GxActionInterval* r) { return typeid(*r) == typeid(GxEaseBounceIn); }},
      {"bounce inout", [](GxActionInterval* a) { return GxEaseBounceInOut::create(a); },
       [](GxActionInterval* r) { return typeid(*r) == typeid(GxEaseBounceInOut); }},
      {"back in", [](GxActionInterval* a) { return GxEaseBackIn::create(a); },
       [](GxActionInterval* r) { return typeid(*r) == typeid(GxEaseBackOut); }},
      {"back out", [](GxActionInterval* a) { return GxEaseBackOut::create(a); },
       [](GxActionInterval* r) { return typeid(*r) == typeid(GxEaseBackIn); }},
      {"back inout", [](GxActionInterval* a) { return GxEaseBackInOut::create(a); },
       [](GxActionInterval* r) { return typeid(*r) == typeid(GxEaseBackInOut); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GxActionInterval* reversed = row.make(inner())->reverse();
    ASSERT_NE(nullptr, reversed);
    EXPECT_TRUE(row.isExpected(reversed));
    // All rows share the fixture's log, so without this front() would still show the first row's
    // entry.
    log.clear();
    runFrames(reversed, 1, 5);
    // The mark in a' proves that the inner action was reversed too, not merely wrapped in another
    // easing.
    EXPECT_EQ("a' start", log.front());
  }
}

TEST_F(GxActionEaseTest, ElasticBaseCannotBeReversed) {
  // Begins as a valid pointer, so the null expected below can only come from reverse().
  GxActionInterval* reversed = inner();
  std::string out = captureStdout([&] { reversed = GxEaseElastic::create(inner())->reverse(); });
  EXPECT_EQ(nullptr, reversed);
  EXPECT_NE(std::string::npos, out.find("Assert failed: Override me"));
}

TEST_F(GxActionEaseTest, NullInnerActionFailsQuietly) {
  std::string out = captureStdout([&] {
    EXPECT_EQ(nullptr, GxEaseIn::create(nullptr, 2));
    EXPECT_EQ(nullptr, GxEaseBounceOut::create(nullptr));
  });
  // Unlike the reverse of the elastic base, a null inner action prints no assertion; the null
  // result is the only sign of failure.
  EXPECT_EQ("", out);
}

TEST_F(GxActionEaseTest, StartsAndStopsTheInnerActionAndRunsItsTimeline) {
  GxEaseIn* ease = GxEaseIn::create(inner(), 2);
  // Frames fall at 0, 0.5 and 1 s, and rate 2 turns them into 0, 0.25 and 1. The inner action
  // follows the eased value instead of its own clock.
  EXPECT_EQ(3, runFrames(ease, 0.5f, 10));
  EXPECT_EQ((ActionLog{"a start", "a 0.000", "a 0.250", "a 1.000", "a stop"}), log);
}

TEST_F(GxActionEaseTest, ElasticInOutFixesAZeroPeriodOffTheEnds) {
  GxEaseElasticInOut* ease = GxEaseElasticInOut::create(inner(), 0);
  // The ends come first because they leave the period at 0. The update at 0.5 needs it as a
  // divisor in the sine term, so it replaces the 0 by 0.45 and stores that in the action; done
  // earlier, it would break the check for 0.
  ease->update(0);
  ease->update(1);
  EXPECT_EQ(0.0f, ease->getPeriod());
  ease->update(0.5f);
  EXPECT_FLOAT_EQ(0.45f, ease->getPeriod());
}

TEST_F(GxActionEaseTest, CopiesKeepRateAndPeriodAndOwnACopyOfTheInnerAction) {
  GxEaseElasticOut* elastic = GxEaseElasticOut::create(inner(), 0.7f);
  elastic->setTag(3);
  auto* elasticCopy = gxAutorelease(static_cast<GxEaseElasticOut*>(elastic->copy()));
  EXPECT_EQ(0.7f, elasticCopy->getPeriod());
  EXPECT_EQ(3, elasticCopy->getTag());
  // A shared inner action would let a run of the copy disturb the original's state.
  EXPECT_NE(elastic->getInnerAction(), elasticCopy->getInnerAction());

  auto* inCopy = gxAutorelease(static_cast<GxEaseIn*>(GxEaseIn::create(inner(), 2.5f)->copy()));
  EXPECT_EQ(2.5f, inCopy->getRate());
  auto* bounceCopy = gxAutorelease(static_cast<GxActionEase*>(GxEaseBounceInOut::create(inner())->copy()));
  // The pointer has the base type, so typeid looks at the object itself: the copy must be the
  // concrete class, or it would lose its curve.
  EXPECT_EQ(typeid(GxEaseBounceInOut), typeid(*bounceCopy));
}

}  // namespace
