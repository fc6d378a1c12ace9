#include "core/UtilCPP11.h"

#include "base/GxArray.h"
#include "nodes/GxNode.h"

namespace vorrak {
namespace UtilCPP11 {

namespace {

gx::GxNode* childAt(gx::GxArray* children, unsigned int index) {
  return dynamic_cast<gx::GxNode*>(children->objectAtIndex(index));
}

}  // namespace

bool isWhitespace(uint32_t codePoint) {
  return codePoint == 0x20 || codePoint == 0xA0 || (codePoint >= 0x2000 && codePoint <= 0x200B) ||
         codePoint == 0x202F || codePoint == 0x205F || codePoint == 0x3000 || codePoint == 0xFEFF;
}

void visitNodeWithChildren(gx::GxNode* node, const std::function<void(gx::GxNode*)>& visit) {
  if (!node) return;
  gx::GxArray* children = node->getChildren();
  bool nodeVisited = false;
  if (children) {
    for (unsigned int index = 0; index < children->count(); ++index) {
      gx::GxNode* child = childAt(children, index);
      if (!child) continue;
      if (!nodeVisited && child->getZOrder() >= 0) {
        visit(node);
        nodeVisited = true;
      }
      visitNodeWithChildren(child, visit);
    }
  }
  if (!nodeVisited) visit(node);
}

void visitNodeWhile(gx::GxNode* node, const std::function<bool(gx::GxNode*)>& predicate) {
  if (!node || !predicate(node)) return;
  gx::GxArray* children = node->getChildren();
  if (!children) return;
  for (unsigned int index = 0; index < children->count(); ++index) {
    if (gx::GxNode* child = childAt(children, index)) visitNodeWhile(child, predicate);
  }
}

}  // namespace UtilCPP11
}  // namespace vorrak
