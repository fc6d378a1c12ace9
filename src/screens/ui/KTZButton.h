#ifndef VORRAK_UI_KTZBUTTON_H
#define VORRAK_UI_KTZBUTTON_H

#include <string>

#include "base/GxSharedPtr.h"
#include "nodes/GxNode.h"
#include "ui/MenuButton.h"

namespace gx {
class GxSprite;
}

namespace vorrak {

class MapMarker;
class Message;

/// A HUD button in a screen corner: a holder plate mirrored to fit the corner with a picture
/// button on it. Corners: 0 bottom left, 1 bottom right, 2 top left, 3 top right (the holder's
/// anchor; the HUD puts corner 0 and 1 buttons at the top of the screen).
class KTZButton : public gx::GxNode {
 public:
  static constexpr char kDefaultHolderFrame[] = "hud_ingame_left_buttonholder";

  /// A null selector sends presses to the button's own onButtonClicked; an empty holder frame
  /// means the default holder.
  KTZButton(std::string normalFrame, std::string pressedFrame, int corner, gx::GxObject* target,
            MenuButton::Selector selector, int touchPriority, std::string holderFrame);
  ~KTZButton() override;
  bool init() override;

  /// Shows that frame on the holder once it exists; the button takes the holder's size.
  virtual void setHolderFrame(const std::string& name);
  /// Nothing here; subclasses act on a press.
  virtual void onButtonClicked(MenuButton* button) {}
  /// Normal and clickable.
  virtual void enable();
  /// Disabled and not clickable; the pictures keep their colours.
  virtual void disable();
  virtual MenuButton* getButton() { return m_button; }
  void setEnabledWhileBlocked(bool enabled);

  gx::GxSprite* getHolder() const { return m_holder; }
  int getCorner() const { return m_corner; }

 protected:
  /// Messages 208 (a tutorial tooltip) and 259 (a marker) aimed at `element`; true when the
  /// message was one of them.
  bool handleTutorialMessage(const Message& message, int element);
  /// Takes the marker off the map and drops it.
  void removeMarker();
  const gx::gx_shared_ptr<MapMarker>& getMarker() const { return m_marker; }

 private:
  std::string m_normalFrame;
  std::string m_pressedFrame;
  std::string m_holderFrame;
  int m_corner;
  MenuButton::Selector m_selector;
  gx::GxSprite* m_holder = nullptr;
  MenuButton* m_button = nullptr;
  gx::GxObject* m_target;
  int m_touchPriority;
  gx::gx_shared_ptr<MapMarker> m_marker;
};

}  // namespace vorrak

#endif
