/*
 * Turns the picture button into a switch by replacing its frame component and flipping a flag on
 * each activation. Grouped buttons reach each other through a shared vector.
 */
#include "ui/MenuButtonToggleSprite.h"

#include "ui/SpriteFrameComponent.h"

namespace vorrak {

bool MenuButtonToggleSprite::init(gx::GxNode* off, gx::GxNode* on, gx::GxNode* activated,
                                  const std::string& effectName, gx::GxObject* target, Selector selector, int flags) {
  return initWithFrames(off, on, activated, effectName, target, selector, flags);
}

void MenuButtonToggleSprite::addFrameComponent(gx::GxNode* off, gx::GxNode* on, gx::GxNode* activated, int flags) {
  addComponent(SpriteFrameToggleComponent::create(this, 0, off, on, activated, flags));
}

void MenuButtonToggleSprite::setGroup(Group* group) {
  if (group == m_group) return;
  m_group = group;
  if (m_group) m_group->push_back(this);
}

void MenuButtonToggleSprite::onActivated() {
  m_toggled = !m_toggled;
  // With A on, tapping B runs A's activation first: A flips to off, so it skips this branch and
  // the recursion ends there. B's own activation finishes last.
  if (m_toggled && m_group) {
    for (MenuButtonToggleSprite* member : *m_group) {
      if (member == this || !member->isToggled()) continue;
      member->onActivated();
      member->setClickable(true);
    }
    setClickable(false);
  }
  MenuButtonSprite::onActivated();
}

}  // namespace vorrak
