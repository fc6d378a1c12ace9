#ifndef VORRAK_HUD_TOOLTIPNODE_H
#define VORRAK_HUD_TOOLTIPNODE_H

#include <string>

#include "core/Message.h"
#include "layers/GxLayer.h"
#include "solvane/gx/DefaultRGBAProtocol.h"

namespace gx {
class GxNodeRGBA;
class GxSprite;
}  // namespace gx

namespace vorrak {

struct CustomTooltipInfo;

/// A small text box with an arrow pointing at a node of the HUD or the map. This holds the
/// parts the HUD's own tooltips build on: identity, flags, timeout, target, content, pop in
/// and out, and the close callback. Its box is centred in the visible screen; the side-choosing
/// placement, the question-mark badge, the cancel button and the tooltip layer come with the
/// tooltip screens.
class TooltipNode : public gx::GxLayer, public solvane::DefaultRGBAProtocol {
 public:
  enum Flag { kNoCancel = 0, kSurvivesTimeout = 1, kNoArrow = 2 };
  enum State { kFolded = 0, kUnfolded = 1 };
  using CloseSelector = void (gx::GxObject::*)(TooltipNode*);

  /// Autoreleased; null when init fails.
  static TooltipNode* create(int id);
  /// Id 26, unfolded, with the info's text key, element and target key; its value adds flags.
  static TooltipNode* createFromInfo(const CustomTooltipInfo& info);
  ~TooltipNode() override;
  bool init() override;

  /// The target's bounding box (with its visible descendants) in world coordinates.
  virtual void updateTargetRect();
  /// Puts the box in the visible screen and calls positionInRect.
  virtual void place();
  /// The label of the text on its box; then place.
  virtual void buildContent();
  /// The box centred in the rectangle; the side is recorded as the direction.
  virtual void positionInRect(const gx::GxRect& rect, int side);
  /// buildContent, then the current state's node pops in; onShown 0.1 s after.
  virtual void show();
  /// The shown node pops out, message 202 goes out at once, the tooltip leaves 0.1 s later.
  virtual void close();
  /// Returns the animation's duration (0.4 s).
  virtual float popIn(gx::GxNode* node, float delay);
  virtual float popOut(gx::GxNode* node);
  virtual void invokeCloseCallback();
  /// Posts message 207 and makes the tooltip interactive.
  virtual void onShown();

  int getId() const { return m_id; }
  int getElement() const { return m_element; }
  void setElement(int element) { m_element = element; }
  int getDirection() const { return m_direction; }
  /// The localised text of a key.
  void setText(const std::string& key);
  const std::string& getText() const { return m_text; }
  void setState(int state);
  int getState() const { return m_state; }
  void setFlag(int bit, bool on);
  bool hasFlag(int bit) const { return (m_flags >> bit) & 1u; }
  void setTimeout(float seconds) { m_timeout = seconds; }
  /// True exactly when a positive timeout runs out in this call.
  bool advanceTimeout(float dt);
  void setCloseCallback(gx::GxObject* target, CloseSelector selector);
  /// Aims at a node; null keeps pointing at the last rectangle.
  void setTarget(gx::GxNode* target);
  gx::GxNode* getTarget() const { return m_target; }
  void setTargetRect(const gx::GxRect& rect);
  const gx::GxRect& getTargetRect() const { return m_targetRect; }
  const gx::GxPoint& getTargetPoint() const { return m_targetPoint; }
  const std::string& getOwnerKey() const { return m_ownerKey; }
  bool isInteractive() const { return m_interactive; }
  gx::GxNodeRGBA* getContent() const { return m_content; }
  gx::GxSprite* getArrow() const { return m_arrow; }
  const gx::GxSize& getBoxSize() const { return m_size; }

 protected:
  explicit TooltipNode(int id) : m_id(id) {}
  void setBoxSize(const gx::GxSize& size) { m_size = size; }
  /// The node of the current state: the box when unfolded, else null.
  gx::GxNode* stateNode() const;

 private:
  int m_id;
  int m_element = 0;
  int m_direction = -1;
  std::string m_text;
  unsigned m_flags = 0;
  int m_state = kFolded;
  float m_timeout = 0;
  gx::GxNodeRGBA* m_content = nullptr;  ///< retained
  gx::GxSize m_size;
  gx::GxSprite* m_arrow = nullptr;  ///< retained
  gx::GxNode* m_target = nullptr;
  std::string m_ownerKey;
  gx::GxRect m_targetRect;
  gx::GxPoint m_targetPoint;
  bool m_interactive = false;
  gx::GxObject* m_closeTarget = nullptr;
  CloseSelector m_closeSelector = nullptr;
};

/// A tooltip by id (204 asks for one, 207 tells one was shown); the target is not retained.
class TooltipMessage : public Message {
 public:
  TooltipMessage(int type, int value, gx::GxNode* target) : Message(type, value), m_target(target) {}
  int getValue() const { return getFirstValue(); }
  gx::GxNode* getTarget() const { return m_target; }

 private:
  gx::GxNode* m_target;
};

/// Asks the tooltip layer to show a tooltip (value 0); holds the tooltip until it is destroyed.
class TooltipDisplayMessage : public Message {
 public:
  TooltipDisplayMessage(int type, int value, TooltipNode* node);
  ~TooltipDisplayMessage() override;
  TooltipDisplayMessage(const TooltipDisplayMessage&) = delete;
  TooltipDisplayMessage& operator=(const TooltipDisplayMessage&) = delete;
  int getValue() const { return getFirstValue(); }
  TooltipNode* getNode() const { return m_node; }

 private:
  TooltipNode* m_node;
};

}  // namespace vorrak

#endif
