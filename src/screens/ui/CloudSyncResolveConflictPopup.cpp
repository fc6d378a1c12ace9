/*
 * Builds a two-column choice between saved copies and passes the pick on. The constructor keeps
 * its own copies of both slots, init turns each into a description box with a button beneath it,
 * and both buttons end in choose, which calls the handler that came with the slot. Closing the
 * popup is left to that handler.
 */
#include "ui/CloudSyncResolveConflictPopup.h"

#include "labels/GxLabelTTF.h"
#include "ui/CloudSyncPopup.h"
#include "ui/GridLayout.h"
#include "ui/MenuButton.h"
#include "ui/SaveGameBundleDescriptionBox.h"
#include "ui/UiFunctions.h"

namespace vorrak {

namespace {

SaveGameBundleDescriptionBox* slotBox(const CloudSyncResolveConflictPopup::Slot& slot) {
  SaveGameBundleDescriptionBox* box = SaveGameBundleDescriptionBox::create();
  box->setMargin(gx::GxSize(20, 10));
  box->setInfo(slot.info);
  box->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  box->setState(slot.hasSave ? SaveGameBundleDescriptionBox::kDescription : SaveGameBundleDescriptionBox::kNoSave);
  return box;
}

}  // namespace

CloudSyncResolveConflictPopup* CloudSyncResolveConflictPopup::create(const std::string& title, const std::string& text,
                                                                     const Slot& firstSlot, const Slot& secondSlot) {
  auto* popup = new CloudSyncResolveConflictPopup(firstSlot, secondSlot);
  // A failed init leaves nobody else owning the popup, so it is deleted here; autorelease is
  // reached only on success.
  if (!popup->init(title, text)) {
    delete popup;
    return nullptr;
  }
  popup->autorelease();
  return popup;
}

bool CloudSyncResolveConflictPopup::init(const std::string& title, const std::string& text) {
  if (!initFrame()) return false;
  m_title = createLabel(title, 4, 48, 340);
  m_mainGrid->addSingleRow(m_title);
  addSpacer();
  m_message = createLabel(text, 0, 49, 280);
  m_mainGrid->addSingleRow(m_message);

  m_box1 = slotBox(m_firstSlot);
  m_box2 = slotBox(m_secondSlot);
  m_button1 = CloudSyncPopup::createButton(m_firstSlot.buttonText, 140, [this] { chooseSlot1(); });
  m_button2 = CloudSyncPopup::createButton(m_secondSlot.buttonText, 140, [this] { chooseSlot2(); });
  GridLayout* panel = GridLayout::create(2, gx::GxPoint(0.5f, 1), gx::GxRect());
  panel->getColumn(0)->setMinWidth(150);
  panel->getColumn(1)->setMinWidth(150);
  panel->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  panel->addRow(m_box1, m_box2);
  panel->addRow(m_button1, m_button2);
  // The inner grid is laid out before it becomes a row, so the outer grid can measure its finished
  // size.
  panel->updateLayout();
  m_mainGrid->addSingleRow(panel);
  m_mainGrid->updateLayout();

  layoutFrame();
  enableCascading(this);
  // The popup starts fully transparent, so whoever shows it has to raise the opacity.
  setOpacity(0);
  return true;
}

// The first button's state stands for both, as the two are disabled together. The handler may
// close the popup and drop its last reference, so retain keeps the buttons and the slot, itself a
// member, alive until release.
void CloudSyncResolveConflictPopup::choose(const Slot& slot) {
  if (m_button1->getButtonState() == MenuButton::Disabled) return;
  retain();
  if (slot.onChosen) slot.onChosen(this, slot);
  m_button1->setButtonState(MenuButton::Disabled);
  m_button2->setButtonState(MenuButton::Disabled);
  release();
}

void CloudSyncResolveConflictPopup::chooseSlot1() { choose(m_firstSlot); }

void CloudSyncResolveConflictPopup::chooseSlot2() { choose(m_secondSlot); }

}  // namespace vorrak
