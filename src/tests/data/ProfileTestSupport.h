#ifndef VORRAK_TESTS_DATA_PROFILETESTSUPPORT_H
#define VORRAK_TESTS_DATA_PROFILETESTSUPPORT_H

#include <stdlib.h>

#include <optional>
#include <string>

#include "../core/CoreTestSupport.h"
#include "../core/SaveFolder.h"
#include "data/PlayerProfile.h"
#include "data/SaveGames.h"
#include "files/GxUserDefault.h"
#include "worldmap/Group.h"

namespace vorrak::test {

/// The engine's headless director, the writable folder in a fresh folder (in memory where the
/// system offers it), and no profile or roster before and after the test.
class ProfileTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    ASSERT_TRUE(m_folder.valid());
    if (const char* old = std::getenv("XDG_DATA_HOME")) m_oldDataHome = old;
    setenv("XDG_DATA_HOME", m_folder.file("data").c_str(), 1);
    resetSingletons();
  }
  void TearDown() override {
    resetSingletons();
    if (m_oldDataHome) {
      setenv("XDG_DATA_HOME", m_oldDataHome->c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    CoreTest::TearDown();
  }

  static void resetSingletons() {
    PlayerProfile::purgeInstance();
    PlayerProfile::setFileWriter({});
    Group::purgeInstance();
    gameDataLoaded = false;
    gx::GxUserDefault::purgeSharedUserDefault();
  }

  /// A file in the save folder or the writable folder.
  static std::string savePath(const std::string& name) { return SaveGames::getFilePath(name); }
  static std::string writablePath(const std::string& name) { return SaveGames::getWritableDir() + "/" + name; }

  vorraktest::SaveFolder m_folder;

 private:
  std::optional<std::string> m_oldDataHome;
};

}  // namespace vorrak::test

#endif
