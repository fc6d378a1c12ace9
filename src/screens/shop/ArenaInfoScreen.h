#ifndef VORRAK_SHOP_ARENAINFOSCREEN_H
#define VORRAK_SHOP_ARENAINFOSCREEN_H

#include <memory>

#include "ui/InfoScreen.h"

namespace vorrak {

class ArenaLocationData;
class ItemSelection;

/// The arena's page in the arena selection's list: its name, why it is still locked, its
/// description and its picture in a card frame. A tap on it brings the cards back.
class ArenaInfoScreen : public InfoScreen {
 public:
  /// Autoreleased; null when init fails. The list is not retained.
  static ArenaInfoScreen* create(std::shared_ptr<ArenaLocationData> location, ItemSelection* list,
                                 const gx::GxSize& size);
  using gx::GxNodeRGBA::init;
  virtual bool init(const gx::GxSize& size);
  /// Back to the cards.
  void onPageTouched(MenuButton* sender) override;

  /// The node holding the frame and the clipped pictures.
  gx::GxNode* getPicture() const { return m_picture; }
  /// The locked hint, or null when there is none.
  gx::GxLabelTTF* getHintLabel() const { return m_hintLabel; }

 private:
  ArenaInfoScreen(std::shared_ptr<ArenaLocationData> location, ItemSelection* list)
      : m_location(std::move(location)), m_list(list) {}

  std::shared_ptr<ArenaLocationData> m_location;
  ItemSelection* m_list;
  gx::GxNode* m_picture = nullptr;
  gx::GxLabelTTF* m_hintLabel = nullptr;
};

}  // namespace vorrak

#endif
