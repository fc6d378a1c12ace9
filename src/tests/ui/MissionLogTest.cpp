/*
 * Checks the list of missions that MissionLog builds from the shared MissionManager, and the popup
 * that shows this list when it has no text. Missions have to be in the manager before the log is
 * created. The pieces of a row are then found by tags derived from the mission's id. As the
 * manager outlives a single test, the fixture empties it before and after each one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/GxArray.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "quests/ScriptMission.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/MissionLog.h"
#include "ui/Popup.h"

namespace vorrak::test {
namespace mission_log_test {

/// The UI harness with the sheet of the mission frames loaded and an empty mission manager.
class MissionLogTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The tests look up frames by name in the shared cache, so the sheet has to be loaded before
    // they compare any.
    ASSERT_TRUE(solvane::loadSpriteSheet("gfx/menu/menu_universal_2", nullptr, false));
    MissionManager::purge();
  }
  void TearDown() override {
    MissionManager::purge();
    UiTest::TearDown();
  }
  static void addMission(int32_t id, int32_t state, bool mandatory, const std::string& name) {
    ScriptMission* mission = ScriptMission::create();
    mission->setId(id);
    mission->setMandatory(mandatory);
    mission->setName(name);
    mission->setState(state);
    MissionManager::getInstance()->addMission(mission);
  }
  // A null node, a node that is no sprite and a frame name missing from the cache all give false,
  // so a missing piece fails the expectation without a crash.
  static bool shows(gx::GxNode* node, const char* frame) {
    auto* sprite = dynamic_cast<gx::GxSprite*>(node);
    gx::GxSpriteFrame* wanted = gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame);
    return sprite && wanted && sprite->isFrameDisplayed(wanted);
  }
};

// Of the six missions, 2 and 3 are mandatory and come first, then the optional 1 and 6. Mission 4
// is inactive and 5 has no name, so both drop out. The number at the end of the frame names starts
// again at 1 for the silver group.
TEST_F(MissionLogTest, MandatoryRowsInGoldStandAboveOptionalOnesInSilver) {
  addMission(1, kMissionDone, false, "Spare the ferry");
  addMission(2, kMissionDone, true, "Keep the bridge");
  addMission(3, kMissionRunning, true, "Hold the ford");
  addMission(4, kMissionInactive, true, "not yet");
  addMission(5, kMissionFailed, false, "");
  addMission(6, kMissionFailed, false, "Save the scout");
  MissionLog* log = MissionLog::create(1.5f);
  ASSERT_NE(log, nullptr);

  struct Row {
    int32_t id;
    const char* top;
    const char* middle;
    const char* bottom;
    const char* icon;
  };
  const Row rows[] = {
      {2, "MissionFrameGoldTop1", "MissionFrameGold1", "MissionFrameGoldBottom1", "MissionDone"},
      {3, "MissionFrameGoldTop2", "MissionFrameGold2", "MissionFrameGoldBottom2", "MissionProgress"},
      {1, "MissionFrameSilverTop1", "MissionFrameSilver1", "MissionFrameSilverBottom1", "MissionDone"},
      {6, "MissionFrameSilverTop2", "MissionFrameSilver2", "MissionFrameSilverBottom2", "MissionFailed"},
  };
  // Each row has to lie below this value, so the first one must start under 1 and the others
  // follow downwards.
  float above = 1.0f;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    // An icon carries the mission's id as its tag, the top piece id + 50, the middle id + 100 and
    // the bottom id + 150. Mission 2 thus uses 2, 52, 102 and 152. Ids in these tests stay below
    // 50, because mission 52's icon would share a tag with mission 2's top piece.
    gx::GxNode* top = log->getChildByTag(row.id + 50);
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(shows(top, row.top));
    EXPECT_TRUE(shows(log->getChildByTag(row.id + 100), row.middle));
    EXPECT_TRUE(shows(log->getChildByTag(row.id + 150), row.bottom));
    EXPECT_TRUE(shows(log->getChildByTag(row.id), row.icon));
    EXPECT_EQ(log->getChildByTag(row.id + 150)->getZOrder(), -1);
    EXPECT_FLOAT_EQ(top->getScaleX(), 1.5f);
    EXPECT_LT(top->getPositionY(), above) << "each row below the one before";
    above = top->getPositionY();
  }
  // A mission in state 0 and an unnamed one are not shown.
  for (int32_t hidden : {4, 5}) {
    EXPECT_EQ(log->getChildByTag(hidden + 50), nullptr);
    EXPECT_EQ(log->getChildByTag(hidden), nullptr);
  }
  // Two headers and four rows of three pieces, a name and an icon.
  EXPECT_EQ(log->getChildrenCount(), 2u + 4u * 5u);
  EXPECT_GT(log->getContentSize().height, 0.0f);
  // A node's content size does not include its own scale, so the width of the top piece of mission
  // 2 is multiplied by the 1.5 given to create.
  EXPECT_FLOAT_EQ(log->getContentSize().width, log->getChildByTag(52)->getContentSize().width * 1.5f);
}

// The second round adds a running mission without a name and a named one that is inactive. Each
// fails one of the two conditions for being shown, and no header appears either.
TEST_F(MissionLogTest, WithoutShownMissionsTheLogIsEmptyAndFlat) {
  for (bool withHidden : {false, true}) {
    SCOPED_TRACE(withHidden);
    if (withHidden) {
      addMission(1, kMissionRunning, true, "");
      addMission(2, kMissionInactive, false, "later");
    }
    MissionLog* log = MissionLog::create(1.0f);
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->getChildrenCount(), 0u);
    EXPECT_EQ(log->getContentSize().height, 0.0f);
  }
}

TEST_F(MissionLogTest, APopupWithoutTextShowsTheMissions) {
  ASSERT_TRUE(solvane::loadSpriteSheet("gfx/menu/menu_universal", nullptr, false));
  addMission(7, kMissionRunning, true, "Hold the ford");
  for (const char* text : {"", "Continue?"}) {
    SCOPED_TRACE(text);
    Popup* popup = Popup::create(text, nullptr, nullptr, nullptr, 12);
    ASSERT_NE(popup, nullptr);
    MissionLog* found = nullptr;
    // Searches the popup's tree depth first. The lambda is held in a std::function because it has
    // to call itself by name.
    std::function<void(gx::GxNode*)> walk = [&](gx::GxNode* node) {
      if (auto* log = dynamic_cast<MissionLog*>(node)) found = log;
      gx::GxObject* child = nullptr;
      GX_ARRAY_FOREACH(node->getChildren(), child) {
        if (auto* childNode = dynamic_cast<gx::GxNode*>(child)) walk(childNode);
      }
    };
    walk(popup);
    EXPECT_EQ(found != nullptr, std::string(text).empty());
    // Mission 7 puts its top piece at tag 57, so the log found is one that really took its rows
    // from the manager.
    if (found) EXPECT_NE(found->getChildByTag(57), nullptr);
  }
}

}  // namespace mission_log_test
}  // namespace vorrak::test
