/*
 * Draws a unit on the map as two sibling nodes, one for the living unit and one for its remains,
 * and moves between them on death, revival and spawning. m_shownNode records which of the two
 * counts as current. During a transition both can be visible, so the animated paths set it by hand
 * instead of going through show(). Timed steps run as node actions whose delays come from the
 * animations' own durations. The class also owns the link between a summoned unit and its summoner
 * and fades it when either of them leaves.
 */
#include "units/UnitMapRepresentation.h"

#include <algorithm>

#include "actions/GxActionComposition.h"
#include "actions/GxActionInstant.h"
#include "actions/GxActionInterval.h"
#include "base/GxLog.h"
#include "battle/GameMessages.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/NotificationManager.h"
#include "data/ResourceManager.h"
#include "data/UnitData.h"
#include "framework/core/GxActionSuicide.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "map/HexMap.h"
#include "solvane/gx/LambdaAction.h"
#include "units/AnimatedSpineNode.h"
#include "units/BaseVisualComponent.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitTaskData.h"
#include "units/UnitViewServices.h"

namespace vorrak {

namespace {

constexpr char kDyingEffect[] = "effects/dying_unit.json";
constexpr char kStandardSkin[] = "standard";
constexpr char kHighlightBone[] = "ATTACH_HIGHLIGHT";
constexpr int kRemainsTag = 0;
constexpr int kSpawnEffectOfUnit = 11;
constexpr float kEffectLinger = 0.1f;
constexpr float kLinkFadeOut = 1.0f;

bool isActionHidden() { return UnitViewServices::get().isActionHidden(); }

}  // namespace

UnitMapRepresentation* UnitMapRepresentation::create(Unit* unit) {
  auto* representation = new UnitMapRepresentation();
  return gx::gxCreated(representation, representation->init(unit));
}

UnitMapRepresentation::~UnitMapRepresentation() {
  GameEventDispatcher::getInstance()->removeReceiver(this);
  m_link.reset();
  m_livingFadeOut.reset();
  GX_SAFE_RELEASE(m_remainsHighlight);
}

bool UnitMapRepresentation::init(Unit* unit) {
  if (!unit || !MapObject::init(unit->getContext())) return false;
  // Set before refreshFootprint(), which reads the unit's definition through it.
  m_unit = unit;
  refreshFootprint();
  // Cancels the map's own rotation so that the picture stands upright: on a map turned by 8
  // degrees this node gets -8.
  if (HexMap* map = HexMap::getCurrent()) setRotation(-map->getRotation());
  m_deadNode = gx::GxNode::create();
  // Both nodes start hidden, so the showLivingNode() call below leaves exactly one visible. The
  // dead node has the higher z order and is drawn over the living one while both are shown.
  m_deadNode->setVisible(false);
  addChild(m_deadNode, 1);
  m_livingNode = gx::GxNode::create();
  m_livingNode->setVisible(false);
  addChild(m_livingNode, 0);
  m_remains = AnimatedSpineNode::create(this, kDyingEffect, kStandardSkin);
  // The skeleton may be missing. The unit then has no death or revival animation, and each later
  // use of m_remains checks for null.
  if (m_remains) {
    m_remains->setVisible(false);
    m_remains->setTag(kRemainsTag);
    m_deadNode->addChild(m_remains);
  }
  showLivingNode();
  GameEventDispatcher* dispatcher = GameEventDispatcher::getInstance();
  for (int type : {kMsgUnitLeavesPlay.value, kMsgUnitRemoved.value, kMsgUnitWithdrawn.value}) {
    dispatcher->addReceiver(this, type, 0);
  }
  return true;
}

void UnitMapRepresentation::refreshFootprint() {
  const UnitData* definition = m_unit ? m_unit->getUnitData() : nullptr;
  std::vector<Coordinate> offsets;
  if (definition) {
    for (const FootprintOffset& offset : definition->footprint) offsets.push_back({offset.column, offset.row});
  }
  // A unit without a definition or with an empty footprint still covers its own tile.
  if (offsets.empty()) offsets.push_back({0, 0});
  setFootprint(std::move(offsets));
}

// Decides between two endings: a unit that leaves remains stays on the map in its dead node, while
// for others the whole representation is taken off its parent.
bool UnitMapRepresentation::leavesRemains() const {
  const UnitData* definition = m_unit->getUnitData();
  return definition && definition->keepsBody && !m_unit->isInvincible();
}

void UnitMapRepresentation::show(gx::GxNode* node) {
  if (node == m_shownNode) return;
  if (m_shownNode) m_shownNode->setVisible(false);
  node->setVisible(true);
  m_shownNode = node;
}

void UnitMapRepresentation::showLivingNode() { show(m_livingNode); }

void UnitMapRepresentation::showDeadNode() {
  show(m_deadNode);
  if (leavesRemains()) return;
  // The removal waits for the next action step even with a delay of 0, so the node isn't detached
  // while its caller is still working with it. Passing false keeps its actions, which lets it be
  // added to a parent again.
  runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(0.0f), solvane::LambdaAction::create([this] {
                                                   removeFromParentAndCleanup(false);
                                                 })));
}

void UnitMapRepresentation::playVisualState(const char* stateName) {
  if (BaseVisualComponent* visual = BaseVisualComponent::ofUnit(m_unit)) visual->playState(stateName);
}

// A fade-out still running ends by hiding the living node. Without this stop, a unit revived
// during its own fade would vanish again when the delay ran out.
void UnitMapRepresentation::stopLivingFadeOut() {
  if (!m_livingFadeOut) return;
  m_livingNode->stopAction(m_livingFadeOut.get());
  m_livingFadeOut.reset();
}

void UnitMapRepresentation::despawnUnitWithAnimation(const std::string& animationName) {
  const bool remains = leavesRemains();
  // When nobody is to watch the action, or notifications are waiting, the end state is set at once
  // instead of being played.
  if (isActionHidden() || NotificationManager::getInstance()->hasNotifications()) {
    m_livingNode->setVisible(false);
    show(m_deadNode);
    if (m_remains) {
      m_remains->setVisible(true);
      float duration = 0.0f;
      m_remains->playAnimationOnce(animationName, nullptr, &duration);
      // Advances the skeleton by the whole length of the animation in one step, so the body lies
      // in its final pose right away.
      m_remains->getSkeletonNode()->update(duration);
      if (remains) m_remains->playAnimation("idle", nullptr, nullptr, true);
    }
    if (!remains) removeFromParentAndCleanup(false);
    m_shownNode = m_deadNode;
    return;
  }
  BaseVisualComponent* visual = BaseVisualComponent::ofUnit(m_unit);
  // Without a visual component the fade takes 0 seconds and the living node is hidden at the next
  // action step.
  const float fadeOut = visual ? visual->getStateDuration("fade_out") : 0.0f;
  if (visual) visual->playState("fade_out");
  stopLivingFadeOut();
  m_livingFadeOut = gx::gxShared<gx::GxAction>(gx::GxSequence::create(
      gx::GxDelayTime::create(fadeOut), gx::GxHide::create(),
      solvane::LambdaAction::create([this] { m_livingFadeOut.reset(); }), nullptr));
  m_livingNode->runAction(m_livingFadeOut.get());
  // Made visible directly and not through show(), which would hide the living node at once and cut
  // off its fade.
  m_deadNode->setVisible(true);
  float effect = 0.0f;
  if (m_remains) {
    m_remains->setVisible(true);
    m_remains->playAnimationOnce(animationName, nullptr, &effect);
  }
  gx::GxFiniteTimeAction* then =
      remains ? solvane::LambdaAction::create([this] {
        if (m_remains) m_remains->playAnimation("idle", nullptr, nullptr, true);
      })
              : solvane::LambdaAction::create([this] { removeFromParentAndCleanup(false); });
  // Remains go to "idle" as soon as the death effect ends. Without remains the longer of the two
  // times counts: a fade of 0.5 and an effect of 1.2 seconds give a removal after 1.2, so neither
  // is cut short.
  runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(remains ? effect : std::max(fadeOut, effect)),
                                                 then));
  m_shownNode = m_deadNode;
}

void UnitMapRepresentation::playDeathAnimation() { despawnUnitWithAnimation(leavesRemains() ? "die" : "die-npc"); }

void UnitMapRepresentation::revive() {
  // Comes first, so a pending hide from the death can't strike the living node made visible below.
  stopLivingFadeOut();
  if (m_remains) {
    m_remains->setVisible(true);
    float duration = 0.0f;
    m_remains->playAnimationOnce("revive", nullptr, &duration);
    // The dead node stays up until its "revive" animation has finished, overlapping with the
    // living unit's fade-in.
    m_deadNode->runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(duration), gx::GxHide::create()));
  }
  m_livingNode->setVisible(true);
  playVisualState("fade_in");
  playSpawnEffect(2);
  m_shownNode = m_livingNode;
}

void UnitMapRepresentation::spawn(int kind) {
  // The dead node can be made visible without showing a body, because init() left m_remains itself
  // hidden. A kind of 0 puts the unit on the map without fade or effect.
  m_deadNode->setVisible(true);
  m_livingNode->setVisible(true);
  if (kind != 0) {
    playVisualState("fade_in");
    playSpawnEffect(kind);
  }
  m_shownNode = m_livingNode;
}

void UnitMapRepresentation::playSpawnEffect(int kind) {
  switch (kind) {
    case 2: {
      const FactionData* faction = m_unit->getFaction();
      // Kind 2 is resolved by calling the method once more with 4 for the side "evil" and 3 for
      // any other, including a unit without a faction. Neither of those leads back to 2, so the
      // recursion ends there.
      playSpawnEffect(faction && faction->getSideName() == "evil" ? 4 : 3);
      break;
    }
    case 3:
      playEffectAnimation(kDyingEffect, "revive", kStandardSkin);
      break;
    case 4:
      playEffectAnimation(kDyingEffect, "summon", kStandardSkin);
      break;
    case 5:
      playEffectAnimation("effects/undead_spawn.json", "stand_idle", kStandardSkin);
      break;
    case 6:
      m_unit->executeTask(TaskData(OBJECT_TASK_SHOW_EFFECT, kSpawnEffectOfUnit, 0));
      break;
    case 7:
      playEffectAnimation("effects/spawn_companion.json", "stand_idle", kStandardSkin);
      break;
    default:
      break;
  }
}

void UnitMapRepresentation::playEffectAnimation(const std::string& skeletonFile, const std::string& animationName,
                                                const std::string& skinName) {
  // Checked first so that a missing file costs one log line and no effect, while the spawn or
  // revival itself goes on.
  if (!ResourceManager::getInstance()->getSkeletonData(skeletonFile)) {
    GXLOG("File path %s not found!", skeletonFile.c_str());
    return;
  }
  AnimatedSpineNode* effect = AnimatedSpineNode::create(this, skeletonFile, skinName);
  if (!effect) return;
  float duration = 0.0f;
  effect->playAnimationOnce(animationName, nullptr, &duration);
  // The delay and the removal run on this holder, which takes the effect with it when it goes. An
  // animation of 1 second is removed after 1.1, so its last frame isn't cut.
  gx::GxNode* holder = gx::GxNode::create();
  holder->addChild(effect);
  addChild(holder, 1);
  holder->runAction(
      gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(duration + kEffectLinger), zqutil::GxActionSuicide::create()));
}

void UnitMapRepresentation::createSummonLink() {
  Unit* summoner = m_unit->getSummoner();
  // Both ends must be in life state 1, and an existing link is kept, so repeated calls don't stack
  // links.
  if (!summoner || summoner->getLifeState() != 1 || m_unit->getLifeState() != 1 || m_link) return;
  UnitViewServices& services = UnitViewServices::get();
  MapObject* link = nullptr;
  // The first flag wins when both are set: flags of 3 give a link from the summoner to this unit.
  // Only 2 without 1 gives the reverse direction, and with neither bit no link is made.
  if (m_unit->getSummonFlags() & 1) {
    link = services.createMagicalLink(summoner, m_unit, false);
  } else if (m_unit->getSummonFlags() & 2) {
    link = services.createMagicalLink(m_unit, summoner, true);
  }
  if (!link) return;
  link->setMapLayer(8);
  if (HexMap* map = m_unit->getHexMap()) map->addMapObjectAt(0, 0, link);
  // Retained here whether or not there was a map to add it to, because handleEvent needs it later
  // to fade it out.
  m_link = gx::gxShared(link);
}

void UnitMapRepresentation::handleEvent(const Message& message) {
  const int type = message.getType();
  if (type != kMsgUnitLeavesPlay && type != kMsgUnitRemoved && type != kMsgUnitWithdrawn) return;
  const auto* about = dynamic_cast<const UnitMessage*>(&message);
  UnitViewServices& services = UnitViewServices::get();
  // These messages arrive for any unit, so the link is touched only when the one that leaves is at
  // one of its ends.
  if (!about || !m_link || !services.linkConnects(m_link.get(), about->getUnit())) return;
  // With the action hidden the fade takes no time. The reference is dropped right after, so a
  // second message about the same pair finds no link.
  services.fadeOutLink(m_link.get(), isActionHidden() ? 0.0f : kLinkFadeOut);
  m_link.reset();
}

void UnitMapRepresentation::setRemainsHighlight(gx::GxNode* node) {
  if (node != m_remainsHighlight) {
    // The new node is retained before the old one is released, in case releasing the old one would
    // take the new one with it.
    GX_SAFE_RETAIN(node);
    GX_SAFE_RELEASE(m_remainsHighlight);
    m_remainsHighlight = node;
  }
  if (!m_remains) return;
  // Runs even when the node hasn't changed, so a repeated call attaches the highlight afresh
  // instead of twice. A null node only clears the bone.
  m_remains->getSkeletonNode()->detachNodesFromBone(kHighlightBone);
  if (node) m_remains->getSkeletonNode()->attachNodeToBone(kHighlightBone, node, -1);
}

gx::GxRect UnitMapRepresentation::getRemainsBoundingBox() {
  return m_remains ? m_remains->getSkeletonBoundingBox() : gx::GxRect();
}

}  // namespace vorrak
