#ifndef VORRAK_WORLDMAP_LEVELSTARTPOPUP_H
#define VORRAK_WORLDMAP_LEVELSTARTPOPUP_H

#include <memory>
#include <vector>

#include "ui/KTZPopup.h"

namespace vorrak {

class ILocationData;

/// Offers a list of levels as text buttons on the world map; a button starts its level through
/// the party selection, close lets an interrupted journey go on.
class LevelStartPopup : public KTZPopup {
 public:
  using Levels = std::vector<std::shared_ptr<ILocationData>>;

  /// Autoreleased; null when init fails.
  static LevelStartPopup* create(const Levels& levels);

  /// One button per level, stacked upwards from the frame's centre in list order, and close.
  bool init() override;
  /// 158 (false), then closes.
  virtual void onCloseClicked(MenuButton* sender);
  /// The party selection for the level (back: the map in mode 1; next: its battle's loading),
  /// faded in over 1 s when it could be made; then closes.
  virtual void startLevel(const std::shared_ptr<ILocationData>& level);

  const Levels& getLevels() const { return m_levels; }
  /// The level buttons in list order (children of the list node).
  const std::vector<MenuButton*>& getLevelButtons() const { return m_levelButtons; }
  /// The node holding the level buttons, at the frame's centre.
  gx::GxNode* getLevelList() const { return m_levelList; }

 protected:
  explicit LevelStartPopup(const Levels& levels);
  /// Every button, the level buttons too, stops reacting, and the popup closes.
  void closeWithoutButtons();

  Levels m_levels;
  std::vector<MenuButton*> m_levelButtons;  ///< children of the list node
  gx::GxNode* m_levelList = nullptr;        ///< a child of the frame
};

}  // namespace vorrak

#endif
