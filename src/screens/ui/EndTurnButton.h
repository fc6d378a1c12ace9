#ifndef VORRAK_UI_ENDTURNBUTTON_H
#define VORRAK_UI_ENDTURNBUTTON_H

#include "core/IGameEventReceiver.h"
#include "ui/KTZButton.h"

namespace vorrak {

class Player;

/// The end-turn button in the top right corner. It lights up, with a rotating ring, once none
/// of the human player's units can act; after a tap it refuses further taps until the next turn
/// of a human player (message 141).
class EndTurnButton : public KTZButton, public IGameEventReceiver {
 public:
  /// Autoreleased; null when init fails.
  static EndTurnButton* create();
  EndTurnButton();
  ~EndTurnButton() override;
  bool init() override;

  void handleEvent(const Message& message) override;
  /// Nothing while shown.
  virtual void showEndTurnHint();
  virtual void hideEndTurnHint();
  void onButtonClicked(MenuButton* button) override;

  /// While suppressed, turns neither re-enable nor highlight the button.
  void setSuppressed(bool suppressed) { m_suppressed = suppressed; }
  bool isSuppressed() const { return m_suppressed; }
  /// Highlighted (with the hint) when none of the player's units can act, else normal.
  void refresh(Player* player);
  gx::GxSprite* getHint() const { return m_hint; }

 private:
  /// Refreshes for a human player; a computer player's events change nothing.
  void refreshForHuman(Player* player);

  bool m_suppressed = false;
  gx::GxSprite* m_hint = nullptr;  ///< retained
};

/// The pause-menu button in the top left corner: a tap opens the pause menu (message 236).
class PauseMenuButton : public KTZButton, public IGameEventReceiver {
 public:
  static PauseMenuButton* create();
  PauseMenuButton();
  ~PauseMenuButton() override;
  bool init() override;

  void handleEvent(const Message& message) override;
  void onButtonClicked(MenuButton* button) override;
};

}  // namespace vorrak

#endif
