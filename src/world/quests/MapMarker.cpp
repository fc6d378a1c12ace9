/*
 * Shows a quest arrow on the map and keeps it attached, readable and inside a given rectangle. The
 * work is split over nested nodes: the marker holds the map position and rotation, the container
 * takes the bone transform and the clipping visibility, and the arrow carries the bob, the fades
 * and the zoom correction, with the icon as its child. While the marker is in a running scene,
 * update first follows the bone, then corrects the scale, then tests visibility with that new
 * scale. The link to the marked object is a plain pointer, cleared by the destruction message or
 * by detaching.
 */
#include "quests/MapMarker.h"

#include <cmath>

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionInterval.h"
#include "actions/GxActionTransform.h"
#include "battle/Utility.h"
#include "battle/scripting/InteractableObject.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "framework/core/GxActionSuicide.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "sprite_nodes/GxSprite.h"
#include "units/AnimatedSpineNode.h"
#include "units/SpineNodeComponent.h"

namespace vorrak {

namespace {
constexpr char kDefaultArrow[] = "HUD_ingame_quest_arrow";
constexpr char kIconFrame[] = "HUD_ingame_quest_icon";
constexpr char kAttachBone[] = "ATTACH_HUD";

// An unknown frame gives an empty sprite instead of null, so init can use the result without a
// check.
gx::GxSprite* spriteOfMapMarker(const char* frame) {
  gx::GxSprite* sprite = gx::GxSprite::createWithSpriteFrameName(frame);
  return sprite ? sprite : gx::GxSprite::create();
}
}  // namespace

MapMarker::MapMarker(std::string imageName) : m_imageName(imageName.empty() ? kDefaultArrow : std::move(imageName)) {}

MapMarker* MapMarker::create() {
  MapMarker* marker = create(Utility::getVisibleRectWithoutBanner());
  if (!marker) return nullptr;
  // Replaces the tilt of -8 degrees that init has set, so this variant stands upright.
  marker->setRotation(0);
  marker->setScale(0.6f);
  marker->startFadeInAnimation(true);
  return marker;
}

MapMarker* MapMarker::create(const gx::GxRect& visibleRect) {
  auto* marker = new MapMarker();
  marker->m_visibleRect = visibleRect;
  return gx::gxCreated(marker, marker->init(nullptr));
}

// Detaching goes through setAttachedMapObject so that the object does not keep a pointer to a dead
// marker. The icon needs no release because it was never retained here; the arrow holds it as a
// child.
MapMarker::~MapMarker() {
  GameEventDispatcher::getInstance()->removeReceiver(this);
  releaseCompanion();
  setAttachedMapObject(nullptr);
  GX_SAFE_RELEASE(m_container);
  GX_SAFE_RELEASE(m_arrow);
}

bool MapMarker::init(Context* parentContext) { return MapObject::init(parentContext) && init(); }

bool MapMarker::init() {
  m_container = gx::GxNodeRGBA::create();
  // Nodes from create are autoreleased. The extra reference keeps the pointer valid for the
  // marker's whole life and is given back in the destructor.
  m_container->retain();
  m_container->setCascadeColorEnabled(true);
  m_container->setCascadeOpacityEnabled(true);
  addChild(m_container);
  m_arrow = spriteOfMapMarker(m_imageName.c_str());
  m_arrow->retain();
  // Anchored at the middle of its lower edge, the arrow grows upwards when keepScreenSize rescales
  // it, and its foot stays on the marked point.
  m_arrow->setAnchorPoint({0.5f, 0});
  m_arrow->setCascadeColorEnabled(true);
  m_arrow->setCascadeOpacityEnabled(true);
  m_container->addChild(m_arrow);
  startFadeInAnimation(false);
  m_icon = spriteOfMapMarker(kIconFrame);
  m_icon->setScale(0.8f);
  const gx::GxSize arrowSize = m_arrow->getContentSize();
  // Measured in the arrow's unscaled size, since the icon is its child: an arrow of 100 by 200
  // puts the icon at (49, 144), and it then scales and bobs along.
  m_icon->setPosition({0.49f * arrowSize.width, 0.72f * arrowSize.height});
  m_icon->setCascadeColorEnabled(true);
  m_icon->setCascadeOpacityEnabled(true);
  m_icon->setVisible(false);
  m_arrow->addChild(m_icon);
  setRotation(-8);
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  setVisible(true);
  return true;
}

void MapMarker::onEnter() {
  MapObject::onEnter();
  scheduleUpdate();
}

void MapMarker::onExit() {
  unscheduleUpdate();
  MapObject::onExit();
}

void MapMarker::update(float dt) {
  // A hidden marker skips all the work, so the container keeps its last visibility until the
  // marker is shown again.
  if (!isVisible()) return;
  followAttachBone();
  keepScreenSize();
  const gx::GxSize arrow = m_arrow->getContentSize();
  const float aw = arrow.width * m_arrow->getScaleX();
  const float ah = arrow.height * m_arrow->getScaleY();
  const gx::GxPoint offset = getAttachOffset();
  const gx::GxPoint p{getPositionX() + offset.x, getPositionY() + offset.y};
  gx::GxNode* parent = getParent();
  auto toWorld = [parent](const gx::GxPoint& point) { return parent ? parent->convertToWorldSpace(point) : point; };
  // Tests two points: one 0.3 widths left of the foot, and one 1.5 heights above it, which leaves
  // room over the tip. With a scaled size of 100 by 80 and the foot at (200, 300), these are (170,
  // 300) and (200, 420). Both must lie in the rectangle after conversion to world space.
  m_container->setVisible(m_visibleRect.containsPoint(toWorld({p.x - 0.3f * aw, p.y})) &&
                          m_visibleRect.containsPoint(toWorld({p.x, p.y + 1.5f * ah})));
}

// The arrow hangs at the unit's "ATTACH_HUD" bone, which moves with its animation; scenery
// objects with a script carry their marker at a fixed lift instead.
void MapMarker::followAttachBone() {
  if (!m_attachedObject || dynamic_cast<InteractableObject*>(m_attachedObject)) return;
  auto* figure = dynamic_cast<SpineNodeComponent*>(m_attachedObject->getVisualComponent());
  AnimatedSpineNode* visual = figure ? figure->getVisual() : nullptr;
  spine::GxSpineSkeletonNode* skeleton = visual ? visual->getSkeletonNode() : nullptr;
  if (!skeleton) return;
  // The name is looked up once per skeleton, not every frame.
  if (skeleton != m_boneSkeleton) {
    m_boneSkeleton = skeleton;
    m_boneIndex = skeleton->findBoneIndex(kAttachBone);
  }
  gx::GxAffineTransform bone = skeleton->getBoneTransformAt(m_boneIndex);
  // The bone's position is given without the skeleton node's own scale, so only the translation is
  // multiplied: a bone at (10, 120) under a scale of 0.5 lands at (5, 60).
  bone.tx *= skeleton->getScaleX();
  bone.ty *= skeleton->getScaleY();
  m_attachTransform = bone;
  m_container->setAdditionalTransform(bone);
}

// The arrow covers markerScale times its own width on screen, however far the map is zoomed.
void MapMarker::keepScreenSize() {
  const float width = m_arrow->getContentSize().width;
  if (width <= 0) return;
  // Measures on the marker and not on the arrow; otherwise the scale set below would feed into the
  // next measurement. The distance between the two points is also unaffected by rotation.
  const gx::GxPoint origin = convertToWorldSpace({0, 0});
  const gx::GxPoint edge = convertToWorldSpace({width, 0});
  const float onScreen = std::hypot(edge.x - origin.x, edge.y - origin.y);
  if (onScreen <= 0) return;
  // With a width of 100, a factor of 0.6 and a map zoom of 2, onScreen is 200 and the scale
  // becomes 0.3, so the arrow covers 100 * 0.3 * 2 = 60, which is 0.6 of its width.
  m_arrow->setScale(m_markerScale * width / onScreen);
}

void MapMarker::handleEvent(const Message& message) {
  const auto* destroyed = messageAs(message, kMsgMapObjectDestroyed);
  if (!destroyed || destroyed->getValue() != m_attachedObject) return;
  // Cleared directly and not through setAttachedMapObject, which would call into the object that
  // is being destroyed.
  m_attachedObject = nullptr;
  m_boneSkeleton = nullptr;
}

void MapMarker::setAttachedMapObject(MapObject* object) {
  if (object == m_attachedObject) return;
  // The object may already carry another marker, whose reference must stay, so it is cleared only
  // if it still points here.
  if (m_attachedObject && m_attachedObject->getAttachedObject() == this) m_attachedObject->setAttachedObject(nullptr);
  m_attachedObject = object;
  // Forces a new bone lookup, even if a later skeleton happens to have the same address as the old
  // one.
  m_boneSkeleton = nullptr;
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  if (object) {
    bus->addReceiver(this, kMsgMapObjectDestroyed, 0);
  } else {
    bus->removeReceiverForType(this, kMsgMapObjectDestroyed);
  }
}

void MapMarker::setCompanionNode(MapObject* companion) {
  // Setting the same companion again must stop here, as releasing it first would take it off its
  // parent.
  if (companion == m_companion.get()) return;
  releaseCompanion();
  m_companion = gx::gxShared(companion);
  if (auto* rgba = dynamic_cast<gx::GxRGBAProtocol*>(companion)) rgba->setOpacity(getOpacity());
}

void MapMarker::releaseCompanion() {
  // Removed from the parent while the shared pointer still holds it, so it stays alive during the
  // call.
  if (m_companion && m_companion->getParent()) m_companion->removeFromParentAndCleanup(true);
  m_companion.reset();
}

void MapMarker::setOpacity(unsigned char opacity) {
  DefaultRGBAProtocol::setOpacity(opacity);
  // The companion is not added as a child of the marker, so cascading opacity does not reach it
  // and it is set by hand.
  if (auto* rgba = dynamic_cast<gx::GxRGBAProtocol*>(m_companion.get())) rgba->setOpacity(opacity);
}

void MapMarker::startFadeInAnimation(bool fromBelow) {
  // Ends the bob that init or an earlier call started; two actions moving the arrow would work
  // against each other.
  m_arrow->stopAllActions();
  // One cycle takes 1.4 seconds, 10 units up and back. The targets are absolute, so the arrow has
  // to rest at the origin for the bob to join without a jump.
  gx::GxActionInterval* bob = gx::GxRepeatForever::create(
      gx::GxSequence::createWithTwoActions(gx::GxEaseSineIn::create(gx::GxMoveTo::create(0.7f, {0, 10})),
                                           gx::GxEaseSineIn::create(gx::GxMoveTo::create(0.7f, {0, 0}))));
  if (!fromBelow) {
    m_arrow->runAction(bob);
    return;
  }
  m_arrow->setPosition({0, m_arrow->getContentSize().height / 2});
  m_arrow->setOpacity(0);
  m_arrow->runAction(gx::GxSequence::createWithTwoActions(
      gx::GxSpawn::create(gx::GxEaseSineOut::create(gx::GxMoveTo::create(0.5f, {0, 0})),
                          gx::GxEaseSineOut::create(gx::GxFadeTo::create(0.5f, 255)), nullptr),
      bob));
}

void MapMarker::startFadeOutAnimation() {
  m_arrow->stopAllActions();
  m_arrow->runAction(gx::GxSpawn::create(
      gx::GxEaseSineOut::create(gx::GxMoveTo::create(0.5f, {0, m_arrow->getContentSize().height / 2})),
      gx::GxEaseSineOut::create(gx::GxFadeTo::create(0.5f, 0)), nullptr));
  // Runs on the marker itself, since that is the node to be removed. The delay equals the arrow's
  // 0.5 seconds, so a change to one duration needs the same change to the other.
  runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(0.5f), zqutil::GxActionSuicide::create()));
}

// Applied to the origin, the transform reduces to its translation, so the bone's rotation and
// scale have no effect, and the initial all-zero transform gives (0, 0).
gx::GxPoint MapMarker::getAttachOffset() { return gx::GxPointApplyAffineTransform({0, 0}, m_attachTransform); }

// Needs both flags: callers switch the marker itself, while update switches the container.
bool MapMarker::isShownOnMap() const { return isVisible() && m_container->isVisible(); }

}  // namespace vorrak
