#ifndef VORRAK_UI_CONTROLLERKEYREPEAT_H
#define VORRAK_UI_CONTROLLERKEYREPEAT_H

namespace vorrak {

/// How a focused scroll bar or slider follows the game controller: a press of key 6 (up or
/// right) or 5 moves once at once, then nothing for 0.3 s, then steadily while held; a stick
/// outside the dead zone moves by its deflection.
class ControllerKeyRepeat {
 public:
  static constexpr int kKeyDecrease = 5;
  static constexpr int kKeyIncrease = 6;
  /// A stick strictly inside ±0.2 is at rest.
  static constexpr float kDeadZone = 0.2f;
  /// A full sweep of a 0..1 value at full deflection takes 2 s.
  static constexpr float kValuePerSecond = 0.5f;

  /// The first analog record's stick: its vertical or horizontal axis, up and right positive.
  static float readStick(bool vertical);

  /// Keys 6 and 5 start moving up or down; other keys change nothing.
  void keyPressed(int key);
  /// True for keys 5 and 6, which stop the movement.
  bool keyReleased(int key);
  /// The direction to move this frame (−1…1), 0 for none. Without focus the movement stops.
  float update(float dt, bool focused, float stick);

  float getKeyVelocity() const { return m_keyVelocity; }
  float getKeyTimer() const { return m_keyTimer; }

 private:
  float m_keyVelocity = 0;  ///< −1, 0 or +1 while a key is held
  float m_keyTimer = 0;     ///< seconds; above 10 right after a press
};

}  // namespace vorrak

#endif
