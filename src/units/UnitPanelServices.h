#ifndef VORRAK_UNITS_UNITPANELSERVICES_H
#define VORRAK_UNITS_UNITPANELSERVICES_H

namespace gx {
class GxNode;
}  // namespace gx

namespace vorrak {

class UnitBar;

/// What the unit bar and its portrait take from parts of the HUD and the quests built apart: the
/// ability bar, the health-and-mana globe and the tutorial marker. The defaults answer as a HUD
/// without those parts: empty nodes for the bar and the globe, no marker; a battle installs the
/// full one, tests install doubles.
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
};

}  // namespace vorrak

#endif
