/*
 * Asks the player to go on or cancel before a hard battle. The popup base supplies title, frame
 * and buttons, init adds the difficulty badge, and the button handlers lead to onPlay or onCancel,
 * which both close the popup.
 */
#include "ui/DifficultyWarning.h"

#include "battle/Utility.h"
#include "nodes/GxNodeRGBA.h"
#include "solvane/gx/StretchBox.h"
#include "ui/DifficultyDisplay.h"
#include "ui/UiFunctions.h"

namespace vorrak {

namespace {

constexpr int kTouchPriority = -125;

}  // namespace

DifficultyWarning* DifficultyWarning::create(std::function<void()> onPlay, const DifficultyData& data) {
  auto* popup = new DifficultyWarning();
  popup->m_onPlay = std::move(onPlay);
  return gx::gxCreated(popup, popup->init(data));
}

DifficultyWarning::DifficultyWarning()
    : KTZPopup(Utility::getVisibleRectWithoutBanner().size, "UI_red_256x256", kTouchPriority) {}

bool DifficultyWarning::init(const DifficultyData& data) {
  if (!KTZPopup::init()) return false;
  setTitle("T_DIFFICULTY_WARNING");
  setText("");
  updateLayout();
  addButton(kPopupCancelButton.normal, kPopupCancelButton.pressed, this,
            static_cast<MenuButton::Selector>(&DifficultyWarning::onCancelButton));
  addButton(kPopupPlayButton.normal, kPopupPlayButton.pressed, this,
            static_cast<MenuButton::Selector>(&DifficultyWarning::onPlayButton));
  m_badge = DifficultyDisplay::create(data, 0);
  // Reads the container and frame sizes, so it comes after updateLayout. The badge sits at the
  // frame's top edge, centred.
  m_badge->setPosition(gx::GxPoint(m_container->getContentSize().width * 0.5f, m_frame->getContentSize().height - 1));
  m_container->addChild(m_badge, 0);
  enableCascading(this);
  return true;
}

void DifficultyWarning::onPlay(gx::GxObject*) {
  // Closing may drop the last outside reference, yet m_onPlay is a member still to be called; the
  // extra reference keeps the popup alive until then.
  retain();
  disableButtonsAndClose();
  if (m_onPlay) m_onPlay();
  release();
}

void DifficultyWarning::onCancel(gx::GxObject*) { disableButtonsAndClose(); }

}  // namespace vorrak
