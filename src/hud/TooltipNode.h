#ifndef VORRAK_HUD_TOOLTIPNODE_H
#define VORRAK_HUD_TOOLTIPNODE_H

#include <string>

#include "base/GxGeometry.h"
#include "layers/GxLayer.h"
#include "solvane/gx/DefaultRGBAProtocol.h"

namespace gx {
class GxNodeRGBA;
class GxSprite;
}  // namespace gx

namespace vorrak {

struct CustomTooltipInfo;

/// A small box with an arrow that points at a node of the HUD or the map, placed on the side of
/// its target with the most room; folded (state 0) it shows only a question-mark badge where
/// the arrow points. Subclasses build their own content and appear their own way.
class TooltipNode : public gx::GxLayer, public solvane::DefaultRGBAProtocol {
 public:
  /// Sides: the values of the chosen direction and of the allowed directions.
  enum Side { kCentre = 1, kLeft = 2, kRight = 4, kAbove = 8, kBelow = 16 };
  /// Flag bit numbers.
  enum Flag { kNoCancel = 0, kSurvivesTimeout = 1, kNoArrow = 2 };
  /// Seconds of popping a part in or out.
  static constexpr float kPopTime = 0.4f;

  /// Autoreleased; null when init fails.
  static TooltipNode* create(int id);
  /// A tooltip (id 26) a quest asks for: the record's element, flags (its value) and text,
  /// unfolded, owned by the record's target name.
  static TooltipNode* createFromInfo(const CustomTooltipInfo& info);
  ~TooltipNode() override;
  /// Content node (scale 0), arrow and question-mark badge; touches one by one at priority -99.
  bool init() override;

  /// The localised text of the key.
  void setText(const std::string& key);
  const std::string& getText() const { return m_text; }
  /// Nothing when unchanged. While interactive the old state's part pops out and the new one
  /// pops in; otherwise the next show uses the new state.
  void setState(int state);
  int getState() const { return m_state; }
  void setFlag(int bit, bool on);
  bool hasFlag(int bit) const { return (m_flags >> bit) & 1u; }
  void setAllowedDirections(unsigned int sides) { m_allowedDirections = sides; }
  /// Points at the node (not retained) and takes its rectangle.
  void setTarget(gx::GxNode* target);
  /// A fixed rectangle in world coordinates; keeps pointing there after setTarget(null).
  void setTargetRect(const gx::GxRect& rect);
  gx::GxNode* getTarget() const { return m_target; }
  int getId() const { return m_id; }
  const std::string& getOwnerKey() const { return m_ownerKey; }
  int getElement() const { return m_element; }
  void setElement(int element) { m_element = element; }
  int getDirection() const { return m_direction; }
  const gx::GxSize& getSize() const { return m_size; }
  const gx::GxRect& getTargetRect() const { return m_targetRect; }
  gx::GxNodeRGBA* getContent() const { return m_content; }
  gx::GxSprite* getArrow() const { return m_arrow; }
  gx::GxSprite* getQuestionFrame() const { return m_questionFrame; }
  bool isInteractive() const { return m_interactive; }

  /// The world rectangle of the target and its visible descendants.
  virtual void updateTargetRect();
  /// Keeps the last side while it fits; else the side of 16, 2, 4, 8 with the most room (the
  /// centre when none has room) and positions the box there.
  virtual void place();
  /// The part of the visible screen on one side of the target, in the tooltip's coordinates.
  virtual gx::GxRect getAvailableRect(int side);
  /// Whether a box of `size` fits on the side; `out` takes the side's rectangle, or the zero
  /// rectangle when it does not fit. A side that is not allowed leaves `out` alone.
  virtual bool fitsOnSide(int side, const gx::GxSize& size, gx::GxRect* out);
  /// Builds the content and pops the part of its state in; onShown follows.
  virtual void show();
  /// Pops out, dispatches 202 and leaves its parent shortly after.
  virtual void close();
  /// The text in a box of the width of a third of the window, then place.
  virtual void buildContent();
  virtual void positionInRect(const gx::GxRect& rect, int side);
  /// Claims a touch on the box once it has appeared, unless the tooltip lets touches pass.
  bool gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
  /// Runs the part's appearing; the seconds it takes.
  virtual float popIn(gx::GxNode* node, float delay);
  virtual float popOut(gx::GxNode* node);

 protected:
  /// Posts 207 and makes the tooltip interactive.
  void onShown();
  /// The part that shows a state: the content for 1, the badge for 0, none otherwise.
  gx::GxNode* nodeOfState(int state) const;
  void setSize(const gx::GxSize& size) { m_size = size; }

 private:
  int m_id = 0;
  int m_element = 0;
  int m_direction = -1;
  std::string m_text;
  unsigned int m_flags = 0;
  int m_state = 0;
  unsigned int m_allowedDirections = 255;
  gx::GxSprite* m_questionFrame = nullptr;  ///< retained
  gx::GxNodeRGBA* m_content = nullptr;      ///< retained
  gx::GxSize m_size;
  gx::GxSprite* m_arrow = nullptr;  ///< retained
  gx::GxNode* m_target = nullptr;
  gx::GxNode* m_pointTarget = nullptr;
  gx::GxRect m_targetRect;
  gx::GxPoint m_targetPoint;
  bool m_interactive = false;
  std::string m_ownerKey;
};

}  // namespace vorrak

#endif
