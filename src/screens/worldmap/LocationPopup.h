#ifndef VORRAK_WORLDMAP_LOCATIONPOPUP_H
#define VORRAK_WORLDMAP_LOCATIONPOPUP_H

#include <memory>

#include "ui/KTZPopup.h"

namespace vorrak {

class DifficultyData;
class DifficultyDisplay;
class ILocationData;
class Location;

/// Opens where the party stands at a fixed location or a world event: the location's pictures,
/// title, description and difficulty badge, with cancel and play (which starts its battle).
class LocationPopup : public KTZPopup {
 public:
  /// Autoreleased; null when init fails.
  static LocationPopup* create(Location* location);
  ~LocationPopup() override;

  /// False, with a log line, when the location has no location data for its map.
  bool init() override;
  /// Starts the battle and closes, after a warning when it is too hard for the party.
  virtual void startClicked(MenuButton* sender);
  /// 158 (false), then closes.
  virtual void closeClicked(MenuButton* sender);

  Location* getLocation() const { return m_location; }
  const std::shared_ptr<ILocationData>& getLocationData() const { return m_locationData; }
  DifficultyDisplay* getBadge() const { return m_badge; }

 protected:
  explicit LocationPopup(Location* location);
  void startAndClose();

  Location* m_location;  ///< retained
  std::shared_ptr<ILocationData> m_locationData;
  bool m_noButtons = false;  ///< set by a subclass before init
  DifficultyDisplay* m_badge = nullptr;  ///< on the frame
};

/// The location popup of a random encounter: play logs the choice, and cancel offers a paid
/// escape instead of closing.
class RandomEncounterPopup : public LocationPopup {
 public:
  /// Autoreleased; null when init fails.
  static RandomEncounterPopup* create(Location* location);
  /// Also lets the location pictures' textures go.
  ~RandomEncounterPopup() override;

  void startClicked(MenuButton* sender) override;
  /// Pushes the escape offer; leaving it unpaid keeps this popup.
  void closeClicked(MenuButton* sender) override;
  /// The paid escape: 152 removes the encounter, then the popup closes as a location popup.
  virtual void escape();

 private:
  using LocationPopup::LocationPopup;
};

}  // namespace vorrak

#endif
