/*
 * Shows the device's save beside the cloud's and lets the player send, fetch or reconcile them.
 * The factories for settings, first use and reminder call create and then requestLocalData; the
 * device's description arrives through a queued call, the cloud's through the adapter's callbacks.
 * Both end in updateButtons, which works out from the popup's kind, the cloud box, two flags and
 * the place on the UI stack what can be pressed. Sending and restoring are confirmed in a question
 * popup pushed on top, and a conflict is settled in a popup of its own.
 */
#include "ui/CloudSyncPopup.h"

#include <algorithm>
#include <sstream>

#include "GxDirector.h"
#include "base/GxLog.h"
#include "core/DataChunk.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/ResourceManager.h"
#include "data/SaveGameBundle.h"
#include "data/TextStyles.h"
#include "framework/core/GxData.h"
#include "labels/GxLabelTTF.h"
#include "nodes/GxNodeRGBA.h"
#include "services/VorrakCloudManager.h"
#include "solvane/gx/StretchBox.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "transitions/GxTransitionFade.h"
#include "ui/BasicSettingsNode.h"
#include "ui/ButtonFactories.h"
#include "ui/GridLayout.h"
#include "ui/MenuButtonSpriteWithLabelAndIcon.h"
#include "ui/QuestionPopup.h"
#include "ui/SaveGameBundleDescriptionBox.h"
#include "ui/UiFunctions.h"
#include "ui/UiStack.h"

namespace vorrak {

namespace {

constexpr int kCloudSyncPopupTouchPriority = -75;
constexpr float kButtonWidth = 140;
constexpr float kColumnWidth = 150;

// Empty until setRestoreSceneFactory is called; without it restoreFromCloudData logs a line and
// leaves the current scene running.
std::function<gx::GxScene*(DataChunk*)> g_restoreSceneFactory;

// The text has to agree with onPrimaryButton: for kKeepLocal and kStart the button just closes the
// popup, for kUpload it starts the upload.
const char* primaryTextKey(int kind) {
  switch (kind) {
    case CloudSyncPopup::kKeepLocal:
      return "T_CLOUD_LOCAL";
    case CloudSyncPopup::kStart:
      return "T_MENU_START";
    default:
      return "T_CLOUD_UPLOAD";
  }
}

SaveGameBundleDescriptionBox* saveBox() {
  SaveGameBundleDescriptionBox* box = SaveGameBundleDescriptionBox::create();
  box->setMargin(gx::GxSize(20, 10));
  box->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  // Both boxes begin without a save. The cloud's is corrected by onStateChanged at the end of
  // init, the device's by requestLocalData.
  box->setInfo(solvane::SnapshotInfo());
  box->setState(SaveGameBundleDescriptionBox::kNoSave);
  return box;
}

// The two copies of a conflict: the device's first, then the cloud's.
struct ConflictCopy {
  solvane::SnapshotInfo info;
  zqutil::GxData* data;
};

// Copy 0 is the device's, any other number the cloud's. The data pointer is borrowed from the
// conflict, so a caller that keeps it has to take its own reference, as onDataConflict does with
// gxShared.
ConflictCopy conflictCopy(const zqutil::CloudStorageConflictData& conflict, int copy) {
  if (copy == 0) {
    return {solvane::SnapshotInfo("", conflict.getLocalDescription(), conflict.getLocalTimestamp(),
                                  conflict.getLocalValue()),
            conflict.getLocalData()};
  }
  return {solvane::SnapshotInfo("", conflict.getRemoteDescription(), conflict.getRemoteTimestamp(),
                                conflict.getRemoteValue()),
          conflict.getRemoteData()};
}

}  // namespace

CloudSyncPopup* CloudSyncPopup::create(int kind) {
  auto* popup = new CloudSyncPopup();
  // The kind must be set before init, which picks the primary button's text by it.
  popup->setKind(kind);
  if (!popup->init()) {
    // The popup is not in the autorelease pool yet, so a failed one is deleted directly.
    delete popup;
    return nullptr;
  }
  popup->autorelease();
  return popup;
}

CloudSyncPopup* CloudSyncPopup::createSettingsPopup() {
  CloudSyncPopup* popup = create(kUpload);
  // Needed for the upload button, which stays disabled until the device's description has arrived.
  if (popup) popup->requestLocalData();
  return popup;
}

CloudSyncPopup* CloudSyncPopup::createFirstUsePopup() {
  // A start count of 1 offers to start the game; 2 or more offers to keep the save on the device.
  CloudSyncPopup* popup = create(PlayerProfile::getInstance()->getStartCount() > 1 ? kKeepLocal : kStart);
  if (!popup) return nullptr;
  popup->setReminderToggleVisible(false);
  // With the close button hidden and disabled, onBackPressed does nothing either, so the player
  // has to decide with one of the two large buttons.
  popup->setCloseButtonVisible(false);
  popup->layoutContent();
  popup->requestLocalData();
  return popup;
}

// Returns null when the cloud is not supported, when the reminder is switched off, or for an
// origin other than "Splash" and "Game". Callers have to expect that.
CloudSyncPopup* CloudSyncPopup::createReminderPopup(const std::string& origin) {
  if (!VorrakCloudManager::getInstance()->isSupported() || !PlayerProfile::getInstance()->isCloudReminderOn())
    return nullptr;
  CloudSyncPopup* popup = nullptr;
  if (origin == "Splash") {
    popup = create(kKeepLocal);
    if (popup) popup->setStatusText(getLocalizedText("T_CLOUD_DOWNLOADNOW"));
  } else if (origin == "Game") {
    popup = create(kUpload);
    if (popup) {
      popup->setStatusText(getLocalizedText("T_CLOUD_UPLOADNOW"));
      popup->getLocalHeader()->setVisible(false);
      popup->getCloudHeader()->setVisible(false);
    }
  }
  if (!popup) return nullptr;
  // init laid the popup out with the status text blank, so the frame has to be fitted again now
  // that the text is set.
  popup->layoutContent();
  popup->requestLocalData();
  return popup;
}

void CloudSyncPopup::setRestoreSceneFactory(std::function<gx::GxScene*(DataChunk*)> factory) {
  g_restoreSceneFactory = std::move(factory);
}

MenuButton* CloudSyncPopup::createButton(const std::string& text, float minWidth, std::function<void()> onClick) {
  gx::GxLabelTTF* label =
      gx::GxLabelTTF::create(text.c_str(), getFontForStyle(0), static_cast<float>(getFontSize(4)), gx::GxSize(), 1);
  label->setColor(getTextColor(4));
  const gx::GxSize frame = getLongTextButtonFrameSize();
  // The long button's height is kept and its width follows the text, but not below minWidth. With
  // a frame of 120 by 30 and a minimum of 140, a label 110 wide gives 150, while one 60 wide gives
  // 100 and is raised to 140.
  const gx::GxSize size(std::max(label->getContentSize().width + frame.width / 3, minWidth), frame.height);
  MenuButton* button = createLongTextButton(label, size, [onClick = std::move(onClick)](MenuButton* sender) {
    // The state is checked at the moment of the press, so a button that has been disabled by then
    // does not run its action. An empty onClick is allowed.
    if (sender->getButtonState() != MenuButton::Disabled && onClick) onClick();
  });
  button->setDisabledShader(ResourceManager::getInstance()->getShaderProgram("grayscale"));
  return button;
}

CloudSyncPopup::~CloudSyncPopup() {
  // The adapter is null when init failed before fetching it. Otherwise it must forget this
  // listener before the popup is gone.
  if (m_adapter) m_adapter->removeListener(this);
}

bool CloudSyncPopup::init() {
  if (!initFrame()) return false;
  m_title = createLabel(getLocalizedText("T_CLOUD_SETTINGS_HEADLINE"), 4, 48, 340);
  m_mainGrid->addSingleRow(m_title);
  addSpacer();
  m_statusText = createLabel("", 0, 49, 280);
  m_statusText->setVisible(false);
  m_mainGrid->addSingleRow(m_statusText);

  m_localHeader = createLabel(getLocalizedText("T_CLOUD_LOCAL"), 4, 50, 100);
  m_cloudHeader = createLabel(getLocalizedText("T_CLOUD_CLOUD"), 4, 50, 100);
  m_localBox = saveBox();
  m_cloudBox = saveBox();
  m_primaryButton = createButton(getLocalizedText(primaryTextKey(m_kind)), kButtonWidth, [this] { onPrimaryButton(); });
  m_downloadButton = createButton(getLocalizedText("T_CLOUD_DOWNLOAD"), kButtonWidth, [this] { onDownloadButton(); });
  m_primaryButton->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_downloadButton->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  GridLayout* panels = GridLayout::create(2, gx::GxPoint(0.5f, 1), gx::GxRect());
  panels->getColumn(0)->setMinWidth(kColumnWidth);
  panels->getColumn(1)->setMinWidth(kColumnWidth);
  panels->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  panels->addRow(m_localHeader, m_cloudHeader);
  panels->addRow(m_localBox, m_cloudBox);
  panels->addRow(m_primaryButton, m_downloadButton);
  // The inner grid needs its size before the main grid measures it as a single row.
  panels->updateLayout();
  m_mainGrid->addSingleRow(panels);

  gx::GxLabelTTF* reminderLabel = gx::GxLabelTTF::create(getLocalizedText("T_CLOUD_ENABLE_REMINDER"),
                                                         getFontForStyle(0), static_cast<float>(getFontSize(49)));
  reminderLabel->setColor(getTextColor(3));
  m_reminderToggle =
      BasicSettingsNode::createSettingsSwitch(reminderLabel, [this](MenuButton* sender) { onReminderToggled(sender); });
  if (!m_reminderToggle) return false;
  m_reminderToggle->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  // Shows the stored setting. onReminderToggled derives the next value from what the switch shows,
  // so the two must agree from the start.
  m_reminderToggle->setToggled(PlayerProfile::getInstance()->isCloudReminderOn());
  m_reminderToggle->setTouchPriority(kCloudSyncPopupTouchPriority);
  m_reminderToggle->setEnabledWhileBlocked(true);
  addSpacer();
  m_mainGrid->addSingleRow(m_reminderToggle);

  enableCascading(this);
  // Must exist before layoutContent runs, which places it in the frame's corner.
  m_closeButton = createCloseButton();
  m_content->addChild(m_closeButton, 1);
  layoutContent();

  m_adapter = VorrakCloudManager::getInstance()->getAdapter(kSnapshotName);
  // Listening starts before the refresh, so that its answer is not missed.
  m_adapter->addListener(this);
  m_adapter->refresh();
  // Called by hand to show the state the adapter is already in. It goes on to updateButtons, so
  // the boxes and both buttons must have been built by now.
  onStateChanged(m_adapter.get(), m_adapter->getState());
  // The popup stays unseen until fadeIn raises the opacity to 255.
  setOpacity(0);
  return true;
}

MenuButton* CloudSyncPopup::createCloseButton() {
  MenuButton* button = createMenuButton("hud_button_tooltip_cancel_out", "hud_button_tooltip_cancel_in",
                                        "hud_button_tooltip_cancel_out", [this](MenuButton*) { close(); });
  button->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  button->setEnabledWhileBlocked(true);
  button->setTouchMargin(20);
  button->setTouchPriority(kCloudSyncPopupTouchPriority);
  return button;
}

// Fits the popup to its contents from the inside out: nested grids first, then the main grid, then
// the frame, and last the close button, which needs the finished frame size. It must be called
// again after a text that changes a row's size.
void CloudSyncPopup::layoutContent() {
  for (GridRow* row : m_mainGrid->getRows()) {
    for (GridEntry* entry : row->getEntries()) {
      // Rows also hold labels, spacers and the switch; the cast picks out the entries that are
      // grids themselves.
      if (auto* grid = dynamic_cast<GridLayout*>(entry->getNode())) grid->updateLayout();
    }
  }
  m_mainGrid->markDirty();
  layoutFrame();
  const gx::GxSize frame = m_content->getContentSize();
  const gx::GxSize close = m_closeButton->getContentSize();
  // Puts the button flush into the upper right corner: in a frame of 315 by 215, a button of 30 by
  // 30 has its centre at (300, 200).
  m_closeButton->setPosition(gx::GxPoint(frame.width - close.width / 2, frame.height - close.height / 2));
}

// An empty text hides the label. The frame is not fitted here, so callers follow up with
// layoutContent.
void CloudSyncPopup::setStatusText(const std::string& text) {
  m_statusText->setString(text.c_str());
  m_statusText->setVisible(!text.empty());
}

void CloudSyncPopup::setCloseButtonVisible(bool visible) {
  m_closeButton->setVisible(visible);
  // Visibility and state change together, because onBackPressed closes the popup only if the
  // button is both visible and enabled.
  m_closeButton->setButtonState(visible ? MenuButton::Normal : MenuButton::Disabled);
}

void CloudSyncPopup::setReminderToggleVisible(bool visible) {
  m_reminderToggle->setVisible(visible);
  m_reminderToggle->setButtonState(visible ? MenuButton::Normal : MenuButton::Disabled);
}

// Runs the function later on the GL thread. The shared reference keeps the popup alive until then,
// even if it has been closed meanwhile, and the function gets the popup as its argument and so
// need not capture it.
void CloudSyncPopup::queue(std::function<void(CloudSyncPopup*)> function) {
  gx::gx_shared_ptr<CloudSyncPopup> self = gx::gxShared(this);
  gx::GxDirector::sharedDirector()->queueOnGLThread([self, function = std::move(function)] { function(self.get()); });
}

void CloudSyncPopup::requestLocalData() {
  // The box shows busy until the queued call delivers the description to onLocalInfoReady. In an
  // upload popup the primary button remains disabled until the first such delivery.
  m_localBox->setState(SaveGameBundleDescriptionBox::kBusy);
  queue([](CloudSyncPopup* popup) { popup->onLocalInfoReady(SaveGameBundle::describe()); });
  updateButtons();
}

void CloudSyncPopup::onLocalInfoReady(solvane::SnapshotInfo info) {
  m_localInfo = std::move(info);
  // One of the conditions for uploading, so it has to be set before updateButtons.
  m_localInfoReady = true;
  m_localBox->setInfo(m_localInfo);
  m_localBox->setState(SaveGameBundleDescriptionBox::kDescription);
  updateButtons();
}

// Sets both buttons from the current state, so it has to follow each change of the inputs. An
// upload popup on top with the device's description ready and the cloud box at kNoSave can upload
// but not download; once the cloud box shows a description, both are possible.
void CloudSyncPopup::updateButtons() {
  const bool top = isTopState();
  const int box = m_cloudBox->getState();
  // An unfinished state, a conflict and an error all count as busy: neither upload nor download is
  // offered until the cloud side is settled.
  const bool busy = box == SaveGameBundleDescriptionBox::kInitial || box == SaveGameBundleDescriptionBox::kBusy ||
                    box == SaveGameBundleDescriptionBox::kConflict || box == SaveGameBundleDescriptionBox::kError;
  // For the kinds other than kUpload the primary button merely closes the popup, so being on top
  // is enough.
  const bool primary = top && (m_kind != kUpload || (m_localInfoReady && !busy));
  const bool download = top && m_cloudInfoKnown && !busy && box != SaveGameBundleDescriptionBox::kNoSave;
  m_primaryButton->setButtonState(primary ? MenuButton::Normal : MenuButton::Disabled);
  m_downloadButton->setButtonState(download ? MenuButton::Normal : MenuButton::Disabled);
}

void CloudSyncPopup::disableButtons() {
  m_downloadButton->setButtonState(MenuButton::Disabled);
  m_primaryButton->setButtonState(MenuButton::Disabled);
}

void CloudSyncPopup::onPrimaryButton() {
  if (m_kind == kKeepLocal || m_kind == kStart) {
    close();
  } else if (m_kind == kUpload) {
    startSyncToCloud();
  }
}

void CloudSyncPopup::saveProfileIfChanged() {
  if (!m_profileChanged) return;
  // Cleared with the save, so that onExit does not write the profile a second time after an upload
  // has already done so.
  m_profileChanged = false;
  PlayerProfile::getInstance()->save();
}

void CloudSyncPopup::startSyncToCloud() {
  // Prevents a second press while the question is being prepared. updateButtons decides afresh
  // when the UI stack or the adapter's state changes.
  disableButtons();
  // A changed reminder setting is written before the bundle is built.
  saveProfileIfChanged();
  const SaveGameBundle::Built bundle = SaveGameBundle::build();
  if (!SaveGameBundle::isValid(bundle.bundle.get())) return;
  SaveGameBundle::Serialized data = SaveGameBundle::serialize(bundle);
  if (!m_uiStack) return;
  // The description is copied out before the bytes are moved from the same object.
  const solvane::SnapshotInfo info = data;
  // Held by a shared pointer, so that copying the callback does not copy the whole save.
  auto bytes = std::make_shared<ByteArray>(std::move(data.data));
  std::weak_ptr<solvane::CloudDataAdapter> adapter = m_adapter;
  m_uiStack->pushState(QuestionPopup::create(
      "T_CLOUD_CONFIRM_SEND",
      [adapter, bytes, info] {
        // The callback holds the adapter weakly and the popup not at all. If the adapter is gone
        // by the time the player agrees, nothing is sent.
        if (auto held = adapter.lock()) held->requestWrite(*bytes, info);
      },
      [] {}));
}

void CloudSyncPopup::onDownloadButton() {
  disableButtons();
  // The answer comes back through onDataReceived or onDataReceiveFailed.
  m_adapter->requestRead();
}

void CloudSyncPopup::onDeleteButton() {
  disableButtons();
  m_adapter->requestDelete();
}

void CloudSyncPopup::onReminderToggled(MenuButton* sender) {
  if (sender != m_reminderToggle) return;
  // The new value is the opposite of what the switch shows and is set here by hand. The profile is
  // just marked as changed, so several taps in a row cost one save.
  const bool on = !m_reminderToggle->isToggled();
  m_reminderToggle->setToggled(on);
  PlayerProfile::getInstance()->setCloudReminder(on);
  m_profileChanged = true;
}

void CloudSyncPopup::showMessage(const char* key) {
  if (m_uiStack) m_uiStack->pushState(QuestionPopup::create(key, nullptr, nullptr));
}

// Translates the adapter's state into what the cloud box shows, then lets updateButtons follow.
// The box's description is left alone, so it can reappear when a busy phase ends.
void CloudSyncPopup::onStateChanged(solvane::CloudDataAdapter* adapter, int state) {
  if (!isOurs(adapter)) return;
  using Box = SaveGameBundleDescriptionBox;
  int box;
  switch (state) {
    case solvane::CloudDataAdapter::kInactive:
    case solvane::CloudDataAdapter::kSyncDisabled:
    case solvane::CloudDataAdapter::kStorageUnavailable:
      box = Box::kError;
      break;
    case solvane::CloudDataAdapter::kSnapshot:
      box = Box::kDescription;
      break;
    case solvane::CloudDataAdapter::kBusy:
    case solvane::CloudDataAdapter::kWritePending:
    case solvane::CloudDataAdapter::kReadPending:
    case solvane::CloudDataAdapter::kResolvePending:
      box = Box::kBusy;
      break;
    case solvane::CloudDataAdapter::kConflict:
      box = Box::kConflict;
      break;
    default:
      // For the remaining states the box falls back on what is known: after a busy phase it shows
      // the description again if one was received, otherwise kNoSave.
      box = m_cloudInfoKnown ? Box::kDescription : Box::kNoSave;
      break;
  }
  m_cloudBox->setState(box);
  updateButtons();
}

void CloudSyncPopup::onInfoReceived(solvane::CloudDataAdapter* adapter, const solvane::SnapshotInfo* info) {
  if (!isOurs(adapter)) return;
  // A null info means that the cloud holds no save. The flag and the box must both be set before
  // updateButtons, which reads them to decide about the download.
  m_cloudInfoKnown = info != nullptr;
  if (info) {
    m_cloudBox->setInfo(*info);
    m_cloudBox->setState(SaveGameBundleDescriptionBox::kDescription);
  } else {
    m_cloudBox->setState(SaveGameBundleDescriptionBox::kNoSave);
  }
  updateButtons();
}

void CloudSyncPopup::onDataReceived(solvane::CloudDataAdapter* adapter, zqutil::CloudStorageSnapshot* snapshot) {
  if (!isOurs(adapter) || !m_uiStack) return;
  // The question is answered after this callback has returned, so the data and the popup are both
  // held by shared references until then. A missing snapshot is passed on as null and ends in the
  // download error once the player agrees.
  gx::gx_shared_ptr<zqutil::GxData> data = gx::gxShared(snapshot ? snapshot->getData() : nullptr);
  gx::gx_shared_ptr<CloudSyncPopup> self = gx::gxShared(this);
  m_uiStack->pushState(QuestionPopup::create(
      "T_CLOUD_POPUP_QUESTION_RECOVER", [self, data] { self->restoreFromCloudData(data.get()); }, [] {}));
}

void CloudSyncPopup::restoreFromCloudData(const zqutil::GxData* data) {
  DataChunk* bundle = nullptr;
  if (data && data->getBytes() && data->getLength() > 0) {
    // The length is given explicitly, so zero bytes inside the save do not cut the string short.
    std::istringstream bytes(
        std::string(reinterpret_cast<const char*>(data->getBytes()), static_cast<size_t>(data->getLength())));
    bundle = DataChunk::read(bytes);
  }
  // Missing or empty data leaves the bundle null, and that is tested before isValid is asked.
  // Either failure shows the same message and keeps the current scene.
  if (!bundle || !SaveGameBundle::isValid(bundle)) {
    showMessage("T_CLOUD_ERROR_DOWNLOAD");
    return;
  }
  gx::GxScene* restoring = g_restoreSceneFactory ? g_restoreSceneFactory(bundle) : nullptr;
  if (!restoring) {
    gx::engineLog("CloudSyncPopup: no scene restores the downloaded bundle");
    return;
  }
  // The whole scene is replaced, with a fade of one second; the popup goes with the old one.
  gx::GxDirector::sharedDirector()->replaceScene(gx::GxTransitionFade::create(1.0f, restoring));
}

void CloudSyncPopup::onDataReceiveFailed(solvane::CloudDataAdapter* adapter) {
  if (isOurs(adapter)) showMessage("T_CLOUD_ERROR_DOWNLOAD");
}

void CloudSyncPopup::onDataSent(solvane::CloudDataAdapter* adapter) {
  if (!isOurs(adapter)) return;
  showMessage("T_CLOUD_SUCCESS_UPLOAD");
  // The refresh is queued so that it runs outside the adapter's own callback. It fetches the
  // description of what has just been uploaded.
  queue([](CloudSyncPopup* popup) { popup->m_adapter->refresh(); });
}

void CloudSyncPopup::onDataSendFailed(solvane::CloudDataAdapter* adapter) {
  if (isOurs(adapter)) showMessage("T_CLOUD_ERROR_UPLOAD");
}

void CloudSyncPopup::onDataConflict(solvane::CloudDataAdapter* adapter, zqutil::CloudStorageSnapshot* snapshot) {
  if (!isOurs(adapter) || !m_uiStack || !snapshot || !snapshot->getConflictData()) return;
  const zqutil::CloudStorageConflictData& conflict = *snapshot->getConflictData();
  // Numbered as in the conflict data: the device's copy, then the cloud's.
  CloudSyncResolveConflictPopup::Slot slots[2];
  for (int n = 0; n < 2; ++n) {
    // The slots count from 0 and the player sees them from 1: slot 0, the device's copy, is
    // labelled 1 and the cloud's is labelled 2.
    const std::string number = std::to_string(n + 1);
    slots[n].buttonText = getLocalizedTextWithParams("T_CLOUD_CONFLICT_SAVE", "number", number.c_str(), nullptr);
    slots[n].hasSave = true;
    const ConflictCopy copy = conflictCopy(conflict, n);
    slots[n].info = copy.info;
    // Takes a reference of its own, because the choice is made after this callback has returned.
    slots[n].data = gx::gxShared(copy.data);
    slots[n].onChosen = [this](CloudSyncResolveConflictPopup* popup, const CloudSyncResolveConflictPopup::Slot& slot) {
      onConflictResolved(popup, slot);
    };
  }
  CloudSyncResolveConflictPopup* popup =
      CloudSyncResolveConflictPopup::create(getLocalizedText("T_CLOUD_POPUP_CONFLICT_TITLE"),
                                            getLocalizedText("T_CLOUD_CONFLICT_IN_CLOUD"), slots[0], slots[1]);
  if (popup) m_uiStack->pushState(popup);
}

void CloudSyncPopup::onConflictResolved(CloudSyncResolveConflictPopup* popup,
                                        const CloudSyncResolveConflictPopup::Slot& slot) {
  // Copied before the close, since the slot may belong to the popup and go away with it.
  const solvane::SnapshotInfo info = slot.info;
  const gx::gx_shared_ptr<zqutil::GxData> data = slot.data;
  popup->close();
  m_adapter->resolveConflict(data.get(), info);
}

void CloudSyncPopup::onDataDeleted(solvane::CloudDataAdapter* adapter) {
  if (!isOurs(adapter)) return;
  // With the flag cleared, the default case of onStateChanged also shows kNoSave from now on.
  m_cloudInfoKnown = false;
  m_cloudBox->setInfo(solvane::SnapshotInfo());
  m_cloudBox->setState(SaveGameBundleDescriptionBox::kNoSave);
}

void CloudSyncPopup::onBackPressed() {
  // The back key follows the close button, so a first-use popup, where that button is hidden,
  // ignores it.
  if (m_closeButton->isVisible() && m_closeButton->getButtonState() != MenuButton::Disabled) close();
}

void CloudSyncPopup::onUiStateHide() {
  // Under another state these buttons must give up their exemption from blocked input, or they
  // could still be pressed beneath it. The cast gives the list one element type, as the switch is
  // of a different class.
  for (MenuButton* button :
       {m_closeButton, m_primaryButton, m_downloadButton, static_cast<MenuButton*>(m_reminderToggle)}) {
    button->setEnabledWhileBlocked(false);
  }
}

// Undoes onUiStateHide and has to name the same buttons; one left out here would stay unusable
// while input is blocked.
void CloudSyncPopup::onUiStateUnhide() {
  for (MenuButton* button :
       {m_closeButton, m_primaryButton, m_downloadButton, static_cast<MenuButton*>(m_reminderToggle)}) {
    button->setEnabledWhileBlocked(true);
  }
}

void CloudSyncPopup::onUiStackChanged() {
  CloudPopupBase::onUiStackChanged();
  // Whether the popup is on top is read when the queued call runs, not in the middle of the
  // stack's change. This also brings back buttons that startSyncToCloud disabled, once its
  // question has been closed.
  queue([](CloudSyncPopup* popup) { popup->updateButtons(); });
}

void CloudSyncPopup::onExit() {
  // The last chance to store a changed reminder setting when no upload has saved it before.
  saveProfileIfChanged();
  CloudPopupBase::onExit();
}

}  // namespace vorrak
