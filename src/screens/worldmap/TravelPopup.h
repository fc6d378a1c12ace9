#ifndef VORRAK_WORLDMAP_TRAVELPOPUP_H
#define VORRAK_WORLDMAP_TRAVELPOPUP_H

#include <memory>
#include <string>

#include "ui/KTZPopup.h"

namespace vorrak {

class ILocationData;

/// The world map's question whether to travel to a location, slowly or fast.
class TravelPopup : public KTZPopup {
 public:
  TravelPopup(std::shared_ptr<ILocationData> location, int value);

  /// Each closes the popup.
  virtual void onSlowTravel(MenuButton* sender);
  virtual void onFastTravel(MenuButton* sender);
  virtual void onCancel(MenuButton* sender);

  const std::shared_ptr<ILocationData>& getLocation() const { return m_location; }

 protected:
  std::shared_ptr<ILocationData> m_location;
  int m_value;
};

/// Records a location picture's path; its texture leaves the cache with the others.
void recordLocationPicture(const std::string& path);
/// Removes the texture of every recorded location picture from the texture cache and forgets the
/// paths.
void releaseLocationPictures();

}  // namespace vorrak

#endif
