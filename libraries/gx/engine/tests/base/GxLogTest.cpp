/*
 * Captures standard output to pin the exact text of the engine log, the unprefixed log and the
 * message box fallback. The log observer and the message box handler are set through free
 * functions and outlive the call that sets them, so the tests that install one also set it back to
 * nullptr.
 */
#include "base/GxLog.h"

#include <string>
#include <vector>

#include "GxTestSupport.h"

namespace {

TEST(GxLogTest, EngineLogPrefixesAndEndsTheLine) {
  EXPECT_EQ(gxtest::captureStdout([] { gx::engineLog("value %d of %s", 3, "x"); }), "Gx: value 3 of x\n");
}

TEST(GxLogTest, EngineLogCutsLongTextAt16383Characters) {
  // The limit counts the formatted text alone: prefix and newline come on top, and the last 3617
  // of the 20000 characters are dropped.
  const std::string text(20000, 'a');
  const std::string out = gxtest::captureStdout([&] { gx::engineLog("%s", text.c_str()); });
  EXPECT_EQ(out, "Gx: " + std::string(16383, 'a') + "\n");
}

// Global because the observer lambda captures nothing.
std::vector<std::string> g_observedLogLines;

TEST(GxLogTest, AnObserverSeesEachEngineLineUntilRemoved) {
  g_observedLogLines.clear();
  gx::gxSetLogObserver([](const char* text) { g_observedLogLines.emplace_back(text); });
  const std::string out = gxtest::captureStdout([] {
    gx::engineLog("first %d", 1);
    gx::GxLuaLog("not an engine line");
    gx::gxSetLogObserver(nullptr);
    gx::engineLog("second");
  });
  EXPECT_EQ(out, "Gx: first 1\nnot an engine line\nGx: second\n") << "the lines are written as before";
  EXPECT_EQ(g_observedLogLines, (std::vector<std::string>{"first 1"}));
}

TEST(GxLogTest, LuaLogHasNoPrefix) {
  EXPECT_EQ(gxtest::captureStdout([] { gx::GxLuaLog("hello"); }), "hello\n");
}

TEST(GxLogTest, MessageBoxGoesToTheInstalledHandlerElseToTheLog) {
  std::string shown;
  bool answer = true;
  gx::gxSetMessageBoxHandler([&](const std::string& message, const std::string& title) {
    shown = "[" + title + "] " + message;
    return answer;
  });
  EXPECT_EQ(gxtest::captureStdout([] { gx::GxMessageBox("text", nullptr); }), "");
  EXPECT_EQ(shown, "[] text");
  answer = false;  // the handler could not show it
  EXPECT_EQ(gxtest::captureStdout([] { gx::GxMessageBox("again", "Title"); }), "Gx: [Title] again (OK)\n");
  // The handler holds references to this test's locals, so it must be gone before they are.
  gx::gxSetMessageBoxHandler(nullptr);
  EXPECT_EQ(gxtest::captureStdout([] { gx::GxMessageBox(nullptr, "Title"); }), "Gx: [Title]  (OK)\n");
}

}  // namespace
