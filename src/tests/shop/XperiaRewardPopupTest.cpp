/*
 * Checks the device reward popup: which vendor names qualify, and that a claim pays once, plays
 * its sound and animation, closes the popup and is saved. The vendor test points the global
 * platform settings at files in a temporary folder, and TearDown puts the default path back. The
 * claim test follows one popup from opening to removal, so its steps depend on their order.
 */
#include <gtest/gtest.h>

#include <string>

#include "GxTempDir.h"
#include "core/UtilCPP11.h"
#include "data/PlayerProfile.h"
#include "framework/core/platform/PlatformSettings.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "shop/XperiaRewardPopup.h"
#include "solvane/gx/BitmapLabel.h"
#include "tests/scenes/UiSoundRecorder.h"
#include "tests/ui/PopupTestSupport.h"
#include "ui/MenuButton.h"

namespace vorrak::test {
namespace xperia_reward_popup_test {

constexpr int kXperiaGoldItem = 1;

class XperiaRewardPopupTest : public PopupTest {
 protected:
  void TearDown() override {
    // A freshly built settings object supplies the default path. Without this, later tests would
    // look for a file in a folder that is gone.
    zqplatform::platformSettings().vendorFile = zqplatform::PlatformSettings().vendorFile;
    PopupTest::TearDown();
  }
  static uint64_t gold() { return PlayerProfile::getInstance()->getInventory()->getCount(kXperiaGoldItem); }
  // Gives the name of the clip on track 0, or an empty string without a node or a running clip, so
  // a comparison fails instead of crashing.
  static std::string track(spine::GxSpineSkeletonNode* node) {
    skeletal::Animator::Entry* entry = node ? node->getCurrent(0) : nullptr;
    return entry ? entry->clip().name() : std::string();
  }
  XperiaRewardPopup* open() {
    XperiaRewardPopup* popup = XperiaRewardPopup::create();
    EXPECT_NE(popup, nullptr);
    EXPECT_EQ(track(popup->getChest()), "closed");
    stack->pushState(popup);
    stepFor(0.4);
    return popup;
  }

  gxtest::TempDir folder;
};

// Only "Sony" and "sony" count, at any place in the name: "XSonyX" passes, while "SONY" fails on
// its case and "Son" is too short.
TEST_F(XperiaRewardPopupTest, EitherSpellingAnywhereInTheVendorNameQualifies) {
  const struct {
    const char* vendor;
    bool sony;
  } cases[] = {
      {"Sony Corporation", true}, {"sony", true},  {"Made by sony", true}, {"XSonyX", true},
      {"SONY", false},            {"", false},     {"Son", false},         {"unknown", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vendor);
    EXPECT_EQ(isSonyDevice(c.vendor), c.sony);
    // The same answer for the machine's own vendor file.
    zqplatform::platformSettings().vendorFile = folder.write("sys_vendor", std::string(c.vendor) + "\n");
    EXPECT_EQ(isSonyDevice(), c.sony);
  }
  // A file that cannot be read counts as a device that does not qualify.
  zqplatform::platformSettings().vendorFile = folder.file("missing");
  EXPECT_FALSE(isSonyDevice());
}

TEST_F(XperiaRewardPopupTest, ClaimingPaysFiveThousandOnceOpensTheChestWithItsSoundAndCloses) {
  UiSoundRecorder sounds;
  zqutil::SoundEngine::getInstance()->loadSound("ui", "objects/sfx_collect_gold_1");
  XperiaRewardPopup* popup = open();
  std::string shown;
  UtilCPP11::visitNodeWithChildrenByType<solvane::BitmapLabel>(
      popup->getContent(), [&shown](solvane::BitmapLabel* label) { shown = label->getString(); });
  EXPECT_EQ(shown, "5000");
  EXPECT_EQ(popup->getRewardGold(), 5000);
  ASSERT_NE(popup->getChest(), nullptr);
  EXPECT_TRUE(popup->getClaimButton()->isClickable());
  EXPECT_TRUE(popup->dimsBackground());

  const uint64_t before = gold();
  press(popup->getClaimButton());
  // Polled before time is stepped, so the sound has to start with the claim itself.
  sounds.poll(0);
  EXPECT_EQ(gold(), before + 5000);
  EXPECT_TRUE(PlayerProfile::getInstance()->isDeviceRewardGranted());
  EXPECT_EQ(track(popup->getChest()), "closed-to-opened");
  int collects = 0;
  for (const auto& [seconds, sound] : sounds.started) collects += sound == "ui:objects/sfx_collect_gold_1" ? 1 : 0;
  EXPECT_EQ(collects, 1);
  EXPECT_FALSE(popup->getClaimButton()->isClickable());

  // Hidden under another popup and shown again, the button stays spent.
  popup->onUiStateHide();
  popup->onUiStateUnhide();
  EXPECT_FALSE(popup->getClaimButton()->isClickable());
  // Called directly, past the disabled button, to show that the handler itself refuses a second
  // payment.
  popup->onClaim();
  EXPECT_EQ(gold(), before + 5000);

  // Read while the opening clip is still current, since the popup goes once it has ended.
  const float opening = popup->getChest()->getCurrent(0)->clip().duration();
  ASSERT_GT(opening, 0);
  // Keeps the popup alive while the stack drops it during the step; the release below balances it.
  popup->retain();
  stepFor(opening + 0.1);
  EXPECT_TRUE(stack->getStates().empty()) << "closed once the chest is open";
  popup->release();

  // The save holds both.
  PlayerProfile::purgeInstance();
  // The purge threw away the profile in memory, so these values come from the saved one.
  EXPECT_TRUE(PlayerProfile::getInstance()->isDeviceRewardGranted());
  EXPECT_EQ(gold(), before + 5000);
}

}  // namespace xperia_reward_popup_test
}  // namespace vorrak::test
