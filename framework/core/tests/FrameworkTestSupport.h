#ifndef ZQUTIL_TESTS_FRAMEWORKTESTSUPPORT_H
#define ZQUTIL_TESTS_FRAMEWORKTESTSUPPORT_H

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "GxEngineTest.h"
#include "GxTempDir.h"
#include "files/GxUserDefault.h"
#include "framework/core/LambdaReceiver.h"
#include "framework/core/MainDispatchQueue.h"
#include "framework/core/NativeMessageHandler.h"
#include "framework/core/platform/PlatformSettings.h"
#include "platform/linux/GxGLSurface.h"
#include "shaders/GxGLStateCache.h"

namespace zqtest {

/// Sets (or, with nullopt, unsets) an environment variable for the scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (m_old) {
      setenv(m_name.c_str(), m_old->c_str(), 1);
    } else {
      unsetenv(m_name.c_str());
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string m_name;
  std::optional<std::string> m_old;
};

/// Runs `body` with standard error captured (the platform side's log) and returns it.
template <typename Body>
std::string captureStderr(Body&& body) {
  testing::internal::CaptureStderr();
  body();
  return testing::internal::GetCapturedStderr();
}

/// A director with a fixed clock, the lambda receiver registered, user defaults and saves in
/// a fresh folder, and the platform settings restored afterwards.
class FrameworkTest : public gxtest::GxEngineTest {
 protected:
  void SetUp() override {
    GxEngineTest::SetUp();
    gx::GxUserDefault::purgeSharedUserDefault();
    zqinternal::LambdaReceiver* receiver = zqinternal::LambdaReceiver::getInstance();
    if (receiver->getReceiverId() == 0) receiver->registerReceiver();
  }
  void TearDown() override {
    gx::GxUserDefault::purgeSharedUserDefault();
    zqplatform::platformSettings() = zqplatform::PlatformSettings();
    GxEngineTest::TearDown();
  }

  /// Runs frames (and the main queue) until `done` holds, waiting for the network worker
  /// between them; false when it never did.
  template <typename Predicate>
  bool runUntil(Predicate done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      zqplatform::MainDispatchQueue::drain();
      frame();
    }
    return true;
  }

  gxtest::TempDir folder;
  ScopedEnv dataHome{"XDG_DATA_HOME", folder.path() + "data"};
};

/// The same with a current headless GL context, for tests that make sprites and labels.
class FrameworkGLTest : public FrameworkTest {
 protected:
  void SetUp() override {
    gx::GxSurfaceOptions options;
    options.headless = true;
    gx::GxGLSurface* surface = gx::GxGLSurface::openShared(options);
    ASSERT_NE(surface, nullptr) << "no headless GL ES context";
    surface->makeCurrent();
    gx::glStateInvalidateCache();
    FrameworkTest::SetUp();
  }
};

}  // namespace zqtest

#endif
