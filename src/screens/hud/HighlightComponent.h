#ifndef VORRAK_HUD_HIGHLIGHTCOMPONENT_H
#define VORRAK_HUD_HIGHLIGHTCOMPONENT_H

#include <string>

#include "base/GxObject.h"
#include "core/ButtonComponent.h"

namespace gx {
class GxAction;
class GxAnimation;
class GxSprite;
}  // namespace gx

namespace vorrak {

class MenuButton;

/// The attention flash of a button: while the button is Highlighted an effect animation plays
/// over it once every 4 seconds, counted from the start of each play.
class HighlightComponent : public ButtonComponent, public gx::GxObject {
 public:
  /// Autoreleased; null when the effect has no frames. The effect sprite covers the button and
  /// becomes its child; a button already Highlighted starts flashing at once.
  static HighlightComponent* create(MenuButton* button, int order, const std::string& effectName);
  ~HighlightComponent() override;

  void onSelected() override {}
  void onUnselected(bool) override {}
  void onActivate() override {}
  void onActivated() override {}
  /// Highlighted starts the loop unless it runs; leaving it lets the current play finish.
  void onStateChanged(int state) override;

  /// One play, then the next one 4 s later while the button stays Highlighted.
  virtual void playEffect();

  gx::GxSprite* getEffectSprite() const { return m_effectSprite; }
  bool isLooping() const { return m_loop != nullptr; }

 private:
  HighlightComponent(MenuButton* button, int order) : ButtonComponent(order), m_button(button) {}
  bool init(const std::string& effectName);

  MenuButton* m_button;
  gx::GxSprite* m_effectSprite = nullptr;
  gx::GxAction* m_loop = nullptr;
  gx::GxAnimation* m_animation = nullptr;
};

/// The effect of a button's normal frame: "long_button_effect" for "long_button…" and
/// "longer_button…", the switch effects for the two switch buttons, "hud_button_effect" for
/// any other, and none for an empty name.
std::string getHighlightEffectName(const std::string& normalFrameName);

}  // namespace vorrak

#endif
