#ifndef VORRAK_UI_SPRITEFRAMECOMPONENT_H
#define VORRAK_UI_SPRITEFRAMECOMPONENT_H

#include "base/GxObject.h"
#include "base/GxSharedPtr.h"
#include "core/ButtonComponent.h"
#include "nodes/GxNode.h"

namespace gx {
class GxGLProgram;
}

namespace vorrak {

class MenuButton;

/// Shows a button as pictures: the normal one, a pressed one while the finger is down, an
/// activated one for 0.25 s after a tap, and a grey look in the Disabled state. The pictures
/// are centred on the button and are its children.
class SpriteFrameComponent : public gx::GxObject, public ButtonComponent {
 public:
  /// Autoreleased; `pressed` and `activated` may be null. Flags: bit 0 mirrors left to right,
  /// bit 1 top to bottom. A button without a content size takes the normal picture's.
  static SpriteFrameComponent* create(MenuButton* button, int order, gx::GxNode* normal, gx::GxNode* pressed,
                                      gx::GxNode* activated, int flags = 0);
  /// Sprites of the named frames; a null name gives no picture. Null without a normal picture.
  static SpriteFrameComponent* createWithFrameNames(MenuButton* button, int order, const char* normalFrame,
                                                    const char* pressedFrame, const char* activatedFrame,
                                                    int flags = 0);
  ~SpriteFrameComponent() override;

  void onSelected() override;
  void onUnselected(bool activated) override;
  void onActivate() override {}
  void onActivated() override;
  /// Disabled gives every picture the grey program (when there is one), any other state the
  /// engine's standard program.
  void onStateChanged(int state) override;

  /// Replaces the Disabled program (retained; null switches greying off).
  void setGrayscaleProgram(gx::GxGLProgram* program);
  gx::GxGLProgram* getGrayscaleProgram() const { return m_grayscaleProgram; }

  gx::GxNode* getCurrent() const { return m_current.get(); }
  gx::GxNode* getNormal() const { return m_normal.get(); }
  gx::GxNode* getPressed() const { return m_pressed.get(); }
  gx::GxNode* getActivated() const { return m_activated.get(); }

 protected:
  SpriteFrameComponent(MenuButton* button, int order) : ButtonComponent(order), m_button(button) {}
  bool init(gx::GxNode* normal, gx::GxNode* pressed, gx::GxNode* activated, int flags);
  /// Hides the current picture and shows `node` (none for null).
  void show(const gx::gx_shared_ptr<gx::GxNode>& node);
  void stopRestoreTimer();

  MenuButton* m_button;
  gx::gx_shared_ptr<gx::GxNode> m_current;
  gx::gx_shared_ptr<gx::GxNode> m_normal;
  gx::gx_shared_ptr<gx::GxNode> m_pressed;
  gx::gx_shared_ptr<gx::GxNode> m_activated;

 private:
  void restoreNormal(float dt);

  gx::GxGLProgram* m_grayscaleProgram = nullptr;
};

/// The same pictures as a switch: the normal picture is "off", the pressed one "on".
class SpriteFrameToggleComponent : public SpriteFrameComponent {
 public:
  /// Autoreleased; starts off.
  static SpriteFrameToggleComponent* create(MenuButton* button, int order, gx::GxNode* off, gx::GxNode* on,
                                            gx::GxNode* activated, int flags = 0);

  /// Previews the other position.
  void onSelected() override;
  void onUnselected(bool activated) override;
  /// Flips the switch.
  void onActivated() override;

  bool isToggled() const { return m_toggled; }

 private:
  using SpriteFrameComponent::SpriteFrameComponent;
  void showPosition(bool on);

  bool m_toggled = false;
};

}  // namespace vorrak

#endif
