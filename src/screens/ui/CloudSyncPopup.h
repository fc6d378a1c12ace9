#ifndef VORRAK_UI_CLOUDSYNCPOPUP_H
#define VORRAK_UI_CLOUDSYNCPOPUP_H

#include <functional>
#include <memory>
#include <string>

#include "framework/services/cloudstorage/CloudStorageSnapshot.h"
#include "services/CloudDataAdapter.h"
#include "ui/CloudPopupBase.h"
#include "ui/CloudSyncResolveConflictPopup.h"

namespace gx {
class GxLabelTTF;
class GxScene;
}  // namespace gx

namespace vorrak {

class DataChunk;
class MenuButton;
class MenuButtonSpriteWithLabelAndToggleIcon;
class SaveGameBundleDescriptionBox;

/// The local save and the cloud's copy side by side, with upload and download, the reminder
/// switch and a close button. Every answer of the cloud adapter becomes a panel state, a
/// message or a further popup. Kinds 1 and 2 (first use, reminder) replace the upload by a
/// button that only closes the popup.
class CloudSyncPopup : public CloudPopupBase, public solvane::CloudDataAdapterListener {
 public:
  enum Kind { kUpload = 0, kKeepLocal = 1, kStart = 2 };
  /// The snapshot the whole game is saved in.
  static constexpr const char* kSnapshotName = "vorrak.bundle";

  /// Autoreleased; null when init fails.
  static CloudSyncPopup* create(int kind);
  /// The main menu's cloud settings: kind 0, the local save described.
  static CloudSyncPopup* createSettingsPopup();
  /// At the first use: kind 2 on the very first start, else kind 1; no close button, no
  /// reminder switch.
  static CloudSyncPopup* createFirstUsePopup();
  /// The reminder after the start ("Splash") or after a battle ("Game"); null when cloud saves
  /// are not offered, the reminder is off, or for any other origin.
  static CloudSyncPopup* createReminderPopup(const std::string& origin);
  /// The long text button of the cloud popups; its function is not called while it is disabled.
  static MenuButton* createButton(const std::string& text, float minWidth, std::function<void()> onClick);
  /// The scene that writes a downloaded bundle back and goes on with the game; without one a
  /// valid download is only logged.
  static void setRestoreSceneFactory(std::function<gx::GxScene*(DataChunk*)> factory);

  ~CloudSyncPopup() override;
  void setKind(int kind) { m_kind = kind; }
  int getKind() const { return m_kind; }
  bool init() override;

  MenuButton* createCloseButton();
  /// Fits the frame round the rows and centres the popup; again after rows were hidden.
  void layoutContent();
  /// The line under the title, shown exactly when not empty.
  void setStatusText(const std::string& text);
  void setCloseButtonVisible(bool visible);
  void setReminderToggleVisible(bool visible);
  gx::GxLabelTTF* getLocalHeader() const { return m_localHeader; }
  gx::GxLabelTTF* getCloudHeader() const { return m_cloudHeader; }
  /// Describes the local save on the next frame.
  void requestLocalData();
  /// Builds the bundle and asks before uploading it.
  void startSyncToCloud();

  virtual void onPrimaryButton();
  virtual void onDownloadButton();
  virtual void onDeleteButton();
  virtual void onReminderToggled(MenuButton* sender);
  virtual void disableButtons();
  /// The one place that enables the transfer buttons: only on top, and by the panel states.
  virtual void updateButtons();
  virtual void onLocalInfoReady(solvane::SnapshotInfo info);

  void onStateChanged(solvane::CloudDataAdapter* adapter, int state) override;
  void onInfoReceived(solvane::CloudDataAdapter* adapter, const solvane::SnapshotInfo* info) override;
  void onDataReceived(solvane::CloudDataAdapter* adapter, zqutil::CloudStorageSnapshot* snapshot) override;
  void onDataReceiveFailed(solvane::CloudDataAdapter* adapter) override;
  void onDataSent(solvane::CloudDataAdapter* adapter) override;
  void onDataSendFailed(solvane::CloudDataAdapter* adapter) override;
  void onDataConflict(solvane::CloudDataAdapter* adapter, zqutil::CloudStorageSnapshot* snapshot) override;
  void onDataDeleted(solvane::CloudDataAdapter* adapter) override;
  void onDataDeleteFailed(solvane::CloudDataAdapter* adapter) override {}

  /// The chosen copy goes to the cloud and the conflict popup closes.
  void onConflictResolved(CloudSyncResolveConflictPopup* popup, const CloudSyncResolveConflictPopup::Slot& slot);
  /// Reads the downloaded bytes as a record tree; a valid bundle goes to the restoring scene,
  /// anything else gives the download error. Nothing is written here.
  void restoreFromCloudData(const zqutil::GxData* data);

  void onBackPressed() override;
  void onUiStateHide() override;
  void onUiStateUnhide() override;
  void onUiStackChanged() override;
  void onExit() override;

  MenuButton* getPrimaryButton() const { return m_primaryButton; }
  MenuButton* getDownloadButton() const { return m_downloadButton; }
  MenuButton* getCloseButton() const { return m_closeButton; }
  MenuButtonSpriteWithLabelAndToggleIcon* getReminderToggle() const { return m_reminderToggle; }
  SaveGameBundleDescriptionBox* getLocalBox() const { return m_localBox; }
  SaveGameBundleDescriptionBox* getCloudBox() const { return m_cloudBox; }
  gx::GxLabelTTF* getStatusLabel() const { return m_statusText; }
  solvane::CloudDataAdapter* getAdapter() const { return m_adapter.get(); }
  const solvane::SnapshotInfo& getLocalInfo() const { return m_localInfo; }

 private:
  CloudSyncPopup() = default;
  /// Pushes a popup with only a confirm button.
  void showMessage(const char* key);
  /// Runs the function on the next frame, holding the popup until then.
  void queue(std::function<void(CloudSyncPopup*)> function);
  bool isOurs(solvane::CloudDataAdapter* adapter) const { return adapter == m_adapter.get(); }
  void saveProfileIfChanged();

  int m_kind = kUpload;
  solvane::SnapshotInfo m_localInfo;
  std::shared_ptr<solvane::CloudDataAdapter> m_adapter;
  bool m_localInfoReady = false;
  bool m_cloudInfoKnown = false;
  gx::GxLabelTTF* m_title = nullptr;                                   ///< in the grid
  gx::GxLabelTTF* m_statusText = nullptr;                              ///< in the grid
  gx::GxLabelTTF* m_localHeader = nullptr;                             ///< in the grid
  gx::GxLabelTTF* m_cloudHeader = nullptr;                             ///< in the grid
  SaveGameBundleDescriptionBox* m_localBox = nullptr;                  ///< in the grid
  SaveGameBundleDescriptionBox* m_cloudBox = nullptr;                  ///< in the grid
  MenuButton* m_primaryButton = nullptr;                               ///< in the grid
  MenuButton* m_downloadButton = nullptr;                              ///< in the grid
  MenuButton* m_closeButton = nullptr;                                 ///< a child of the content
  MenuButtonSpriteWithLabelAndToggleIcon* m_reminderToggle = nullptr;  ///< in the grid
  bool m_profileChanged = false;
};

}  // namespace vorrak

#endif
