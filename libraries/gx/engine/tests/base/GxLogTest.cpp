#include "base/GxLog.h"

#include "GxTestSupport.h"

namespace {

TEST(GxLogTest, EngineLogPrefixesAndEndsTheLine) {
  EXPECT_EQ(gxtest::captureStdout([] { gx::engineLog("value %d of %s", 3, "x"); }), "Gx: value 3 of x\n");
}

TEST(GxLogTest, EngineLogCutsLongTextAt16383Characters) {
  const std::string text(20000, 'a');
  const std::string out = gxtest::captureStdout([&] { gx::engineLog("%s", text.c_str()); });
  EXPECT_EQ(out, "Gx: " + std::string(16383, 'a') + "\n");
}

TEST(GxLogTest, LuaLogHasNoPrefix) {
  EXPECT_EQ(gxtest::captureStdout([] { gx::GxLuaLog("hello"); }), "hello\n");
}

TEST(GxLogTest, MessageBoxGoesToTheInstalledHandler) {
  std::string shown;
  gx::gxSetMessageBoxHandler([&](const std::string& message, const std::string& title) {
    shown = "[" + title + "] " + message;
  });
  gx::GxMessageBox("text", nullptr);
  gx::gxSetMessageBoxHandler(nullptr);
  EXPECT_EQ(shown, "[] text");
}

}  // namespace
