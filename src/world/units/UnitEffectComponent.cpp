/*
 * Turns tasks sent to a unit into short visual effects with their sounds. handleTask sorts the
 * tasks: an effect kind goes to playVisualEffect, which picks frames and a particle builder, and a
 * restored resource goes to playRestoreEffect, which plays a skeleton animation. Particle nodes
 * come back from the builders through a callback to showOnMap, which places them on the map at the
 * unit's tile and times their end. The restore animation is attached to the unit's own visual
 * instead. init has to succeed first, since it stores the unit and registers for the tasks.
 */
#include "units/UnitEffectComponent.h"

#include <vector>

#include "actions/GxActionComposition.h"
#include "actions/GxActionInterval.h"
#include "base/GxAffineTransform.h"
#include "battle/GameMessages.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "core/RandomGenerator.h"
#include "framework/core/GxActionSuicide.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "map/HexMap.h"
#include "units/AnimatedSpineNode.h"
#include "units/AttackAnimation.h"
#include "units/SpineNodeComponent.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitEffectBuilders.h"
#include "units/UnitMapRepresentation.h"
#include "units/UnitViewServices.h"
#include "units/VisualEffectContainer.h"

namespace vorrak {

namespace {

constexpr char kRestoreSkeleton[] = "effects/priest_effects.json";
constexpr char kRestoreAnimation[] = "impact_heal";
constexpr char kRestoreSound[] = "units/abilities/sfx_abilities_monk_touchoflight_target";
constexpr char kUnfreezeSound[] = "units/abilities/sfx_abilities_ice_unfreeze";
constexpr char kBodyBone[] = "ATTACH_BODY";
constexpr char kSoundPool[] = "objectfx";
constexpr int kRestoreLayer = 5;
constexpr int kRestoreZOrder = 2;

const std::vector<std::string> kDivine{"particle_divine_02", "particle_divine_03", "particle_divine_04",
                                       "particle_divine_05", "particle_divine_06", "particle_divine_07",
                                       "particle_divine_08", "particle_divine_09"};
const std::vector<std::string> kDemonic{"particle_demonic_01", "particle_demonic_02", "particle_demonic_03",
                                        "particle_demonic_04", "particle_demonic_05", "particle_demonic_06",
                                        "particle_demonic_07", "particle_demonic_08"};
const std::vector<std::string> kFire{"particle_fire_00", "particle_fire_01"};

/// The single frame of a name; null (logged) when it is missing.
gx::GxSpriteFrame* singleFrame(const std::string& name) {
  // The list search also drops a frame that has no texture, so null can come back without a log
  // line.
  const EffectFrames frames = findEffectFrames({name});
  return frames.empty() ? nullptr : frames.front();
}

}  // namespace

UnitEffectComponent* UnitEffectComponent::create(GameObject* owner, int id, const char* name) {
  auto* component = new UnitEffectComponent();
  return gx::gxCreated(component, component->init(owner, id, name));
}

bool UnitEffectComponent::init(GameObject* owner, int id, const char* name) {
  if (!Component::init(owner, id, name)) return false;
  // Checked before the registrations, so a component that fails here leaves no handler behind on
  // its owner.
  auto* unit = dynamic_cast<Unit*>(owner);
  if (!unit) return false;
  m_unit = unit;
  unit->registerTaskHandler(OBJECT_TASK_SHOW_EFFECT, this);
  unit->registerTaskHandler(OBJECT_TASK_RESOURCE_CHANGED, this);
  return true;
}

void UnitEffectComponent::handleTask(const TaskData& task) {
  if (task.getType() == OBJECT_TASK_SHOW_EFFECT) {
    // The task's first value is the effect kind. The replay check stands here and not in
    // playVisualEffect, so a direct call to that method is not held back by a replay.
    if (!UnitViewServices::get().isReplaying()) playVisualEffect(task.getFirstValue());
    return;
  }
  // Tasks of any other type give null here and are ignored.
  if (const ResourceTaskData* restored = taskAs(task, OBJECT_TASK_RESOURCE_CHANGED)) {
    playRestoreEffect(restoreSkinFor(restored->getKind()));
  }
}

std::string UnitEffectComponent::restoreSkinFor(int resourceKind) {
  if (resourceKind == kResourceHealth) return "health";
  if (resourceKind == kResourceMana) return "mana";
  return "";
}

void UnitEffectComponent::playVisualEffect(int kind) {
  // These checks come before the sound, so a hidden unit stays silent as well.
  if (!m_unit || UnitViewServices::get().isActionHidden() || m_unit->isHidden()) return;
  // Played before the visual and the map are looked up: thawing is heard even when its embers
  // cannot be shown.
  if (kind == 11) dispatchSound(kUnfreezeSound);
  BaseVisualComponent* visual = BaseVisualComponent::ofUnit(m_unit);
  // Without a figure to stand on or a map to stand in, there is nothing to show.
  if (!visual || !visual->getNode() || !m_unit->getHexMap()) return;
  // A local copy, so that the lambda captures the unit's pointer itself and does not depend on
  // this component.
  Unit* unit = m_unit;
  // The bounds are read once for the whole effect, while each call of the anchor function asks the
  // service for a new random point.
  const EffectFigure figure{visual->getBounds(), [unit](int mode) {
                              return UnitViewServices::get().getEffectAnchorPosition(unit, mode);
                            }};
  // The only link between the builders and the map: they hand over a node and a time and need not
  // know where it goes.
  const ShowEffect show = [this](gx::GxNode* node, float lifetime) { showOnMap(node, lifetime); };
  // The builders take the texture from the first frame without checking, so an empty list has to
  // be stopped here.
  auto withFrames = [](const std::vector<std::string>& names, auto&& build) {
    const EffectFrames frames = findEffectFrames(names);
    if (!frames.empty()) build(frames);
  };
  // A missing pulse frame drops only the pulse; a swirl or burst of the same kind still plays.
  auto pulse = [&](const char* name, float duration) {
    if (gx::GxSpriteFrame* frame = singleFrame(name)) buildPulse(figure, frame, duration, show);
  };
  switch (kind) {
    case 1:
    case 12:
      withFrames(kDivine, [&](const EffectFrames& frames) { buildGlowColumns(figure, frames, show); });
      break;
    case 2:
      // Pulse and swirl are shown separately, each in its own container: the pulse is over after
      // 0.9 s, the swirl after 4.1 s.
      pulse("particle_shadow_00", 0.9f);
      withFrames({"particle_shadow_01"}, [&](const EffectFrames& frames) { buildSwirl(figure, frames, 30, show); });
      break;
    case 3:
    case 11:
      // Thawing uses the fire embers one second later, so it lasts 2.2 s instead of 1.2 s.
      withFrames(kFire, [&](const EffectFrames& frames) {
        buildEmbers(figure, frames, 75, kind == 11 ? 1.0f : 0.0f, show);
      });
      break;
    case 4:
      withFrames({"particle_frost_00", "particle_frost_01"},
                 [&](const EffectFrames& frames) { buildBurst(figure, frames, 25, show); });
      break;
    case 5:
      withFrames({"particle_storm_00", "particle_storm_01"},
                 [&](const EffectFrames& frames) { buildStormBurst(figure, frames, 25, show); });
      break;
    case 6:
      withFrames({"particle_electric_00", "particle_electric_01"},
                 [&](const EffectFrames& frames) { buildSparks(figure, frames, 10, show); });
      break;
    case 7:
      pulse("particle_arcane_00", 0.9f);
      withFrames({"particle_arcane_01"}, [&](const EffectFrames& frames) { buildSwirl(figure, frames, 10, show); });
      break;
    case 8:
      // The burst ends after 1.5 s and the slower pulse outlasts it by half a second.
      withFrames({"particle_poison_01"}, [&](const EffectFrames& frames) { buildBurst(figure, frames, 15, show); });
      pulse("particle_poison_00", 2.0f);
      break;
    case 9:
      // The number of drops, 2 or 3, is drawn inside the callback, so missing frames cost the
      // generator no draw.
      withFrames({"particle_blood_00", "particle_blood_01"}, [&](const EffectFrames& frames) {
        buildBloodDrops(figure, frames, RandomGenerator::getGlobal().nextIntInRange(2, 3), show);
      });
      break;
    case 10:
      withFrames({"particle_corrosive_00", "particle_corrosive_01"},
                 [&](const EffectFrames& frames) { buildBurst(figure, frames, 15, show); });
      break;
    case 13:
      withFrames(kDemonic, [&](const EffectFrames& frames) { buildGlowColumns(figure, frames, show); });
      break;
    // Unknown kinds end here without an effect.
    default:
      break;
  }
}

void UnitEffectComponent::playRestoreEffect(const std::string& skinName) {
  if (!m_unit) return;
  // The cast gives null for a visual of another class as well as for no visual at all; both skip
  // the animation and go on to the sound.
  auto* visual = dynamic_cast<SpineNodeComponent*>(BaseVisualComponent::ofUnit(m_unit));
  if (visual && visual->getVisual()) {
    AttackAnimation* animation = AttackAnimation::create(m_unit, kRestoreLayer, "drawable", kRestoreSkeleton, skinName, 0);
    if (animation) {
      // Attached to the visual's node, so the flash moves with the unit, unlike the particles,
      // which hang on the map.
      visual->getNode()->addChild(animation, kRestoreZOrder);
      spine::GxSpineSkeletonNode* skeleton = visual->getVisual()->getSkeletonNode();
      // The animation is not a child of the skeleton, so the skeleton's scale has to be applied to
      // the bone's offset by hand: an offset of (10, 40) at scale 0.5 becomes (5, 20), and a
      // negative x scale mirrors it. Only the offset is changed; the rest of the bone's transform
      // is kept.
      gx::GxAffineTransform body = skeleton->getBoneTransform(kBodyBone);
      body.tx *= skeleton->getScaleX();
      body.ty *= skeleton->getScaleY();
      animation->setAdditionalTransform(body);
      animation->startAnimationAndRemove(kRestoreAnimation, kDirectionNone);
    }
  }
  dispatchSound(kRestoreSound);
}

// Uses m_unit unchecked: its caller playVisualEffect has already returned when there is no unit.
void UnitEffectComponent::showOnMap(gx::GxNode* node, float lifetime) {
  HexMap* map = m_unit->getHexMap();
  BaseVisualComponent* visual = BaseVisualComponent::ofUnit(m_unit);
  VisualEffectContainer* container = VisualEffectContainer::create();
  // Leaves before the node is attached anywhere, so in this case the effect does not appear.
  if (!map || !visual || !container) return;
  // The effect keeps its own size on large and small units.
  const float scale = visual->getNode()->getScale();
  // A visual at scale 2 gives 0.5, one at 0.8 gives 1.25. A scale of 0 has no inverse and counts
  // as 1.
  container->setScale(scale != 0.0f ? 1.0f / scale : 1.0f);
  map->addMapObjectAt(m_unit->getTileX(), m_unit->getTileY(), container);
  container->addChild(node);
  // The timer runs on the container, so one action ends the whole effect, including sprites whose
  // spin would otherwise go on for ever.
  container->runAction(
      gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(lifetime), zqutil::GxActionSuicide::create()));
}

void UnitEffectComponent::dispatchSound(const char* soundName) {
  // The message lives on the stack and is passed by address, so a receiver must not keep the
  // pointer after the dispatch.
  const MapObjectSoundMessage message(kMsgMapObjectSound, m_unit->getMapRepresentation(), kSoundPool, soundName);
  GameEventDispatcher::getInstance()->dispatch(&message);
}

}  // namespace vorrak
