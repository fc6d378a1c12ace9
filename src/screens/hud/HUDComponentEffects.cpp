// The unit HUD's floating texts and their queue, the long-press ring and the conversation icon.
#include <string>

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionInterval.h"
#include "actions/GxActionTransform.h"
#include "base/GxArray.h"
#include "battle/Utility.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/ResourceManager.h"
#include "data/TextStyles.h"
#include "framework/core/GxActionSuicide.h"
#include "gxextensions/NodeContainer.h"
#include "hud/HUDComponent.h"
#include "hud/HudServices.h"
#include "map/HexMap.h"
#include "solvane/gx/BitmapLabel.h"
#include "solvane/gx/LambdaAction.h"
#include "ui/LongpressIndicator.h"
#include "units/AnimatedSpineNode.h"
#include "units/DamageRecord.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

// Horizontal space added after each node of a group, the last one included.
constexpr float kGap = 5;
constexpr float kRise = 20;
// Shorter than the 2.2 seconds a group lives, so a new group starts while the one before is in its
// last 0.7 seconds. The timer runs as an action of the group itself, so it has to fire before the
// group ends or the queue would stall.
constexpr float kNextGroupDelay = 1.5f;
/// How far below the visible top edge a rising text stays: its rise and a margin.
constexpr float kTopMargin = 25 + kRise;
/// Cast-fail bits of an effect's outcome.
constexpr unsigned kOutcomeImmune = 4;
constexpr unsigned kOutcomeMissed = 8;

/// A number of the shared number font; null when the font is missing.
solvane::BitmapLabel* numberLabel(const std::string& text, const char* style) {
  solvane::BitmapFont* font = getNumberFont();
  return font ? solvane::BitmapLabel::create(text, font, style) : nullptr;
}

// The cast drops the fraction towards zero, so 12.9 is shown as 12 and 0.4 as 0.
std::string amountText(float amount) { return Utility::formatNumber(static_cast<int64_t>(amount)); }

}  // namespace

// Puts the nodes side by side around the group's origin and hands the invisible group to the
// queue. For widths 40 and 20 the total with gaps is 70 and half is 35, so the centres land at 20
// - 35 = -15 and 45 + 10 - 35 = 20. The gap after the last node counts too, which shifts the row
// 2.5 to the left.
void HUDComponent::queueEffect(const std::vector<gx::GxNode*>& nodes, unsigned flags) {
  float total = 0;
  for (gx::GxNode* node : nodes) total += node->getContentSize().width + kGap;
  const float half = total / 2;
  gx::GxNodeRGBA* group = gx::GxNodeRGBA::create();
  group->setCascadeColorEnabled(true);
  group->setCascadeOpacityEnabled(true);
  float cursor = 0;
  bool spine = false;
  for (gx::GxNode* node : nodes) {
    // Holds the node while it changes parents; addChild takes the group's own reference before the
    // release at the end of the loop.
    node->retain();
    if (auto* colour = dynamic_cast<gx::GxNodeRGBA*>(node)) {
      // Cascading lets the group's fades reach the node and its children.
      colour->setCascadeColorEnabled(true);
      colour->setCascadeOpacityEnabled(true);
      colour->setOpacity(255);
    }
    // One skeleton is enough to send the whole group down the animation branch of playNextEffect.
    spine = spine || dynamic_cast<AnimatedSpineNode*>(node);
    auto* label = dynamic_cast<solvane::BitmapLabel*>(node);
    // A critical number swells to 1.25 times its size with a slight overshoot in 0.4 seconds,
    // while its colour goes from black to red in 0.3 and back to black in 0.7.
    if ((flags & DamageRecord::kCritical) && label) {
      if (gx::GxGLProgram* glow = ResourceManager::getInstance()->getShaderProgram("glow"))
        label->setShaderProgram(glow);
      label->setColor({0, 0, 0});
      label->runAction(gx::GxSpawn::create(gx::GxEaseBackOut::create(gx::GxScaleTo::create(0.4f, 1.25f)),
                                           gx::GxSequence::createWithTwoActions(gx::GxTintTo::create(0.3f, 255, 0, 0),
                                                                                gx::GxTintTo::create(0.7f, 0, 0, 0)),
                                           nullptr));
    }
    // No cleanup here, because cleanup would stop the critical actions just started on the label.
    node->removeFromParentAndCleanup(false);
    const float width = node->getContentSize().width;
    node->setPosition({cursor + width / 2 - half, kRise});
    cursor += width + kGap;
    node->setAnchorPoint({0.5f, 0.5f});
    group->addChild(node, 100);
    node->release();
  }
  m_effectLayer->addChild(group);
  group->setOpacity(0);
  // This reference belongs to the queue entry and is given back at the end of playNextEffect.
  group->retain();
  m_effectQueue.push_back({group, spine});
  // With nothing playing there is no timer to pick the group up, so the queue has to be started by
  // hand.
  if (!m_effectPlaying) playNextEffect(nullptr);
}

// Each group played sets a timer that calls this again, so the queue drives itself. The playing
// flag drops only when a timer finds the queue empty, 1.5 seconds after the last group started;
// until then new groups just wait in line.
void HUDComponent::playNextEffect(gx::GxNode* finished) {
  if (m_effectQueue.empty()) {
    m_effectPlaying = false;
    return;
  }
  m_effectPlaying = true;
  // Copied, since erasing the front entry would invalidate a reference to it.
  const QueuedEffect effect = m_effectQueue.front();
  m_effectQueue.erase(m_effectQueue.begin());
  gx::GxNodeRGBA* group = effect.group;
  // The position is taken now and not when the group was queued, so it matches where the unit's
  // bone is at the start of play.
  group->setPosition(effectStartPosition());
  if (!effect.spine) {
    // Fade in 0.2, stand 1, then fade and rise for 1 second: 2.2 seconds in total, the same life
    // as in the other branch.
    group->runAction(gx::GxSequence::create(
        gx::GxFadeIn::create(0.2f), gx::GxDelayTime::create(1),
        gx::GxSpawn::create(gx::GxFadeOut::create(1), gx::GxMoveBy::create(1, {0, kRise}), nullptr),
        zqutil::GxActionSuicide::create(), nullptr));
  } else {
    if (gx::GxArray* children = group->getChildren()) {
      for (unsigned i = 0; i < children->count(); ++i) {
        if (auto* skeleton = dynamic_cast<AnimatedSpineNode*>(children->objectAtIndex(i))) {
          // Skeletons carry their own motion, so this group neither fades nor rises; it is made
          // opaque at once and ends after a fixed 2.2 seconds.
          skeleton->playAnimation("impact", nullptr, nullptr, false);
          skeleton->setOpacity(255);
        }
      }
    }
    group->setOpacity(255);
    group->runAction(
        gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(2.2f), zqutil::GxActionSuicide::create()));
  }
  // Taking the container off the map stops this with the group, so the component is alive.
  group->runAction(
      gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(kNextGroupDelay),
                                           solvane::LambdaAction::create([this, group] { playNextEffect(group); })));
  // From here only the effect layer keeps the group alive.
  group->release();
}

// Starts at the attach bone plus the anchor's offset, then lowers the point so the rising text
// stays on screen. With the visible top at 100 in container space the limit is 100 - 45 = 55, so a
// start at 80 becomes 55. With the top at 30 the limit is -15 and the start becomes 0, not less.
// With the top at 0 or below, the position is left alone.
gx::GxPoint HUDComponent::effectStartPosition() {
  gx::GxPoint origin = gx::GxPointApplyAffineTransform({0, 0}, getAttachTransform());
  origin.x += m_effectAnchor->getPositionX();
  origin.y += m_effectAnchor->getPositionY();
  const gx::GxRect visible = Utility::getVisibleRectWithoutBanner();
  const gx::GxPoint top =
      gx::GxPointApplyAffineTransform({visible.getMidX(), visible.getMaxY()}, m_container->worldToNodeTransform());
  const float limit = top.y - kTopMargin;
  if (limit > -kTopMargin && limit < origin.y) origin.y = limit > 0 ? limit : 0;
  return origin;
}

// Immune and no-effect results are only noted here; resolveOutcome turns them into an animation at
// the end of the cast, and only if no number was shown. Immune is tested first, so a record with
// both flags counts as immune.
void HUDComponent::showDamage(const DamageRecord& record) {
  if ((record.flags & DamageRecord::kQuiet) || HudServices::get().isRecording() || HudServices::get().isReplaying())
    return;
  std::vector<gx::GxNode*> nodes;
  if (record.flags & DamageRecord::kImmune) {
    m_pendingOutcome |= kOutcomeImmune;
  } else if (record.flags & DamageRecord::kNoEffect) {
    m_pendingOutcome |= kOutcomeMissed;
  } else {
    if (solvane::BitmapLabel* label =
            numberLabel("-" + amountText(record.amount), record.kind == kResourceMana ? "mana" : "damage"))
      nodes.push_back(label);
    // A factor of 1.5 gives grade 2, 0.5 gives 4, and exactly 1 gives 3.
    const int grade = record.gradeFactor > 1 ? 2 : record.gradeFactor < 1 ? 4 : 3;
    if (gx::GxNode* icon = HudServices::get().createDamageTypeIcon(record.damageType, grade)) nodes.push_back(icon);
    m_outcomeShown = true;
  }
  queueEffect(nodes, static_cast<unsigned>(record.flags));
}

void HUDComponent::showHealing(const DamageRecord& record) {
  if ((record.flags & DamageRecord::kQuiet) || HudServices::get().isRecording() || HudServices::get().isReplaying())
    return;
  std::vector<gx::GxNode*> nodes;
  if (solvane::BitmapLabel* label =
          numberLabel("+" + amountText(record.amount), record.kind == kResourceMana ? "mana" : "heal"))
    nodes.push_back(label);
  queueEffect(nodes, static_cast<unsigned>(record.flags));
  // Healing counts as a visible result, so a miss noted in the same cast stays silent.
  m_outcomeShown = true;
}

void HUDComponent::showExperience(int points) {
  solvane::BitmapLabel* label = numberLabel("+" + Utility::formatNumber(points) + "xp", "xp");
  if (!label) return;
  // Held by the action, so a display taken away before it runs lets the label go too.
  gx::gx_shared_ptr<solvane::BitmapLabel> held = gx::gxShared(label);
  // The delay runs on the effect anchor, so stopping that node's actions also cancels the text.
  m_effectAnchor->runAction(gx::GxSequence::createWithTwoActions(
      gx::GxDelayTime::create(0.1f), solvane::LambdaAction::create([this, held] { queueEffect({held.get()}, 0); })));
}

void HUDComponent::showMiss() {
  if (AnimatedSpineNode* node = AnimatedSpineNode::create(nullptr, "effects/miss.json", "default"))
    queueEffect({node}, DamageRecord::kNoEffect);
}

void HUDComponent::showImmune() {
  if (AnimatedSpineNode* node = AnimatedSpineNode::create(nullptr, "effects/immune.json", "default"))
    queueEffect({node}, DamageRecord::kImmune);
}

// A miss outranks an immunity when both were noted. Both fields are reset in either case, so the
// next cast starts with nothing carried over.
void HUDComponent::resolveOutcome() {
  if (!m_outcomeShown) {
    if (m_pendingOutcome & kOutcomeMissed)
      showMiss();
    else if (m_pendingOutcome & kOutcomeImmune)
      showImmune();
  }
  m_pendingOutcome = 0;
  m_outcomeShown = false;
}

void HUDComponent::startLongPress(const gx::GxPoint& point) {
  // A ring already on show is kept; it has to be cancelled before another can start.
  if (m_longPressIndicator) return;
  m_longPressIndicator = LongpressIndicator::create();
  if (!m_longPressIndicator) return;
  m_longPressIndicator->retain();
  m_longPressIndicator->setAnchorPoint({0.5f, 0.5f});
  m_longPressIndicator->setPosition(point);
  const float zoom = m_map ? m_map->getCurrentZoom() : 1;
  // Cancels the map's zoom so the ring keeps its size on screen: at zoom 2 it is scaled by 0.5.
  m_longPressIndicator->setScale(zoom > 0 ? 1 / zoom : 1);
  m_container->addChild(m_longPressIndicator);
}

void HUDComponent::cancelLongPress() {
  if (!m_longPressIndicator) return;
  m_longPressIndicator->dismiss();
  // Clearing the pointer lets the next press create a new ring.
  GX_SAFE_RELEASE_NULL(m_longPressIndicator);
}

void HUDComponent::showConversationIcon() {
  AnimatedSpineNode* icon =
      AnimatedSpineNode::create(nullptr, "objects/interactable_icons/interactable_icon_conversation.json", "default");
  if (!icon) return;
  m_conversationIcon = gx::gxShared(icon);
  float appear = 0;
  icon->playAnimation("appear", nullptr, &appear, false);
  // The idle loop waits for the length of the appear animation. Capturing the bare pointer works
  // because the action runs on the icon and ends with it.
  icon->runAction(gx::GxSequence::createWithTwoActions(
      gx::GxDelayTime::create(appear),
      solvane::LambdaAction::create([icon] { icon->playAnimation("stand_idle", nullptr, nullptr, true); })));
  icon->setAdditionalTransform(getAttachTransform());
  icon->setCascadeOpacityEnabled(true);
  icon->setCascadeColorEnabled(true);
  // The icon hangs in the effect layer, not on the skeleton, so it reads the bone's transform
  // again and again to follow the unit's movement.
  icon->runAction(gx::GxRepeatForever::create(gx::GxSequence::createWithTwoActions(
      solvane::LambdaAction::create([this, icon] { icon->setAdditionalTransform(getAttachTransform()); }),
      gx::GxDelayTime::create(0.01f))));
  // Receivers get the icon before it has a parent.
  CustomValueMessage<AnimatedSpineNode*> shown(kMsgConversationIconShown, icon);
  GameEventDispatcher::getInstance()->dispatch(&shown);
  m_effectLayer->addChild(icon, 2);
  if (!m_shown) icon->setOpacity(0);
}

// An icon must be present, since the pointer is used without a test. Receivers are told while the
// icon is still alive and in the tree; the cleanup then stops its follow action, which refers to
// this component.
void HUDComponent::removeConversationIcon() {
  AnimatedSpineNode* icon = m_conversationIcon.get();
  CustomValueMessage<AnimatedSpineNode*> removed(kMsgConversationIconRemoved, icon);
  GameEventDispatcher::getInstance()->dispatch(&removed);
  icon->removeFromParentAndCleanup(true);
  m_conversationIcon.reset();
}

}  // namespace vorrak
