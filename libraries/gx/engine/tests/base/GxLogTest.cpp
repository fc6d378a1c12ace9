#include "base/GxLog.h"

#include "GxTestSupport.h"
#include "script/GxScriptSupport.h"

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

/// A script engine that records the assertions it is offered and handles those it is told to.
class AssertEngine : public gx::GxScriptEngineProtocol {
 public:
  bool handles = false;
  std::vector<std::string> offered;

  void removeScriptObjectByGxObject(gx::GxObject*) override {}
  int executeString(const char*) override { return 0; }
  int executeScriptFile(const char*) override { return 0; }
  int executeGlobalFunction(const char*) override { return 0; }
  int executeNodeEvent(gx::GxNode*, int) override { return 0; }
  int executeMenuItemEvent(gx::GxMenuItem*) override { return 0; }
  int executeNotificationEvent(gx::GxNotificationCenter*, const char*) override { return 0; }
  int executeCallFuncActionEvent(gx::GxCallFunc*, gx::GxObject*) override { return 0; }
  int executeSchedule(int, float, gx::GxNode*) override { return 0; }
  int executeLayerTouchesEvent(gx::GxLayer*, int, gx::GxSet*) override { return 0; }
  int executeLayerTouchEvent(gx::GxLayer*, int, gx::GxTouch*) override { return 0; }
  int executeLayerKeypadEvent(gx::GxLayer*, int) override { return 0; }
  int executeAccelerometerEvent(gx::GxLayer*, gx::GxAcceleration*) override { return 0; }
  int executeEvent(int, const char*, gx::GxObject*, const char*) override { return 0; }
  bool handleAssert(const char* message) override {
    offered.emplace_back(message);
    return handles;
  }
};

TEST(GxAssertTest, FailedAssertionIsOfferedToScriptsThenLogged) {
  struct Case {
    bool engine;
    bool handles;
    const char* message;
    const char* logged;
  };
  const Case cases[] = {
      {false, false, "broken", "Gx: Assert failed: broken\n"},
      {false, false, "", ""},
      {true, false, "broken", "Gx: Assert failed: broken\n"},
      {true, true, "broken", ""},
      {true, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.engine ? "engine" : "no engine") + (c.handles ? ", handles" : "") + ", '" +
                 c.message + "'");
    auto* engine = new AssertEngine();
    engine->handles = c.handles;
    if (c.engine) gx::GxScriptEngineRegistry::sharedRegistry()->setScriptEngine(engine);
    const std::string out = gxtest::captureStdout([&] { GX_ASSERT(1 == 2, c.message); });
    GX_ASSERT(true, "never reported");
    gx::GxScriptEngineRegistry::sharedRegistry()->removeScriptEngine();
    EXPECT_EQ(out, c.logged);
    EXPECT_EQ(engine->offered.size(), c.engine ? 1u : 0u);
    engine->release();
  }
}

}  // namespace
