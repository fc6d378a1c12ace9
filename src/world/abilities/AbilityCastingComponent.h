#ifndef VORRAK_ABILITIES_ABILITYCASTINGCOMPONENT_H
#define VORRAK_ABILITIES_ABILITYCASTINGCOMPONENT_H

#include <array>
#include <memory>
#include <set>
#include <vector>

#include "abilities/CastArea.h"
#include "core/Coordinate.h"
#include "core/IGameEventReceiver.h"
#include "map/BaseInputComponent.h"
#include "map/DirectionalCone.h"
#include "map/IMapTargeting.h"

namespace vorrak {

class HexMap;
class HexTile;
class MapObject;
class RangeBorder;
class RangeBorderBackground;
class Unit;
struct AbilityCastingInfo;

/// The player's choice of where a cast goes, one per battle map. It follows the HUD's ability
/// buttons (113, 114, 116), the map's taps (121, 123) and the portraits (199, 200): shows the
/// chosen ability's reach, aims self, nova and cone casts by itself, turns the direction cone,
/// draws the impact preview that the caster's ability component computes, and sends the cast
/// to the caster (task 108) on confirmation. It takes no touches of its own.
class AbilityCastingComponent : public BaseInputComponent,
                                public IGameEventReceiver,
                                public IMapTargeting,
                                public IDirectionalConeSource {
 public:
  /// Autoreleased, or null when the map is null. The map passes id 0, no name and 10, 0, 1.
  /// The new component registers for its messages, becomes the map's casting component and
  /// targeting, and starts disabled.
  static AbilityCastingComponent* create(HexMap* map, int id, const char* name, int touchPriority,
                                         bool checkTouchArea, bool pinchEnabled);
  ~AbilityCastingComponent() override;

  using BaseInputComponent::init;
  bool init(HexMap* map, int id, const char* name, int touchPriority, bool checkTouchArea, bool pinchEnabled);
  /// Leaves the message bus and the map and lets go of the selection and the preview.
  void dispose() override;
  void handleEvent(const Message& message) override;

  /// Fills and outlines the tiles (fading in over 0.5 s, at once when a preview was shown) and
  /// announces the predicted health of every unit on them that the cast affects (message 70).
  void showImpactPreview(const CastTileSet& tiles);
  /// Takes the predicted health back (message 71) and fades the preview out (at once when
  /// `immediately`).
  void hideImpactPreview(bool immediately);

  // What the map control reads (IMapTargeting).
  int getTargetingState() const override { return m_targetingMode; }
  bool hasRangeList() const override { return m_rangeShown; }
  Unit* getCaster() const override { return m_caster; }
  const AbilityData* getCastAbility() const override;
  bool hasSingleTargetTile() const override;
  bool getFirstTargetTile(Coordinate& tile) const override;

  // What the cone reads (IDirectionalConeSource): the chosen ability's area for the caster.
  float getConeAngle() override;
  int getConeRadius() override;

  /// The cast being prepared; null while idle.
  const std::shared_ptr<AbilityCastingInfo>& getCastRequest() const { return m_castRequest; }
  DirectionalCone* getCone() const { return m_cone; }
  /// The units that show a predicted health now.
  const std::set<Unit*>& getPreviewUnits() const { return m_previewUnits; }
  RangeBorder* getPreviewOutline() const { return m_previewOutline; }
  RangeBorderBackground* getPreviewFill() const { return m_previewFill; }
  RangeBorderBackground* getPreviewUpperFill() const { return m_previewFill2; }

 private:
  /// The last cone target of a unit standing on a tile.
  struct ConeTarget {
    Unit* unit;  ///< only compared, never used
    Coordinate casterTile;
    HexTile* target;  ///< a tile of the map
  };

  void abilityChosen(const AbilityData* ability, Unit* unit);
  void targetChosen(int x, int y, Unit* unit);
  void confirmed();
  void selectionEnded(Unit* messageCaster);
  void targetReleased();
  /// The tiles within the ability's range that the unit sees along ability lines, published as
  /// the unit's "ability.range".
  void publishRange(const AbilityData& ability, const AbilityProgress& progress, Unit* unit);
  /// The remembered cone target of the unit on its tile, else a hostile neighbour, else an empty
  /// one, else any; null when the unit has no neighbour on the map.
  HexTile* findDefaultConeTarget(Unit* unit) const;
  void aimCone(int x, int y);
  void rememberConeTarget(Unit* unit, HexTile* target);
  /// The health the cast would leave the unit with.
  int predictHealth(Unit* unit) const;
  std::array<MapObject*, 3> previewNodes() const;

  HexMap* m_hexMap = nullptr;
  std::set<Unit*> m_previewUnits;
  RangeBorder* m_previewOutline = nullptr;          ///< retained
  RangeBorderBackground* m_previewFill = nullptr;   ///< retained; below
  RangeBorderBackground* m_previewFill2 = nullptr;  ///< retained; above
  int m_targetingMode = kNotTargeting;
  bool m_rangeShown = false;
  Unit* m_lastTargetUnit = nullptr;  ///< may be null
  Unit* m_caster = nullptr;
  std::shared_ptr<AbilityCastingInfo> m_castRequest;
  DirectionalCone* m_cone = nullptr;  ///< retained
  std::vector<ConeTarget> m_rememberedConeTargets;
};

}  // namespace vorrak

#endif
