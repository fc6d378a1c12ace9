/*
 * Supplies default answers for the battle HUD by forwarding to the game's own quest panel, popups,
 * potion card and ad delegate. The HUD gets plain nodes and UI states back, so the concrete
 * classes are known here and not to its callers. Where a node comes in again, a dynamic_cast finds
 * out whether it is one of these classes, and another node gets simpler treatment.
 */
#include "hud/HudSceneServices.h"

#include "actions/GxActionAppearance.h"
#include "battle/GameScene.h"
#include "hud/QuestObjectiveFrame.h"
#include "nodes/GxNodeRGBA.h"
#include "shop/LibraryDelegate.h"
#include "shop/ShopItemPotion.h"
#include "shop/ShopPopup.h"
#include "ui/PausePopup.h"

namespace vorrak {

// The conversion to the base class needs the full GameScene type, which the header just declares.
gx::GxScene* HudSceneServices::getSceneNode(GameScene* scene) { return scene; }

QuestHandler* HudSceneServices::getQuestHandler(GameScene* scene) {
  return scene ? scene->getQuestHandler() : nullptr;
}

gx::GxNode* HudSceneServices::createQuestFrame(GameScene* scene) {
  // Without a scene the frame is created with a null quest handler.
  return QuestObjectiveFrame::create(getQuestHandler(scene));
}

void HudSceneServices::setQuestFrameShown(gx::GxNode* frame, bool shown, float duration) {
  if (auto* panel = dynamic_cast<QuestObjectiveFrame*>(frame)) {
    if (shown) {
      panel->show(duration);
    } else {
      panel->hide(duration);
    }
    return;
  }
  auto* rgba = dynamic_cast<gx::GxNodeRGBA*>(frame);
  if (!rgba) return;
  // A fade still running in the other direction would keep changing the opacity, so it is stopped
  // first. A duration of 0 or less sets the end value at once.
  rgba->stopAllActions();
  if (duration <= 0) {
    rgba->setOpacity(shown ? 255 : 0);
  } else if (shown) {
    rgba->runAction(gx::GxFadeIn::create(duration));
  } else {
    rgba->runAction(gx::GxFadeOut::create(duration));
  }
}

util::UiState* HudSceneServices::createPausePopup(GameScene* scene, PauseMenuListener* listener, bool withSurrender) {
  return PausePopup::createForBattle(getSceneNode(scene), listener, withSurrender);
}

util::UiState* HudSceneServices::createShopPopup(int reason) { return ShopPopup::create(reason); }

gx::GxNode* HudSceneServices::createPotionOffer(int potionType, int price, std::function<void()> onBuy,
                                                std::function<void()> onClose) {
  return ShopItemPotion::create(std::move(onBuy), std::move(onClose), price,
                                static_cast<ShopItemPotion::PotionType>(potionType));
}

void HudSceneServices::setAdBannerShown(bool shown) {
  LibraryDelegate* ads = LibraryDelegate::getInstance();
  if (shown) {
    ads->showBanner(false);
  } else {
    ads->hideBanner();
  }
}

void HudSceneServices::closePotionOffer(gx::GxNode* offer) {
  if (auto* potion = dynamic_cast<ShopItemPotion*>(offer)) {
    // The card closes itself with its own animation; a null offer matches neither branch and
    // nothing happens.
    potion->dismiss();
  } else if (offer) {
    offer->removeFromParentAndCleanup(true);
  }
}

}  // namespace vorrak
