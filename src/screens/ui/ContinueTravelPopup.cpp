/*
 * Offers to resume a journey and ties each button to a function of the caller. In every click
 * handler that function runs first, if set, and then the popup's own step follows: closing, the
 * fast-travel offer or the inherited cancel.
 */
#include "ui/ContinueTravelPopup.h"

#include "ui/UiFunctions.h"

namespace vorrak {

ContinueTravelPopup* ContinueTravelPopup::create(Location* destination, int encounterCount,
                                                 std::function<void()> onSlowTravel,
                                                 std::function<void()> onFastTravel, std::function<void()> onCancel) {
  auto* popup = new ContinueTravelPopup(destination, encounterCount, std::move(onSlowTravel), std::move(onFastTravel),
                                        std::move(onCancel));
  return gx::gxCreated(popup, popup->init());
}

ContinueTravelPopup::ContinueTravelPopup(Location* destination, int encounterCount, std::function<void()> onSlowTravel,
                                         std::function<void()> onFastTravel, std::function<void()> onCancel)
    : TravelPopup(destination, encounterCount),
      m_onSlowTravel(std::move(onSlowTravel)),
      m_onFastTravel(std::move(onFastTravel)),
      m_onCancel(std::move(onCancel)) {}

bool ContinueTravelPopup::init() {
  // Calls KTZPopup's init directly, so any init of TravelPopup itself is bypassed; initContent
  // runs only once that has succeeded.
  if (!KTZPopup::init() || !initContent()) return false;
  setTitle("T_GAME_WORLDMAP_CONTINUE_TRAVEL");
  setText("");
  // The casts turn handlers of this class into the button's general selector type, so the target
  // passed along must be this popup.
  addButton(kPopupCancelButton.normal, kPopupCancelButton.pressed, this,
            static_cast<MenuButton::Selector>(&ContinueTravelPopup::cancelClicked));
  addButton(kPopupFastForwardButton.normal, kPopupFastForwardButton.pressed, this,
            static_cast<MenuButton::Selector>(&ContinueTravelPopup::fastTravelClicked));
  addButton(kPopupPlayButton.normal, kPopupPlayButton.pressed, this,
            static_cast<MenuButton::Selector>(&ContinueTravelPopup::slowTravelClicked));
  enableCascading(this);
  return true;
}

void ContinueTravelPopup::slowTravelClicked(MenuButton*) {
  if (m_onSlowTravel) m_onSlowTravel();
  disableButtonsAndClose();
}

// The caller's function runs on the tap itself, before the offer has been answered, so it must not
// take the fast travel as agreed.
void ContinueTravelPopup::fastTravelClicked(MenuButton*) {
  if (m_onFastTravel) m_onFastTravel();
  showFastTravelPopup();
}

void ContinueTravelPopup::cancelClicked(MenuButton* sender) {
  if (m_onCancel) m_onCancel();
  TravelPopup::cancelClicked(sender);
}

}  // namespace vorrak
