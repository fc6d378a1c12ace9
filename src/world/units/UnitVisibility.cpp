// What the player sees of a unit: hiding under the fog, and the owner's side highlight.
#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInstant.h"
#include "base/GxLog.h"
#include "battle/GameMessages.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/UnitData.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "units/BaseVisualComponent.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitMapRepresentation.h"
#include "units/UnitServices.h"

namespace vorrak {

namespace {

// The tags let a new fade find and stop an earlier one, in either direction, on the same node.
constexpr int kFadeOutTag = 1;
constexpr int kFadeInTag = 2;
constexpr char kUnitVisibilityHighlightBone[] = "ATTACH_HIGHLIGHT";
constexpr char kNeutralHighlight[] = "unit_highlight_neutral";

gx::GxSpriteFrame* findFrame(const std::string& name) {
  return gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str());
}

// Makes a new sprite on each call, so the unit's bone and its remains get one each instead of
// sharing a node.
gx::GxSprite* createHighlight(gx::GxSpriteFrame* frame) {
  gx::GxSprite* sprite = gx::GxSprite::createWithSpriteFrame(frame);
  if (sprite) sprite->setScale(2.0f);
  return sprite;
}

}  // namespace

void Unit::setHiddenByFog(bool hidden, float duration) {
  if (hidden == m_hiddenByFog) return;
  // The flag is stored before the switch because hideVisual and showVisual both begin by asking
  // isHidden(). If the unit still counts as hidden once the fog lifts, showVisual returns without
  // doing anything.
  m_hiddenByFog = hidden;
  if (hidden) {
    hideVisual(duration);
  } else {
    showVisual(duration);
  }
}

void Unit::setRevealed(bool revealed, float duration) {
  if (revealed == m_revealed) return;
  const bool wasHidden = isHidden();
  m_revealed = revealed;
  // Only a change in the overall outcome counts: if the unit is as hidden or as visible as before,
  // no fade starts and no task is sent.
  if (isHidden() == wasHidden) return;
  if (isHidden()) {
    hideVisual(duration);
  } else {
    showVisual(duration);
  }
}

void Unit::hideVisual(float duration) {
  if (!isHidden()) return;
  // A unit of class 0 that is not invisible stays drawn: it only drops to priority 2 on layer 7,
  // and its components hear of the new draw order. Other units have their visual node hidden.
  if (getUnitClass() != 0 || m_invisible) {
    BaseVisualComponent* visual = m_representation ? m_representation->getVisualComponent() : nullptr;
    gx::GxNode* node = visual ? visual->getNode() : nullptr;
    if (node) {
      node->stopActionByTag(kFadeOutTag);
      node->stopActionByTag(kFadeInTag);
      if (duration != 0.0f) {
        // The node is switched off only after the fade has reached opacity 0. A zero duration
        // skips the action and leaves the opacity as it is.
        gx::GxAction* fade = gx::GxSequence::create(gx::GxFadeTo::create(duration, 0), gx::GxHide::create(), nullptr);
        fade->setTag(kFadeOutTag);
        node->runAction(fade);
      } else {
        node->setVisible(false);
      }
    }
  } else {
    setLayerAndPriority(7, 2);
    executeTask(TaskData(OBJECT_TASK_DRAW_ORDER));
  }
  executeTask(TaskData(OBJECT_TASK_HIDDEN, TaskData::floatToValue(duration)));
}

void Unit::showVisual(float duration) {
  if (isHidden()) return;
  BaseVisualComponent* visual = m_representation ? m_representation->getVisualComponent() : nullptr;
  gx::GxNode* node = visual ? visual->getNode() : nullptr;
  if (node) {
    // A fade-out still running would end in GxHide and switch off the node that is being shown
    // here.
    node->stopActionByTag(kFadeOutTag);
    node->stopActionByTag(kFadeInTag);
    // The node must be visible before the fade starts, since raising the opacity alone would not
    // bring back a node that was switched off.
    node->setVisible(true);
    gx::GxAction* fade = gx::GxFadeTo::create(duration, 255);
    fade->setTag(kFadeInTag);
    node->runAction(fade);
  }
  executeTask(TaskData(OBJECT_TASK_SHOWN, TaskData::floatToValue(duration)));
  if (getUnitClass() == 0) {
    // Lifts a class 0 unit back above the priority 2 that hideVisual may have given it.
    setLayerAndPriority(7, 5);
    executeTask(TaskData(OBJECT_TASK_DRAW_ORDER));
  }
}

void Unit::showOnMap(int kind) {
  if (m_representation) m_representation->spawn(kind);
}

void Unit::setPlayer(Player* player, int value) {
  if (player == m_player) return;
  UnitServices& services = UnitServices::get();
  Player* previous = m_player;
  m_previousPlayer = previous;
  m_player = player;
  // The new holder takes the unit before the old one lets go, so its last reference cannot vanish
  // midway. From player A to none, holdSelf runs before the removal from A; from none to player B,
  // B's list takes the unit before releaseSelf.
  if (!player) {
    holdSelf();
  } else if (isAlive()) {
    services.addUnit(player, this);
  } else {
    services.addMapObject(player, this);
  }
  if (previous) {
    services.removeUnit(previous, this);
  } else {
    releaseSelf();
  }
  updateHighlight();
  // Sent last, so listeners find the new owner, the lists and the highlight already in place.
  const UnitMessage changed(kMsgUnitOwnerChanged, value, 0, this);
  GameEventDispatcher::getInstance()->dispatch(&changed);
}

void Unit::updateHighlight() {
  BaseVisualComponent* visual = m_representation ? m_representation->getVisualComponent() : nullptr;
  if (!visual) return;
  gx::GxSpriteFrame* frame = nullptr;
  if (m_player) {
    const FactionData* faction = getFaction();
    // A side named "north" looks for "unit_highlight_north"; without a faction or such a frame,
    // the neutral highlight stands in.
    if (faction) frame = findFrame("unit_highlight_" + faction->getSideName());
    if (!frame) frame = findFrame(kNeutralHighlight);
  } else {
    if (UnitServices::get().isRecordingActions()) return;
    GXLOG("Warning: Using default highlight for Unit %i (%s)", getActorId(),
          UnitData::getDisplayName(m_unitData).c_str());
    frame = findFrame(kNeutralHighlight);
  }
  // Without a frame the method stops before detaching, so the highlight already shown stays.
  if (!frame) return;
  // Clearing the bone first makes a change of owner replace the highlight instead of stacking a
  // second one.
  visual->detachNodesFromBone(kUnitVisibilityHighlightBone);
  visual->attachNodeToBone(kUnitVisibilityHighlightBone, createHighlight(frame), -1);
  // m_representation needs no check here, because the visual found above came from it.
  if (m_unitData && m_unitData->keepsBody && !m_invincible)
    m_representation->setRemainsHighlight(createHighlight(frame));
}

}  // namespace vorrak
