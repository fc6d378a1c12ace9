#ifndef VORRAK_UI_MENUBUTTONSPRITE_H
#define VORRAK_UI_MENUBUTTONSPRITE_H

#include <string>

#include "ui/MenuButton.h"

namespace vorrak {

/// The game's picture button: a normal picture with optional pressed and activated ones, the
/// attention flash of its effect, and a zoom on press when it has neither of the other pictures.
class MenuButtonSprite : public MenuButton {
 public:
  /// Always true. Flags: bit 0 mirrors the pictures left to right, bit 1 top to bottom. An
  /// empty effect name gives no flash. Colour and opacity cascade to the pictures.
  bool initWithFrames(gx::GxNode* normal, gx::GxNode* pressed, gx::GxNode* activated, const std::string& effectName,
                      gx::GxObject* target, Selector selector, int flags);
  /// initWithFrames with sprites of the named frames (pressed and activated may be null) and
  /// the flash effect that the normal frame's name calls for.
  bool initWithFrameNames(const char* normalFrame, const char* pressedFrame, const char* activatedFrame,
                          gx::GxObject* target, Selector selector, int flags);
  /// Replaces every sprite-frame component by one of the named frames (pressed and activated
  /// may be null).
  virtual void setFrames(const char* normalName, const char* pressedName, const char* activatedName, int flags);

 protected:
  /// Adds the component that shows the pictures; the toggle kind adds its switch instead.
  virtual void addFrameComponent(gx::GxNode* normal, gx::GxNode* pressed, gx::GxNode* activated, int flags);
  /// Whether a button without pressed and activated pictures zooms on press.
  virtual bool zoomsWithoutPressedFrames() const { return true; }
};

}  // namespace vorrak

#endif
