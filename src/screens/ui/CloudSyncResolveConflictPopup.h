#ifndef VORRAK_UI_CLOUDSYNCRESOLVECONFLICTPOPUP_H
#define VORRAK_UI_CLOUDSYNCRESOLVECONFLICTPOPUP_H

#include <functional>
#include <string>

#include "base/GxSharedPtr.h"
#include "framework/core/GxData.h"
#include "services/SnapshotData.h"
#include "ui/CloudPopupBase.h"

namespace gx {
class GxLabelTTF;
}

namespace vorrak {

class MenuButton;
class SaveGameBundleDescriptionBox;

/// The choice between the two copies of a saved game: two descriptions side by side, each with
/// a button that picks it. It knows nothing of the cloud: each slot brings its own description,
/// bytes and handler. Only one choice is made.
class CloudSyncResolveConflictPopup : public CloudPopupBase {
 public:
  struct Slot {
    std::string buttonText;
    /// The box shows the description; else "no save".
    bool hasSave = true;
    solvane::SnapshotInfo info;
    gx::gx_shared_ptr<zqutil::GxData> data;
    std::function<void(CloudSyncResolveConflictPopup*, const Slot&)> onChosen;
  };

  /// Autoreleased; null when init fails. `title` and `text` are shown as given.
  static CloudSyncResolveConflictPopup* create(const std::string& title, const std::string& text, const Slot& firstSlot,
                                               const Slot& secondSlot);
  using CloudPopupBase::init;
  virtual bool init(const std::string& title, const std::string& text);

  /// The slot's handler (when set), then both buttons disabled.
  void chooseSlot1();
  void chooseSlot2();

  MenuButton* getButton1() const { return m_button1; }
  MenuButton* getButton2() const { return m_button2; }
  SaveGameBundleDescriptionBox* getBox1() const { return m_box1; }
  SaveGameBundleDescriptionBox* getBox2() const { return m_box2; }
  gx::GxLabelTTF* getTitle() const { return m_title; }
  gx::GxLabelTTF* getMessage() const { return m_message; }

 private:
  CloudSyncResolveConflictPopup(const Slot& first, const Slot& second) : m_firstSlot(first), m_secondSlot(second) {}
  void choose(const Slot& slot);

  Slot m_firstSlot;
  Slot m_secondSlot;
  gx::GxLabelTTF* m_title = nullptr;               ///< in the grid
  gx::GxLabelTTF* m_message = nullptr;             ///< in the grid
  SaveGameBundleDescriptionBox* m_box1 = nullptr;  ///< in the grid
  SaveGameBundleDescriptionBox* m_box2 = nullptr;  ///< in the grid
  MenuButton* m_button1 = nullptr;                 ///< in the grid
  MenuButton* m_button2 = nullptr;                 ///< in the grid
};

}  // namespace vorrak

#endif
