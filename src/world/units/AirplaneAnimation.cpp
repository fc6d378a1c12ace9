/*
 * Gives an airplane its moving parts: a propeller on the unit's figure, a shadow on the ground,
 * and the movements that lift, lower and bob the figure. Tasks sent to the unit arrive in
 * handleTask, which picks a movement or a fade; the take-off, landing and hover movements are
 * built once in init and run again and again on the visual's node. The end of a take-off starts
 * the hover, the end of a landing stops the propeller. Two linked controls share the shadow's
 * opacity, one for flight height and one for showing, hiding and death, so neither overwrites the
 * other. When animations are skipped, take-off and landing go through setLanded, which sets the
 * final pose at once.
 */
#include "units/AirplaneAnimation.h"

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionInstant.h"
#include "actions/GxActionInterval.h"
#include "actions/GxActionTransform.h"
#include "actions/GxAnimate.h"
#include "actions/GxCallFunc.h"
#include "animation/GxAnimation.h"
#include "animation/GxAnimationCache.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/RandomGenerator.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "units/AirplaneComponent.h"
#include "units/AirplaneShadowModifier.h"
#include "units/BaseVisualComponent.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitMapRepresentation.h"

namespace vorrak {

namespace {

// Tags of the fades of showing (2) and hiding (1) the shadow and the propeller.
constexpr int kHideTag = 1;
constexpr int kShowTag = 2;
// Tags of the figure's movements, apart from the unit's own on that node (fades 1 and 2), so a
// change of pose stops only those that run.
constexpr int kHoverTag = 301;
constexpr int kTakeOffTag = 302;
constexpr int kLandTag = 303;
constexpr float kHoverStep = 2.0f;
// The hover swings the altitude control between these two values, just around the 100 of
// kFlyingShadowOpacity, so its start after a take-off makes no visible jump.
constexpr unsigned char kHoverLowOpacity = 95;
constexpr unsigned char kHoverHighOpacity = 104;
// Seconds for both take-off and landing; the shadow's altitude fades use it too and so end
// together with the movement.
constexpr float kTakeOffTime = 1.0f;
// Part of the death fade's time in which the figure reaches the ground: with a fade of 2 seconds
// it sinks for 0.7.
constexpr float kDeathSinkShare = 0.35f;
constexpr float kImpactDuration = 1.35f;

gx::GxActionInterval* eased(gx::GxActionInterval* action) { return gx::GxEaseSineInOut::create(action); }

gx::GxSpriteFrame* findFrame(const std::string& name) {
  return gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str());
}

// An unknown frame gives an empty sprite instead of null, so the code after it can add, place and
// fade the sprite without checks.
gx::GxSprite* createSprite(gx::GxSpriteFrame* frame) {
  return frame ? gx::GxSprite::createWithSpriteFrame(frame) : gx::GxSprite::create();
}

// Ends only the fades of show and hide; a spinning propeller carries no such tag and keeps
// turning.
void stopTags(gx::GxNode* node) {
  node->stopActionByTag(kHideTag);
  node->stopActionByTag(kShowTag);
}

}  // namespace

AirplaneAnimation* AirplaneAnimation::create(GameObject* owner, const std::string& visualName, int id,
                                             const char* name) {
  auto* component = new AirplaneAnimation();
  if (!component->init(owner, visualName, id, name)) {
    delete component;
    return nullptr;
  }
  return gx::gxAutorelease(component);
}

AirplaneAnimation::~AirplaneAnimation() { dispose(); }

// An owner that is not a unit leaves m_unit null; the sprites are still made, the shadow then
// hangs on the owner itself and the propeller has no parent.
bool AirplaneAnimation::init(GameObject* owner, const std::string& visualName, int id, const char* name) {
  if (!Component::init(owner, id, name)) return false;
  m_unit = dynamic_cast<Unit*>(owner);

  // Kept for later as well: the spin changes the sprite's frame, and showPropellerStill needs this
  // one to put it back.
  m_propellerStillFrame = findFrame("propellerStill " + visualName);
  GX_SAFE_RETAIN(m_propellerStillFrame);
  m_propeller = createSprite(m_propellerStillFrame);
  m_propeller->retain();

  m_shadow = createSprite(findFrame(visualName + " Shadow"));
  m_shadow->retain();
  // Linking the two lets a fade of the one keep the level of the other. A flying airplane half
  // hidden has altitude 100 and visibility 127, which gives a shadow of about 100 × 127 / 255 =
  // 49.
  m_shadowVisibility = AirplaneShadowModifier::create(m_shadow);
  m_shadowAltitude = AirplaneShadowModifier::create(m_shadow);
  m_shadow->addChild(m_shadowVisibility);
  m_shadow->addChild(m_shadowAltitude);
  AirplaneShadowModifier::link(m_shadowVisibility, m_shadowAltitude);
  AirplaneComponent* airplane = m_unit ? m_unit->getAirplaneComponent() : nullptr;
  // Without an airplane component the unit counts as landed, so that component has to be on the
  // unit before this one for a flying start to be seen here.
  const bool landed = !airplane || airplane->isLanded();
  m_shadowVisibility->setOpacity(255);
  m_shadowAltitude->setOpacity(landed ? 255 : kFlyingShadowOpacity);

  m_propellerAnimation =
      gx::GxAnimationCache::sharedAnimationCache()->animationByName(("Propeller-" + visualName).c_str());
  // May be null when no such animation is cached; spinPropeller then leaves the propeller still.
  GX_SAFE_RETAIN(m_propellerAnimation);

  // The unit node itself never stands on the map: the shadow goes under the figure in the map
  // representation, whose origin is the bottom left corner of the visual.
  gx::GxNode* visual = getVisualNode();
  if (visual) visual->addChild(m_propeller);
  gx::GxNode* ground = m_unit && m_unit->getMapRepresentation()
                           ? static_cast<gx::GxNode*>(m_unit->getMapRepresentation())
                           : static_cast<gx::GxNode*>(owner);
  ground->addChild(m_shadow, -1);
  // Half the shadow's size serves both sprites, each in its own parent's space: a shadow of 40 by
  // 30 puts both at (20, 15). A shadow image of another size therefore moves the propeller on the
  // figure too.
  const gx::GxSize shadowSize = m_shadow->getContentSize();
  const gx::GxPoint placed(shadowSize.width / 2, shadowSize.height / 2);
  m_shadow->setPosition(placed);
  m_propeller->setPosition(placed);

  for (int type :
       {int(OBJECT_TASK_LAND), int(OBJECT_TASK_TAKE_OFF), int(OBJECT_TASK_DEATH_STARTED), int(OBJECT_TASK_UNIT_DIED),
        int(OBJECT_TASK_KILL), int(OBJECT_TASK_SHOWN), int(OBJECT_TASK_HIDDEN)}) {
    owner->registerTaskHandler(type, this);
  }

  // A slightly different period for each airplane keeps a group from bobbing in step. The draw
  // comes from the global generator, so adding or dropping it shifts the numbers that later
  // callers get.
  m_hoverPeriod = 0.45f + static_cast<float>(RandomGenerator::getGlobal().nextInt(10)) * 0.01f;
  // Up and down by the same step add up to zero, so the endless repeat doesn't drift. The moves
  // are relative: the figure must already be at flight height when this starts.
  m_hoverAction = gx::GxRepeatForever::create(
      gx::GxSequence::createWithTwoActions(eased(gx::GxMoveBy::create(m_hoverPeriod, gx::GxPoint(0, kHoverStep))),
                                           eased(gx::GxMoveBy::create(m_hoverPeriod, gx::GxPoint(0, -kHoverStep)))));
  m_hoverAction->setTag(kHoverTag);
  m_hoverAction->retain();
  // The targets of take-off and landing are fixed here from the visual's present size, while
  // setLanded and die ask for the rest position anew. A visual of 60 by 60 rests at (30, 30) and
  // flies at (30, 46).
  const gx::GxPoint rest = getRestPosition();
  // An absolute target, unlike the hover's: a take-off that begins halfway through a landing still
  // ends at the right height.
  m_takeOffAction = gx::GxSequence::createWithTwoActions(
      eased(gx::GxMoveTo::create(kTakeOffTime, gx::GxPoint(rest.x, rest.y + kFlightHeight))),
      gx::GxCallFunc::create(this, GX_CALLFUNC_SELECTOR(AirplaneAnimation::onTakeOffDone)));
  m_takeOffAction->setTag(kTakeOffTag);
  m_takeOffAction->retain();
  m_landAction = gx::GxSequence::createWithTwoActions(
      eased(gx::GxMoveTo::create(kTakeOffTime, rest)),
      gx::GxCallFunc::create(this, GX_CALLFUNC_SELECTOR(AirplaneAnimation::showPropellerStill)));
  m_landAction->setTag(kLandTag);
  m_landAction->retain();
  return true;
}

// Every pointer is null afterwards, so a second call, such as the destructor's after an explicit
// one, releases nothing twice, and handleTask ignores later tasks because m_shadow is null.
void AirplaneAnimation::dispose() {
  // The movements call back into this component: they must not outlive it on the figure.
  if (gx::GxNode* visual = getVisualNode()) stopMovements(visual);
  // Without a figure the propeller stands nowhere, and fades run on it would hold it for good.
  if (m_propeller && !m_propeller->getParent()) m_propeller->stopAllActions();
  GX_SAFE_RELEASE_NULL(m_propeller);
  GX_SAFE_RELEASE_NULL(m_propellerStillFrame);
  GX_SAFE_RELEASE_NULL(m_shadow);
  GX_SAFE_RELEASE_NULL(m_propellerAnimation);
  GX_SAFE_RELEASE_NULL(m_hoverAction);
  GX_SAFE_RELEASE_NULL(m_takeOffAction);
  GX_SAFE_RELEASE_NULL(m_landAction);
  // Never retained here, as the shadow owns them; they are cleared because setLanded and
  // onTakeOffDone test m_shadowAltitude before using it.
  m_shadowVisibility = nullptr;
  m_shadowAltitude = nullptr;
}

// Looked up at each call instead of being stored, so no pointer to an old node is kept; callers
// have to expect null.
gx::GxNode* AirplaneAnimation::getVisualNode() const {
  BaseVisualComponent* visual = BaseVisualComponent::ofUnit(m_unit);
  return visual ? visual->getNode() : nullptr;
}

gx::GxPoint AirplaneAnimation::getRestPosition() const {
  gx::GxNode* visual = getVisualNode();
  if (!visual) return gx::GxPoint();
  const gx::GxSize size = visual->getContentSize();
  return gx::GxPoint(size.width / 2, size.height / 2);
}

// An animation speed of 0 means no animations. A missing unit also answers true, which is why die
// may use m_unit without a check after asking this.
bool AirplaneAnimation::skipsAnimations() const {
  return !m_unit || m_unit->isHidden() || m_unit->getContext()->getFloat(kKeyAnimationSpeed) == 0.0f;
}

void AirplaneAnimation::stopMovements(gx::GxNode* visual) {
  // By tag: the movements are made in advance and most of the time none of them runs.
  for (int tag : {kHoverTag, kTakeOffTag, kLandTag}) visual->stopActionByTag(tag);
}

// Stopping all actions also cuts off a fade of show or hide, so opacity and visibility are set to
// full to keep the propeller from staying half faded. After death nothing is touched, which leaves
// the death fade running.
void AirplaneAnimation::showPropellerStill() {
  if (m_destroyed || !m_propeller) return;
  m_propeller->setOpacity(255);
  m_propeller->setVisible(true);
  m_propeller->stopAllActions();
  if (m_propellerStillFrame) m_propeller->setDisplayFrame(m_propellerStillFrame);
}

// Clearing the old actions first keeps repeated calls from stacking several spins on one sprite.
void AirplaneAnimation::spinPropeller() {
  if (m_destroyed || !m_propeller) return;
  m_propeller->stopAllActions();
  if (m_propellerAnimation)
    m_propeller->runAction(gx::GxRepeatForever::create(gx::GxAnimate::create(m_propellerAnimation)));
}

// Reached from the end of the take-off movement or straight from setLanded, in both cases with the
// figure at flight height. The shadow pulses with the hover's period: down to 95 while the figure
// rises, up to 104 while it sinks.
void AirplaneAnimation::onTakeOffDone() {
  if (gx::GxNode* visual = getVisualNode()) visual->runAction(m_hoverAction);
  if (!m_shadowAltitude) return;
  m_shadowAltitude->runAction(gx::GxRepeatForever::create(
      gx::GxSequence::createWithTwoActions(eased(gx::GxFadeTo::create(m_hoverPeriod, kHoverLowOpacity)),
                                           eased(gx::GxFadeTo::create(m_hoverPeriod, kHoverHighOpacity)))));
}

// Running movements and altitude fades are stopped before the pose is set, since they would
// otherwise go on writing position and opacity over it.
void AirplaneAnimation::setLanded(bool landed) {
  if (!m_shadowAltitude) return;
  gx::GxNode* visual = getVisualNode();
  if (visual) stopMovements(visual);
  m_shadowAltitude->stopAllActions();
  const gx::GxPoint rest = getRestPosition();
  if (landed) {
    showPropellerStill();
    if (visual) visual->setPosition(rest);
    m_shadowAltitude->setOpacity(255);
    return;
  }
  m_shadowAltitude->setOpacity(kFlyingShadowOpacity);
  spinPropeller();
  if (visual) visual->setPositionY(rest.y + kFlightHeight);
  // The flying pose continues as if a take-off had just ended, with hover and shadow pulse.
  onTakeOffDone();
}

// The propeller goes on spinning during the descent; only the callback at the end of m_landAction
// stills it.
void AirplaneAnimation::land() {
  if (skipsAnimations()) {
    setLanded(true);
    return;
  }
  gx::GxNode* visual = getVisualNode();
  if (visual) {
    stopMovements(visual);
    visual->runAction(m_landAction);
  }
  // Ends the endless hover pulse, which would otherwise compete with this fade for the same
  // opacity.
  m_shadowAltitude->stopAllActions();
  m_shadowAltitude->runAction(gx::GxFadeTo::create(kTakeOffTime, 255));
}

void AirplaneAnimation::takeOff() {
  if (skipsAnimations()) {
    setLanded(false);
    return;
  }
  // The spin starts before the figure leaves the ground.
  spinPropeller();
  gx::GxNode* visual = getVisualNode();
  if (visual) {
    stopMovements(visual);
    visual->runAction(m_takeOffAction);
  }
  m_shadowAltitude->stopAllActions();
  m_shadowAltitude->runAction(gx::GxFadeTo::create(kTakeOffTime, kFlyingShadowOpacity));
}

// The flag is set before animations are checked, so a dead airplane's propeller is no longer
// stilled or spun even when nothing is animated. The speed value serves as the fade's length in
// seconds.
void AirplaneAnimation::die() {
  m_destroyed = true;
  if (skipsAnimations()) return;
  const float speed = m_unit->getContext()->getFloat(kKeyAnimationSpeed);
  if (gx::GxNode* visual = getVisualNode()) {
    visual->stopAllActions();
    // The figure sinks back to the ground; the propeller stays as it is, being destroyed.
    visual->runAction(eased(gx::GxMoveTo::create(speed * kDeathSinkShare, getRestPosition())));
    visual->runAction(gx::GxFadeTo::create(speed, 0));
  }
  m_propeller->runAction(gx::GxFadeTo::create(speed, 0));
  // Death fades the visibility control and leaves the altitude one alone, so the shadow vanishes
  // from whatever level the flight gave it.
  m_shadowVisibility->stopAllActions();
  m_shadowVisibility->runAction(gx::GxFadeTo::create(speed, 0));
}

void AirplaneAnimation::show(float duration) {
  for (gx::GxNode* node : {static_cast<gx::GxNode*>(m_shadowVisibility), static_cast<gx::GxNode*>(m_propeller)}) {
    stopTags(node);
    // With no duration the opacity is set directly, without waiting for the action's first step.
    // The cast needs both nodes to offer the opacity protocol, as its result is not checked.
    if (duration == 0.0f) dynamic_cast<gx::GxRGBAProtocol*>(node)->setOpacity(255);
    // Undoes the GxHide that ends the fades of hide; without it the node would fade in unseen.
    node->setVisible(true);
    gx::GxAction* fade = gx::GxFadeTo::create(duration, 255);
    fade->setTag(kShowTag);
    node->runAction(fade);
  }
}

// The delay holds back only the propeller: with duration 0.5 and delay 0.2 the shadow is gone
// after 0.5 seconds and the propeller after 0.7. With duration 0 both turn transparent at once,
// whatever the delay.
void AirplaneAnimation::hide(float duration, float delay) {
  stopTags(m_shadowVisibility);
  if (duration == 0.0f) m_shadowVisibility->setOpacity(0);
  gx::GxAction* shadowFade =
      gx::GxSequence::createWithTwoActions(gx::GxFadeTo::create(duration, 0), gx::GxHide::create());
  shadowFade->setTag(kHideTag);
  m_shadowVisibility->runAction(shadowFade);

  stopTags(m_propeller);
  if (duration == 0.0f) m_propeller->setOpacity(0);
  gx::GxAction* propellerFade = gx::GxSequence::create(
      gx::GxDelayTime::create(delay), gx::GxFadeTo::create(duration, 0), gx::GxHide::create(), nullptr);
  propellerFade->setTag(kHideTag);
  m_propeller->runAction(propellerFade);
}

void AirplaneAnimation::handleTask(const TaskData& task) {
  if (!m_shadow) return;
  switch (task.getType()) {
    case OBJECT_TASK_LAND:
      land();
      break;
    case OBJECT_TASK_TAKE_OFF:
      takeOff();
      break;
    case OBJECT_TASK_UNIT_DIED:
      die();
      break;
    case OBJECT_TASK_DEATH_STARTED:
      // Death only leaves a duration in the unit's context at this point; the sinking and fading
      // wait for OBJECT_TASK_UNIT_DIED.
      if (m_unit) m_unit->getContext()->setFloat(kKeyImpactDuration, kImpactDuration);
      break;
    case OBJECT_TASK_SHOWN:
      show(task.getFirstFloat());
      break;
    case OBJECT_TASK_HIDDEN:
      hide(task.getFirstFloat(), task.getSecondFloat());
      break;
    default:
      break;
  }
}

}  // namespace vorrak
