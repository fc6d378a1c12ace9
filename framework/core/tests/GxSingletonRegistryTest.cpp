/*
 * Checks that singletons are created once, counted in a registry and released at process exit in
 * reverse order of registration. The small classes write their names when destroyed, and the death
 * tests compare that output with a pattern, so order and number of destructions both show. Purging
 * takes a singleton out of the registry ahead of time.
 */
#include "framework/core/GxSingletonRegistry.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "GxTestSupport.h"

namespace {

// The teardown runs only at process exit, so these tests exit a forked child and read what
// it wrote to standard error (standard output is pointed there first).
void routeStdoutToStderr() {
  // Flushed first, as text still buffered for standard output would otherwise end up in the output
  // being compared.
  std::fflush(stdout);
  dup2(STDERR_FILENO, STDOUT_FILENO);
}

class First : public zqutil::GxSingleton<First> {
 public:
  ~First() override { std::fputs("~First\n", stderr); }
};

class Second : public zqutil::GxSingleton<Second> {
 public:
  ~Second() override { std::fputs("~Second\n", stderr); }
};

class Late : public zqutil::GxSingleton<Late> {
 public:
  ~Late() override { std::fputs("~Late\n", stderr); }
};

// Its destructor asks for another singleton while the teardown is already running, which is the
// case the warning test needs.
class Maker : public zqutil::GxSingleton<Maker> {
 public:
  ~Maker() override { Late::getInstance(); }
};

// The second template argument makes getInstance call init on the new object.
class WithInit : public zqutil::GxSingleton<WithInit, true> {
 public:
  bool initialised = false;
  bool init() {
    initialised = true;
    return true;
  }
};

TEST(GxSingletonRegistryTest, GetInstanceCreatesOnceAndRegisters) {
  // Other singletons may already be registered in this process, so the test compares against a
  // starting count.
  const unsigned int before = zqutil::registeredSingletonCount();
  First* first = First::getInstance();
  EXPECT_EQ(First::getInstance(), first);
  EXPECT_EQ(zqutil::registeredSingletonCount(), before + 1);
  EXPECT_TRUE(WithInit::getInstance()->initialised);
  First::purgeInstance();
  WithInit::purgeInstance();
  EXPECT_FALSE(First::hasInstance());
  EXPECT_EQ(zqutil::registeredSingletonCount(), before);
  zqutil::unregisterSingleton(nullptr);  // ignored
}

TEST(GxSingletonRegistryDeathTest, ExitReleasesLastRegisteredFirst) {
  EXPECT_EXIT(
      {
        routeStdoutToStderr();
        First::getInstance();
        Second::getInstance();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "~Second\n~First\n");
}

// The pattern is searched for within the output, so the closing $ matters: it rules out a second
// ~First after ~Second.
TEST(GxSingletonRegistryDeathTest, PurgedSingletonIsNotReleasedAgain) {
  EXPECT_EXIT(
      {
        routeStdoutToStderr();
        First::getInstance();
        Second::getInstance();
        First::purgeInstance();
        std::fputs("purged\n", stderr);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "~First\npurged\n~Second\n$");
}

TEST(GxSingletonRegistryDeathTest, SingletonMadeDuringTeardownIsDeletedWithAWarning) {
  EXPECT_EXIT(
      {
        routeStdoutToStderr();
        Maker::getInstance();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "Gx: WARNING: Deleting Singleton Object: .*Late\n~Late\n");
}

TEST(GxSingletonRegistryDeathTest, NothingRegisteredLogsNothing) {
  EXPECT_EXIT(
      {
        routeStdoutToStderr();
        std::fputs("end\n", stderr);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "^end\n$");
}

}  // namespace
