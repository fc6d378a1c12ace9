/*
 * Wraps a menu button in a node of the same size and hands its clicks to a plain callback.
 */
#include "ui/PlusButton.h"

#include <utility>

#include "data/ResourceManager.h"
#include "ui/ButtonFactories.h"

namespace vorrak {

PlusButton* PlusButton::create(std::function<void()> onClick) {
  auto* button = new PlusButton();
  return gx::gxCreated(button, button->init(std::move(onClick)));
}

bool PlusButton::init(std::function<void()> onClick) {
  if (!GxNode::init()) return false;
  m_button = createMenuButton("hud_button_plus_out", "hud_button_plus_in", "hud_button_plus_out",
                              [onClick = std::move(onClick)](MenuButton*) {
                                // Calling an empty std::function throws, so a button made without
                                // a callback ignores the click here.
                                if (onClick) onClick();
                              });
  m_button->setDisabledShader(ResourceManager::getInstance()->getShaderProgram("grayscale"));
  // The corner anchor lines the button up with this node's own content rectangle.
  m_button->setAnchorPoint(gx::GxPoint(0, 0));
  addChild(m_button);
  setContentSize(m_button->getContentSize());
  return true;
}

void PlusButton::setEnabled(bool enabled) { m_button->setButtonState(enabled ? MenuButton::Normal : MenuButton::Disabled); }

}  // namespace vorrak
