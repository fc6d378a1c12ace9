/*
 * Keeps a battle's process-wide changes as a stack of undo steps that run on destruction. The
 * constructor's input reset goes in first, so it runs last.
 */
#include "battle/BattleServices.h"

#include <utility>

#include "battle/Utility.h"
#include "map/BaseInputComponent.h"
#include "map/MapOverlays.h"

namespace vorrak {

namespace {

/// A step that runs its function when it goes.
class EndStep : public InstalledScope {
 public:
  explicit EndStep(std::function<void()> undo) : m_undo(std::move(undo)) {}
  ~EndStep() override { m_undo(); }

 private:
  std::function<void()> m_undo;
};

}  // namespace

BattleServices::BattleServices() {
  atEnd([] {
    Utility::resetInputBlock();
    BaseInputComponent::resetTouchState();
  });
}

// Popped one by one from the back, since a vector's own destruction promises no newest-first
// order.
BattleServices::~BattleServices() {
  while (!m_steps.empty()) m_steps.pop_back();
}

void BattleServices::atEnd(std::function<void()> undo) {
  m_steps.push_back(std::make_unique<EndStep>(std::move(undo)));
}

void BattleServices::keepMapOverlays() {
  // The makers are copied at this call, so it has to come before the battle changes them.
  atEnd([kept = MapOverlayFactory::get()] { MapOverlayFactory::get() = kept; });
}

}  // namespace vorrak
