/*
 * Checks what haptics players do to the shared manager when it is absent, created on demand by a
 * player, or initialised on the desktop. Players find the manager through its singleton, so
 * TearDown purges it to keep one test's manager from the next. The captured log is the measure: a
 * play on an initialised manager writes one line, and one on an uninitialised manager writes
 * nothing.
 */
#include <string>

#include "GxTestSupport.h"
#include "ServiceTest.h"
#include "base/GxAutoreleasePool.h"
#include "framework/services/haptics/HapticsManager.h"
#include "framework/services/haptics/HapticsPlayer.h"

namespace {

using zqutil::HapticsManager;
using zqutil::HapticsPlayer;

class HapticsTest : public zqtest::ServiceTest {
 protected:
  void TearDown() override {
    HapticsManager::purgeInstance();
    ServiceTest::TearDown();
  }
};

TEST_F(HapticsTest, PlayerOnAManagerNeverInitialisedDoesNothing) {
  HapticsManager::purgeInstance();
  std::string log = captureLogs([&] {
    HapticsPlayer* player = HapticsPlayer::create(10, 1, 0.0f);
    EXPECT_EQ(player->getEffectId(), 10);
    EXPECT_EQ(player->getValue(), 1);
    EXPECT_EQ(player->getIntensity(), 0.0f);
    player->play();
    EXPECT_TRUE(HapticsManager::hasInstance()) << "the first play makes the manager";
    EXPECT_FALSE(HapticsManager::getInstance()->isInitialized());
    tick();  // the pool destroys the player, whose stop does nothing either
  });
  EXPECT_EQ(log, "");
}

TEST_F(HapticsTest, StopAloneMakesTheManager) {
  HapticsManager::purgeInstance();
  HapticsPlayer::create(24, 0, 0.0f)->stop();
  EXPECT_TRUE(HapticsManager::hasInstance());
}

TEST_F(HapticsTest, InitialisedManagerPlaysThroughTheDummyModule) {
  HapticsManager* manager = HapticsManager::getInstance();
  manager->setItemData("module.Vibra", "taptic");  // no backend is registered for haptics
  manager->initialize();
  const std::string log = captureLogs([&] {
    HapticsPlayer* player = HapticsPlayer::create(3, 0, 0.0f);
    player->play();
    player->stop();
    // Playing through the manager with a module id gives the second expected line, as stop writes
    // none.
    manager->play(player, "Vibra");
    tick();
  });
  // The desktop cannot vibrate: every play is a line of the log, and nothing more.
  const std::string line = "Gx: Haptics: effect 3 is not played, the desktop cannot vibrate\n";
  EXPECT_EQ(log, line + line);
  EXPECT_EQ(manager->getBackendName("Vibra"), "dummy");

  // The new manager starts without the module item set above, so the empty id is used to ask for
  // its backend.
  HapticsManager::purgeInstance();
  manager = HapticsManager::getInstance();
  manager->initialize();
  EXPECT_EQ(manager->getBackendName(""), "dummy") << "no module: the DummyModule";
  EXPECT_EQ(captureLogs([&] { HapticsPlayer::create(5, 0, 0.0f)->play(); }),
            "Gx: Haptics: effect 5 is not played, the desktop cannot vibrate\n");
}

}  // namespace
