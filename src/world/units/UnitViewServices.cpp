/*
 * Answers what a unit's view needs from objects at hand: the save state's chunks, the cast inside
 * a task, the active effects and the visual's bounds. Magical links are handed around as plain map
 * objects, so the calls on a link cast it back first; null or another kind of object counts as not
 * connected, and there is nothing to fade.
 */
#include "units/UnitViewServices.h"

#include "abilities/AbilityCastingInfo.h"
#include "battle/Utility.h"
#include "core/ChunkTypes.h"
#include "map/MagicalLink.h"
#include "units/BaseVisualComponent.h"
#include "units/Unit.h"
#include "units/UnitSaveState.h"
#include "units/UnitTaskData.h"

namespace vorrak {

bool UnitViewServices::holdsChannelRecord(UnitSaveState* state) {
  return state && state->componentChunk && state->componentChunk->getChild(kAbilityCastChunk);
}

const AbilityData* UnitViewServices::getCastAbility(const AbilityTaskData& task) {
  return task.getCast() ? task.getCast()->ability : nullptr;
}

std::vector<const BuffEffectData*> UnitViewServices::getEffectDefinitions(Unit& unit) {
  std::vector<const BuffEffectData*> definitions;
  for (const EffectOnUnit& effect : unit.getActiveEffects()) {
    // Effects without a holder are left out, so the result can be shorter than the unit's effect
    // list and positions in the two need not match.
    if (effect.holder) definitions.push_back(effect.holder);
  }
  return definitions;
}

gx::GxPoint UnitViewServices::getEffectAnchorPosition(Unit* unit, int mode) {
  BaseVisualComponent* visual = BaseVisualComponent::ofUnit(unit);
  if (!visual) return gx::GxPoint(0.0f, 0.0f);
  return Utility::getEffectAnchorPosition(visual->getBounds(), mode,
                                          [visual](const gx::GxPoint& point) { return visual->containsPoint(point); });
}

MapObject* UnitViewServices::createMagicalLink(Unit* from, Unit* to, bool outward) {
  return MagicalLink::create(from, to, outward ? 1 : 0);
}

bool UnitViewServices::linkConnects(MapObject* link, Unit* unit) {
  auto* magical = dynamic_cast<MagicalLink*>(link);
  return magical && magical->connects(unit);
}

void UnitViewServices::fadeOutLink(MapObject* link, float seconds) {
  if (auto* magical = dynamic_cast<MagicalLink*>(link)) magical->fadeOutAndRemove(seconds);
}

}  // namespace vorrak
