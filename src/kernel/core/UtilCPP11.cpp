/*
 * Walks node trees in two ways and classifies white space. visitNodeWithChildren() works on a
 * sorted, retained copy of each child list, so a visit may change the list being walked.
 * visitNodeWhile() reads the live arrays in their stored order and lets the predicate prune whole
 * subtrees.
 */
#include "core/UtilCPP11.h"

#include <algorithm>
#include <vector>

#include "base/GxArray.h"
#include "nodes/GxNode.h"

namespace vorrak {
namespace UtilCPP11 {

namespace {

gx::GxNode* childAt(gx::GxArray* children, unsigned int index) {
  return dynamic_cast<gx::GxNode*>(children->objectAtIndex(index));
}

// The children as the next draw orders them (by z-order, then arrival), whether or not it has
// sorted them yet; retained, so a visit that removes one does not end the walk.
std::vector<gx::GxNode*> retainedChildrenInDrawingOrder(gx::GxNode* node) {
  std::vector<gx::GxNode*> children;
  gx::GxArray* array = node->getChildren();
  if (!array) return children;
  for (unsigned int index = 0; index < array->count(); ++index) {
    if (gx::GxNode* child = childAt(array, index)) children.push_back(child);
  }
  // Sorts the copy only; the node's own array keeps its order.
  std::stable_sort(children.begin(), children.end(), [](gx::GxNode* a, gx::GxNode* b) {
    if (a->getZOrder() != b->getZOrder()) return a->getZOrder() < b->getZOrder();
    return a->getOrderOfArrival() < b->getOrderOfArrival();
  });
  // All children are retained before the first visit, since visiting one may remove a later
  // sibling. The caller owes each one a release.
  for (gx::GxNode* child : children) child->retain();
  return children;
}

}  // namespace

bool isWhitespace(uint32_t codePoint) {
  return codePoint == 0x20 || codePoint == 0xA0 || (codePoint >= 0x2000 && codePoint <= 0x200B) ||
         codePoint == 0x202F || codePoint == 0x205F || codePoint == 0x3000 || codePoint == 0xFEFF;
}

void visitNodeWithChildren(gx::GxNode* node, const std::function<void(gx::GxNode*)>& visit) {
  if (!node) return;
  const std::vector<gx::GxNode*> children = retainedChildrenInDrawingOrder(node);
  size_t index = 0;
  // The list is sorted, so the negative z-orders form its front: with -2, -1, 0 and 3, two
  // subtrees come before the node and two after it.
  for (; index < children.size() && children[index]->getZOrder() < 0; ++index)
    visitNodeWithChildren(children[index], visit);
  visit(node);
  for (; index < children.size(); ++index) visitNodeWithChildren(children[index], visit);
  for (gx::GxNode* child : children) child->release();
}

void visitNodeWhile(gx::GxNode* node, const std::function<bool(gx::GxNode*)>& predicate) {
  if (!node || !predicate(node)) return;
  gx::GxArray* children = node->getChildren();
  if (!children) return;
  // Nothing is retained here and the count is read afresh each turn, so the predicate should leave
  // the tree's structure alone.
  for (unsigned int index = 0; index < children->count(); ++index) {
    if (gx::GxNode* child = childAt(children, index)) visitNodeWhile(child, predicate);
  }
}

}  // namespace UtilCPP11
}  // namespace vorrak
