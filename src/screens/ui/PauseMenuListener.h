#ifndef VORRAK_UI_PAUSEMENULISTENER_H
#define VORRAK_UI_PAUSEMENULISTENER_H

namespace vorrak {

/// What the screen that opened the pause popup does with the player's choices.
class PauseMenuListener {
 public:
  /// The player confirmed leaving to the main menu.
  virtual void onQuitToMainMenu() = 0;
  /// The player took the surrender offer of a battle outside the arena: it starts again.
  virtual void onRestartLevel() = 0;
  /// The player surrendered an arena battle: it ends as lost.
  virtual void onSurrender() = 0;

 protected:
  ~PauseMenuListener() = default;
};

}  // namespace vorrak

#endif
