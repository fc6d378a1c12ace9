/*
 * Checks the semicolon-separated table that gives map objects, by kind and name, the lowest detail
 * level at which they are shown. Its text is either parsed directly or loaded from a file in a
 * temporary resource root, and an object is then weighed against the table and the detail level in
 * the profile. The table is shared by all tests and outlives each of them, so the fixture clears
 * it before and after every one.
 */
#include <gtest/gtest.h>

#include "GxTempDir.h"
#include "data/LevelLayer.h"
#include "data/PlayerProfile.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "tests/data/ProfileTestSupport.h"
#include "ui/PerformanceTable.h"

namespace vorrak {
namespace {

LevelObject object(int kind, const std::string& name) {
  LevelObject placed;
  placed.kind = kind;
  placed.name = name;
  return placed;
}

class PerformanceTableTest : public test::ProfileTest {
 protected:
  // The root is replaced before the file utilities are purged, so that lookups from here on start
  // in the temporary directory.
  void SetUp() override {
    gx::GxFileUtilsLinux::setResourceRootOverride(root.path());
    gx::GxFileUtils::purgeFileUtils();
    ProfileTest::SetUp();
    clearPerformanceTable();
  }
  void TearDown() override {
    clearPerformanceTable();
    ProfileTest::TearDown();
    gx::GxFileUtils::purgeFileUtils();
    gx::GxFileUtilsLinux::setResourceRootOverride("");
  }
  // Leaves the given level in the profile. Each call sets it afresh, so the order of calls doesn't
  // matter.
  static bool allowedAt(int level, const LevelObject& placed) {
    PlayerProfile::getInstance()->setDetailLevel(level);
    return isMapObjectAllowed(placed);
  }

  // Built anew with the fixture, so a file written by one test is gone in the next.
  gxtest::TempDir root;
};

TEST_F(PerformanceTableTest, LinesAreReadByTheirFieldsAndBadOnesAddNothing) {
  // Nine lines give five entries. The comment, the line with two fields, the one with a blank kind
  // and the empty one are dropped. Spaces around fields are trimmed, a fourth field is ignored, an
  // unknown kind is kept as Other, "x7" becomes level 0 and -3 stays negative. The last line needs
  // no line break.
  EXPECT_EQ(parsePerformanceTable("# kind;name;level\n"
                                  " anim ; windmill ;1;ignored\n"
                                  "sprite;flowers;2\n"
                                  "spine;ghost;x7\n"
                                  "crate;box;1\n"
                                  "sprite;only two\n"
                                  "  ;blank;2\n"
                                  "\n"
                                  "spine;tail;-3"),
            5);
  const std::vector<PerformanceTableEntry>& table = getPerformanceTable();
  ASSERT_EQ(table.size(), 5u);
  const struct {
    int kind;
    const char* name;
    int level;
  } expected[] = {{PerformanceTableEntry::Anim, "windmill", 1},
                  {PerformanceTableEntry::Sprite, "flowers", 2},
                  {PerformanceTableEntry::Spine, "ghost", 0},
                  {PerformanceTableEntry::Other, "box", 1},
                  {PerformanceTableEntry::Spine, "tail", -3}};
  // The size assertion above stops the test first if the counts differ, so the index stays within
  // both tables.
  for (size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(table[i].kind, expected[i].kind);
    EXPECT_EQ(table[i].name, expected[i].name);
    EXPECT_EQ(table[i].minimumLevel, expected[i].level);
  }
}

TEST_F(PerformanceTableTest, AnObjectIsHiddenBelowTheHighestMinimumOfItsKindAndName) {
  // The fountain has minimums 1 and 2; the higher one wins, so it is still hidden at level 1.
  parsePerformanceTable("anim;windmill;1\nsprite;fountain;1\nsprite;fountain;2\nspine;ghost;nope\n");
  // Each row tells whether the object shows at levels 0, 1 and 2. "Windmill" with a capital
  // matches no entry, as names are compared exactly, and an object without an entry always shows.
  const struct {
    LevelObject placed;
    bool at0, at1, at2;
  } cases[] = {
      {object(LevelObject::FrameAnimation, "windmill"), false, true, true},
      {object(LevelObject::SpriteFrame, "windmill"), true, true, true},  // another kind of that name
      {object(LevelObject::FrameAnimation, "Windmill"), true, true, true},
      {object(LevelObject::SpriteFrame, "fountain"), false, false, true},  // two records: both count
      {object(LevelObject::Skeleton, "ghost"), true, true, true},          // a level that is no number is 0
      {object(LevelObject::Interactable, "windmill"), true, true, true},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.placed.name + " kind " + std::to_string(row.placed.kind));
    EXPECT_EQ(allowedAt(0, row.placed), row.at0);
    EXPECT_EQ(allowedAt(1, row.placed), row.at1);
    EXPECT_EQ(allowedAt(2, row.placed), row.at2);
  }
}

TEST_F(PerformanceTableTest, TheFileIsLoadedOnceAndWithoutItEverythingIsAllowed) {
  // No file exists yet. The load leaves the table empty and doesn't count as the one load, since
  // the file written below is still read.
  loadPerformanceTable();
  EXPECT_TRUE(getPerformanceTable().empty());
  EXPECT_TRUE(allowedAt(0, object(LevelObject::FrameAnimation, "windmill")));

  root.write("performance_table.csv", "anim;windmill;1\n");
  gx::GxFileUtils::purgeFileUtils();
  loadPerformanceTable();
  // Were the file read again, its record would be added twice and the size would be 2.
  loadPerformanceTable();
  EXPECT_EQ(getPerformanceTable().size(), 1u);
  EXPECT_FALSE(allowedAt(0, object(LevelObject::FrameAnimation, "windmill")));
}

TEST_F(PerformanceTableTest, TheSwitchesAreTheProfiles) {
  PlayerProfile* profile = PlayerProfile::getInstance();
  // The two options hold opposite values and are then swapped, so a function that read the other's
  // option or returned a constant would fail.
  profile->setEffectsOption(false);
  profile->setSoundOption(true);
  EXPECT_FALSE(isEffectsOptionEnabled());
  EXPECT_TRUE(isSoundOptionEnabled());
  profile->setEffectsOption(true);
  profile->setSoundOption(false);
  EXPECT_TRUE(isEffectsOptionEnabled());
  EXPECT_FALSE(isSoundOptionEnabled());
}

}  // namespace
}  // namespace vorrak
