// The column, row and grid layouts of a menu's items.
#include <cmath>
#include <cstdint>
#include <vector>

#include "GxDirector.h"
#include "base/GxArray.h"
#include "base/GxLog.h"
#include "base/GxValues.h"
#include "menus/GxMenu.h"

namespace gx {

namespace {

// Positions a menu's children, in child order, relative to the menu's own origin, as a single line
// or as a grid. Each layout walks the children twice: once to measure their extent, then again to
// place them from an edge that advances by size and gap. The single-line layouts count an item's
// scale, while the grids measure the unscaled content size. The grids also take a list of counts,
// one for each row or column, that decides when the next one begins.
constexpr int kGridRowGap = 5;
constexpr int kGridColumnGap = 10;

// Float to unsigned the way the grids measure: NaN keeps the current value; out of range saturates.
unsigned int larger(unsigned int current, float size) {
  // The comparison also stops negative sizes, since current is at least 0, so the cast below gets
  // a positive value. Fractions are cut: 40.7 against 12 gives 40.
  if (std::isnan(size) || size <= static_cast<float>(current)) return current;
  return size >= 4294967295.0f ? UINT32_MAX : static_cast<unsigned int>(size);
}

int toInt(float value) {
  if (std::isnan(value)) return 0;
  // As a float this limit rounds up to 2147483648, the first value that the cast to int could not
  // hold.
  if (value >= 2147483647.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return static_cast<int>(value);
}

// The counts as integers; entries that are not GxInteger count as 0.
std::vector<unsigned int> countsOf(GxArray* numbers) {
  std::vector<unsigned int> counts;
  if (!numbers) return counts;
  for (GxObject* object : *numbers) {
    auto* number = dynamic_cast<GxInteger*>(object);
    // Zero and negative counts become 0 but keep their place, so the later counts still belong to
    // the right row or column.
    counts.push_back(number && number->getValue() > 0 ? static_cast<unsigned int>(number->getValue()) : 0);
  }
  return counts;
}

}  // namespace

void GxMenu::alignItemsVertically() { alignItemsVerticallyWithPadding(kGxDefaultPadding); }

void GxMenu::alignItemsVerticallyWithPadding(float padding) {
  if (!m_children) return;
  // Starting at minus one padding cancels the padding added after the last item. Heights 40 and 20
  // with padding 5 give -5 + 45 + 25 = 65.
  float height = -padding;
  for (GxObject* object : *m_children) {
    auto* child = static_cast<GxNode*>(object);
    height += child->getContentSize().height * child->getScaleY() + padding;
  }
  float y = height / 2.0f;
  for (GxObject* object : *m_children) {
    auto* child = static_cast<GxNode*>(object);
    const float h = child->getContentSize().height * child->getScaleY();
    // Here y is the item's top edge, so half the height below it is the centre. For heights 40 and
    // 20 with padding 5, y starts at 32.5, the centres are 12.5 and -22.5, and the block ends at
    // -32.5.
    child->setPosition(GxPoint(0, y - h / 2.0f));
    y -= h + padding;
  }
}

void GxMenu::alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kGxDefaultPadding); }

void GxMenu::alignItemsHorizontallyWithPadding(float padding) {
  if (!m_children) return;
  float width = -padding;
  for (GxObject* object : *m_children) {
    auto* child = static_cast<GxNode*>(object);
    width += child->getContentSize().width * child->getScaleX() + padding;
  }
  float x = -width / 2.0f;
  for (GxObject* object : *m_children) {
    auto* child = static_cast<GxNode*>(object);
    const float w = child->getContentSize().width * child->getScaleX();
    // Here x is the item's left edge: widths 40 and 20 with padding 5 start at -32.5 and get
    // centres -12.5 and 22.5.
    child->setPosition(GxPoint(x + w / 2.0f, 0));
    x += w + padding;
  }
}

void GxMenu::alignItemsInColumnsWithArray(GxArray* rows) {
  const std::vector<unsigned int> counts = countsOf(rows);
  if (!m_children) return;
  int height = -kGridRowGap;
  unsigned int row = 0;
  unsigned int rowHeight = 0;
  unsigned int columnsOccupied = 0;
  for (GxObject* object : *m_children) {
    const bool inside = row < counts.size() && counts[row] > 0;
    GX_ASSERT(inside, "");
    if (row >= counts.size()) break;
    rowHeight = larger(rowHeight, static_cast<GxNode*>(object)->getContentSize().height);
    ++columnsOccupied;
    if (columnsOccupied >= counts[row]) {
      // A row is as high as its tallest item. Counts 2 and 1 with heights 30, 40 and 20 add up to
      // -5 + 45 + 25 = 65.
      height += static_cast<int>(rowHeight) + kGridRowGap;
      columnsOccupied = 0;
      rowHeight = 0;
      ++row;
    }
  }
  // The counts must use up the children exactly: the second pass goes on counting with this same
  // variable and relies on it being 0.
  GX_ASSERT(columnsOccupied == 0, "");

  const GxSize winSize = GxDirector::sharedDirector()->getWinSize();
  row = 0;
  rowHeight = 0;
  unsigned int rowColumns = 0;
  float w = 0;
  float x = 0;
  float y = static_cast<float>(height / 2);
  for (GxObject* object : *m_children) {
    auto* child = static_cast<GxNode*>(object);
    if (rowColumns == 0) {
      if (row >= counts.size()) break;
      rowColumns = counts[row];
      // A row of n items cuts the window width into n + 1 equal steps. At width 480 two items get
      // a step of 160 and, once half the window is subtracted, sit at -80 and 80; a single item
      // sits at 0.
      w = winSize.width / static_cast<float>(rowColumns + 1);
      x = w;
    }
    rowHeight = larger(rowHeight, child->getContentSize().height);
    // Items in a row hang from a common top edge: with y at 32, heights 30 and 40 are centred at
    // 17 and 12.
    child->setPosition(GxPoint(x - winSize.width / 2, y - child->getContentSize().height / 2));
    x += w;
    ++columnsOccupied;
    if (columnsOccupied >= rowColumns) {
      y -= static_cast<float>(rowHeight + kGridRowGap);
      columnsOccupied = 0;
      rowColumns = 0;
      rowHeight = 0;
      ++row;
    }
  }
}

void GxMenu::alignItemsInRowsWithArray(GxArray* columns) {
  const std::vector<unsigned int> counts = countsOf(columns);
  if (!m_children) return;
  std::vector<unsigned int> columnWidths;
  std::vector<int> columnHeights;
  int width = -kGridColumnGap;
  int columnHeight = -kGridRowGap;
  unsigned int column = 0;
  unsigned int columnWidth = 0;
  unsigned int rowsOccupied = 0;
  for (GxObject* object : *m_children) {
    auto* child = static_cast<GxNode*>(object);
    const bool inside = column < counts.size() && counts[column] > 0;
    GX_ASSERT(inside, "");
    if (column >= counts.size()) break;
    columnWidth = larger(columnWidth, child->getContentSize().width);
    // Item and gap are cut to a whole number together, so a height of 20.5 adds 25.
    columnHeight += toInt(child->getContentSize().height + kGridRowGap);
    ++rowsOccupied;
    if (rowsOccupied >= counts[column]) {
      // Recorded for the second pass, which needs the full column width to centre the column's
      // first item, before it has seen the others.
      columnWidths.push_back(columnWidth);
      columnHeights.push_back(columnHeight);
      width += static_cast<int>(columnWidth) + kGridColumnGap;
      rowsOccupied = 0;
      columnWidth = 0;
      columnHeight = -kGridRowGap;
      ++column;
    }
  }
  GX_ASSERT(rowsOccupied == 0, "");

  const GxSize winSize = GxDirector::sharedDirector()->getWinSize();
  column = 0;
  columnWidth = 0;
  unsigned int columnRows = 0;
  float x = static_cast<float>(width / -2);
  float y = 0;
  for (GxObject* object : *m_children) {
    auto* child = static_cast<GxNode*>(object);
    if (columnRows == 0) {
      // Finished columns alone have a recorded width and height, so the measured list is the bound
      // here.
      if (column >= columnWidths.size()) break;
      columnRows = counts[column];
      y = static_cast<float>(columnHeights[column]);
    }
    columnWidth = larger(columnWidth, child->getContentSize().width);
    child->setPosition(GxPoint(x + static_cast<float>(columnWidths[column] / 2), y - winSize.height / 2));
    y -= child->getContentSize().height + kGridColumnGap;
    ++rowsOccupied;
    if (rowsOccupied >= columnRows) {
      x += static_cast<float>(columnWidth + kGridRowGap);
      rowsOccupied = 0;
      columnRows = 0;
      columnWidth = 0;
      ++column;
    }
  }
}

}  // namespace gx
