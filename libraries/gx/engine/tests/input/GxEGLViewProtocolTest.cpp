/*
 * Checks the platform-independent part of the view: how a design resolution is fitted into a
 * frame, and how raw touch ids and pixel positions become GxTouch objects for a delegate. FakeView
 * stubs out the window calls, so no display is needed. The touch tests feed handleTouchesBegin,
 * Move, End and Cancel, and RecordingDelegate notes each callback as a Call for later comparison.
 * Frame size is set before design resolution, because the scale and viewport are computed from
 * both.
 */
#include <string>
#include <vector>

#include "GxTestSupport.h"
#include "base/GxSet.h"
#include "input/GxEGLViewProtocol.h"
#include "input/GxTouch.h"
#include "input/GxTouchDelegate.h"

namespace {

class FakeView : public gx::GxEGLViewProtocol {
 public:
  void end() override {}
  bool isOpenGLReady() override { return false; }
  void swapBuffers() override {}
  void setIMEKeyboardState(bool, int) override {}
};

// One delegate callback. The three vectors run in parallel: entry i of each belongs to the same
// touch.
struct Call {
  std::string phase;
  std::vector<int> ids;
  std::vector<gx::GxPoint> points;
  std::vector<gx::GxPoint> previous;
};

class RecordingDelegate : public gx::EGLTouchDelegate {
 public:
  void touchesBegan(gx::GxSet* s, gx::GxEvent*) override { record("began", s); }
  void touchesMoved(gx::GxSet* s, gx::GxEvent*) override { record("moved", s); }
  void touchesEnded(gx::GxSet* s, gx::GxEvent*) override { record("ended", s); }
  void touchesCancelled(gx::GxSet* s, gx::GxEvent*) override { record("cancelled", s); }
  std::vector<Call> calls;
  gx::GxTouch* keep = nullptr;

 private:
  // Copies the values out at once, so later events on the same touch objects cannot change what
  // was recorded. The cast relies on the set holding nothing but touches.
  void record(const char* phase, gx::GxSet* set) {
    Call call{phase, {}, {}, {}};
    for (gx::GxObject* o : *set) {
      auto* t = static_cast<gx::GxTouch*>(o);
      call.ids.push_back(t->getID());
      call.points.push_back(t->getLocationInView());
      call.previous.push_back(t->getPreviousLocationInView());
    }
    calls.push_back(call);
  }
};

// Expected result for a design of 480 x 320. Scales are frame pixels per design unit, the viewport
// is in pixels, and the visible size and origin are in design units.
struct PolicyCase {
  const char* name;
  float frameW, frameH;
  gx::ResolutionPolicy policy;
  float scaleX, scaleY;
  gx::GxRect viewport;
  gx::GxSize design;
  gx::GxSize visible;
  gx::GxPoint origin;
};

TEST(GxEGLViewProtocolTest, DesignResolutionPolicies) {
  // For 1136 x 640 the axis scales are 2.367 and 2. Show-all takes the smaller: 480 * 2 = 960
  // wide, leaving (1136 - 960) / 2 = 88 on each side. No-border at 2048 x 1536 takes the larger of
  // 4.267 and 4.8: 2304 wide, starting at (2048 - 2304) / 2 = -128, so 128 / 4.8 = 26.67 units are
  // cut off on the left. Fixed height and fixed width recompute the other side and round up: 2048
  // / 4.8 = 426.67 gives 427, and 640 / 2.367 = 270.4 gives 271.
  const PolicyCase cases[] = {
      {"fixed height 1136x640",
       1136,
       640,
       gx::kResolutionFixedHeight,
       2,
       2,
       {0, 0, 1136, 640},
       {568, 320},
       {568, 320},
       {0, 0}},
      {"fixed height 2048x1536",
       2048,
       1536,
       gx::kResolutionFixedHeight,
       4.8f,
       4.8f,
       {0, 0, 2048, 1536},
       {427, 320},
       {427, 320},
       {0, 0}},
      {"show all 1136x640", 1136, 640, gx::kResolutionShowAll, 2, 2, {88, 0, 960, 640}, {480, 320}, {480, 320}, {0, 0}},
      {"no border 2048x1536",
       2048,
       1536,
       gx::kResolutionNoBorder,
       4.8f,
       4.8f,
       {-128, 0, 2304, 1536},
       {480, 320},
       {426.6667f, 320},
       {26.6667f, 0}},
      {"exact fit 1136x640",
       1136,
       640,
       gx::kResolutionExactFit,
       1136.0f / 480,
       2,
       {0, 0, 1136, 640},
       {480, 320},
       {480, 320},
       {0, 0}},
      {"fixed width 1136x640",
       1136,
       640,
       gx::kResolutionFixedWidth,
       1136.0f / 480,
       1136.0f / 480,
       {0, 0, 1136, 640},
       {480, 271},
       {480, 271},
       {0, 0}},
  };
  for (const PolicyCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeView view;
    view.setFrameSize(c.frameW, c.frameH);
    view.setDesignResolutionSize(480, 320, c.policy);
    EXPECT_NEAR(view.getScaleX(), c.scaleX, 1e-4);
    EXPECT_NEAR(view.getScaleY(), c.scaleY, 1e-4);
    EXPECT_NEAR(view.getViewPortRect().origin.x, c.viewport.origin.x, 1e-3);
    EXPECT_NEAR(view.getViewPortRect().origin.y, c.viewport.origin.y, 1e-3);
    EXPECT_NEAR(view.getViewPortRect().size.width, c.viewport.size.width, 1e-3);
    EXPECT_NEAR(view.getViewPortRect().size.height, c.viewport.size.height, 1e-3);
    // Compared exactly, since the design size is a whole number after rounding; the other values
    // carry float error and get a tolerance.
    EXPECT_EQ(view.getDesignResolutionSize().width, c.design.width);
    EXPECT_EQ(view.getDesignResolutionSize().height, c.design.height);
    EXPECT_NEAR(view.getVisibleSize().width, c.visible.width, 1e-3);
    EXPECT_NEAR(view.getVisibleSize().height, c.visible.height, 1e-3);
    EXPECT_NEAR(view.getVisibleOrigin().x, c.origin.x, 1e-3);
    EXPECT_NEAR(view.getVisibleOrigin().y, c.origin.y, 1e-3);
    EXPECT_EQ(view.getResolutionPolicy(), c.policy);
  }
}

TEST(GxEGLViewProtocolTest, UnknownPolicyAssertsAndZeroSizeIsIgnored) {
  FakeView view;
  view.setFrameSize(1136, 640);
  // A zero side makes the whole call a no-op: the design size remains that of the frame and the
  // policy stays unset.
  view.setDesignResolutionSize(0, 320, gx::kResolutionShowAll);
  EXPECT_EQ(view.getDesignResolutionSize().width, 1136);
  EXPECT_EQ(view.getResolutionPolicy(), gx::kResolutionUnKnown);
  // The unknown policy is reported on stdout, yet the call carries on and leaves each axis with
  // its own scale, 1136 / 480 and 640 / 320.
  std::string out = gxtest::captureStdout([&] { view.setDesignResolutionSize(480, 320, gx::kResolutionUnKnown); });
  EXPECT_NE(out.find("should set resolutionPolicy"), std::string::npos);
  EXPECT_NEAR(view.getScaleX(), 1136.0f / 480, 1e-5);
  EXPECT_EQ(view.getScaleY(), 2.0f);
}

TEST(GxEGLViewProtocolTest, ViewNameKeepsAtMostFortyNineBytes) {
  FakeView view;
  view.setViewName(std::string(80, 'v').c_str());
  EXPECT_EQ(std::string(view.getViewName()), std::string(49, 'v'));
  // An empty name is ignored, so the 49 characters from before are still there.
  view.setViewName("");
  EXPECT_EQ(std::string(view.getViewName()).size(), 49u);
}

// Uses show-all at scale 2 with an 88-pixel left margin, which every expected coordinate below
// depends on. The tests also expect the first touch to get id 0, which needs all slots free, so
// they end or cancel whatever they begin.
class GxTouchIntakeTest : public gxtest::GxPoolTest {
 protected:
  void SetUp() override {
    view.setFrameSize(1136, 640);
    view.setDesignResolutionSize(480, 320, gx::kResolutionShowAll);
    view.setTouchDelegate(&delegate);
  }
  // The handlers take parallel arrays; the addresses of the parameters serve as arrays of length
  // one.
  void begin(intptr_t id, float x, float y) { view.handleTouchesBegin(1, &id, &x, &y); }
  void move(intptr_t id, float x, float y) { view.handleTouchesMove(1, &id, &x, &y); }
  void endTouch(intptr_t id) {
    float x = 0, y = 0;
    view.handleTouchesEnd(1, &id, &x, &y);
  }
  FakeView view;
  RecordingDelegate delegate;
};

TEST_F(GxTouchIntakeTest, PixelsBecomeDesignUnitsAndANewTouchStartsFromZero) {
  begin(0x1000, 100, 50);
  ASSERT_EQ(delegate.calls.size(), 1u);
  EXPECT_EQ(delegate.calls[0].ids, (std::vector<int>{0}));
  // The margin comes off before scaling: (100 - 88) / 2 = 6 across and 50 / 2 = 25 down. The move
  // to 108 gives (108 - 88) / 2 = 10, with 6 as its previous position.
  EXPECT_FLOAT_EQ(delegate.calls[0].points[0].x, 6);
  EXPECT_FLOAT_EQ(delegate.calls[0].points[0].y, 25);
  EXPECT_FLOAT_EQ(delegate.calls[0].previous[0].x, 0);
  EXPECT_FLOAT_EQ(delegate.calls[0].previous[0].y, 0);
  move(0x1000, 108, 60);
  EXPECT_FLOAT_EQ(delegate.calls[1].previous[0].x, 6);
  EXPECT_FLOAT_EQ(delegate.calls[1].points[0].x, 10);
  endTouch(0x1000);
  EXPECT_EQ(delegate.calls[2].phase, "ended");
}

TEST_F(GxTouchIntakeTest, SlotsAreReusedLowestFirstAndDoubleBeganIsTrackedOnce) {
  begin(1, 0, 0);
  begin(2, 0, 0);
  // Id 1 is already tracked, so the second begin yields an empty set, which is logged and not
  // passed to the delegate.
  std::string out = gxtest::captureStdout([&] { begin(1, 5, 5); });
  EXPECT_NE(out.find("touchesBegan: count = 0"), std::string::npos);
  EXPECT_EQ(delegate.calls.size(), 2u);
  EXPECT_EQ(delegate.calls[1].ids, (std::vector<int>{1}));
  // Frees slot 0 while slot 1 is still in use. The next touch must take 0 again rather than move
  // on to 2.
  endTouch(1);
  begin(3, 0, 0);
  EXPECT_EQ(delegate.calls.back().ids, (std::vector<int>{0}));
  endTouch(2);
  endTouch(3);
  begin(4, 0, 0);
  EXPECT_EQ(delegate.calls.back().ids, (std::vector<int>{0}));
  endTouch(4);
}

TEST_F(GxTouchIntakeTest, MoreThanFifteenTouchesAreLoggedAndNeverTracked) {
  intptr_t ids[16];
  float xs[16] = {}, ys[16] = {};
  for (int i = 0; i < 16; ++i) ids[i] = 100 + i;
  std::string out = gxtest::captureStdout([&] {
    // Ten touches and then six: the second call has room for five, so the sixteenth, id 115, gets
    // no slot.
    view.handleTouchesBegin(10, ids, xs, ys);
    view.handleTouchesBegin(6, ids + 10, xs, ys);
  });
  EXPECT_NE(out.find("The touches is more than MAX_TOUCHES, nUnusedIndex = -1"), std::string::npos);
  EXPECT_EQ(delegate.calls[1].ids.size(), 5u);
  // Moving the untracked touch finds no slot for its id, so it is logged and the resulting set is
  // empty.
  out = gxtest::captureStdout([&] { move(115, 1, 1); });
  EXPECT_NE(out.find("if the index doesn't exist, it is an error"), std::string::npos);
  EXPECT_NE(out.find("touchesMoved: count = 0"), std::string::npos);
  view.handleTouchesCancel(16, ids, xs, ys);
  EXPECT_EQ(delegate.calls.back().phase, "cancelled");
  // Sixteen ids are cancelled but only the fifteen tracked ones are delivered.
  EXPECT_EQ(delegate.calls.back().ids.size(), 15u);
}

// Unlike a repeated begin, an end with no known touch is still forwarded, so delegates have to
// cope with an empty set.
TEST_F(GxTouchIntakeTest, EndOfUnknownTouchStillReachesTheDelegate) {
  std::string out = gxtest::captureStdout([&] { endTouch(999); });
  EXPECT_NE(out.find("touchesEnded or touchesCancel: count = 0"), std::string::npos);
  ASSERT_EQ(delegate.calls.size(), 1u);
  EXPECT_EQ(delegate.calls[0].phase, "ended");
  EXPECT_TRUE(delegate.calls[0].ids.empty());
}

// Takes its own reference on the ended touch instead of recording the call. Without the retain,
// the pointer could not be used after the callback.
class RetainingDelegate : public RecordingDelegate {
 public:
  void touchesEnded(gx::GxSet* s, gx::GxEvent*) override {
    kept = static_cast<gx::GxTouch*>(s->anyObject());
    kept->retain();
  }
  gx::GxTouch* kept = nullptr;
};

TEST_F(GxTouchIntakeTest, EndedTouchLivesOnOnlyWhenTheDelegateKeepsIt) {
  RetainingDelegate retaining;
  view.setTouchDelegate(&retaining);
  begin(7, 10, 10);
  endTouch(7);
  ASSERT_NE(retaining.kept, nullptr);
  // A count of 1 shows that the view has given up its references and the delegate's is the last,
  // so the release below frees the touch.
  EXPECT_EQ(retaining.kept->retainCount(), 1u);
  retaining.kept->release();
}

}  // namespace
