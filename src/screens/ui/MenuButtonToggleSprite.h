#ifndef VORRAK_UI_MENUBUTTONTOGGLESPRITE_H
#define VORRAK_UI_MENUBUTTONTOGGLESPRITE_H

#include <string>
#include <vector>

#include "ui/MenuButtonSprite.h"

namespace vorrak {

/// An on/off switch of pictures (normal is off, pressed is on). Members of a group form a
/// radio group: switching one on switches the others off, and the one that is on cannot be
/// tapped off.
class MenuButtonToggleSprite : public MenuButtonSprite {
 public:
  using Group = std::vector<MenuButtonToggleSprite*>;

  using MenuButtonSprite::init;
  /// As initWithFrames, with the switch component and no zoom.
  bool init(gx::GxNode* off, gx::GxNode* on, gx::GxNode* activated, const std::string& effectName,
            gx::GxObject* target, Selector selector, int flags);

  /// Flips the switch; in a group the members that are on are switched off through their own
  /// activation and made clickable, and this one becomes unclickable. Then the callbacks run.
  void onActivated() override;

  bool isToggled() const { return m_toggled; }
  /// Joins the group (appended; owned by the caller, who keeps it as long as its members).
  void setGroup(Group* group);

 protected:
  void addFrameComponent(gx::GxNode* off, gx::GxNode* on, gx::GxNode* activated, int flags) override;
  bool zoomsWithoutPressedFrames() const override { return false; }

 private:
  bool m_toggled = false;
  Group* m_group = nullptr;
};

}  // namespace vorrak

#endif
