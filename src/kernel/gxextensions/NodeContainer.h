#ifndef VORRAK_GXEXTENSIONS_NODECONTAINER_H
#define VORRAK_GXEXTENSIONS_NODECONTAINER_H

#include "core/MapObject.h"

namespace vorrak {

/// A map object that draws its children with the transform of another node, so that overlays
/// following a figure (HUD bars, tap markers) sort among the map's objects by their own layer.
class NodeContainer : public MapObject {
 public:
  /// Null for a null node. The node is not retained and must outlive the container.
  static NodeContainer* create(gx::GxNode* node, int drawLayer);

  /// The draw layer the map's depth sort reads first.
  int getMapLayer() override { return m_drawLayer; }
  gx::GxNode* getNode() const { return m_node; }
  /// Takes the node's transform, then draws as a node.
  void visit() override;

 private:
  int m_drawLayer = 0;
  gx::GxNode* m_node = nullptr;
};

}  // namespace vorrak

#endif
