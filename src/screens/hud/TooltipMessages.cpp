/*
 * Retains the shown node on construction and releases it on destruction; a null node is accepted.
 */
#include "hud/TooltipMessages.h"

#include "hud/TooltipNode.h"

namespace vorrak {

TooltipDisplayMessage::TooltipDisplayMessage(int type, int value, TooltipNode* node)
    : Message(type, value), m_node(node) {
  GX_SAFE_RETAIN(m_node);
}

TooltipDisplayMessage::~TooltipDisplayMessage() { GX_SAFE_RELEASE(m_node); }

}  // namespace vorrak
