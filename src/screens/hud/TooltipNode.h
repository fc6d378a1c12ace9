#ifndef VORRAK_HUD_TOOLTIPNODE_H
#define VORRAK_HUD_TOOLTIPNODE_H

#include <string>

#include "base/GxGeometry.h"
#include "core/PointingTooltip.h"
#include "layers/GxLayer.h"
#include "solvane/gx/DefaultRGBAProtocol.h"

namespace gx {
class GxNodeRGBA;
class GxSprite;
}  // namespace gx

namespace vorrak {

struct CustomTooltipInfo;
class MenuButton;

/// A small text box with an arrow that points at a node of the HUD or the map, placed on the side
/// of its target with the most room. Folded (state 0) it shows only a question-mark badge where
/// the arrow points, and unfolds into the box when the badge is tapped. Subclasses build their
/// own content and appear their own way.
class TooltipNode : public PointingTooltip, public solvane::DefaultRGBAProtocol {
 public:
  /// Sides: the values of the chosen direction and of the allowed directions.
  enum Side { kCentre = 1, kLeft = 2, kRight = 4, kAbove = 8, kBelow = 16 };
  /// Flag bit numbers: no cancel button and touches pass through; kept past its timeout; no arrow.
  enum Flag { kNoCancel = 0, kSurvivesTimeout = 1, kNoArrow = 2 };
  enum State { kFolded = 0, kUnfolded = 1 };
  /// Called with the tooltip when the player closes it.
  using CloseSelector = void (gx::GxObject::*)(TooltipNode*);
  /// Seconds of popping a part in or out.
  static constexpr float kPopTime = 0.4f;

  /// Autoreleased; null when init fails.
  static TooltipNode* create(int id);
  /// A tooltip (id 26) a quest asks for: unfolded, with the record's element, text key and target
  /// key; the record's value adds flags.
  static TooltipNode* createFromInfo(const CustomTooltipInfo& info);
  ~TooltipNode() override;
  /// The content (scale 0), arrow, cancel button and question-mark badge; touches one by one at
  /// priority -99.
  bool init() override;

  /// The world rectangle of the target and its visible descendants; the point target's centre.
  virtual void updateTargetRect();
  /// Keeps the last side while it fits; else the side of 16, 2, 4, 8 with the most room (the
  /// centre when none has room), and positions the box there.
  virtual void place();
  /// The part of the visible screen on one side of the target, in the tooltip's coordinates.
  virtual gx::GxRect getAvailableRect(int side);
  /// Whether a box of `size` fits on the side; `out` takes the side's rectangle, or the zero
  /// rectangle when it does not fit. A side that is not allowed leaves `out` alone.
  virtual bool fitsOnSide(int side, const gx::GxSize& size, gx::GxRect* out);
  /// Builds the content and pops the part of its state in; onShown follows 0.1 s later.
  virtual void show();
  /// Pops out, dispatches 202 at once and leaves its parent 0.1 s after the pop.
  virtual void close();
  /// The text on a box a third of the window wide, the arrow and the cancel button; then place.
  virtual void buildContent();
  virtual void positionInRect(const gx::GxRect& rect, int side);
  /// Runs the part's appearing after the delay; the seconds it takes.
  virtual float popIn(gx::GxNode* node, float delay);
  virtual float popOut(gx::GxNode* node);
  /// The close callback, when one is set.
  virtual void invokeCloseCallback();
  /// Whether the touch lies on the shown box, once the tooltip has appeared.
  virtual bool hitTest(gx::GxTouch* touch);
  /// Unfolds the badge into the box.
  virtual void onQuestionButton(MenuButton* sender);
  virtual void onCancelButton(MenuButton* sender);
  /// Posts 207 and makes the tooltip interactive.
  virtual void onShown();
  /// Claims a touch on the box, unless the tooltip lets touches pass.
  bool gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
  /// A tap on the box closes the tooltip through its callback.
  void gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) override;

  int getId() const { return m_id; }
  int getElement() const { return m_element; }
  void setElement(int element) { m_element = element; }
  int getDirection() const { return m_direction; }
  /// The localised text of the key.
  void setText(const std::string& key);
  const std::string& getText() const { return m_text; }
  /// Nothing when unchanged. While interactive the old state's part pops out and the new one
  /// pops in; otherwise the next show uses the new state.
  void setState(int state);
  int getState() const { return m_state; }
  void setFlag(int bit, bool on);
  bool hasFlag(int bit) const { return (m_flags >> bit) & 1u; }
  void setTimeout(float seconds) { m_timeout = seconds; }
  float getTimeout() const { return m_timeout; }
  /// True exactly when a positive timeout runs out in this call.
  bool advanceTimeout(float dt);
  void setAllowedDirections(unsigned int sides) { m_allowedDirections = sides; }
  /// The target is not retained.
  void setCloseCallback(gx::GxObject* target, CloseSelector selector);
  /// Points at the node (not retained) and takes its rectangle; null keeps the last rectangle.
  void setTarget(gx::GxNode* target) override;
  gx::GxNode* getTarget() const override { return m_target; }
  /// A fixed rectangle in world coordinates; kept after setTarget(null).
  void setTargetRect(const gx::GxRect& rect);
  const gx::GxRect& getTargetRect() const { return m_targetRect; }
  const gx::GxPoint& getTargetPoint() const { return m_targetPoint; }
  const std::string& getOwnerKey() const { return m_ownerKey; }
  bool isInteractive() const { return m_interactive; }
  const gx::GxSize& getSize() const { return m_size; }
  gx::GxNodeRGBA* getContent() const { return m_content; }
  gx::GxSprite* getArrow() const { return m_arrow; }
  gx::GxSprite* getQuestionFrame() const { return m_questionFrame; }
  MenuButton* getQuestionButton() const { return m_questionButton; }
  MenuButton* getCancelButton() const { return m_cancelButton; }

 protected:
  explicit TooltipNode(int id = 0) : m_id(id) {}
  /// The part that shows a state: the content for 1, the badge for 0, none otherwise.
  gx::GxNode* nodeOfState(int state) const;
  void setSize(const gx::GxSize& size) { m_size = size; }
  /// The visible screen without the banner, in the tooltip's coordinates.
  gx::GxRect visibleRect();

 private:
  /// onShown after the delay.
  void scheduleShown(float delay);

  int m_id;
  int m_element = 0;
  int m_direction = -1;
  std::string m_text;
  unsigned int m_flags = 0;
  int m_state = kFolded;
  float m_timeout = 0;
  unsigned int m_allowedDirections = 255;
  MenuButton* m_questionButton = nullptr;   ///< retained
  gx::GxSprite* m_questionFrame = nullptr;  ///< retained
  gx::GxNodeRGBA* m_content = nullptr;      ///< retained
  gx::GxSize m_size;
  gx::GxSprite* m_arrow = nullptr;       ///< retained
  MenuButton* m_cancelButton = nullptr;  ///< retained
  gx::GxNode* m_target = nullptr;
  gx::GxNode* m_pointTarget = nullptr;
  std::string m_ownerKey;
  gx::GxRect m_targetRect;
  gx::GxPoint m_targetPoint;
  bool m_interactive = false;
  gx::GxObject* m_closeTarget = nullptr;
  CloseSelector m_closeSelector = nullptr;
};

}  // namespace vorrak

#endif
