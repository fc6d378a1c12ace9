/*
 * Drives the skeleton of a map object: init builds and places the node, sets the cross-fades and
 * starts the first state, and later tasks switch conditions and buffs. playAnimation puts a clip
 * on track 0 and hangs listeners on its entry; the end listener queues a zero-delay action that
 * brings the object back to its target state. The steps share m_playing and m_pendingContinuation,
 * which keep a replaced clip or a second end from queueing another return. The listeners capture
 * this component, so dispose clears them on the current entry before it lets go of the visual.
 */
#include "units/SpineNodeComponent.h"

#include "actions/GxActionComposition.h"
#include "actions/GxActionInterval.h"
#include "battle/GameMessages.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "core/StringHelpers.h"
#include "data/ResourceManager.h"
#include "data/UnitData.h"
#include "gxextensions/GxSpineSkeletonData.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "map/HexMap.h"
#include "solvane/gx/LambdaAction.h"
#include "sprite_nodes/GxSprite.h"
#include "units/AnimatedSpineNode.h"
#include "units/AnimationTable.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitMapRepresentation.h"
#include "units/UnitViewServices.h"

namespace vorrak {

namespace {

constexpr char kStartAnimationEvent[] = "start_animation";

/// A definition's scale of 0 means it gives none.
float visualScaleOf(const UnitData* definition) {
  // A missing definition or a negative value also gives 1.
  return definition && definition->skeletonValue > 0.0f ? definition->skeletonValue : 1.0f;
}

}  // namespace

SpineNodeComponent* SpineNodeComponent::create(GameObject* owner, int id, const char* name,
                                               const std::string& skeletonFile, const std::string& skinName) {
  auto* component = new SpineNodeComponent();
  return gx::gxCreated(component, component->init(owner, id, name, skeletonFile, skinName));
}

SpineNodeComponent::~SpineNodeComponent() { dispose(); }

bool SpineNodeComponent::init(GameObject* owner, int id, const char* name, const std::string& skeletonFile,
                              const std::string& skinName) {
  if (!BaseVisualComponent::init(owner, id, name)) return false;
  // Registered before the visual exists, which is why the failure path below has to take the
  // handler back.
  owner->registerTaskHandler(OBJECT_TASK_STATE_FLAGS_CHANGED, this);
  owner->registerTaskHandler(OBJECT_TASK_SKIN_CHANGED, this);
  m_owner = owner;
  Unit* unit = getOwnerUnit();
  // A unit is shown through its separate representation; any other owner is itself the map object,
  // or this stays null if it is not one.
  m_mapObject = unit ? unit->getMapRepresentation() : dynamic_cast<MapObject*>(owner);
  AnimatedSpineNode* visual = AnimatedSpineNode::create(m_mapObject, skeletonFile, skinName);
  if (!visual) {
    // The failed component is deleted: the owner must not keep it as a handler.
    owner->unregisterTaskHandler(this);
    return false;
  }
  visual->retain();
  // Set before setShaderProgram is called below, which does nothing while m_visual is null.
  m_visual = visual;
  if (unit) {
    HexMap* map = HexMap::getCurrent();
    const std::string shader = map ? map->getUnitShaderName() : std::string();
    gx::GxGLProgram* program = shader.empty() ? nullptr : ResourceManager::getInstance()->getShaderProgram(shader);
    // Without a program of that name the skeleton keeps the engine's standard one.
    if (program) setShaderProgram(program);
    m_visual->setSkeletonScale(visualScaleOf(unit->getUnitData()));
    UnitMapRepresentation* representation = unit->getMapRepresentation();
    if (representation) representation->getLivingNode()->addChild(m_visual);
  } else {
    owner->addChild(m_visual);
  }
  spine::GxSpineSkeletonNode* skeleton = m_visual->getSkeletonNode();
  for (const AnimationTableEntry& row : getAnimationTable()) {
    // A row with a mix of 0 or less leaves the skeleton's own setting for that pair alone.
    if (row.mix > 0.0f) skeleton->setMix(row.from, row.to, row.mix);
  }
  // Comes last because starting a state needs the visual and the cross-fade times set above.
  updateState();
  return true;
}

// May run again from the destructor after an explicit call: the released pointers are nulled, so a
// second pass finds nothing to release.
void SpineNodeComponent::dispose() {
  if (m_visual) {
    // The visual may outlive this component in the node tree: its entry must not call back.
    if (skeletal::Animator::Entry* entry = m_visual->getSkeletonNode()->getCurrent(0)) {
      entry->setEndListener(nullptr);
      entry->setEventListener(nullptr);
    }
  }
  GX_SAFE_RELEASE_NULL(m_visual);
  GX_SAFE_RELEASE_NULL(m_iceNode);
  GX_SAFE_RELEASE_NULL(m_shackleOverlay);
  GX_SAFE_RELEASE_NULL(m_silenceOverlay);
  GX_SAFE_RELEASE_NULL(m_stunOverlay);
  cancelContinuation();
}

Unit* SpineNodeComponent::getOwnerUnit() const { return dynamic_cast<Unit*>(m_owner); }

// Picks the node that runs the continuation action: the map object if there is one, otherwise the
// visual.
gx::GxNode* SpineNodeComponent::getMapObjectNode() const {
  if (m_mapObject) return m_mapObject;
  return m_visual;
}

void SpineNodeComponent::handleTask(const TaskData& task) {
  if (const UnitTaskData* changed = taskAs(task, OBJECT_TASK_STATE_FLAGS_CHANGED)) {
    // A task about another unit ends here and is not passed to the base.
    if (!changed->getUnit() || changed->getUnit() != m_owner) return;
    const auto before = static_cast<uint32_t>(changed->getFirstValue());
    const auto after = static_cast<uint32_t>(changed->getSecondValue());
    // The kinds double as bit positions, and a kind is reported when its bit differs. With before
    // 1 and after 8, kind 0 (shackled) is switched off and kind 3 (frozen) on, while 1 and 2 are
    // not reported.
    for (int kind = Unit::kShackled; kind <= Unit::kFrozen; ++kind) {
      const bool on = (after >> kind) & 1u;
      if (on != static_cast<bool>((before >> kind) & 1u)) onUnitStateChanged(kind, on);
    }
    return;
  }
  if (const UnitTaskData* changed = taskAs(task, OBJECT_TASK_SKIN_CHANGED)) {
    Unit* unit = changed->getUnit();
    // The whole current list is fetched; onUnitBuffsChanged works out which buffs came and which
    // left.
    if (unit && unit == m_owner) onUnitBuffsChanged(UnitViewServices::get().getEffectDefinitions(*unit));
    return;
  }
  BaseVisualComponent::handleTask(task);
}

bool SpineNodeComponent::hasAnimation(const std::string& animationName) {
  return m_visual && m_visual->findAnimation(animationName);
}

float SpineNodeComponent::getAnimationDuration(const std::string& animationName) {
  const skeletal::Clip* clip = m_visual ? m_visual->findAnimation(animationName) : nullptr;
  // An unknown animation gives 0, the same as one without length; hasAnimation tells them apart.
  return clip ? clip->duration() : 0.0f;
}

void SpineNodeComponent::playAnimation(const std::string& animationName, bool loop) {
  const skeletal::Clip* clip = m_visual ? m_visual->findAnimation(animationName) : nullptr;
  // An unknown name leaves the current animation running.
  if (!clip) return;
  spine::GxSpineSkeletonNode* skeleton = m_visual->getSkeletonNode();
  const skeletal::Animator::Entry* current = skeleton->getCurrent(0);
  // Clips are compared by address. Returning here also leaves the current loop mode and a pending
  // continuation as they are.
  if (current && &current->clip() == clip) return;
  // Guards the switch, including the zero-length update below: an end reported for the replaced
  // entry meanwhile is ignored by onAnimationEnd, so changing clips does not count as a finished
  // one-shot.
  m_playing = true;
  // A return queued by the previous clip would otherwise run soon after and replace the animation
  // being set now.
  cancelContinuation();
  skeleton->setAnimation(animationName, loop);
  // The listeners belong to the entry, not to the skeleton, so a new animation needs them set
  // again.
  listenToCurrentEntry();
  skeleton->update(0.0f);
  m_playing = false;
}

void SpineNodeComponent::listenToCurrentEntry() {
  spine::GxSpineSkeletonNode* skeleton = m_visual->getSkeletonNode();
  skeletal::Animator::Entry* entry = skeleton->getCurrent(0);
  if (!entry) return;
  if (skeleton->getSkeletonData()->getEventCount() > 0) {
    entry->setEventListener([this](int trackIndex, const skeletal::Event& event) { onAnimationEvent(trackIndex, event); });
  }
  entry->setEndListener([this](int trackIndex) { onAnimationEnd(trackIndex); });
}

void SpineNodeComponent::onAnimationEnd(int trackIndex) {
  if (m_playing || m_pendingContinuation) return;
  // The zero delay moves the return out of the listener call and into the node's actions, so the
  // next animation is not set from inside the callback that reports the end of the old one.
  gx::GxAction* continuation = gx::GxSequence::createWithTwoActions(
      gx::GxDelayTime::create(0.0f), solvane::LambdaAction::create([this] { continueAfterAnimation(); }));
  // This reference keeps the pointer valid for cancelContinuation even after the node has dropped
  // the action.
  continuation->retain();
  m_pendingContinuation = continuation;
  if (gx::GxNode* node = getMapObjectNode()) node->runAction(continuation);
}

void SpineNodeComponent::cancelContinuation() {
  if (!m_pendingContinuation) return;
  gx::GxAction* continuation = m_pendingContinuation;
  // Cleared before the action is stopped and released, so the member does not point to a released
  // action.
  m_pendingContinuation = nullptr;
  // A node already cleaned up (the unit leaving the battle) has no actions left to stop.
  gx::GxNode* node = getMapObjectNode();
  if (node && node->numberOfRunningActions() > 0) node->stopAction(continuation);
  continuation->release();
}

void SpineNodeComponent::continueAfterAnimation() {
  // Empties the slot first; while it is filled, onAnimationEnd would ignore the end of the
  // animation started next.
  cancelContinuation();
  continueToTargetState();
}

void SpineNodeComponent::onAnimationEvent(int trackIndex, const skeletal::Event& event) {
  auto* representation = dynamic_cast<UnitMapRepresentation*>(m_mapObject);
  const char* value = event.stringValue();
  if (event.name() == kStartAnimationEvent && representation && value) {
    std::vector<std::string> parts;
    splitString(value, ",", parts, false);
    for (std::string& part : parts) part = trimString(part);
    // The third part is optional: "fx, burst" passes "fx", "burst" and "default", while "fx" alone
    // starts nothing.
    if (parts.size() >= 2) representation->playEffectAnimation(parts[0], parts[1], parts.size() > 2 ? parts[2] : "default");
  }
  // The visual receives the event too, even when it was a start_animation event handled above.
  if (m_visual) m_visual->onAnimationEvent(trackIndex, event);
}

gx::GxNode* SpineNodeComponent::getNode() { return m_visual; }

void SpineNodeComponent::setShaderProgram(gx::GxGLProgram* program) {
  if (m_visual) m_visual->getSkeletonNode()->setShaderProgram(program);
}

bool SpineNodeComponent::attachNodeToBone(const std::string& boneName, gx::GxNode* node, int z) {
  return m_visual && m_visual->getSkeletonNode()->attachNodeToBone(boneName, node, z);
}

void SpineNodeComponent::detachNodesFromBone(const std::string& boneName) {
  if (m_visual) m_visual->getSkeletonNode()->detachNodesFromBone(boneName);
}

void SpineNodeComponent::hide() {
  if (m_visual) m_visual->setVisible(false);
}

void SpineNodeComponent::show() {
  if (m_visual) m_visual->setVisible(true);
}

gx::GxRect SpineNodeComponent::getBounds() { return m_visual ? m_visual->getBounds() : gx::GxRect(); }

void SpineNodeComponent::setBounds(const gx::GxRect& bounds) {
  if (m_visual) m_visual->setBounds(bounds);
}

bool SpineNodeComponent::containsPoint(const gx::GxPoint& point) {
  return m_visual && m_visual->containsPoint(point);
}

AnimatedSpineNode* SpineNodeComponent::getBuffVisual(const BuffEffectData* definition) const {
  // The key is the definition's address, so an equal definition stored elsewhere is not found.
  const auto found = m_buffVisuals.find(definition);
  return found == m_buffVisuals.end() ? nullptr : found->second.get();
}

}  // namespace vorrak
