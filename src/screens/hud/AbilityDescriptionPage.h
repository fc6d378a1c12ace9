#ifndef VORRAK_HUD_ABILITYDESCRIPTIONPAGE_H
#define VORRAK_HUD_ABILITYDESCRIPTIONPAGE_H

#include "nodes/GxNodeRGBA.h"

namespace vorrak {

class AbilityData;
class Unit;

/// A paper page explaining one ability of one unit: headline, description and, in a battle,
/// why the unit cannot use it now. Starts fully transparent.
class AbilityDescriptionPage : public gx::GxNodeRGBA {
 public:
  /// Autoreleased; null when init fails. Only the height of `maximumSize` is used.
  static AbilityDescriptionPage* create(const AbilityData* ability, Unit* unit, const gx::GxSize& maximumSize);
  bool init() override;

  /// The reason label; null when the page shows none.
  gx::GxNode* getReasonNode() const { return m_reason; }
  gx::GxNode* getPaper() const { return m_paper; }

 private:
  AbilityDescriptionPage(const AbilityData* ability, Unit* unit, const gx::GxSize& maximumSize)
      : m_ability(ability), m_unit(unit), m_maximumSize(maximumSize) {}

  const AbilityData* m_ability;
  Unit* m_unit;
  gx::GxSize m_maximumSize;
  gx::GxNode* m_reason = nullptr;
  gx::GxNode* m_paper = nullptr;
};

/// A 0.4 s fade-in.
void fadeInNode(gx::GxNode* node);
/// A 0.4 s fade-out, then the node leaves its parent.
void fadeOutAndRemoveNode(gx::GxNode* node);

}  // namespace vorrak

#endif
