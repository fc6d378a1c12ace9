#ifndef VORRAK_UNITS_UNITMAPREPRESENTATION_H
#define VORRAK_UNITS_UNITMAPREPRESENTATION_H

#include "core/MapObject.h"

namespace vorrak {

class Unit;

/// The map object that stands on the tiles for a unit and is drawn for it. So far it covers the
/// definition's footprint and is shown or hidden; its death, revive and spawn sequences come with
/// the unit's visuals.
class UnitMapRepresentation : public MapObject {
 public:
  /// Autoreleased; null when init fails.
  static UnitMapRepresentation* create(Unit* unit);
  using MapObject::init;
  /// Takes the unit's blackboard as parent and the footprint of its definition.
  bool init(Unit* unit);

  Unit* getUnit() const { return m_unit; }
  /// Copies the definition's footprint offsets; a definition without any covers its own tile.
  void refreshFootprint();

  /// Shows the unit on the map; kind 0 without spawn effect.
  void spawn(int kind);
  void revive();
  void playDeathAnimation();
  /// Leaves the map as a summon vanishing; used when a unit retreats.
  void despawnWithSummonEffect();
  /// The beam between a summoned unit and its summoner.
  void createSummonLink();
  /// The highlight under the remains of a dead unit; retained.
  void setRemainsHighlight(gx::GxNode* node);
  gx::GxNode* getRemainsHighlight() const { return m_remainsHighlight; }

  ~UnitMapRepresentation() override;

 private:
  Unit* m_unit = nullptr;                    ///< not retained
  gx::GxNode* m_remainsHighlight = nullptr;  ///< retained
};

}  // namespace vorrak

#endif
