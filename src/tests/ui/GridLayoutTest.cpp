/*
 * Tests a table layout that sizes each column by its widest visible cell and each row by its
 * tallest, then stacks the rows downwards. Adding a row just marks the table dirty; sizes and
 * positions hold after the next frame or a direct updateLayout(). Cells sit inside other nodes, so
 * the tests convert their centres into the table's space before comparing.
 */
#include "ui/GridLayout.h"

#include <gtest/gtest.h>

#include "nodes/GxScene.h"
#include "tests/ui/UiTestSupport.h"

namespace {

using vorrak::GridLayout;

// A centred cell of the given size, as labels and sprites are.
gx::GxNode* cell(float width, float height) {
  gx::GxNode* node = gx::GxNode::create();
  node->setContentSize(gx::GxSize(width, height));
  node->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  return node;
}

/// Where the cell's centre lies in the layout's space.
gx::GxPoint inLayout(GridLayout* layout, gx::GxNode* node) {
  // The cell's own position is relative to the node around it, so the way leads through world
  // space. Measuring the middle of the content makes the result independent of the anchor.
  return layout->convertToNodeSpace(node->convertToWorldSpace(gx::GxPoint(node->getContentSize().width / 2,
                                                                           node->getContentSize().height / 2)));
}

class GridLayoutTest : public vorrak::test::UiTest {
 protected:
  GridLayout* layout(int columns, const gx::GxRect& padding = gx::GxRect()) {
    // The default alignment (0, 0.5) is left and vertically centred; the tests rely on it unless
    // they set a column's own.
    GridLayout* made = GridLayout::create(columns, gx::GxPoint(0, 0.5f), padding);
    scene->addChild(made);
    return made;
  }
};

TEST_F(GridLayoutTest, RowsStackDownFromTheTopAndTheTableIsAsLargeAsItsCells) {
  GridLayout* grid = layout(2);
  gx::GxNode* first = cell(40, 20);
  gx::GxNode* second = cell(60, 30);
  grid->addRow(first, cell(10, 10));
  grid->addRow(cell(30, 10), second);
  EXPECT_TRUE(grid->isDirty());
  step();
  EXPECT_FALSE(grid->isDirty());
  // Columns are max(40, 30) = 40 and max(10, 60) = 60 wide, rows 20 and 30 high, which makes 100 ×
  // 50.
  EXPECT_EQ(grid->getContentSize().width, 100);
  EXPECT_EQ(grid->getContentSize().height, 50);
  // The first row occupies 30 to 50; left-aligned cells start at their column's edge.
  EXPECT_FLOAT_EQ(inLayout(grid, first).x, 20);
  EXPECT_FLOAT_EQ(inLayout(grid, first).y, 40);
  // The second column starts at 40, and half of 60 brings the centre to 70. The lower row reaches
  // from 0 to 30, so its centre is at 15.
  EXPECT_FLOAT_EQ(inLayout(grid, second).x, 70);
  EXPECT_FLOAT_EQ(inLayout(grid, second).y, 15);
}

TEST_F(GridLayoutTest, AMinimumWidthWithRightAlignmentRightAlignsShorterValues) {
  GridLayout* grid = layout(2);
  grid->getColumn(1)->setMinWidth(75);
  grid->setColumnAlignment(1, gx::GxPoint(1, 0.5f));
  gx::GxNode* value = cell(30, 10);
  gx::GxNode* wider = cell(50, 10);
  grid->addRow(cell(20, 10), value);
  grid->addRow(cell(20, 10), wider);
  grid->updateLayout();
  // The minimum of 75 beats the widest value of 50, and the first column adds 20.
  EXPECT_EQ(grid->getContentSize().width, 95);
  // Centre plus half the width is the right edge, and both values must end at the same 95.
  EXPECT_FLOAT_EQ(inLayout(grid, value).x + 15, 95);
  EXPECT_FLOAT_EQ(inLayout(grid, wider).x + 25, 95);
  // An index outside the table answers null, so the result has to be checked before use.
  EXPECT_EQ(grid->getColumn(2), nullptr);
  EXPECT_EQ(grid->getColumn(-1), nullptr);
  grid->setColumnAlignment(5, gx::GxPoint(1, 1));  // ignored
}

TEST_F(GridLayoutTest, InvisibleCellsTakeNoSpaceButMinimumWidthsAndShortRowsKeepTheTable) {
  GridLayout* grid = layout(3);
  grid->getColumn(0)->setMinWidth(12);
  gx::GxNode* hidden = cell(40, 40);
  hidden->setVisible(false);
  gx::GxNode* scaled = cell(10, 10);
  scaled->setScale(2);
  grid->addRow(hidden, scaled);
  GridLayout* empty = layout(1);
  empty->setContentSize(gx::GxSize(7, 7));
  step();
  // The hidden cell counts for nothing, leaving the minimum of 12. The scaled cell counts with its
  // drawn size, 10 × 2 = 20, and the third column has no cell and stays at 0.
  EXPECT_EQ(grid->getContentSize().width, 12 + 20 + 0);
  EXPECT_EQ(grid->getContentSize().height, 20);
  EXPECT_EQ(grid->getRows().front()->getContentSize().width, 32);
  EXPECT_EQ(grid->getRows().front()->getEntries().size(), 2u);
  // A layout without rows keeps its size.
  EXPECT_EQ(empty->getContentSize().width, 7);

  // Rows longer than the table keep only as many cells as there are columns.
  vorrak::GridRow* row = vorrak::GridRow::create(grid, {cell(1, 1), cell(1, 1), cell(1, 1), cell(1, 1)});
  EXPECT_EQ(row->getEntries().size(), 3u);
}

TEST_F(GridLayoutTest, PaddingWidensEveryCellAndRemovingTheRowsKeepsTheLastSize) {
  // Left 2, bottom 1, right 3, top 4.
  GridLayout* grid = layout(1, gx::GxRect(2, 1, 3, 4));
  gx::GxNode* only = cell(10, 10);
  grid->addSingleRow(only);
  grid->updateLayout();
  // The padding adds up to 2 + 10 + 3 across and 1 + 10 + 4 in height, 15 each way.
  EXPECT_EQ(grid->getContentSize().width, 15);
  EXPECT_EQ(grid->getContentSize().height, 15);
  // The centre is expected at half the padded size plus the left or bottom padding: 7.5 + 2 = 9.5
  // across and 7.5 + 1 = 8.5 up.
  EXPECT_FLOAT_EQ(inLayout(grid, only).x, 15.0f / 2 + 2);
  EXPECT_FLOAT_EQ(inLayout(grid, only).y, 15.0f / 2 + 1);

  // A cell's parent is its entry and the entry's parent is the row. The row is looked up first,
  // because this path is gone once the rows are removed.
  gx::GxNode* row = only->getParent()->getParent();
  grid->removeAllRows();
  EXPECT_TRUE(grid->getRows().empty());
  EXPECT_EQ(row->getParent(), nullptr);
  step();
  // The pass after the removal finds no rows and leaves the size alone instead of collapsing it to
  // 0.
  EXPECT_EQ(grid->getContentSize().width, 15);
}

}  // namespace
