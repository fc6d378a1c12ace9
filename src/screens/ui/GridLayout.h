#ifndef VORRAK_UI_GRIDLAYOUT_H
#define VORRAK_UI_GRIDLAYOUT_H

#include <vector>

#include "base/GxGeometry.h"
#include "base/GxObject.h"
#include "nodes/GxNodeRGBA.h"

namespace vorrak {

class GridLayout;
class GridRow;

/// One column of a grid layout: how its cells align and how narrow it may get.
class GridColumn : public gx::GxObject {
 public:
  GridColumn(GridLayout* layout, const gx::GxPoint& alignment) : m_layout(layout), m_alignment(alignment) {}

  /// x and y each 0..1: 0 against the left (bottom), 1 against the right (top).
  void setAlignment(const gx::GxPoint& alignment);
  const gx::GxPoint& getAlignment() const { return m_alignment; }
  void setMinWidth(float minWidth);
  float getMinWidth() const { return m_minWidth; }

 private:
  GridLayout* m_layout;
  gx::GxPoint m_alignment;
  float m_minWidth = 0;
};

/// One cell: holds its node at its own origin, so the node's anchor point sits where the
/// layout places the entry.
class GridEntry : public gx::GxNodeRGBA {
 public:
  static GridEntry* create(GridRow* row, gx::GxNode* node);
  using gx::GxNodeRGBA::init;
  virtual bool init(GridRow* row);

  gx::GxNode* getNode() const { return m_node; }
  GridRow* getRow() const { return m_row; }

 private:
  gx::GxNode* m_node = nullptr;  ///< a child of the entry, or null
  GridRow* m_row = nullptr;
};

/// One row of cells, in column order.
class GridRow : public gx::GxNodeRGBA {
 public:
  /// One entry per node, in column order; nodes beyond the layout's column count are left out.
  static GridRow* create(GridLayout* layout, const std::vector<gx::GxNode*>& nodes);

  const std::vector<GridEntry*>& getEntries() const { return m_entries; }
  GridLayout* getLayout() const { return m_layout; }

 private:
  std::vector<GridEntry*> m_entries;  ///< children of the row
  GridLayout* m_layout = nullptr;
};

/// Nodes in rows and columns like a small table: each column as wide as its widest cell (at
/// least its minimum width), each row as high as its tallest cell, the content size that of the
/// whole table with the first row at the top. The layout is redone on the next visit after a
/// change; changing a cell node's size, scale or visibility is not a change it notices.
class GridLayout : public gx::GxNodeRGBA {
 public:
  /// Autoreleased; null when the node cannot be initialised. The padding rectangle holds four
  /// margins: origin x left, origin y bottom, width right, height top.
  static GridLayout* create(int columnCount, const gx::GxPoint& alignment, const gx::GxRect& cellPadding);
  ~GridLayout() override;
  using gx::GxNodeRGBA::init;
  virtual bool init(int columnCount, const gx::GxPoint& alignment, const gx::GxRect& cellPadding);

  /// Null for an index outside the columns.
  GridColumn* getColumn(int index) const;
  int getColumnCount() const { return m_columnCount; }
  /// Ignored for a bad index.
  void setColumnAlignment(int index, const gx::GxPoint& alignment);

  GridRow* addSingleRow(gx::GxNode* node);
  GridRow* addRow(gx::GxNode* first, gx::GxNode* second);
  /// Retains the row and adds it below the others.
  void addRowNode(GridRow* row);
  void removeAllRows();
  const std::vector<GridRow*>& getRows() const { return m_rows; }

  /// Lays the rows out now; nothing while there are no rows.
  virtual void updateLayout();
  void markDirty() { m_dirty = true; }
  bool isDirty() const { return m_dirty; }

  /// Lays out first when something changed.
  void visit() override;

 private:
  std::vector<GridRow*> m_rows;
  std::vector<GridColumn*> m_columns;
  int m_columnCount = 0;
  bool m_dirty = false;
  gx::GxRect m_cellPadding;
  gx::GxNodeRGBA* m_container = nullptr;  ///< a child; the rows are its children
  std::vector<float> m_widths;            ///< kept between passes
};

}  // namespace vorrak

#endif
