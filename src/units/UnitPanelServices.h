#ifndef VORRAK_UNITS_UNITPANELSERVICES_H
#define VORRAK_UNITS_UNITPANELSERVICES_H

#include <string>

namespace gx {
class GxNode;
class GxSprite;
}  // namespace gx

namespace vorrak {

class AbilityProgress;
class BuffEffectData;
class Unit;
class UnitBar;

/// What the unit bar, its portrait and the unit description page take from parts of the game
/// built apart: the HUD's ability bar and health-and-mana globe, the quests' tutorial marker, and
/// the texts and icons of damage types and buffs. The defaults answer as a HUD without those
/// parts: empty nodes for the bar and the globe, no marker, no damage type names or icons, a
/// buff's own description text; a battle installs the full one, tests install doubles.
class UnitPanelServices {
 public:
  virtual ~UnitPanelServices() = default;

  /// The installed services; the defaults when none is installed.
  static UnitPanelServices& get();
  /// Not owned; null restores the defaults.
  static void install(UnitPanelServices* services);

  /// The ability bar (an AbilitySelection), autoreleased.
  virtual gx::GxNode* createAbilityBar();
  /// The health and mana globe of the bar (a ResourceGlobe), autoreleased.
  virtual gx::GxNode* createResourceGlobe(UnitBar* bar);
  /// A tutorial marker pointing at a HUD element (a MapMarker), autoreleased, or null.
  virtual gx::GxNode* createTutorialMarker() { return nullptr; }
  /// The localised name of a damage type.
  virtual std::string getDamageTypeName(int type) { return std::string(); }
  /// The damage type's icon with the overlay of a resistance grade, autoreleased; null without one.
  virtual gx::GxSprite* createDamageTypeIcon(int type, int grade) { return nullptr; }
  /// The description of a buff with its values for the source (may be null) and the progress.
  virtual std::string getBuffDescription(const BuffEffectData& buff, Unit* source, const AbilityProgress& progress);
};

}  // namespace vorrak

#endif
