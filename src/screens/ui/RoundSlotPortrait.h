#ifndef VORRAK_UI_ROUNDSLOTPORTRAIT_H
#define VORRAK_UI_ROUNDSLOTPORTRAIT_H

#include <vector>

#include "layers/GxLayer.h"

namespace gx {
class GxSprite;
}

namespace vorrak {

class LongpressIndicator;
class MenuButton;

/// A round stone slot of the party screens: a ring frame in one of three variants over a dark
/// disc, an overlay ring while empty, a picture while filled and a lock frame while locked. An
/// invisible plus button takes taps on an empty slot; a filled slot takes its touches itself,
/// telling a tap from a long press. A selection ring lives in a holder node the owner gives, so
/// it is drawn above the neighbouring slots.
class RoundSlotPortrait : public gx::GxLayer {
 public:
  static constexpr float kUnlockFadeSeconds = 2;

  ~RoundSlotPortrait() override;

  /// Nothing when unchanged. Locking shows the lock frame at once; unlocking fades the lock
  /// frame out over the ring in 2 s.
  void setLocked(bool locked);
  bool isLocked() const { return m_locked; }
  /// The ring fades in or out in 0.15 s.
  void showSelection();
  void hideSelection();
  bool isSelected() const { return m_selected; }
  /// Drops the ring from a previous holder; with a node, a hidden ring goes into it.
  void setHighlightHolder(gx::GxNode* holder);

  /// Keeps the holder over the slot and advances a held press.
  void update(float dt) override;
  /// A press inside a filled slot starts the long-press ring.
  bool gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
  /// Before the ring completed and inside the slot: a tap.
  void gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) override;
  void gxTouchCancelled(gx::GxTouch* touch, gx::GxEvent* event) override {}

  /// 0 to 2, handed out in construction order by the subclass's counter.
  int getFrameIndex() const { return m_frameIndex; }
  bool isFilled() const { return m_filled; }
  gx::GxSprite* getFrame() const { return m_frame; }
  gx::GxSprite* getFrameOverlay() const { return m_frameOverlay; }
  gx::GxNode* getPicture() const { return m_picture; }
  gx::GxSprite* getHighlight() const { return m_highlight; }
  MenuButton* getTapTarget() const { return m_tapTarget; }
  LongpressIndicator* getLongPress() const { return m_longPress; }

 protected:
  /// The variant is the counter's value; the counter then moves on, wrapping after 2.
  explicit RoundSlotPortrait(int& variantCounter);
  bool initSlot(bool locked);
  /// Replaces the picture (null: none) and takes touches exactly while filled. The overlay
  /// ring fades out when the slot fills and back in when it empties.
  void setFilled(gx::GxNode* picture, bool filled);

  /// A tap on the plus button or a short press on a filled slot.
  virtual void onTapped(MenuButton* sender) = 0;
  /// A press held until the ring completed.
  virtual void onLongPress() = 0;
  /// After the lock state changed (also when locking at creation).
  virtual void lockChanged(bool locked) {}

 private:
  bool containsTouch(gx::GxTouch* touch);
  void dismissLongPress();

  MenuButton* m_tapTarget = nullptr;
  gx::GxSprite* m_frame = nullptr;
  gx::GxSprite* m_frameOverlay = nullptr;
  gx::GxNode* m_picture = nullptr;  ///< a child, or null
  gx::GxSprite* m_highlight = nullptr;
  gx::GxNode* m_highlightHolder = nullptr;  ///< not retained
  LongpressIndicator* m_longPress = nullptr;  ///< retained while a press is held
  int m_frameIndex;
  bool m_locked = false;
  bool m_selected = false;
  bool m_filled = false;
};

/// Stands the slot, anchored at its bottom centre, at place `index` of a row of `count` slots
/// centred on the panel's origin (neighbours overlap by half a point), at z-order 4, with a
/// holder node for its selection ring over it at z-order 5.
void addToSlotRow(gx::GxNode* panel, RoundSlotPortrait* slot, int index, int count);
/// Marks the chosen slot (null: none) unless it is marked, and unmarks every other marked one.
template <typename Slot>
void markOnly(const std::vector<Slot*>& slots, const RoundSlotPortrait* chosen) {
  for (RoundSlotPortrait* slot : slots) {
    if (slot == chosen && !slot->isSelected()) slot->showSelection();
    if (slot != chosen && slot->isSelected()) slot->hideSelection();
  }
}
/// Whether the fifth party place is still locked (its unlock has not been shown).
bool isFifthSlotLocked();

}  // namespace vorrak

#endif
