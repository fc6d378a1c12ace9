/*
 * Shows lists of categories in a SelectionScene and checks their texts, the actions behind the
 * entries, the way back and the room left for an ad banner. show() builds a scene and makes it the
 * running one, and texts() reads the list back as plain strings to compare. Entries made by
 * logging() append a tag to the fixture's log, which tells which action ran and in what order. The
 * banner comes from a connector registered here under a name of its own, which the last test
 * selects.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GxDirector.h"
#include "base/GxArray.h"
#include "framework/services/ad/AdConnector.h"
#include "framework/services/ad/AdManager.h"
#include "gxextensions/GxScrollLayer.h"
#include "labels/GxLabelTTF.h"
#include "menus/GxMenuItemLabel.h"
#include "scenes/SelectionScene.h"
#include "tests/ui/UiTestSupport.h"
#include "transitions/GxTransitionScene.h"

namespace vorrak::test {
namespace selection_scene_test {

/// A banner of 640 × 100 backend pixels.
class SelectionBannerConnector : public zqinternal::AdConnector {
 public:
  // Only the size matters to the scene under test, so the other overrides do nothing.
  SelectionBannerConnector(const std::string& moduleId, const std::string& backendId)
      : AdConnector(moduleId, backendId, "", zqinternal::BackendBridge()) {}
  void requestAd() override {}
  void setAdVisibility(bool visible) override {}
  gx::GxSize getAdSize() override { return gx::GxSize(640, 100); }
  void startRemoveAdButtonAnimation() override {}
  void stopRemoveAdButtonAnimation(bool keepVisible) override {}
};

// The registration happens when the program starts its static objects. The name has to equal the
// one the banner test passes to setItemData(), since that is how the connector is found.
const zqinternal::BackendRegistration<zqinternal::AdConnector> kSelectionBannerNetwork(
    "selection_scene_banner", [](const std::string& moduleId, const std::string& backendName) {
      return std::unique_ptr<zqinternal::AdConnector>(
          std::make_unique<SelectionBannerConnector>(moduleId, backendName));
    });

class SelectionSceneTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    skipDrawingSteps();
  }
  // The scene goes before the ad manager. The purge matters to later tests: a banner still shown
  // would shorten their lists.
  void TearDown() override {
    director->replaceScene(gx::GxScene::create());
    step();
    step();
    zqutil::AdManager::purgeInstance();
    UiTest::TearDown();
  }
  /// An entry that logs its tag when chosen.
  CategoryEntry logging(const std::string& name, const std::string& tag) {
    // The tag is copied into the action, which may run long after this call; the log is reached
    // through the fixture.
    return {name, [this, tag] { log.push_back(tag); }};
  }
  /// The scene as the running one.
  SelectionScene* show(std::vector<Category> categories, SelectionScene::BackSceneCreator back = nullptr) {
    // Both arguments are moved on, so the caller's copies are used up. EXPECT with an early return
    // stands in for ASSERT, which cannot be used in a function that returns a value. The tests
    // assert the result themselves.
    SelectionScene* created = SelectionScene::create(std::move(categories), std::move(back));
    EXPECT_NE(created, nullptr);
    if (!created) return nullptr;
    director->replaceScene(created);
    // The director needs frames to put the new scene in place and enter it before its list is read
    // or tapped.
    step();
    step();
    return created;
  }
  /// The texts of the list's nodes, top to bottom: titles as they are, entries in brackets.
  static std::vector<std::string> texts(SelectionScene* screen) {
    std::vector<std::string> shown;
    // A label directly in the list is a title. An entry is a node whose first child is a menu item
    // that carries the label.
    for (gx::GxNode* node : screen->getList()->getItemList()) {
      if (auto* title = dynamic_cast<gx::GxLabelTTF*>(node)) {
        shown.push_back(title->getString());
        continue;
      }
      auto* item =
          dynamic_cast<gx::GxMenuItemLabel*>(node->getChildren() ? node->getChildren()->objectAtIndex(0) : nullptr);
      auto* label = item ? dynamic_cast<gx::GxLabelTTF*>(item->getLabel()) : nullptr;
      // A node of an unexpected make gives "[?]", so the comparison fails with a readable text and
      // no null pointer is followed.
      shown.push_back("[" + std::string(label ? label->getString() : "?") + "]");
    }
    return shown;
  }
};

// A category without entries still shows its title, and the two kinds of empty name have separate
// placeholders. Two categories with two entries and one entry make five nodes.
TEST_F(SelectionSceneTest, TheListShowsEachCategoryTitleThenItsEntriesWithPlaceholdersForEmptyNames) {
  const struct {
    const char* name;
    std::vector<Category> categories;
    std::vector<std::string> shown;
  } cases[] = {
      {"no categories", {}, {}},
      {"a category without entries", {{"Events", {}}}, {"Events"}},
      {"two categories",
       {{"Map-types", {{"Quest maps", [] {}}, {"Simple old mapselection", [] {}}}}, {"Easy", {{"x", [] {}}}}},
       {"Map-types", "[Quest maps]", "[Simple old mapselection]", "Easy", "[x]"}},
      {"empty names", {{"", {{"", [] {}}}}}, {"category name missing", "[entry name missing]"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SelectionScene* screen = show(c.categories);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(texts(screen), c.shown);
    ASSERT_NE(screen->getBackItem(), nullptr) << "Back is always there";
    EXPECT_STREQ(dynamic_cast<gx::GxLabelTTF*>(screen->getBackItem()->getLabel())->getString(), "Back");
    EXPECT_EQ(screen->getList()->getTouchPriority(), -600);
  }
}

// Entries are told apart by position, not by name. They are activated in reverse, so the log would
// differ if both shared one action.
TEST_F(SelectionSceneTest, EntriesOfOneNameKeepTheirOwnActionsAndATapRunsTheTappedOne) {
  SelectionScene* screen = show({{"Difficulty", {logging("Same", "first"), logging("Same", "second")}}});
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->getEntryItems().size(), 2u);
  screen->getEntryItems()[1]->activate();
  screen->getEntryItems()[0]->activate();
  EXPECT_EQ(log, (Log{"second", "first"}));
  log.clear();
  // Through the touch dispatcher: the list sees the tap first but leaves a tap to the entries.
  const gx::GxPoint at = centreOf(screen->getEntryItems()[1]);
  tap(at.x, at.y);
  step();
  EXPECT_EQ(log, (Log{"second"}));
  EXPECT_EQ(director->getRunningScene(), screen) << "an entry decides itself what comes next";
}

TEST_F(SelectionSceneTest, BackReplacesTheSceneWithTheCreatorsWithoutATransition) {
  // Stays null until the creator runs, which shows afterwards that Back has called it.
  gx::GxScene* target = nullptr;
  SelectionScene* screen = show({{"Events", {logging("Entry", "entry")}}}, [&target] {
    target = gx::GxScene::create();
    return target;
  });
  ASSERT_NE(screen, nullptr);
  // Beside the list, in the strip at the left edge: only Back takes it.
  const float middle = director->getWinSize().height / 2;
  // The x of 5 keeps the tap left of the list, and half the height keeps it clear of the upper and
  // lower edges.
  tap(5, middle);
  step();
  step();
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(director->getRunningScene(), target);
  EXPECT_EQ(dynamic_cast<gx::GxTransitionScene*>(director->getRunningScene()), nullptr);
  // The entry was not chosen along with Back.
  EXPECT_TRUE(log.empty());
}

TEST_F(SelectionSceneTest, WithABannerShownTheListIsShorterByItsHeight) {
  SelectionScene* plain = show({{"Events", {}}});
  ASSERT_NE(plain, nullptr);
  // Kept as a number, because the first scene is replaced before the two heights are compared.
  const float fullHeight = plain->getList()->getContentSize().height;
  zqutil::AdManager* ads = zqutil::AdManager::getInstance();
  // The backend's name must be set before initialize(), which picks the connector by it; the
  // banner is made visible after that.
  ads->setItemData("module.Banner", "selection_scene_banner");
  ads->initialize();
  ads->setAdVisibility(true);
  // Taken from the manager and not from the connector's 100 pixels, so the check holds whatever
  // scale lies between backend pixels and points.
  const float banner = ads->getAdSize().height;
  // With a height of zero, the comparisons below would hold even if the scene ignored the banner.
  ASSERT_GT(banner, 0.0f);
  SelectionScene* shorter = show({{"Events", {}}});
  ASSERT_NE(shorter, nullptr);
  EXPECT_FLOAT_EQ(shorter->getList()->getContentSize().height, fullHeight - banner);
  EXPECT_FLOAT_EQ(shorter->getContentSize().height, fullHeight - banner);
}

}  // namespace selection_scene_test
}  // namespace vorrak::test
