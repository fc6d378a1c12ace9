#include "ui/ContinueTravelPopup.h"

#include <algorithm>

#include "base/GxArray.h"
#include "core/ILocationData.h"
#include "nodes/GxNodeRGBA.h"
#include "sprite_nodes/GxSprite.h"
#include "textures/GxTextureCache.h"
#include "ui/UiFunctions.h"

namespace vorrak {

namespace {

/// A sprite of the picture file, or null when the path is empty or the picture cannot be loaded.
gx::GxSprite* picture(const std::string& path) {
  if (path.empty()) return nullptr;
  gx::GxTexture2D* texture = gx::GxTextureCache::sharedTextureCache()->addImage(path.c_str());
  if (!texture) return nullptr;
  recordLocationPicture(path);
  gx::GxSprite* sprite = gx::GxSprite::createWithTexture(texture);
  sprite->setAnchorPoint(gx::GxPoint(0.5f, 0));
  sprite->setCascadeOpacityEnabled(true);
  return sprite;
}

}  // namespace

ContinueTravelPopup* ContinueTravelPopup::create(std::shared_ptr<ILocationData> location, int value,
                                                 std::function<void()> onSlowTravel,
                                                 std::function<void()> onFastTravel, std::function<void()> onCancel) {
  auto* popup = new ContinueTravelPopup(std::move(location), value, std::move(onSlowTravel), std::move(onFastTravel),
                                        std::move(onCancel));
  return gx::gxCreated(popup, popup->init());
}

ContinueTravelPopup::ContinueTravelPopup(std::shared_ptr<ILocationData> location, int value,
                                         std::function<void()> onSlowTravel, std::function<void()> onFastTravel,
                                         std::function<void()> onCancel)
    : TravelPopup(std::move(location), value),
      m_onSlowTravel(std::move(onSlowTravel)),
      m_onFastTravel(std::move(onFastTravel)),
      m_onCancel(std::move(onCancel)) {}

gx::GxNode* ContinueTravelPopup::makePictures() {
  gx::GxNodeRGBA* node = gx::GxNodeRGBA::create();
  node->setCascadeColorEnabled(true);
  node->setCascadeOpacityEnabled(true);
  node->setAnchorPoint(gx::GxPoint(0.5f, 0));
  if (!m_location) return node;
  for (const std::string& path : {m_location->getIconPath(), m_location->getIconPath2()}) {
    if (gx::GxSprite* sprite = picture(path)) {
      node->addChild(sprite);
      node->setContentSize(sprite->getContentSize());
    }
  }
  if (gx::GxSprite* third = picture(m_location->getIconPath3())) {
    node->addChild(third);
    const gx::GxSize size = node->getContentSize();
    const gx::GxSize own = third->getContentSize();
    node->setContentSize(gx::GxSize(std::max(size.width, own.width), std::max(size.height, own.height)));
  }
  gx::GxArray* children = node->getChildren();
  for (unsigned int i = 0; children && i < children->count(); ++i) {
    static_cast<gx::GxNode*>(children->objectAtIndex(i))
        ->setPosition(gx::GxPoint(node->getContentSize().width / 2, 0));
  }
  return node;
}

bool ContinueTravelPopup::init() {
  if (!KTZPopup::init()) return false;
  setContentNode(makePictures());
  setTitle("T_GAME_WORLDMAP_CONTINUE_TRAVEL");
  setText("");
  addButton(kPopupCancelButton.normal, kPopupCancelButton.pressed, this,
            static_cast<MenuButton::Selector>(&ContinueTravelPopup::onCancel));
  addButton(kPopupFastForwardButton.normal, kPopupFastForwardButton.pressed, this,
            static_cast<MenuButton::Selector>(&ContinueTravelPopup::onFastTravel));
  addButton(kPopupPlayButton.normal, kPopupPlayButton.pressed, this,
            static_cast<MenuButton::Selector>(&ContinueTravelPopup::onSlowTravel));
  enableCascading(this);
  return true;
}

void ContinueTravelPopup::onSlowTravel(MenuButton*) {
  if (m_onSlowTravel) m_onSlowTravel();
  disableButtonsAndClose();
}

void ContinueTravelPopup::onFastTravel(MenuButton* sender) {
  if (m_onFastTravel) m_onFastTravel();
  TravelPopup::onFastTravel(sender);
}

void ContinueTravelPopup::onCancel(MenuButton* sender) {
  if (m_onCancel) m_onCancel();
  TravelPopup::onCancel(sender);
}

}  // namespace vorrak
