/*
 * Runs the full screen overlay in two roles: built directly with an owner and member callbacks,
 * and made by the battle services as a turn overlay with a function to call. Both roles share one
 * path, in which showPlayButton arms the button and a tap or the back key then fires the callback
 * once. The remaining tests separate the overlay's opacities: the whole screen, the banner lines
 * and the loading messages are each set without disturbing the others' own values.
 */
#include <gtest/gtest.h>

#include "GxDirector.h"
#include "base/GxArray.h"
#include "base/GxAutoreleasePool.h"
#include "hud/BattleScreenServices.h"
#include "hud/FullsceenOverlay.h"
#include "hud/Subtitle.h"
#include "labels/GxLabelTTF.h"
#include "nodes/GxNodeRGBA.h"
#include "tests/ui/UiTestSupport.h"

namespace vorrak {
namespace fullsceen_overlay_test {

/// Counts the overlay's calls.
class Owner : public gx::GxObject {
 public:
  void work() { ++worked; }
  void other() { ++others; }
  int worked = 0;
  int others = 0;
};

class FullsceenOverlayTest : public test::UiTest {
 protected:
  /// The overlay on a layer of the running scene, as the turn handler shows it.
  void showOnLayer(FullsceenOverlay* overlay) {
    scene->addChild(overlay);
    step();
  }
};

TEST_F(FullsceenOverlayTest, ItIsTheThemedScreenLeavingTheBannerAloneAndItsButtonCallsTheOwner) {
  Owner owner;
  // A pointer to a member of Owner does not convert by itself to the overlay's callback type,
  // which knows nothing of Owner, hence the cast. It is valid to call only on an object that
  // really is an Owner.
  const auto work = static_cast<FullsceenOverlay::Callback>(&Owner::work);
  const auto other = static_cast<FullsceenOverlay::Callback>(&Owner::other);
  FullsceenOverlay* overlay = FullsceenOverlay::create(&owner, work, other, other);
  ASSERT_NE(overlay, nullptr);
  EXPECT_FALSE(overlay->getHidesAdBanner());
  EXPECT_NE(overlay->getMessageLayer(), nullptr);
  EXPECT_NE(overlay->getPlayButton(), nullptr);
  showOnLayer(overlay);
  stepFor(0.5);
  EXPECT_EQ(owner.worked, 0) << "nothing runs by itself";

  overlay->showPlayButton();
  tap(240, 160);
  EXPECT_EQ(owner.worked, 1);
  EXPECT_EQ(owner.others, 0);
  EXPECT_FALSE(overlay->isPlayButtonLive()) << "one press";
  // The first press used the button up, so neither a second tap nor the back key may raise the
  // count.
  tap(240, 160);
  pressBack();
  EXPECT_EQ(owner.worked, 1);
  // The owner lives on the stack, so the overlay leaves the scene before its callback target goes.
  overlay->removeFromParent();
}

TEST_F(FullsceenOverlayTest, ItFadesAsAWholeWithItsBannerLines) {
  // An overlay without an owner or callbacks is valid as long as its button is not pressed here.
  FullsceenOverlay* overlay = FullsceenOverlay::create(nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(overlay, nullptr);
  ASSERT_NE(overlay->getHeadline(), nullptr);
  ASSERT_NE(overlay->getSubline(), nullptr);
  overlay->setHeadline("Next round");
  overlay->setSubline("");
  EXPECT_TRUE(overlay->getHeadline()->isVisible());
  EXPECT_FALSE(overlay->getSubline()->isVisible()) << "an empty line hides";
  EXPECT_EQ(overlay->getHeadline()->getLabel()->getString(), std::string("Next round"));
  EXPECT_GT(overlay->getHeadline()->getPositionY(), overlay->getSubline()->getPositionY());

  overlay->setOpacity(100);
  // The overlay's opacity reaches its children as displayed opacity, whereas setBannerOpacity
  // below changes the lines' own opacity.
  EXPECT_EQ(overlay->getMessageLayer()->getDisplayedOpacity(), 100);
  EXPECT_EQ(overlay->getHeadline()->getDisplayedOpacity(), 100);
  overlay->setBannerOpacity(0);
  EXPECT_EQ(overlay->getHeadline()->getOpacity(), 0);
  EXPECT_EQ(overlay->getSubline()->getOpacity(), 0);

  overlay->setLoadingPanelVisible(false);
  EXPECT_FALSE(overlay->getMessageLayer()->isVisible());
  overlay->setLoadingPanelVisible(true);
  EXPECT_TRUE(overlay->getMessageLayer()->isVisible());
}

TEST_F(FullsceenOverlayTest, TheLoadingMessagesFadeOnTheirOwn) {
  FullsceenOverlay* overlay = FullsceenOverlay::create(nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(overlay, nullptr);
  overlay->addLoadingMessage("Waiting for the enemy");
  auto* message = dynamic_cast<gx::GxLabelTTF*>(
      overlay->getMessageLayer()->getChildByTag(LoadingSceneVorrakFlavor::kLoadingMessageTag));
  ASSERT_NE(message, nullptr);
  overlay->setLoadingMessageOpacity(0);
  EXPECT_EQ(message->getOpacity(), 0);
  // The layer stays at 255, so the fade was applied to the message itself and not to everything
  // beside it.
  EXPECT_EQ(overlay->getMessageLayer()->getOpacity(), 255);
  overlay->setLoadingMessageOpacity(255);
  EXPECT_EQ(message->getOpacity(), 255);
}

TEST_F(FullsceenOverlayTest, TheBattlesTurnOverlayIsThisScreenAndKeepsItsFunction) {
  int continued = 0;
  BattleScreenServices screens;
  ITurnOverlay* turnOverlay = screens.createTurnOverlay([&continued] { ++continued; });
  auto* overlay = dynamic_cast<FullsceenOverlay*>(turnOverlay);
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(turnOverlay->getNode(), overlay);
  // Nothing else holds the overlay yet, and clearing the autorelease pool next would drop the
  // reference that keeps it alive. The release at the end balances this.
  overlay->retain();
  gx::GxAutoreleasePoolStack::sharedStack()->clearAll();  // the function lives with the overlay
  showOnLayer(overlay);
  turnOverlay->showPlayButton();
  // The back key does the same as a tap on the live button, here through the function passed to
  // createTurnOverlay.
  pressBack();
  EXPECT_EQ(continued, 1);
  turnOverlay->setProgress(0.25f);
  EXPECT_FLOAT_EQ(turnOverlay->getProgress(), overlay->getProgress());
  overlay->removeFromParent();
  overlay->release();
}

}  // namespace fullsceen_overlay_test
}  // namespace vorrak
