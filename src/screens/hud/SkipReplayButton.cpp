/*
 * Shows a button that broadcasts a request to skip the running replay, and defines a node that
 * merely carries a map pointer. The button's press comes back to onButtonClicked, which sends the
 * message through the event dispatcher.
 */
#include "hud/SkipReplayButton.h"

#include <chrono>

#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "sprite_nodes/GxSprite.h"
#include "ui/ButtonFactories.h"

namespace vorrak {

SkipReplayButton* SkipReplayButton::create() {
  auto* button = new SkipReplayButton();
  return gx::gxCreated(button, button->init());
}

bool SkipReplayButton::init() {
  if (!gx::GxNode::init()) return false;
  gx::GxSprite* holder = gx::GxSprite::createWithSpriteFrameName("hud_ingame_right_buttonholder");
  // An empty sprite stands in for a missing frame, so the layout below still has a size to read.
  if (!holder) holder = gx::GxSprite::create();
  holder->setAnchorPoint({0, 0});
  addChild(holder);
  const gx::GxSize size = holder->getContentSize();
  setContentSize(size);
  m_button = createImageButton("hud_button_fastforw_out", "hud_button_fastforw_in", "hud_button_fastforw_out", this,
                               static_cast<MenuButton::Selector>(&SkipReplayButton::onButtonClicked));
  m_button->setEnabledWhileBlocked(true);
  m_button->setAnchorPoint({0.5f, 0.5f});
  // Centred at 67 % of the holder's width and height: (201, 201) on a 300 × 300 holder.
  m_button->setPosition({size.width - 0.33f * size.width, size.height - 0.33f * size.height});
  m_button->setMinimumInterval(std::chrono::milliseconds(2000));
  addChild(m_button);
  return true;
}

void SkipReplayButton::onButtonClicked(MenuButton* button) {
  // Checks the node's own button and ignores the sender, so a direct call obeys the same switch.
  if (!m_button->isClickable()) return;
  CustomValueMessage<bool> skip(kMsgSkipReplay, false);
  GameEventDispatcher::getInstance()->dispatch(&skip);
}

ZoomNode* ZoomNode::create(HexMap* map) {
  auto* node = new ZoomNode();
  node->m_map = map;
  return gx::gxCreated(node, node->init());
}

}  // namespace vorrak
