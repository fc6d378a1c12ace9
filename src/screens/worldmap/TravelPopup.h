#ifndef VORRAK_WORLDMAP_TRAVELPOPUP_H
#define VORRAK_WORLDMAP_TRAVELPOPUP_H

#include <memory>
#include <string>

#include "ui/KTZPopup.h"

namespace vorrak {

class DifficultyDisplay;
class ILocationData;
class Location;

/// Asks before the party sets off toward a location: cancel, fast travel (paid, skips the
/// journey's encounters) or travel. Talks to the world map only through 165 and 168.
class TravelPopup : public KTZPopup {
 public:
  /// Autoreleased; null when init fails. The encounter count prices the fast travel.
  static TravelPopup* create(Location* destination, int encounterCount);

  /// Pictures, title, text, the three buttons and the difficulty badge; false, with a log
  /// line, when the destination has no location data.
  bool init() override;

  /// Travels (165 and 168, then closes), after a warning when too hard for the party.
  virtual void slowTravelClicked(MenuButton* sender);
  /// Offers the paid fast travel, after a warning when too hard for the party.
  virtual void fastTravelClicked(MenuButton* sender);
  /// 168 without travel, then closes.
  virtual void cancelClicked(MenuButton* sender);
  /// 165 and 168 for a fast journey, then closes.
  virtual void fastTravelBought();
  /// Pushes the fast-travel offer; leaving it unpaid keeps this popup.
  virtual void showFastTravelPopup();

  Location* getDestination() const { return m_destination; }
  int getEncounterCount() const { return m_encounterCount; }
  const std::shared_ptr<ILocationData>& getLocationData() const { return m_locationData; }
  /// Null in a popup without a badge.
  DifficultyDisplay* getBadge() const { return m_badge; }

 protected:
  TravelPopup(Location* destination, int encounterCount);
  /// The location data, pictures and buttons every travel popup has; false without data.
  bool initContent();
  /// Whether the destination is too hard for the selected party.
  bool isTooHard() const;

  Location* m_destination;  ///< not retained
  int m_encounterCount;
  std::shared_ptr<ILocationData> m_locationData;
  DifficultyDisplay* m_badge = nullptr;  ///< on the frame

 private:
  void acceptTravel();
};

/// The node above a location popup's frame: the location's background, picture and overlay,
/// each centred at the bottom; missing ones leave their place empty.
gx::GxNode* createLocationPicture(const ILocationData& data);
/// Records a location picture's path; its texture leaves the cache with the others.
void recordLocationPicture(const std::string& path);
/// Removes the texture of every recorded location picture from the texture cache and forgets the
/// paths.
void releaseLocationPictures();

}  // namespace vorrak

#endif
