/*
 * Ties a unit to the tiles it covers: init takes the unit, refreshFootprint turns its definition
 * into tile offsets for the map object, and spawn and revive make it visible. The unit is only
 * pointed to, so it has to outlive its use here, while the remains highlight is retained.
 */
#include "units/UnitMapRepresentation.h"

#include "data/UnitData.h"
#include "units/Unit.h"

namespace vorrak {

UnitMapRepresentation* UnitMapRepresentation::create(Unit* unit) {
  auto* representation = new UnitMapRepresentation();
  if (!representation->init(unit)) {
    delete representation;
    return nullptr;
  }
  return gx::gxAutorelease(representation);
}

UnitMapRepresentation::~UnitMapRepresentation() { GX_SAFE_RELEASE(m_remainsHighlight); }

bool UnitMapRepresentation::init(Unit* unit) {
  if (!unit || !MapObject::init(unit->getContext())) return false;
  m_unit = unit;
  // Reads m_unit, so it comes after the assignment.
  refreshFootprint();
  return true;
}

void UnitMapRepresentation::refreshFootprint() {
  const UnitData* definition = m_unit ? m_unit->getUnitData() : nullptr;
  std::vector<Coordinate> offsets;
  if (definition) {
    for (const FootprintOffset& offset : definition->footprint) offsets.push_back({offset.column, offset.row});
  }
  if (offsets.empty()) offsets.push_back({0, 0});
  setFootprint(std::move(offsets));
}

void UnitMapRepresentation::spawn(int kind) { setVisible(true); }

void UnitMapRepresentation::revive() { setVisible(true); }

void UnitMapRepresentation::playDeathAnimation() {}

void UnitMapRepresentation::despawnWithSummonEffect() {}

void UnitMapRepresentation::createSummonLink() {}

void UnitMapRepresentation::setRemainsHighlight(gx::GxNode* node) {
  if (node == m_remainsHighlight) return;
  // Retain before release, so the new node survives even if the old one held its last reference.
  if (node) node->retain();
  GX_SAFE_RELEASE(m_remainsHighlight);
  m_remainsHighlight = node;
}

}  // namespace vorrak
