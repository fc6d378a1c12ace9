/*
 * Holds the open tooltips and runs their life from message to removal. A show message leads to
 * addTooltip, which takes a reference and hooks up the close callback; update then repositions and
 * times out what is held. That reference is given back in removeTooltip, in onTooltipClosed or in
 * the destructor, and in each case the list entry goes first.
 */
#include "hud/TooltipLayer.h"

#include <algorithm>

#include "actions/GxActionAppearance.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "hud/TooltipMessages.h"
#include "hud/TooltipNode.h"
#include "quests/HudElement.h"

namespace vorrak {

namespace {

constexpr int kMessages[] = {kMsgCloseTooltipKind, kMsgTooltipClosed, kMsgShowTooltip, kMsgHideCustomTooltip,
                             kMsgTurnEnded};

}  // namespace

TooltipLayer* TooltipLayer::create() {
  auto* layer = new TooltipLayer();
  return gx::gxCreated(layer, layer->init());
}

TooltipLayer::~TooltipLayer() {
  // Unregistered first, so messages sent by the tooltips closing below no longer reach this
  // half-destroyed layer.
  GameEventDispatcher::getInstance()->removeReceiver(this);
  // A copy, since removeTooltip and the erase below change m_tooltips during the walk.
  const std::vector<TooltipNode*> held = m_tooltips;
  for (TooltipNode* tooltip : held) {
    if (tooltip->getParent() != this) {
      removeTooltip(tooltip);
      continue;
    }
    // Leaving with the layer: an animated close would keep it alive in the action manager.
    m_tooltips.erase(std::find(m_tooltips.begin(), m_tooltips.end(), tooltip));
    tooltip->stopAllActions();
    tooltip->release();
  }
}

bool TooltipLayer::init() {
  if (!GxLayer::init()) return false;
  m_tooltipParent = this;
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  setOpacity(0);
  for (int type : kMessages) GameEventDispatcher::getInstance()->addReceiver(this, type, 0);
  return true;
}

void TooltipLayer::fadeIn(float duration) {
  // Ends a fade in the other direction, which would otherwise compete for the same opacity.
  stopAllActions();
  runAction(gx::GxFadeTo::create(duration, 255));
}

void TooltipLayer::fadeOut(float duration) {
  stopAllActions();
  runAction(gx::GxFadeTo::create(duration, 0));
}

void TooltipLayer::addTooltip(TooltipNode* tooltip) {
  if (!tooltip) return;
  tooltip->setCloseCallback(this, static_cast<TooltipNode::CloseSelector>(&TooltipLayer::removeTooltip));
  // Balanced by the release in removeTooltip, onTooltipClosed or the destructor.
  tooltip->retain();
  tooltip->show();
  m_tooltips.push_back(tooltip);
  m_tooltipParent->addChild(tooltip);
}

void TooltipLayer::removeTooltip(TooltipNode* tooltip) {
  auto found = std::find(m_tooltips.begin(), m_tooltips.end(), tooltip);
  if (found == m_tooltips.end()) return;
  // Erased before close, so that the closing message finds no entry in onTooltipClosed and the
  // tooltip is not released twice. The release comes last because close still needs the object.
  m_tooltips.erase(found);
  tooltip->setTouchEnabled(false);
  tooltip->close();
  tooltip->release();
}

// Handles a tooltip that closes without removeTooltip; one removed there is already off the list
// and matches nothing.
void TooltipLayer::onTooltipClosed(PointingTooltip* tooltip) {
  for (auto it = m_tooltips.begin(); it != m_tooltips.end();) {
    if (*it == tooltip) {
      it = m_tooltips.erase(it);
      tooltip->release();
    } else {
      ++it;
    }
  }
}

void TooltipLayer::update(float dt) {
  // A copy: removing a tooltip dispatches 202, whose receivers may change the list. The copy's
  // storage is kept, so a steady frame allocates nothing.
  std::vector<TooltipNode*>& shown = m_updating;
  shown.assign(m_tooltips.begin(), m_tooltips.end());
  // Keeps each tooltip in the copy alive until the pass ends, even if a removal drops the layer's
  // own reference.
  for (TooltipNode* tooltip : shown) tooltip->retain();
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
    TooltipNode* tooltip = *it;
    // An earlier removal in this pass may have taken this one off the list as well.
    if (std::find(m_tooltips.begin(), m_tooltips.end(), tooltip) == m_tooltips.end()) continue;
    // The target's rectangle is refreshed before placing, so the tooltip follows a target that has
    // moved.
    tooltip->updateTargetRect();
    tooltip->place();
    // The timeout also advances for tooltips flagged kSurvivesTimeout; they just stay when it runs
    // out.
    if (tooltip->advanceTimeout(dt) && !tooltip->hasFlag(TooltipNode::kSurvivesTimeout)) removeTooltip(tooltip);
  }
  for (TooltipNode* tooltip : shown) tooltip->release();
  shown.clear();
}

void TooltipLayer::onEnter() {
  GxLayer::onEnter();
  scheduleUpdate();
}

void TooltipLayer::onExit() {
  unscheduleUpdate();
  GxLayer::onExit();
}

void TooltipLayer::handleEvent(const Message& message) {
  switch (message.getType()) {
    case kMsgCloseTooltipKind: {
      for (TooltipNode* tooltip : m_tooltips) {
        if (tooltip->getId() == message.getFirstValue()) {
          removeTooltip(tooltip);
          // Leave at once: removeTooltip erased from the vector being walked, so its iterators are
          // no longer valid. The element case below does the same.
          break;
        }
      }
      break;
    }
    case kMsgTooltipClosed:
      if (const auto* closed = messageAs(message, kMsgTooltipClosed)) onTooltipClosed(closed->getValue());
      break;
    case kMsgShowTooltip:
      if (const auto* show = messageAs(message, kMsgShowTooltip)) {
        // A show message with a value other than 0 is ignored here.
        if (show->getValue() == 0) addTooltip(show->getNode());
      }
      break;
    case kMsgHideCustomTooltip:
      if (const auto* hide = dynamic_cast<const CustomValueMessage<HudElement>*>(&message)) {
        for (TooltipNode* tooltip : m_tooltips) {
          if (tooltip->getElement() == hide->getValue()) {
            removeTooltip(tooltip);
            break;
          }
        }
      }
      break;
    default:
      break;
  }
}

}  // namespace vorrak
