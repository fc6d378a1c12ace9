/*
 * Tests which cutscene entries a world-map save unlocks, and how the panel slides in, takes
 * touches, clips its list and starts a cinematic. The unlocking tests write a chunk tree to disk
 * and then create a panel, so the save has to exist before create() is called. The tests of touch
 * and drawing push the panel onto a UiStack in the running scene and advance the frames by hand,
 * because the slide has to finish before the panel reacts. The cinematic itself is replaced
 * through a static factory, which the fixture clears after each test.
 */
#include "ui/CutsceneReplayPanel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "GxDirector.h"
#include "GxTestSupport.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "core/DataChunkStreams.h"
#include "data/SaveGames.h"
#include "gxextensions/GxScrollLayer.h"
#include "layers/GxLayerColor.h"
#include "nodes/GxScene.h"
#include "tests/ui/UiTestSupport.h"
#include "transitions/GxTransitionScene.h"
#include "ui/MenuButtonLabel.h"
#include "ui/UiStack.h"

namespace {

using vorrak::CutsceneReplayPanel;
using vorrak::DataChunk;
using vorrak::GxScrollLayer;

// A world-map save whose quest handler lists these ended quests.
DataChunk* worldMapSave(const std::vector<std::string>& ended) {
  DataChunk* lists = DataChunk::create(vorrak::kQuestListsChunk, 1);
  vorrak::DataChunkOutputStream* out = lists->getOutputStream();
  // The 16-bit count goes ahead of the ids, and the second list follows in the same stream with
  // its own count. A reader that stopped after the first list would leave two bytes over.
  out->writeShort(static_cast<int16_t>(ended.size()));
  for (const std::string& id : ended) out->writeString(id);
  out->writeShort(0);  // the second list
  DataChunk* handler = DataChunk::create(vorrak::kQuestHandlerChunk, 1);
  handler->addChild(lists);
  DataChunk* root = DataChunk::create(vorrak::kWorldMapChunk, 1);
  root->addChild(handler);
  return root;
}

std::string savePath() { return vorrak::SaveGames::getFilePath("worldmap.sav"); }

// Which entries are buttons, in list order.
std::vector<bool> unlocked(CutsceneReplayPanel* panel) {
  std::vector<bool> flags;
  // A locked entry also has a node, so the type of the node tells the two apart: an unlocked one
  // is a MenuButtonLabel.
  for (const auto& entry : panel->getEntries())
    flags.push_back(dynamic_cast<vorrak::MenuButtonLabel*>(entry.node) != nullptr);
  return flags;
}

// One flag for each of the six entries, in list order; the same result is expected with no save
// and with a damaged one.
const std::vector<bool> kOnlyTheFirstIntro = {true, false, false, false, false, false};

class CutsceneReplayPanelTest : public vorrak::test::UiProfileTest {
 protected:
  void TearDown() override {
    // The factory is static and outlives the panel. One test installs a lambda that holds a local
    // vector by reference, which would dangle in the next test if it stayed installed.
    CutsceneReplayPanel::setCinematicSceneFactory(nullptr);
    UiProfileTest::TearDown();
  }
  // Returns the panel while it is still at the start of its slide, so the caller has to step
  // frames before it takes touches.
  CutsceneReplayPanel* pushPanel() {
    stack = util::UiStack::create();
    scene->addChild(stack);
    CutsceneReplayPanel* panel = CutsceneReplayPanel::create();
    stack->pushState(panel);
    return panel;
  }

  util::UiStack* stack = nullptr;
};

TEST_F(CutsceneReplayPanelTest, WithoutAWorldMapSaveOnlyTheFirstIntroIsAButton) {
  CutsceneReplayPanel* panel = CutsceneReplayPanel::create();
  EXPECT_EQ(unlocked(panel), kOnlyTheFirstIntro);
  // A locked entry still carries its script path; the lock shows in the node alone.
  EXPECT_EQ(panel->getEntries()[3].scriptFile, "gfx/cinegraphs/quests/outro_sequence_ishaldur.csv");
  EXPECT_TRUE(panel->getEndedQuests().empty());
}

TEST_F(CutsceneReplayPanelTest, EndedQuestsUnlockTheirEntriesAlsoFromTheBackupCopy) {
  // SOMETHING_ELSE matches no entry and has to be passed over without disturbing the id next to
  // it, which unlocks index 2.
  ASSERT_TRUE(DataChunk::saveToFile(worldMapSave({"HENLEIGH_QUESTLINE", "SOMETHING_ELSE"}), savePath()));
  EXPECT_EQ(unlocked(CutsceneReplayPanel::create()), (std::vector<bool>{true, false, true, false, false, false}));

  // The second save keeps the first as ".bak"; then the file itself is damaged.
  ASSERT_TRUE(DataChunk::saveToFile(worldMapSave({"GAME_START", "KARLAHAN_04"}), savePath()));
  // The temporary stream closes at the end of this statement, so the damage is on disk before the
  // next panel reads the file. The flags expected below equal those of the first save, which is
  // what the backup holds.
  std::ofstream(savePath(), std::ios::binary | std::ios::trunc) << "not a save";
  const std::string out = gxtest::captureStdout([&] {
    EXPECT_EQ(unlocked(CutsceneReplayPanel::create()), (std::vector<bool>{true, false, true, false, false, false}));
  });
  EXPECT_NE(out.find(".bak"), std::string::npos) << out;
}

TEST_F(CutsceneReplayPanelTest, ADamagedListLeavesEverythingButTheFirstIntroLocked) {
  DataChunk* root = worldMapSave({});
  // Children are found by the chunk ids they were created with. Replacing the payload here leaves
  // the tree around it valid, so the failure comes from the list itself.
  DataChunk* lists = root->getChild(vorrak::kQuestHandlerChunk)->getChild(vorrak::kQuestListsChunk);
  // The explicit length is needed because the payload contains zero bytes, at which a plain C
  // string would end. The bytes 7f ff are the count, 00 00 00 03 the length of the first id, and
  // GAM its characters.
  lists->setPayload(std::string("\x7f\xff\x00\x00\x00\x03GAM", 9));  // 32767 ids in 7 bytes
  ASSERT_TRUE(DataChunk::saveToFile(root, savePath()));
  const std::string out = gxtest::captureStdout([&] { EXPECT_EQ(unlocked(CutsceneReplayPanel::create()), kOnlyTheFirstIntro); });
  EXPECT_NE(out.find("ended-quests list of worldmap.sav claims 32767 ids"), std::string::npos) << out;

  // A list cut inside an id.
  lists->setPayload(std::string("\x00\x01\x00\x00\x00\x0aGAME", 10));
  // The payload promises one id of 10 characters but holds 4. The set starts with an entry so that
  // the check after the failed read can show the caller's data was left as it was.
  std::set<std::string> quests{"KEPT"};
  gxtest::captureStdout([&] { EXPECT_FALSE(CutsceneReplayPanel::readEndedQuests(root, quests)); });
  EXPECT_EQ(quests, (std::set<std::string>{"KEPT"}));
  // A save without a quest handler is no failure: the read answers true.
  EXPECT_TRUE(CutsceneReplayPanel::readEndedQuests(DataChunk::create(vorrak::kWorldMapChunk, 1), quests));
}

TEST_F(CutsceneReplayPanelTest, ItTakesTouchesOnlyOnceItHasArrivedAndATouchOutsideTheListClosesIt) {
  CutsceneReplayPanel* panel = pushPanel();
  // Closing takes the panel out of its parent, which could free it; the extra reference keeps
  // getParent() valid until the release at the end.
  panel->retain();
  EXPECT_FLOAT_EQ(panel->getPositionX(), 480) << "it starts beyond the right edge";
  stepFor(0.1);
  // A point left of the list, touched a third of the way through the 0.3 seconds stepped here. The
  // same point closes the panel later, so the difference is the arrival alone.
  tap(20, 160);
  EXPECT_FALSE(panel->isActive());
  stepFor(0.2);
  EXPECT_TRUE(panel->isActive());
  EXPECT_FLOAT_EQ(panel->getPositionX(), 0);
  EXPECT_NE(panel->getParent(), nullptr) << "the early touch did not close it";
  tap(20, 160);
  EXPECT_FALSE(panel->isActive());
  stepFor(0.3);
  EXPECT_EQ(panel->getParent(), nullptr) << "it slid out and left";
  panel->release();
}

// What the list holds beyond its view (scrolled up under the title) is not drawn: a red strip
// in the list just above the view stays hidden, one inside the view shows.
TEST_F(CutsceneReplayPanelTest, TheListDrawsOnlyInsideItsView) {
  CutsceneReplayPanel* panel = pushPanel();
  stepFor(0.4);
  GxScrollLayer* list = panel->getList();
  ASSERT_NE(list, nullptr);
  const gx::GxSize view = list->getContentSize();
  // Takes a height in the list's own view and converts it through world space, because the
  // container is shifted by the current scroll offset.
  auto addStrip = [&](float y) {
    gx::GxLayerColor* strip = gx::GxLayerColor::create(gx::gxColor4B{255, 0, 0, 255}, view.width, 8);
    strip->setPosition(list->getContainer()->convertToNodeSpace(list->convertToWorldSpace(gx::GxPoint(0, y))));
    list->getContainer()->addChild(strip, 10);
  };
  addStrip(view.height + 4);
  addStrip(view.height / 2);
  const auto isRed = [](const gxtest::CapturedImage& image, const gx::GxPoint& at) {
    // Design units to the capture's pixels (scale 2, rows from the top).
    const unsigned char* pixel = image.at(static_cast<int>(at.x * 2), image.height - 1 - static_cast<int>(at.y * 2));
    return pixel[0] > 200 && pixel[1] < 60 && pixel[2] < 60;
  };
  const gxtest::CapturedImage image = captureFrames(1);
  // Each strip is 8 high, so its middle lies 4 above its lower edge: height / 2 + 4 for the inner
  // strip and height + 4 + 4 for the outer one.
  EXPECT_TRUE(isRed(image, list->convertToWorldSpace(gx::GxPoint(view.width / 2, view.height / 2 + 4))));
  EXPECT_FALSE(isRed(image, list->convertToWorldSpace(gx::GxPoint(view.width / 2, view.height + 8))))
      << "drawn above the list's view";
}

TEST_F(CutsceneReplayPanelTest, AnUnlockedEntryFadesToItsCinematic) {
  std::vector<std::string> asked;
  // Records each requested script and answers with an empty scene, so the test can count the
  // requests and needs no cinematic data.
  CutsceneReplayPanel::setCinematicSceneFactory([&asked](const std::string& script) {
    asked.push_back(script);
    return gx::GxScene::create();
  });
  CutsceneReplayPanel* panel = pushPanel();
  gx::GxNode* first = panel->getEntries()[0].node;
  stepFor(0.1);
  tap(centreOf(first).x, centreOf(first).y);
  EXPECT_TRUE(asked.empty()) << "not while it slides in";
  stepFor(0.3);
  tap(centreOf(first).x, centreOf(first).y);
  EXPECT_EQ(asked, (std::vector<std::string>{"gfx/cinegraphs/intro/intro_sequence_standard.csv"}));
  // The director changes scenes at the next frame, so the transition is not yet the running scene
  // right after the tap.
  step();
  auto* transition = dynamic_cast<gx::GxTransitionScene*>(director->getRunningScene());
  ASSERT_NE(transition, nullptr);
  gx::GxScene* cinematic = transition->getInScene();
  EXPECT_NE(cinematic, nullptr);
  stepFor(1.1);  // the fade ends: the cinematic runs
  EXPECT_EQ(director->getRunningScene(), cinematic);
}

}  // namespace
