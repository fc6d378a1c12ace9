#ifndef VORRAK_CORE_BUTTONCOMPONENT_H
#define VORRAK_CORE_BUTTONCOMPONENT_H

namespace vorrak {

/// A behaviour a menu button carries (sound, scale, highlight, label, frames). On a tap the
/// button calls onActivate on every component, then onActivated on those whose order is below 1,
/// then its own action, then onActivated on those whose order is above 0. A component that is
/// also a GxObject is retained by its button; the button owns and deletes the others.
class ButtonComponent {
 public:
  explicit ButtonComponent(int activationOrder) : m_activationOrder(activationOrder) {}
  virtual ~ButtonComponent() = default;

  /// A press has begun.
  virtual void onSelected() = 0;
  /// The press ended; `activated` when it ended in a tap.
  virtual void onUnselected(bool activated) = 0;
  /// A tap is being reported, before any callback.
  virtual void onActivate() = 0;
  virtual void onActivated() = 0;
  /// The button's state changed; also called at once when added to a button whose state is not 0.
  virtual void onStateChanged(int state) {}

  /// The activation order.
  int getValue() const { return m_activationOrder; }

 private:
  int m_activationOrder;
};

}  // namespace vorrak

#endif
