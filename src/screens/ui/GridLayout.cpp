/*
 * Arranges nodes in a table by giving each one a wrapper entry inside a row, and moving the
 * entries and rows instead of the nodes' own parents. Changes to rows or columns merely set a
 * dirty flag, and the next visit runs one layout pass for them together. That pass first measures
 * cells to find column widths and row heights, then places entries with those results. The rows
 * hang below the origin of an inner container, which is finally lifted by the table's height.
 */
#include "ui/GridLayout.h"

#include <algorithm>

namespace vorrak {

void GridColumn::setAlignment(const gx::GxPoint& alignment) {
  m_alignment = alignment;
  // The column keeps a plain pointer to its layout, so a column retained elsewhere must not be
  // changed after the layout is destroyed.
  m_layout->markDirty();
}

void GridColumn::setMinWidth(float minWidth) {
  m_minWidth = minWidth;
  m_layout->markDirty();
}

GridEntry* GridEntry::create(GridRow* row, gx::GxNode* node) {
  auto* entry = new GridEntry();
  if (!entry->init(row)) {
    delete entry;
    return nullptr;
  }
  entry->m_node = node;
  // Attached after init has succeeded, so a failed entry never becomes the node's parent. A null
  // node gives an empty cell that still takes up its padding.
  if (node) entry->addChild(node);
  return gx::gxAutorelease(entry);
}

bool GridEntry::init(GridRow* row) {
  if (!GxNodeRGBA::init()) return false;
  m_row = row;
  return true;
}

GridRow* GridRow::create(GridLayout* layout, const std::vector<gx::GxNode*>& nodes) {
  auto* row = new GridRow();
  if (!row->init()) {
    delete row;
    return nullptr;
  }
  row->m_layout = layout;
  // The clamp to 0 matters because a negative column count cast to size_t would become a huge
  // limit. Two nodes in a one-column layout give one entry.
  const size_t count = std::min(nodes.size(), static_cast<size_t>(std::max(layout->getColumnCount(), 0)));
  for (size_t i = 0; i < count; ++i) {
    GridEntry* entry = GridEntry::create(row, nodes[i]);
    row->m_entries.push_back(entry);
    // The entry list holds plain pointers; being a child of the row is what keeps each entry
    // alive.
    row->addChild(entry);
  }
  return gx::gxAutorelease(row);
}

GridLayout* GridLayout::create(int columnCount, const gx::GxPoint& alignment, const gx::GxRect& cellPadding) {
  auto* layout = new GridLayout();
  return gx::gxCreated(layout, layout->init(columnCount, alignment, cellPadding));
}

GridLayout::~GridLayout() {
  // Gives back the references taken in addRowNode, and below those the columns got from new in
  // init.
  for (GridRow* row : m_rows) row->release();
  for (GridColumn* column : m_columns) column->release();
}

bool GridLayout::init(int columnCount, const gx::GxPoint& alignment, const gx::GxRect& cellPadding) {
  if (!GxNodeRGBA::init()) return false;
  m_columnCount = columnCount;
  m_cellPadding = cellPadding;
  for (int i = 0; i < columnCount; ++i) m_columns.push_back(new GridColumn(this, alignment));
  m_container = gx::GxNodeRGBA::create();
  m_container->setCascadeColorEnabled(true);
  m_container->setCascadeOpacityEnabled(true);
  addChild(m_container);
  return true;
}

GridColumn* GridLayout::getColumn(int index) const {
  if (index < 0 || index >= static_cast<int>(m_columns.size())) return nullptr;
  return m_columns[index];
}

void GridLayout::setColumnAlignment(int index, const gx::GxPoint& alignment) {
  if (GridColumn* column = getColumn(index)) column->setAlignment(alignment);
  markDirty();
}

GridRow* GridLayout::addSingleRow(gx::GxNode* node) {
  GridRow* row = GridRow::create(this, {node});
  addRowNode(row);
  return row;
}

GridRow* GridLayout::addRow(gx::GxNode* first, gx::GxNode* second) {
  GridRow* row = GridRow::create(this, {first, second});
  addRowNode(row);
  return row;
}

void GridLayout::addRowNode(GridRow* row) {
  if (!row) return;
  row->retain();
  m_rows.push_back(row);
  m_container->addChild(row);
  markDirty();
}

void GridLayout::removeAllRows() {
  for (GridRow* row : m_rows) {
    // The layout's own reference keeps the row valid while it is detached, so release has to come
    // second.
    row->removeFromParentAndCleanup(true);
    row->release();
  }
  m_rows.clear();
  markDirty();
}

void GridLayout::visit() {
  if (m_dirty) {
    // Cleared before the layout runs, so a change marked during the pass survives and causes
    // another pass on the next visit.
    m_dirty = false;
    updateLayout();
  }
  GxNodeRGBA::visit();
}

void GridLayout::updateLayout() {
  if (m_rows.empty()) return;
  const float left = m_cellPadding.origin.x;
  const float bottom = m_cellPadding.origin.y;
  const float padWidth = left + m_cellPadding.size.width;
  const float padHeight = bottom + m_cellPadding.size.height;

  m_widths.assign(m_columns.size(), 0);
  // The minimum is compared with cell width plus padding, so it includes the padding: with a
  // minimum of 50, a 40 wide cell with 6 of padding still gets 50.
  for (size_t i = 0; i < m_columns.size(); ++i) m_widths[i] = m_columns[i]->getMinWidth();
  for (GridRow* row : m_rows) {
    float height = 0;
    const std::vector<GridEntry*>& entries = row->getEntries();
    for (size_t i = 0; i < entries.size(); ++i) {
      gx::GxNode* node = entries[i]->getNode();
      gx::GxSize size;
      // A hidden node measures 0 x 0 but keeps its cell, so later columns do not shift to the
      // left.
      if (node && node->isVisible()) {
        size = gx::GxSize(node->getContentSize().width * node->getScaleX(),
                          node->getContentSize().height * node->getScaleY());
      }
      entries[i]->setContentSize(size);
      height = std::max(height, size.height + padHeight);
      if (i < m_widths.size()) m_widths[i] = std::max(m_widths[i], size.width + padWidth);
    }
    // The height is parked in the row for the second pass; the width is not known until all rows
    // have been measured.
    row->setContentSize(gx::GxSize(0, height));
  }

  float rowWidth = 0;
  for (float width : m_widths) rowWidth += width;
  float y = 0;
  float totalWidth = 0;
  float totalHeight = 0;
  for (GridRow* row : m_rows) {
    const float h = row->getContentSize().height;
    row->setContentSize(gx::GxSize(rowWidth, h));
    float x = 0;
    const std::vector<GridEntry*>& entries = row->getEntries();
    for (size_t i = 0; i < entries.size() && i < m_widths.size(); ++i) {
      GridEntry* entry = entries[i];
      const float w = m_widths[i];
      if (gx::GxNode* node = entry->getNode()) node->setPosition(gx::GxPoint(0, 0));
      const gx::GxPoint align = m_columns[i]->getAlignment();
      const float pw = entry->getContentSize().width + padWidth;
      const float ph = entry->getContentSize().height + padHeight;
      // Without padding, a 40 wide cell in a 100 wide column at x 0 lands at 50 + 60 * (align -
      // 0.5): 20 for alignment 0, 50 for 0.5 and 80 for 1. With a centred anchor these are flush
      // left, centred and flush right.
      entry->setPosition(gx::GxPoint(x + w / 2 + (w - pw) * (align.x - 0.5f) + left,
                                     h / 2 + (h - ph) * (align.y - 0.5f) + bottom));
      x += w;
    }
    y -= h;
    row->setPosition(gx::GxPoint(0, y));
    totalWidth = std::max(totalWidth, rowWidth);
    totalHeight += h;
  }
  // Rows of height 30 and 20 stand at y -30 and -50. Lifting the container by 50 puts their
  // bottoms at 20 and 0, inside the content size.
  m_container->setPosition(gx::GxPoint(0, totalHeight));
  setContentSize(gx::GxSize(totalWidth, totalHeight));
}

}  // namespace vorrak
