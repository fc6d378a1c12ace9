#include "units/AnimationTable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GxTempDir.h"
#include "GxTestSupport.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"

namespace vorrak {
namespace {

class AnimationTableTest : public ::testing::Test {
 protected:
  void TearDown() override { setAnimationTable({}); }

  static std::vector<std::string> rows() {
    std::vector<std::string> out;
    for (const AnimationTableEntry& row : getAnimationTable()) {
      out.push_back(row.from + "|" + row.to + "|" + row.via + "|" + std::to_string(row.mix).substr(0, 4));
    }
    return out;
  }
};

TEST_F(AnimationTableTest, RowsAreReadByTheFileRules) {
  const std::string text =
      "# from;to;via;mix\n"
      "\n"
      "  stand_idle ; move ;  ; 0.2 \n"        // only a cross-fade time, trimmed
      "stand_idle;attack;;0\n"                 // neither via nor mix: dropped
      "; move ; pre_move ; 0;extra;fields\n"   // a fifth field is ignored
      "a;b;c\n"                                // three fields: skipped
      " #x;hit;stagger;abc\n"                  // not a comment after a blank; the mix is no number
      "post;stand_idle;;1.5e-1s\r\n";          // atof reads what it can; the CR is trimmed
  const std::string out = gxtest::captureStdout([&] { EXPECT_EQ(parseAnimationTable(text), 4); });
  EXPECT_EQ(rows(), (std::vector<std::string>{"stand_idle|move||0.20", "|move|pre_move|0.00", "#x|hit|stagger|0.00",
                                              "post|stand_idle||0.15"}));
  EXPECT_NE(out.find("animation_table.csv line 6: fewer than four fields, skipped"), std::string::npos);
}

TEST_F(AnimationTableTest, ARowThatClosesACircleOfTransitionsIsRefused) {
  std::string out = gxtest::captureStdout([] {
    EXPECT_EQ(parseAnimationTable(";x;y;0\n;y;z;0\n;z;x;0\n;w;w;0\n;;v;0\nq;y;w;0\n"), 3);
  });
  EXPECT_EQ(rows(), (std::vector<std::string>{"|x|y|0.00", "|y|z|0.00", "q|y|w|0.00"}));
  EXPECT_NE(out.find("line 3: 'z' via 'x' closes a circle of transitions, skipped"), std::string::npos);
  EXPECT_NE(out.find("line 4: 'w' via 'w' closes"), std::string::npos);
  EXPECT_NE(out.find("line 5: '' via 'v' closes"), std::string::npos);
}

TEST_F(AnimationTableTest, TheFileIsFoundThroughTheSearchPathsAndAMissingOneEmptiesTheTable) {
  gxtest::TempDir root;
  gx::GxFileUtilsLinux::setResourceRootOverride(root.path());
  gx::GxFileUtils::purgeFileUtils();
  setAnimationTable({{"a", "b", "c", 0.0f}});
  EXPECT_FALSE(loadAnimationTable());
  EXPECT_TRUE(getAnimationTable().empty());
  root.write("animation_table.csv", "stand_idle;move;pre_move;0.1\n");
  EXPECT_TRUE(loadAnimationTable());
  EXPECT_EQ(rows(), (std::vector<std::string>{"stand_idle|move|pre_move|0.10"}));
  root.write("animation_table.csv", "");
  EXPECT_FALSE(loadAnimationTable());
  EXPECT_TRUE(getAnimationTable().empty());
  gx::GxFileUtils::purgeFileUtils();
  gx::GxFileUtilsLinux::setResourceRootOverride("");
}

TEST_F(AnimationTableTest, TheGamesTableIsReadWhole) {
  std::ifstream file(std::string(VORRAK_SOURCE_DIR) + "/content/tables/animation_table.csv");
  std::stringstream text;
  text << file.rdbuf();
  int rowLines = 0;
  std::string line;
  while (std::getline(text, line)) rowLines += !line.empty() && line[0] != '#';
  ASSERT_GT(rowLines, 0);
  std::string out = gxtest::captureStdout([&] { EXPECT_EQ(parseAnimationTable(text.str()), rowLines); });
  EXPECT_EQ(out, "");
}

TEST_F(AnimationTableTest, TheFirstRowThatPassesDecidesTheTransition) {
  setAnimationTable({
      {"", "move", "", 0.3f},             // 0: a cross-fade into move from anywhere
      {"", "attack", "pre_attack", 0.0f},  // 1
      {"stand_idle", "hit", "flinch", 0.0f},  // 2: only from stand_idle
      {"", "hit", "stagger", 0.0f},        // 3
      {"", "", "any", 0.0f},               // 4: into every state
  });
  const std::vector<AnimationTableEntry>& table = getAnimationTable();
  struct Case {
    const char* current;
    const char* requested;
    int row;  // -1: none
  };
  const Case cases[] = {
      {"stand_idle", "move", 0},        // the mix row ends the lookup, without a transition
      {"stand_idle", "attack", 1},
      {"attack", "attack", 4},          // no transition into the state showing; the any-row still applies
      {"pre_attack", "attack", -1},     // the transition has just played
      {"stand_idle", "hit", 2},         // a named from selects its row while it is the current state
      {"walk", "hit", 3},
      {"any", "jump", -1},              // via equals current
      {"walk", "jump", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.current) + " -> " + c.requested);
    const AnimationTableEntry* found = findAnimationTransition(c.current, c.requested);
    EXPECT_EQ(found, c.row < 0 ? nullptr : &table[static_cast<size_t>(c.row)]);
  }
}

}  // namespace
}  // namespace vorrak
