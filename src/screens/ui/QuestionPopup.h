#ifndef VORRAK_UI_QUESTIONPOPUP_H
#define VORRAK_UI_QUESTIONPOPUP_H

#include <functional>
#include <string>

#include "ui/KTZPopup.h"

namespace vorrak {

/// The yes/no question: the question is the title, and one or two buttons call the caller's
/// functions after the popup began to close.
class QuestionPopup : public KTZPopup {
 public:
  /// Bit 0 of the mask: the yes (check) button; bit 1: the no (cancel) button.
  enum ButtonMask { kYesButton = 1, kNoButton = 2 };

  /// Both buttons when `onNo` holds a function, else only yes.
  static QuestionPopup* create(const std::string& question, std::function<void()> onYes, std::function<void()> onNo);
  /// Autoreleased; null when init fails.
  static QuestionPopup* create(const std::string& question, std::function<void()> onYes, std::function<void()> onNo,
                               int buttonMask);
  /// The title, an empty body and the buttons: no before yes on the shelf.
  bool init() override;

  /// Closes, then calls onYes (the function may push a new popup).
  virtual void onYesClicked(gx::GxObject* sender);
  virtual void onNoClicked(gx::GxObject* sender);

 private:
  QuestionPopup(const std::string& question, std::function<void()> onYes, std::function<void()> onNo, int buttonMask);
  void onYesButton(MenuButton* sender) { onYesClicked(sender); }
  void onNoButton(MenuButton* sender) { onNoClicked(sender); }

  int m_buttonMask;
  std::string m_question;
  std::function<void()> m_onYes;
  std::function<void()> m_onNo;
};

}  // namespace vorrak

#endif
