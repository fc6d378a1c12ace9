/*
 * Draws coloured rings around units that bear auras, on two occasions. When the countdown runs out
 * without movement or a new aura, the rings of all players' units appear as a wave across the map;
 * when a unit gains a buff with auras, its rings appear at once. Both ways end in showUnitAuras,
 * which builds independent nodes that time and remove themselves. The countdown is the shared
 * state: update lowers it, and movement, a new aura or a finished sweep sets it back.
 */
#include "units/AuraDisplayComponent.h"

#include <algorithm>
#include <vector>

#include "actions/GxActionComposition.h"
#include "actions/GxActionInstant.h"
#include "actions/GxActionInterval.h"
#include "base/GxArray.h"
#include "battle/GameMessages.h"
#include "battle/Player.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/BuffEffectData.h"
#include "data/ResourceManager.h"
#include "framework/core/GxActionSuicide.h"
#include "gxextensions/GxSpineActions.h"
#include "gxextensions/GxSpineSkeletonData.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "map/HexMap.h"
#include "units/Unit.h"
#include "units/UnitMapRepresentation.h"
#include "units/UnitViewServices.h"

namespace vorrak {

namespace {

constexpr char kRingSkeleton[] = "effects/aura.json";
constexpr char kRingSkin[] = "default";
constexpr char kRingAnimation[] = "cast";
constexpr int kAuraLayer = 3;
// The ring art is drawn for a radius of three tiles.
constexpr float kRingArtRadius = 3.0f;
constexpr float kRingLinger = 1.0f;

/// The auras of the buffs among the definitions, in order.
std::vector<const AuraData*> aurasOf(const std::vector<const BuffEffectData*>& definitions) {
  std::vector<const AuraData*> auras;
  for (const BuffEffectData* definition : definitions) {
    // The cast filters out effects that are not buffs, and null entries with them.
    if (const auto* buff = dynamic_cast<const BuffData*>(definition)) {
      auras.insert(auras.end(), buff->auras.begin(), buff->auras.end());
    }
  }
  return auras;
}

}  // namespace

AuraDisplayComponent* AuraDisplayComponent::create(Context* context) {
  auto* display = new AuraDisplayComponent();
  return gx::gxCreated(display, display->init(context));
}

AuraDisplayComponent::~AuraDisplayComponent() {
  // The dispatcher was given this object in init, so it must be taken out before the memory goes.
  GameEventDispatcher::getInstance()->removeReceiver(this);
  unscheduleUpdate();
}

bool AuraDisplayComponent::init(Context* context) {
  if (!MapObject::init(context)) return false;
  // Without the ring skeleton init still succeeds; the show methods then return before they draw
  // anything.
  if (spine::GxSpineSkeletonData* ring = ResourceManager::getInstance()->getSkeletonData(kRingSkeleton)) {
    m_ringSkeleton = gx::gxShared(ring);
  }
  m_map = HexMap::getCurrent();
  setMapLayer(kAuraLayer);
  GameEventDispatcher* dispatcher = GameEventDispatcher::getInstance();
  for (int type : {kMsgMovementStarted.value, kMsgMovementEnded.value, kMsgMovedOneTile.value, kMsgBuffAdded.value}) {
    dispatcher->addReceiver(this, type, 0);
  }
  scheduleUpdate();
  return true;
}

float AuraDisplayComponent::getSweepDelay(Unit* unit) const {
  UnitMapRepresentation* representation = unit ? unit->getMapRepresentation() : nullptr;
  if (!representation || !m_map) return 0.0f;
  // On a map 40 wide and 30 high, a unit at (10, 10) waits 30 / 10 + 20 / 20 = 4 seconds. Higher
  // tile coordinates mean a shorter wait, and a column counts twice as much as a row.
  return static_cast<float>(m_map->getWidth() - representation->getTileX()) / 10 +
         static_cast<float>(m_map->getHeight() - representation->getTileY()) / 20;
}

void AuraDisplayComponent::showAllAuras() {
  if (!m_ringSkeleton) return;
  std::vector<Unit*> units;
  auto* players = dynamic_cast<gx::GxArray*>(getContext() ? getContext()->getObject(kKeyPlayerList) : nullptr);
  gx::GxObject* object = nullptr;
  GX_ARRAY_FOREACH(players, object) {
    if (auto* player = dynamic_cast<Player*>(object)) {
      const std::vector<Unit*> own = player->getUnitsCopy();
      units.insert(units.end(), own.begin(), own.end());
    }
  }
  // The delay is stored beside its unit, so sorting does not compute it again for each comparison.
  // Sorting only sets the order in which rings are added; their timing comes from the delay in
  // showUnitAuras.
  std::vector<std::pair<float, Unit*>> order;
  order.reserve(units.size());
  for (Unit* unit : units) order.emplace_back(getSweepDelay(unit), unit);
  // The top right corner of the map is reached first.
  std::sort(order.begin(), order.end(),
            [](const std::pair<float, Unit*>& a, const std::pair<float, Unit*>& b) { return a.first > b.first; });
  for (const auto& entry : order) showUnitAuras(entry.second, false);
  // Restarts the wait. Otherwise update would add another full set of rings on the next frame.
  m_countdown = kIdleSeconds;
}

void AuraDisplayComponent::showUnitAuras(Unit* unit, bool immediately) {
  UnitMapRepresentation* representation = unit ? unit->getMapRepresentation() : nullptr;
  if (!m_ringSkeleton || !representation) return;
  const skeletal::Clip* cast = m_ringSkeleton->findAnimation(kRingAnimation);
  // A skeleton without the cast animation counts as 0 seconds, which still gives the holder a
  // valid lifetime.
  const float castSeconds = cast ? cast->duration() : 0.0f;
  const float delay = immediately ? 0.0f : getSweepDelay(unit);
  for (const AuraData* aura : aurasOf(UnitViewServices::get().getEffectDefinitions(*unit))) {
    // A colour of 0, 0, 0 means that the aura shows no ring.
    if (!aura || (aura->ringRed == 0 && aura->ringGreen == 0 && aura->ringBlue == 0)) continue;
    spine::GxSpineSkeletonNode* ring = spine::GxSpineSkeletonNode::create(m_ringSkeleton.get());
    if (!ring) continue;
    ring->setColor(gx::gxColor3B{aura->ringRed, aura->ringGreen, aura->ringBlue});
    // A radius of 6 tiles doubles the art, a radius of 3 draws it unchanged.
    ring->setScale(static_cast<float>(aura->radius) / kRingArtRadius);
    ring->setSkin(kRingSkin);
    // Hidden until its turn in the wave; the sequence below shows it just before the cast starts.
    ring->setVisible(false);
    gx::GxNode* holder = gx::GxNode::create();
    // The position is read once, so the ring stays where the unit stood when it was made, even if
    // the unit moves during the delay.
    holder->setPosition(representation->getMapPosition());
    holder->addChild(ring);
    addChild(holder);
    ring->runAction(gx::GxSequence::create(gx::GxDelayTime::create(delay), gx::GxShow::create(),
                                           spine::GxSpineActionSetAnimation::create(kRingAnimation, false), nullptr));
    // Runs on the holder so that the ring goes with it. With a delay of 4 seconds and a cast of 2,
    // the pair is removed after 7.
    holder->runAction(gx::GxSequence::createWithTwoActions(
        gx::GxDelayTime::create(delay + castSeconds + kRingLinger), zqutil::GxActionSuicide::create()));
  }
}

void AuraDisplayComponent::handleEvent(const Message& message) {
  switch (message.getType()) {
    case kMsgMovementStarted:
    case kMsgMovedOneTile:
    case kMsgMovementEnded:
      // Movement only postpones the next sweep; rings already added play to their end.
      m_countdown = kIdleSeconds;
      return;
    default:
      break;
  }
  const UnitBuffMessage* buffed = messageAs(message, kMsgBuffAdded);
  const BuffData* buff = buffed ? buffed->getBuffData() : nullptr;
  // A buff without auras changes nothing on the map, so it does not restart the countdown either.
  if (!buff || buff->auras.empty()) return;
  // The unit that now bears the aura shows it.
  showUnitAuras(buffed->getTarget(), true);
  // All rings of the unit were just shown, not only the new one, so the idle wait starts over.
  m_countdown = kIdleSeconds;
}

void AuraDisplayComponent::update(float dt) {
  m_countdown -= dt;
  if (m_countdown <= 0.0f) showAllAuras();
}

}  // namespace vorrak
