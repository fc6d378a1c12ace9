/*
 * Builds a yes/no question on top of KTZPopup and runs the caller's function for the pressed
 * button. The constructor stores the question, both functions and the button mask, and init turns
 * the mask into buttons wired to the click handlers. A handler takes a copy of its function,
 * closes the popup and runs the copy last.
 */
#include "ui/QuestionPopup.h"

#include "battle/Utility.h"
#include "ui/UiFunctions.h"

namespace vorrak {

namespace {

constexpr int kQuestionPopupTouchPriority = -60;

}  // namespace

QuestionPopup* QuestionPopup::create(const std::string& question, std::function<void()> onYes,
                                     std::function<void()> onNo) {
  // onNo has to be tested before the next line moves it away. An empty onNo gives mask 1; a
  // callable one gives 1 | 2 = 3.
  const int mask = onNo ? kYesButton | kNoButton : kYesButton;
  return create(question, std::move(onYes), std::move(onNo), mask);
}

QuestionPopup* QuestionPopup::create(const std::string& question, std::function<void()> onYes,
                                     std::function<void()> onNo, int buttonMask) {
  auto* popup = new QuestionPopup(question, std::move(onYes), std::move(onNo), buttonMask);
  return gx::gxCreated(popup, popup->init());
}

QuestionPopup::QuestionPopup(const std::string& question, std::function<void()> onYes, std::function<void()> onNo,
                             int buttonMask)
    : KTZPopup(Utility::getVisibleRectWithoutBanner().size, "UI_red_256x256", kQuestionPopupTouchPriority),
      m_buttonMask(buttonMask),
      m_question(question),
      m_onYes(std::move(onYes)),
      m_onNo(std::move(onNo)) {}

bool QuestionPopup::init() {
  if (!KTZPopup::init()) return false;
  setTitle(m_question);
  setText("");
  if (m_buttonMask & kNoButton) {
    addButton(kPopupCancelButton.normal, kPopupCancelButton.pressed, this,
              static_cast<MenuButton::Selector>(&QuestionPopup::onNoButton));
  }
  if (m_buttonMask & kYesButton) {
    addButton(kPopupCheckButton.normal, kPopupCheckButton.pressed, this,
              static_cast<MenuButton::Selector>(&QuestionPopup::onYesButton));
  }
  enableCascading(this);
  return true;
}

void QuestionPopup::onYesClicked(gx::GxObject*) {
  // The local copy stays callable even if closing destroys the popup together with m_onYes.
  const std::function<void()> onYes = m_onYes;
  disableButtonsAndClose();
  if (onYes) onYes();
}

void QuestionPopup::onNoClicked(gx::GxObject*) {
  const std::function<void()> onNo = m_onNo;
  disableButtonsAndClose();
  // With an empty function the button just closes the popup.
  if (onNo) onNo();
}

}  // namespace vorrak
