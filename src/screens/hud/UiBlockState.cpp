#include "hud/UiBlockState.h"

#include "solvane/gx/LambdaAction.h"
#include "ui/ButtonFactories.h"

namespace vorrak {

UiBlockState* UiBlockState::create(std::function<void()> onTouch) {
  auto* state = new UiBlockState(std::move(onTouch));
  return gx::gxCreated(state, state->init());
}

bool UiBlockState::init() {
  if (!util::UiState::init()) return false;
  const gx::GxSize size = getContentSize();
  gx::GxNode* area = gx::GxNode::create();
  area->setContentSize(size);
  // Closed once the button has finished reporting the tap: closing takes the button off the
  // screen, and a button left with the rest of its activation would keep running actions.
  MenuButtonSprite* button = createSpriteButton(
      area, nullptr, nullptr,
      [this](MenuButton*) { runAction(solvane::LambdaDelayedAction::create([this] { close(); })); }, 0);
  const gx::GxSize buttonSize = button->getContentSize();
  button->setScaleX(buttonSize.width > 0 ? size.width / buttonSize.width : 1);
  button->setScaleY(buttonSize.height > 0 ? size.height / buttonSize.height : 1);
  addChild(button, -1);
  button->setOpacity(0);
  button->setAnchorPoint({0.5f, 0.5f});
  button->setPosition({size.width / 2, size.height / 2});
  button->setTouchPriority(-47);
  setClosesOnBackgroundTouch(true);
  setHidesHud(false);
  return true;
}

void UiBlockState::close() {
  if (m_onTouch) m_onTouch();
  util::UiState::close();
}

}  // namespace vorrak
