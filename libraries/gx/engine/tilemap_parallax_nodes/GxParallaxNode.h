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

  virtual const GxPoint& getRatio() const { return m_ratio; }
  virtual void setRatio(const GxPoint& ratio) { m_ratio = ratio; }
  virtual const GxPoint& getOffset() const { return m_offset; }
  virtual void setOffset(const GxPoint& offset) { m_offset = offset; }
  /// Not retained: the parallax node's child list holds it.
  virtual GxNode* getChild() const { return m_child; }
  virtual void setChild(GxNode* child) { m_child = child; }

 private:
  GxPoint m_ratio;
  GxPoint m_offset;
  GxNode* m_child = nullptr;
};

/// A node whose children move at their own rates when it, or an ancestor, moves.
class GxParallaxNode : public GxNode {
 public:
  GxParallaxNode();
  ~GxParallaxNode() override;

  static GxParallaxNode* create();

  /// Entries in order of addition; retained.
  virtual gxArray* getParallaxArray() { return m_parallaxArray; }
  virtual void setParallaxArray(gxArray* array) { m_parallaxArray = array; }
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

  gxArray* m_parallaxArray;
  GxPoint m_lastPosition;
};

}  // namespace gx

#endif
