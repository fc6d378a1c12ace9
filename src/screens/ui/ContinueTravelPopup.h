#ifndef VORRAK_UI_CONTINUETRAVELPOPUP_H
#define VORRAK_UI_CONTINUETRAVELPOPUP_H

#include <functional>

#include "worldmap/TravelPopup.h"

namespace vorrak {

/// Asks whether an interrupted journey goes on, with the location's pictures above the frame;
/// each of its three buttons also calls the caller's function.
class ContinueTravelPopup : public TravelPopup {
 public:
  /// Autoreleased; null when init fails (the destination has no location data).
  static ContinueTravelPopup* create(Location* destination, int encounterCount, std::function<void()> onSlowTravel,
                                     std::function<void()> onFastTravel, std::function<void()> onCancel);
  /// The pictures, the title, no text and no badge, and the cancel, fast-forward and play
  /// buttons.
  bool init() override;

  /// Calls onSlowTravel, then closes: no messages, no difficulty check.
  void slowTravelClicked(MenuButton* sender) override;
  /// Calls onFastTravel, then the fast-travel offer without a difficulty check.
  void fastTravelClicked(MenuButton* sender) override;
  /// Calls onCancel, then the travel popup's cancel.
  void cancelClicked(MenuButton* sender) override;

 private:
  ContinueTravelPopup(Location* destination, int encounterCount, std::function<void()> onSlowTravel,
                      std::function<void()> onFastTravel, std::function<void()> onCancel);

  std::function<void()> m_onSlowTravel;
  std::function<void()> m_onFastTravel;
  std::function<void()> m_onCancel;
};

}  // namespace vorrak

#endif
