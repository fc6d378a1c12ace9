#ifndef VORRAK_UI_CONVERSATIONPOPUP_H
#define VORRAK_UI_CONVERSATIONPOPUP_H

#include <string>
#include <utility>
#include <vector>

#include "ui/UiState.h"

namespace gx {
class GxLabelTTF;
}
namespace solvane {
class StretchBox;
}

namespace vorrak {

class Conversation;
class HudLayer;
class QuestResultTarget;
class Statement;

/// A quest conversation as a dialogue box sliding up from the bottom: a speaker portrait, the
/// statement's text and a continue marker. Consecutive statements of one speaker on one side
/// form a page whose texts cross-fade; a tap or the back key moves on.
class ConversationPopup : public util::UiState {
 public:
  /// Autoreleased; null when init fails. The resolver is null on the world map.
  static ConversationPopup* create(Conversation* conversation, QuestResultTarget* target, HudLayer* resolver);
  ~ConversationPopup() override;

  using util::UiState::init;
  virtual bool init(Conversation* conversation, QuestResultTarget* target, HudLayer* resolver);
  /// The page's next text, or the box slides away after the last.
  virtual void next();
  /// No further page; the texts of the page on screen still follow.
  virtual void skip();
  virtual void onPageClosed();
  void fadeIn() override {}
  void onUiStateHide() override;
  void onUiStateUnhide() override;
  void onBackPressed() override { next(); }
  bool gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) override { return true; }
  void gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) override;

  /// The portrait frame of a statement's speaker.
  std::string portraitOf(const Statement& statement) const;
  solvane::StretchBox* getBox() const { return m_box; }
  gx::GxLabelTTF* getCurrentText() const { return m_currentText; }
  size_t getPendingTextCount() const { return m_pageTexts.size(); }
  size_t getCurrentStatement() const { return m_currentStatement; }

 private:
  ConversationPopup() = default;
  void buildPage();
  void showNextText();
  void slideIn();

  HudLayer* m_unitResolver = nullptr;
  QuestResultTarget* m_resultTarget = nullptr;
  Conversation* m_conversation = nullptr;
  size_t m_currentStatement = 0;
  std::vector<std::pair<gx::GxLabelTTF*, const Statement*>> m_pageTexts;  ///< labels retained
  gx::GxLabelTTF* m_currentText = nullptr;                                ///< retained
  gx::GxRect m_textRect;
  solvane::StretchBox* m_box = nullptr;  ///< retained
};

}  // namespace vorrak

#endif
