#ifndef VORRAK_UI_CONTINUETRAVELPOPUP_H
#define VORRAK_UI_CONTINUETRAVELPOPUP_H

#include <functional>
#include <memory>

#include "worldmap/TravelPopup.h"

namespace vorrak {

/// Asks whether an interrupted journey goes on, with the location's pictures above the frame;
/// each of its three buttons also calls the caller's function.
class ContinueTravelPopup : public TravelPopup {
 public:
  /// Autoreleased; null when init fails.
  static ContinueTravelPopup* create(std::shared_ptr<ILocationData> location, int value,
                                     std::function<void()> onSlowTravel, std::function<void()> onFastTravel,
                                     std::function<void()> onCancel);
  /// Up to three pictures of the location (a missing one leaves its place empty), the title and
  /// the cancel, fast-forward and play buttons.
  bool init() override;

  /// Calls onSlowTravel, then closes.
  void onSlowTravel(MenuButton* sender) override;
  /// Calls onFastTravel, then the travel popup's fast-travel offer.
  void onFastTravel(MenuButton* sender) override;
  /// Calls onCancel, then the travel popup's cancel.
  void onCancel(MenuButton* sender) override;

 private:
  ContinueTravelPopup(std::shared_ptr<ILocationData> location, int value, std::function<void()> onSlowTravel,
                      std::function<void()> onFastTravel, std::function<void()> onCancel);
  gx::GxNode* makePictures();

  std::function<void()> m_onSlowTravel;
  std::function<void()> m_onFastTravel;
  std::function<void()> m_onCancel;
};

}  // namespace vorrak

#endif
