#ifndef VORRAK_UNITS_UNITDESCRIPTIONPAGE_H
#define VORRAK_UNITS_UNITDESCRIPTIONPAGE_H

#include <vector>

#include "nodes/GxNodeRGBA.h"

namespace vorrak {

class Player;
class Unit;

/// A sheet of paper that describes a unit as it is when the page is made: name and character
/// level, family, health and mana, the damage types it is immune to, resists or is weak against,
/// and the buffs on it with their turns left. It fades as one piece.
class UnitDescriptionPage : public gx::GxNodeRGBA {
 public:
  /// One row of the page: a single column (kind 0), two columns (1) or a gap (2).
  struct Row {
    enum Kind { kSingle = 0, kTwoColumns = 1, kSpacer = 2 };
    gx::GxNode* first = nullptr;  ///< the left column; may be null
    gx::GxNode* second = nullptr;
    float width = 0;
    float height = 0;
    int kind = kSingle;
    bool dimmed = false;  ///< shown at half opacity
  };

  /// Autoreleased; null when init fails.
  static UnitDescriptionPage* create(Player* player, Unit* unit);
  ~UnitDescriptionPage() override;
  using gx::GxNodeRGBA::init;
  /// Builds the whole page; false without a unit.
  bool init(Player* player, Unit* unit);

  /// The rows from the top of the page down (the header block is not a row).
  const std::vector<Row>& getRows() const { return m_rows; }
  /// The node holding the rows and the header block.
  gx::GxNode* getContent() const { return m_content; }
  /// The paper behind the page.
  gx::GxNode* getPaper() const { return m_paper; }
  Unit* getUnit() const { return m_unit; }

 private:
  gx::GxNode* buildHeader();
  void addResourceRows();
  void addResistanceRows();
  void addBuffRows();
  /// Places the rows bottom up and the header above them; the content's size.
  gx::GxSize placeRows(gx::GxNode* header);
  void addBackground(const gx::GxSize& contentSize);

  Player* m_player = nullptr;  ///< not retained; only kept
  Unit* m_unit = nullptr;      ///< retained
  std::vector<Row> m_rows;
  gx::GxNode* m_content = nullptr;  ///< a child
  gx::GxNode* m_paper = nullptr;    ///< a child
};

}  // namespace vorrak

#endif
