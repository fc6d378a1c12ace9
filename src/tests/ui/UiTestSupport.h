#ifndef VORRAK_TESTS_UI_UITESTSUPPORT_H
#define VORRAK_TESTS_UI_UITESTSUPPORT_H

#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GxHeadlessTest.h"
#include "core/UiClock.h"
#include "tests/core/CoreTestSupport.h"
#include "tests/data/ProfileTestSupport.h"

namespace gx {
class GxNode;
class GxScene;
class GxSpriteFrame;
}  // namespace gx

namespace vorrak::test {

/// Puts a frame without texture into the shared frame cache: its rectangle's size and its
/// untrimmed size in points (the untrimmed size defaults to the rectangle's).
gx::GxSpriteFrame* registerFrame(const std::string& name, const gx::GxSize& rectSize,
                                 const gx::GxSize& untrimmedSize = gx::GxSize());
/// Frames base.0 … base.(count − 1), or base.00 … with two digits.
void registerFrameSequence(const std::string& base, int count, const gx::GxSize& size, bool twoDigits = false);

/// The UI as the game runs it, headless: a running scene, frames stepped with an explicit time
/// step that moves the engine's clock and the UI clock together, touches through the view in
/// design points (origin bottom left), the back key through the keypad dispatcher, and a
/// recording receiver on the game bus. Touches left down, the UI clock, the input block and bus
/// registrations are undone at tear-down.
class UiTest : public gxtest::GxHeadlessTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// One frame after `seconds` have passed.
  void step(double seconds = 1.0 / 60);
  /// Frames of `frameSeconds` until `seconds` have passed.
  void stepFor(double seconds, double frameSeconds = 1.0 / 60);
  /// Moves only the UI clock (a button's repeat limit, the back-key throttle).
  void advanceUiClock(double seconds);
  /// Frames stepped from now on run the logic without drawing, for tests that never look at
  /// pixels: a software-rendered frame costs far more than the logic. Captures still draw.
  void skipDrawingSteps() { m_logicOnly = true; }

  void touchDown(float x, float y, int id = 0);
  void touchMove(float x, float y, int id = 0);
  void touchUp(float x, float y, int id = 0);
  void touchCancel(float x, float y, int id = 0);
  /// Down and up at one point, within one frame.
  void tap(float x, float y, int id = 0);
  /// The back key to every registered keypad delegate, in registration order.
  void pressBack();

  /// Records "ui:<type>" in `log` for every message of these types on the game bus.
  void listen(std::initializer_list<int> types);
  /// The window point (design units, origin bottom left) of a point in a node's space.
  static gx::GxPoint onScreen(gx::GxNode* node, const gx::GxPoint& local);
  /// The window point of a node's centre.
  static gx::GxPoint centreOf(gx::GxNode* node);
  /// Pixels of a captured frame in a rectangle of design points (two pixels a point) whose colour
  /// (RGBA bytes) passes the test.
  template <typename Test>
  static int countPixels(const gxtest::CapturedImage& image, const gx::GxRect& area, Test test) {
    int found = 0;
    for (int y = static_cast<int>(area.getMinY() * 2); y < static_cast<int>(area.getMaxY() * 2); ++y) {
      for (int x = static_cast<int>(area.getMinX() * 2); x < static_cast<int>(area.getMaxX() * 2); ++x) {
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
        found += test(image.at(x, image.height - 1 - y));
      }
    }
    return found;
  }

  gx::GxScene* scene = nullptr;
  Log log;

 private:
  using TouchPhase = void (gx::GxEGLViewProtocol::*)(int, intptr_t[], float[], float[]);
  void touch(TouchPhase phase, float x, float y, int id);

  UiTimePoint m_uiTime;
  bool m_logicOnly = false;
  std::unique_ptr<RecordingReceiver> m_receiver;
  /// Touches still down, by id, with their last point: the view is shared by every test.
  std::map<int, gx::GxPoint> m_down;
};

/// A UiTest whose profile and saves live in a fresh folder. The folder is set up after the GL
/// driver has started, which keeps its shader cache where the first context found it.
class UiProfileTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    sandbox.emplace();
  }
  void TearDown() override {
    sandbox.reset();
    UiTest::TearDown();
  }

  std::optional<ProfileSandbox> sandbox;
};

}  // namespace vorrak::test

#endif
