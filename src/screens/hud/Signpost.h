#ifndef VORRAK_HUD_SIGNPOST_H
#define VORRAK_HUD_SIGNPOST_H

#include <string>

#include "nodes/GxNodeRGBA.h"

namespace gx {
class GxSprite;
}

namespace vorrak {

class MapMarker;

/// The arrow at the edge of the screen that points from the middle of the screen towards a
/// quest marker whose own arrow is out of sight. Its bottom centre lies where the line from the
/// middle to the target leaves the bounds, and its body reaches back into the screen.
class Signpost : public gx::GxNodeRGBA {
 public:
  /// Autoreleased; null when init fails. A zero-sized bounds rectangle stands for the visible
  /// screen; an empty frame name selects the default arrow or icon.
  static Signpost* create(gx::GxNode* target, MapMarker* marker, const std::string& iconFrame, const gx::GxRect& bounds,
                          const std::string& arrowFrame);
  ~Signpost() override;
  using gx::GxNodeRGBA::init;
  virtual bool init(gx::GxNode* target, const std::string& iconFrame, const std::string& arrowFrame);

  void setBounds(const gx::GxRect& bounds) { m_bounds = bounds; }
  const gx::GxRect& getBounds() const { return m_bounds; }
  void update(float dt) override;
  void onEnter() override;
  void onExit() override;

  gx::GxNodeRGBA* getContainer() const { return m_container; }
  gx::GxSprite* getArrow() const { return m_arrow; }
  gx::GxSprite* getIcon() const { return m_icon; }

 private:
  gx::GxRect m_bounds;
  gx::GxNodeRGBA* m_container = nullptr;  ///< retained
  gx::GxNode* m_target = nullptr;
  gx::GxSprite* m_arrow = nullptr;
  gx::GxSprite* m_icon = nullptr;  ///< retained
  MapMarker* m_marker = nullptr;
};

}  // namespace vorrak

#endif
