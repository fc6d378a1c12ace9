/*
 * Supplies the extension tests with lists of plain nodes to lay out and with checks for points,
 * sizes and colours that print the value they found.
 */
#ifndef VORRAK_TESTS_GXEXTENSIONS_GXEXTENSIONSTESTSUPPORT_H
#define VORRAK_TESTS_GXEXTENSIONS_GXEXTENSIONSTESTSUPPORT_H

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/GxTypes.h"
#include "nodes/GxNode.h"

namespace vorrak::test {

/// `count` plain nodes of one size (anchor at the lower left), autoreleased, for lists.
inline std::vector<gx::GxNode*> makeItems(int count, const gx::GxSize& size) {
  std::vector<gx::GxNode*> items;
  for (int i = 0; i < count; ++i) {
    // The vector does not retain the nodes, so they need an owner before the autorelease pool is
    // drained.
    gx::GxNode* item = gx::GxNode::create();
    item->setContentSize(size);
    items.push_back(item);
  }
  return items;
}

/// EXPECT_TRUE(isPoint(node->getPosition(), 20, 40)): equal within float rounding.
inline ::testing::AssertionResult isPoint(const gx::GxPoint& point, float x, float y) {
  // The tolerance is absolute and per axis: 20.00005 passes for 20, 20.001 does not.
  if (std::fabs(point.x - x) <= 1e-4f && std::fabs(point.y - y) <= 1e-4f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << point.x << ", " << point.y << ") is not (" << x << ", " << y << ")";
}
inline ::testing::AssertionResult isSize(const gx::GxSize& size, float width, float height) {
  return isPoint(gx::GxPoint(size.width, size.height), width, height);
}
inline ::testing::AssertionResult isColor(const gx::gxColor3B& color, int r, int g, int b) {
  if (color.r == r && color.g == g && color.b == b) return ::testing::AssertionSuccess();
  // The channels are widened to int so that a failure prints numbers and not characters.
  return ::testing::AssertionFailure() << "(" << int{color.r} << ", " << int{color.g} << ", " << int{color.b}
                                       << ") is not (" << r << ", " << g << ", " << b << ")";
}

}  // namespace vorrak::test

#endif
