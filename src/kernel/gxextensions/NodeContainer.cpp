/*
 * Draws its children under another node's transform, fetched anew at each visit, so that they
 * follow the node as it moves.
 */
#include "gxextensions/NodeContainer.h"

namespace vorrak {

NodeContainer* NodeContainer::create(gx::GxNode* node, int drawLayer) {
  if (!node) return nullptr;
  auto* container = new NodeContainer();
  container->m_node = node;
  container->m_drawLayer = drawLayer;
  return gx::gxCreated(container, container->init(nullptr));
}

void NodeContainer::visit() {
  setAdditionalTransform(m_node->nodeToParentTransform());
  MapObject::visit();
}

}  // namespace vorrak
