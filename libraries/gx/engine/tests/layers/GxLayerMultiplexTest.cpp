/*
 * Checks a layer that holds several others and has at most one of them as its child. Switching
 * removes the current layer from the tree and adds the chosen one, so the tests follow parents and
 * child counts.
 */
#include <gtest/gtest.h>

#include "GxEngineTest.h"
#include "base/GxArray.h"
#include "layers/GxLayerMultiplex.h"

namespace {

using gx::GxLayer;
using gx::GxLayerMultiplex;

class GxLayerMultiplexTest : public gxtest::GxEngineTest {};

TEST_F(GxLayerMultiplexTest, ShowsOneLayerAtATime) {
  GxLayer* a = GxLayer::create();
  GxLayer* b = GxLayer::create();
  // The closing nullptr ends the variable argument list. The first layer is shown straight away.
  GxLayerMultiplex* multiplex = GxLayerMultiplex::createWithLayers(a, b, nullptr);
  ASSERT_NE(multiplex, nullptr);
  EXPECT_EQ(a->getParent(), multiplex);
  EXPECT_EQ(b->getParent(), nullptr);

  multiplex->switchTo(1);
  EXPECT_EQ(a->getParent(), nullptr);
  EXPECT_EQ(b->getParent(), multiplex);
  multiplex->switchTo(1);
  EXPECT_EQ(b->getParent(), multiplex);
  EXPECT_EQ(multiplex->getChildrenCount(), 1u);

  const std::string log = gxtest::captureStdout([&] { multiplex->switchTo(2); });
  EXPECT_EQ(log, "Gx: Assert failed: Invalid index in MultiplexLayer switchTo message\n");
  EXPECT_EQ(b->getParent(), multiplex);
}

TEST_F(GxLayerMultiplexTest, SwitchToAndReleaseMeDropsTheLayerLeft) {
  // Must outlive the tracked layer, whose destructor writes to it.
  std::vector<std::string> gone;
  struct Tracked : GxLayer {
    std::vector<std::string>* log;
    ~Tracked() override { log->push_back("first"); }
  };
  auto* first = new Tracked();
  first->log = &gone;
  first->init();
  gx::GxArray* layers = gx::GxArray::create();
  layers->addObject(first);
  layers->addObject(GxLayer::create());
  first->release();
  GxLayerMultiplex* multiplex = GxLayerMultiplex::createWithArray(layers);
  // The test has given up its own reference and now empties its array, so the multiplex alone
  // keeps the layer alive and the next switch destroys it.
  layers->removeAllObjects();
  multiplex->switchToAndReleaseMe(1);
  EXPECT_EQ(gone, std::vector<std::string>{"first"});
  // Switching back to the released entry shows nothing and reads nothing.
  multiplex->switchTo(0);
  EXPECT_EQ(multiplex->getChildrenCount(), 0u);
}

TEST_F(GxLayerMultiplexTest, AddLayerWithoutAListOnlyReports) {
  GxLayerMultiplex* multiplex = GxLayerMultiplex::create();
  const std::string log = gxtest::captureStdout([&] { multiplex->addLayer(GxLayer::create()); });
  // Nothing is printed and no list is made: without a list the call has no visible effect.
  EXPECT_EQ(log, "");
  EXPECT_EQ(multiplex->getLayers(), nullptr);
}

}  // namespace
