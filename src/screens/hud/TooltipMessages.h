#ifndef VORRAK_HUD_TOOLTIPMESSAGES_H
#define VORRAK_HUD_TOOLTIPMESSAGES_H

#include "core/Message.h"

namespace gx {
class GxNode;
}

namespace vorrak {

class TooltipNode;

/// A hint asked for by its tooltip id (204), or a tooltip that has finished appearing (207): the
/// id as the first value and the tooltip's target (not retained).
class TooltipMessage : public Message {
 public:
  TooltipMessage(int type, int value, gx::GxNode* target) : Message(type, value), m_target(target) {}
  int getValue() const { return getFirstValue(); }
  gx::GxNode* getTarget() const { return m_target; }

 private:
  gx::GxNode* m_target;
};

/// A tooltip to show (205); the value 0 asks the tooltip layer to show it. Retains the node.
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
