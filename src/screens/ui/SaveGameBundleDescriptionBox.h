#ifndef VORRAK_UI_SAVEGAMEBUNDLEDESCRIPTIONBOX_H
#define VORRAK_UI_SAVEGAMEBUNDLEDESCRIPTIONBOX_H

#include "data/SaveGameBundle.h"
#include "nodes/GxNodeRGBA.h"

namespace gx {
class GxLabelTTF;
class GxSprite;
}  // namespace gx
namespace solvane {
class StretchBox;
}

namespace vorrak {

class GridLayout;

/// The small panel of the cloud popups that shows what a save contains (date, time of day,
/// play time, level, gold, device), or that there is none, that it is busy, or an error.
class SaveGameBundleDescriptionBox : public gx::GxNodeRGBA {
 public:
  /// Display states.
  enum State { kInitial = 0, kNoSave = 1, kDescription = 2, kBusy = 3, kConflict = 4, kError = 5 };

  /// Autoreleased; null when init fails.
  static SaveGameBundleDescriptionBox* create();
  /// Stops the parts' fades and the spinner, which would otherwise hold them for ever.
  ~SaveGameBundleDescriptionBox() override;
  bool init() override;

  int getState() const { return m_state; }
  /// Fades the parts to the state in 1 s (at once from the initial state); the same state
  /// again does nothing; an unknown value is only stored.
  void setState(int state);
  /// The inner margin around the content.
  void setAreaSize(const gx::GxSize& size);
  void setMargin(const gx::GxSize& size) { setAreaSize(size); }
  void setDescription(const SaveGameBundleDescription& description);
  void setInfo(const SaveGameBundleDescription& description) { setDescription(description); }

  gx::GxLabelTTF* getLevelLabel() const { return m_labels[kLevel]; }
  gx::GxLabelTTF* getGoldLabel() const { return m_labels[kGold]; }
  gx::GxLabelTTF* getPlayTimeLabel() const { return m_labels[kPlayTime]; }
  gx::GxLabelTTF* getDeviceLabel() const { return m_labels[kDevice]; }
  gx::GxLabelTTF* getErrorLabel() const { return m_errorLabel; }
  GridLayout* getDescriptionGrid() const { return m_grid; }
  gx::GxSprite* getSpinner() const { return m_spinner; }

 private:
  enum Line { kDate, kTime, kPlayTime, kLevel, kGold, kDevice, kLineCount };

  void layout();
  static void fadeTo(gx::GxNode* node, bool visible, float duration);

  int m_state = kInitial;
  float m_maxLabelWidth = 100;
  gx::GxSize m_areaSize;
  solvane::StretchBox* m_background = nullptr;  ///< a child
  gx::GxLabelTTF* m_labels[kLineCount] = {};    ///< in the grids
  GridLayout* m_dateColumn = nullptr;           ///< in the grid
  GridLayout* m_grid = nullptr;                 ///< a child
  gx::GxSprite* m_spinner = nullptr;            ///< a child
  gx::GxLabelTTF* m_errorLabel = nullptr;       ///< a child
};

}  // namespace vorrak

#endif
