/*
 * Checks the whitespace test, the clock text and the walks over a node tree. The tree tests name
 * their nodes in a map, let a callback record the names it is given, and compare that list with
 * the expected order. In the drawing-order walk a node comes after its children with negative
 * z-order and before the others, while visitNodeWhile takes the parent first.
 */
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "GxTestSupport.h"
#include "base/GxAutoreleasePool.h"
#include "core/UtilCPP11.h"
#include "nodes/GxNode.h"
#include "nodes/GxNodeRGBA.h"

namespace {

namespace cpp11 = vorrak::UtilCPP11;

using UtilCPP11Test = gxtest::GxPoolTest;

TEST(UtilCPP11, WhitespaceForWordWrapping) {
  for (uint32_t space : {0x20u, 0xA0u, 0x2000u, 0x200Bu, 0x202Fu, 0x205Fu, 0x3000u, 0xFEFFu}) {
    EXPECT_TRUE(cpp11::isWhitespace(space)) << std::hex << space;
  }
  // Tab, line feed and carriage return do not count here, and 0x1FFF and 0x200C lie just outside
  // the accepted values 0x2000 and 0x200B.
  for (uint32_t other : {0x09u, 0x0Au, 0x0Du, 0x41u, 0x200Cu, 0x1FFFu}) {
    EXPECT_FALSE(cpp11::isWhitespace(other)) << std::hex << other;
  }
}

TEST(UtilCPP11, DigitalClock) {
  using std::chrono::microseconds;
  using std::chrono::seconds;
  EXPECT_EQ(cpp11::toDigitalClock(seconds(3725), ":"), "01:02:05");
  EXPECT_EQ(cpp11::toDigitalClock(seconds(59), ":"), "00:00:59");
  // The fraction is cut, not rounded: 3725.999999 seconds still ends in 05.
  EXPECT_EQ(cpp11::toDigitalClock(microseconds(3725999999), "."), "01.02.05");
  // The hours wrap as well: 61 hours show as 01, the remainder by 60, where a 24-hour day would
  // give 13.
  EXPECT_EQ(cpp11::toDigitalClock(seconds(61 * 3600), ":"), "01:00:00");
}

TEST_F(UtilCPP11Test, VisitsNodesInDrawingOrder) {
  gx::GxNode* root = gx::GxNode::create();
  std::map<gx::GxNode*, std::string> names{{root, "root"}};
  // Registers the name along with the child, because names[node] in the callbacks would silently
  // insert an empty name for an unknown node. Returning the node lets a caller hang children below
  // it.
  const auto add = [&](gx::GxNode* parent, int z, const std::string& name, gx::GxNode* node) {
    parent->addChild(node, z);
    names[node] = name;
    return node;
  };
  gx::GxNode* back = add(root, -1, "back", gx::GxNode::create());
  add(back, 0, "back.child", gx::GxNodeRGBA::create());
  add(root, 0, "middle", gx::GxNodeRGBA::create());
  add(root, 2, "front", gx::GxNode::create());

  std::vector<std::string> order;
  cpp11::visitNodeWithChildren(root, [&](gx::GxNode* node) { order.push_back(names[node]); });
  EXPECT_EQ(order, (std::vector<std::string>{"back", "back.child", "root", "middle", "front"}));

  order.clear();
  // "back.child" is reached although its parent is not a GxNodeRGBA, so the type decides only who
  // is reported, not where the walk goes down.
  cpp11::visitNodeWithChildrenByType<gx::GxNodeRGBA>(root, [&](gx::GxNodeRGBA* node) { order.push_back(names[node]); });
  EXPECT_EQ(order, (std::vector<std::string>{"back.child", "middle"}));

  order.clear();
  // Returning false for "back" keeps the walk out of its children, yet its siblings still follow.
  cpp11::visitNodeWhile(root, [&](gx::GxNode* node) {
    order.push_back(names[node]);
    return node != back;
  });
  EXPECT_EQ(order, (std::vector<std::string>{"root", "back", "middle", "front"}));

  // Only negative z-orders: the node comes last.
  gx::GxNode* under = gx::GxNode::create();
  names[under] = "under";
  add(under, -2, "a", gx::GxNode::create());
  order.clear();
  cpp11::visitNodeWithChildren(under, [&](gx::GxNode* node) { order.push_back(names[node]); });
  EXPECT_EQ(order, (std::vector<std::string>{"a", "under"}));
}

// The order is the drawing order even before a draw has sorted the children.
TEST_F(UtilCPP11Test, VisitsInDrawingOrderBeforeTheChildrenAreSorted) {
  std::map<gx::GxNode*, std::string> names;
  const auto node = [&](const std::string& name) {
    gx::GxNode* made = gx::GxNode::create();
    names[made] = name;
    return made;
  };
  const struct {
    const char* name;
    std::function<gx::GxNode*()> build;
    std::vector<std::string> order;
  } cases[] = {
      {"a back child added after a front one",
       [&] {
         gx::GxNode* root = node("R");
         root->addChild(node("A"), 2);
         gx::GxNode* back = node("B");
         root->addChild(back, -1);
         back->addChild(node("C"), 0);
         return root;
       },
       {"B", "C", "R", "A"}},
      {"equal z-orders keep their arrival, a reorder arrives anew",
       [&] {
         gx::GxNode* root = node("R");
         gx::GxNode* first = node("X");
         root->addChild(first, 1);
         root->addChild(node("Y"), 1);
         root->addChild(node("Z"), -3);
         // The z-order stays 1, but the call makes X the latest arrival, so Y now comes before X.
         root->reorderChild(first, 1);
         return root;
       },
       {"Z", "R", "Y", "X"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gx::GxNode* root = c.build();
    std::vector<std::string> order;
    cpp11::visitNodeWithChildren(root, [&](gx::GxNode* visited) { order.push_back(names[visited]); });
    EXPECT_EQ(order, c.order);
    // Sorting changes how the children are stored; the same list must come out as from the
    // unsorted tree.
    root->sortAllChildren();
    order.clear();
    cpp11::visitNodeWithChildren(root, [&](gx::GxNode* visited) { order.push_back(names[visited]); });
    EXPECT_EQ(order, c.order) << "once sorted";
  }
}

// A visit may take a node out of the tree; the walk still reaches the rest.
TEST_F(UtilCPP11Test, AVisitThatRemovesANodeLeavesTheWalkWhole) {
  gx::GxNode* root = gx::GxNode::create();
  gx::GxNode* first = gx::GxNode::create();
  gx::GxNode* second = gx::GxNode::create();
  root->addChild(first, 1);
  root->addChild(second, 2);
  // Clearing the pool drops the references that create() left there, so the root needs one of its
  // own to survive it. The children are then held by the tree alone, and removing them in the
  // middle of the walk would destroy any that the walk does not hold itself.
  root->retain();
  gx::GxAutoreleasePoolStack::sharedStack()->clearAll();  // the tree alone holds the children
  std::vector<gx::GxNode*> seen;
  cpp11::visitNodeWithChildren(root, [&](gx::GxNode* visited) {
    seen.push_back(visited);
    // Both children go while the first is visited, yet the second must still be seen, so the walk
    // cannot depend on the live child list.
    if (visited == first) root->removeAllChildrenWithCleanup(true);
  });
  EXPECT_EQ(seen, (std::vector<gx::GxNode*>{root, first, second}));
  root->release();
}

}  // namespace
