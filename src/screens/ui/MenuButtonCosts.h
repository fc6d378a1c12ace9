#ifndef VORRAK_UI_MENUBUTTONCOSTS_H
#define VORRAK_UI_MENUBUTTONCOSTS_H

#include "ui/MenuButtonSprite.h"

namespace solvane {
class BitmapLabel;
}

namespace vorrak {

/// The long button that shows a price in gold digits, a tenth of its width left of centre.
class MenuButtonCosts : public MenuButtonSprite {
 public:
  /// Autoreleased, on the "long_button" frames.
  static MenuButtonCosts* create(int price, Callback callback, int flags = 0);
  ~MenuButtonCosts() override;

  /// Made on the first call ("0" in the number font's "gold" style); null without that font.
  solvane::BitmapLabel* getPriceLabel();
  /// The price with thousands separators; the current price changes nothing.
  void setPrice(int price);
  int getPrice() const { return m_price; }

 private:
  int m_price = 0;
  solvane::BitmapLabel* m_priceLabel = nullptr;
};

}  // namespace vorrak

#endif
