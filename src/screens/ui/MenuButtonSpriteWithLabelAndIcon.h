#ifndef VORRAK_UI_MENUBUTTONSPRITEWITHLABELANDICON_H
#define VORRAK_UI_MENUBUTTONSPRITEWITHLABELANDICON_H

#include "ui/MenuButton.h"

namespace gx {
class GxSprite;
class GxSpriteFrame;
}  // namespace gx

namespace vorrak {

/// A wide button drawn from two mirrored end caps and a stretched middle, with a label and an
/// icon; every piece shows its pressed frame while the button is pressed. A frame name may be
/// null: that piece is left out.
class MenuButtonSpriteWithLabelAndIcon : public MenuButton {
 public:
  ~MenuButtonSpriteWithLabelAndIcon() override;

  using MenuButton::init;
  /// Without a pressed icon name the icon's pressed frame is iconName + "Pressed". Always true.
  bool init(const char* capName, const char* middleName, const char* pressedCapName, const char* pressedMiddleName,
            gx::GxNode* label, const char* iconName, const char* pressedIconName, bool iconOnRight,
            gx::GxObject* target, Selector selector);

  void selected() override;
  /// A press that ends in a tap keeps its pressed look until the activation.
  void unselected(bool activated) override;
  void onActivated() override;

  gx::GxSprite* getIconSprite() const { return m_icon; }
  gx::GxSprite* getLeftCap() const { return m_leftCap; }
  gx::GxSprite* getRightCap() const { return m_rightCap; }
  gx::GxSprite* getMiddle() const { return m_middle; }
  gx::GxNode* getLabel() const { return m_label; }

 protected:
  /// Looks the cap and middle frames up (retained) and builds the middle and the caps for a
  /// button of width W and height H.
  void lookUpFrames(const char* capName, const char* middleName, const char* pressedCapName,
                    const char* pressedMiddleName);
  void buildBackground(float width, float height, float capPairWidth);
  /// Adds the label (retained) and the icon sprite of the frame (retained) at their places.
  void addLabelAndIcon(gx::GxNode* label, const gx::GxPoint& labelAnchor, const gx::GxPoint& labelPosition,
                       gx::GxSpriteFrame* iconFrame, const gx::GxPoint& iconAnchor, const gx::GxPoint& iconPosition);
  /// The icon's frame for the look (pressed or not).
  virtual gx::GxSpriteFrame* iconFrame(bool pressed) const;
  void showLook(bool pressed);

  gx::GxNode* m_label = nullptr;
  gx::GxSprite* m_leftCap = nullptr;
  gx::GxSprite* m_rightCap = nullptr;
  gx::GxSprite* m_middle = nullptr;
  gx::GxSprite* m_icon = nullptr;
  gx::GxSpriteFrame* m_capFrame = nullptr;
  gx::GxSpriteFrame* m_middleFrame = nullptr;
  gx::GxSpriteFrame* m_pressedCapFrame = nullptr;
  gx::GxSpriteFrame* m_pressedMiddleFrame = nullptr;
  gx::GxSpriteFrame* m_iconFrame = nullptr;
  gx::GxSpriteFrame* m_pressedIconFrame = nullptr;
};

/// The wide button with an on/off icon. Tapping does not flip it: the owner calls setToggled
/// from its callback.
class MenuButtonSpriteWithLabelAndToggleIcon : public MenuButtonSpriteWithLabelAndIcon {
 public:
  ~MenuButtonSpriteWithLabelAndToggleIcon() override;

  using MenuButtonSpriteWithLabelAndIcon::init;
  /// Always true; starts on.
  bool init(const char* capName, const char* middleName, const char* pressedCapName, const char* pressedMiddleName,
            gx::GxNode* label, const char* offName, const char* pressedOffName, const char* onName,
            const char* pressedOnName, gx::GxObject* target, Selector selector, Callback callback);

  bool isToggled() const { return m_toggled; }
  /// Shows the matching icon at once (its pressed frame while the button is pressed).
  void setToggled(bool toggled);

 protected:
  gx::GxSpriteFrame* iconFrame(bool pressed) const override;

 private:
  gx::GxSpriteFrame* m_offFrame = nullptr;
  gx::GxSpriteFrame* m_pressedOffFrame = nullptr;
  gx::GxSpriteFrame* m_pressedOnFrame = nullptr;
  bool m_toggled = true;
};

}  // namespace vorrak

#endif
