#ifndef VORRAK_HUD_MONEYEXPBOX_H
#define VORRAK_HUD_MONEYEXPBOX_H

#include "hud/MoneyBox.h"
#include "nodes/GxNodeRGBA.h"

namespace vorrak {

class ExpBar;

/// The profile's gold above its experience bar, as the party, upgrade, world-map and arena
/// screens show them.
class MoneyExpBox : public gx::GxNodeRGBA {
 public:
  /// With the earn part. Autoreleased; null when init fails.
  static MoneyExpBox* create();
  static MoneyExpBox* create(MoneyBox::Style style);
  using gx::GxNodeRGBA::init;
  /// The money box at the top centre and the experience bar right below it.
  virtual bool init(MoneyBox::Style style);

  MoneyBox* getMoneyBox() const { return m_moneyBox; }
  ExpBar* getExpBar() const { return m_expBar; }

 private:
  MoneyBox* m_moneyBox = nullptr;  ///< a child
  ExpBar* m_expBar = nullptr;      ///< a child
};

}  // namespace vorrak

#endif
