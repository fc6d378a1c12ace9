#ifndef GX_TILEMAP_PARALLAX_NODES_GXPARALLAXNODE_H
#define GX_TILEMAP_PARALLAX_NODES_GXPARALLAXNODE_H

#include "base/GxArrayRecord.h"
#include "base/GxGeometry.h"
#include "nodes/GxNode.h"

namespace gx {

/// One child of a parallax node with the rate and offset it moves by.
class GxPointObject : public GxObject {
 public:
  /// Autoreleased, with no child.
  static GxPointObject* create(const GxPoint& ratio, const GxPoint& offset);

  virtual const GxPoint& getRatio() const { return m_tRatio; }
  virtual void setRatio(const GxPoint& ratio) { m_tRatio = ratio; }
  virtual const GxPoint& getOffset() const { return m_tOffset; }
  virtual void setOffset(const GxPoint& offset) { m_tOffset = offset; }
  /// Not retained: the parallax node's child list holds it.
  virtual GxNode* getChild() const { return m_pChild; }
  virtual void setChild(GxNode* child) { m_pChild = child; }

 private:
  GxPoint m_tRatio;
  GxPoint m_tOffset;
  GxNode* m_pChild = nullptr;
};

/// A node whose children move at their own rates when it, or an ancestor, moves.
class GxParallaxNode : public GxNode {
 public:
  GxParallaxNode();
  ~GxParallaxNode() override;

  static GxParallaxNode* create();

  /// Entries in order of addition; retained.
  virtual gxArray* getParallaxArray() { return m_pParallaxArray; }
  virtual void setParallaxArray(gxArray* array) { m_pParallaxArray = array; }
  /// Adds the child with its rate and offset; it starts at position·ratio + offset.
  virtual void addChild(GxNode* child, int zOrder, const GxPoint& ratio, const GxPoint& offset);
  /// Refused with an assertion: a parallax child needs a ratio and an offset.
  virtual void addChild(GxNode* child, unsigned int zOrder, int tag);
  using GxNode::addChild;

  /// Also drops the first entry of that very child.
  void removeChild(GxNode* child, bool cleanup) override;
  using GxNode::removeChild;
  void removeAllChildrenWithCleanup(bool cleanup) override;
  /// Repositions the children when the absolute position changed since the last visit.
  void visit() override;

 private:
  /// The node's position plus those of its ancestors, as plain vectors.
  GxPoint absolutePosition();

  gxArray* m_pParallaxArray;
  GxPoint m_tLastPosition;
};

}  // namespace gx

#endif
