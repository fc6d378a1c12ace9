#ifndef VORRAK_HUD_SKIPREPLAYBUTTON_H
#define VORRAK_HUD_SKIPREPLAYBUTTON_H

#include "nodes/GxNode.h"

namespace vorrak {

class HexMap;
class MenuButton;

/// The fast-forward button in the top right corner while a recorded turn is replayed: a press
/// asks the HUD to skip the rest of the replay (message 4 with false), at most once in 2 s.
class SkipReplayButton : public gx::GxNode {
 public:
  /// Autoreleased; null when init fails.
  static SkipReplayButton* create();
  bool init() override;
  /// Sends message 4 while the button is clickable.
  virtual void onButtonClicked(MenuButton* button);
  /// The HUD switches its clickability.
  MenuButton* getButton() const { return m_button; }

 private:
  MenuButton* m_button = nullptr;  ///< child
};

/// An empty placeholder of the HUD that keeps the battle map (not retained, never used).
class ZoomNode : public gx::GxNode {
 public:
  static ZoomNode* create(HexMap* map);
  HexMap* getMap() const { return m_map; }

 private:
  HexMap* m_map = nullptr;
};

}  // namespace vorrak

#endif
