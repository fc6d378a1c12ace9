/*
 * Supplies what a unit's view needs from saved state, casts and the shown figure, through an
 * installed object or a shared default.
 */
#include "units/UnitViewServices.h"

#include "abilities/AbilityCastingInfo.h"
#include "core/ChunkTypes.h"
#include "core/RandomGenerator.h"
#include "units/BaseVisualComponent.h"
#include "units/TaskData.h"
#include "units/UnitSaveState.h"

namespace vorrak {

namespace {

UnitViewServices* s_installed = nullptr;

constexpr int kAnchorAttempts = 10;

}  // namespace

UnitViewServices& UnitViewServices::get() {
  static UnitViewServices defaults;
  return s_installed ? *s_installed : defaults;
}

void UnitViewServices::install(UnitViewServices* services) { s_installed = services; }

bool UnitViewServices::holdsChannelRecord(UnitSaveState* state) {
  return state && state->componentChunk && state->componentChunk->getChild(kAbilityCastChunk);
}

const AbilityData* UnitViewServices::getCastAbility(const AbilityTaskData& task) {
  return task.getCast() ? task.getCast()->ability : nullptr;
}

gx::GxPoint UnitViewServices::getEffectAnchorPosition(Unit* unit, int mode) {
  BaseVisualComponent* visual = BaseVisualComponent::ofUnit(unit);
  if (!visual) return gx::GxPoint(0.0f, 0.0f);
  const gx::GxRect bounds = visual->getBounds();
  RandomGenerator& random = RandomGenerator::getGlobal();
  gx::GxPoint point;
  // Draws points until one hits the figure; after ten misses the last one stands. With origin
  // (100, 50), size 40 by 80 and rolls of 0.25 and 0.5, x is 100 + 10 - 20 = 90 and y is 50 + 40 =
  // 90, so origin.x is the middle of the span and origin.y its lower end.
  for (int attempt = 0; attempt < kAnchorAttempts; ++attempt) {
    const float x = random.nextFloat() * bounds.size.width;
    const float y = random.nextFloat() * bounds.size.height;
    point = gx::GxPoint(bounds.origin.x + x - bounds.size.width / 2, bounds.origin.y + y);
    if (visual->containsPoint(point)) break;
  }
  return point;
}

}  // namespace vorrak
