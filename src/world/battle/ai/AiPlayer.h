#ifndef VORRAK_BATTLE_AI_AIPLAYER_H
#define VORRAK_BATTLE_AI_AIPLAYER_H

#include <memory>
#include <set>
#include <vector>

#include "battle/Player.h"
#include "battle/ai/AiCalculator.h"
#include "core/Coordinate.h"

namespace vorrak {

class Path;
struct PlannedActionData;

/// The side the computer plays. On its turn it plans one unit at a time through its calculator,
/// carries the plan out on the main thread one move (task 57) or cast (task 108) at a time,
/// waits for the game to report the action over (45 or 128), plans again, and ends its turn
/// (message 10) when no unit is left. Nothing of the planning is saved (chunk 3 is the common
/// player record).
///
/// What runs where: everything here runs on the main thread except the planning step, which
/// runs on the calculator's worker thread (tests may run it in place). The step reads the units,
/// the map and the definitions as they stand while the main thread goes on drawing frames, and
/// evaluates formulas on the calculator's own Lua state; it draws nothing from the game's
/// random generator. Its plan comes back through the director's queue: in the first frame after
/// the worker is done, or, on a fixed clock (AiCalculator::setPlanAwaited), in the frame after
/// the step began, the main thread waiting for it there, so a run plays the same every time.
///
/// While a plan is pending the player holds the event bus: posted messages wait, dispatched ones
/// and the battle's per-frame script work do not. It starts no step of its own meanwhile. A plan
/// that comes back after the battle ended, after a new turn replaced the calculator, or after the
/// player is gone is dropped with one log line.
class AiPlayer : public Player {
 public:
  using Plan = AiCalculator::Plan;

  /// Autoreleased; null when init fails.
  static AiPlayer* create(const std::string& factionId, const std::string& name);
  /// Autoreleased, with the state of a saved chunk; a refused chunk leaves the defaults.
  static AiPlayer* createFromChunk(DataChunk* chunk);
  /// Reads "ai.show" once: moves are shown when it is 1.
  AiPlayer();
  /// Stops and joins the planner, then lets the bus go.
  ~AiPlayer() override;

  /// Stops the steps and joins the planner, so nothing reads the battle once it is torn down.
  void cleanup() override;
  void registerForMessages() override;
  void handleEvent(const Message& message) override;
  DataChunk* save() override;
  bool isAi() const override { return true; }
  bool isHuman() const override { return false; }
  bool isNeutral() const override { return false; }
  /// A queued channelled cast first; else, with a calculator, starts planning the next unit
  /// (true); false without a calculator.
  bool performNextAction() override;

  /// One step of the turn: unschedules itself, then plans, or ends the turn when there is
  /// nothing to plan. Nothing while a plan is pending.
  void stepAi(float elapsed = 0.0f);
  /// The plan of a step, on the main thread: reports progress (145), carries out the first
  /// action that starts, else drops the unit and plans the next one or ends the turn.
  void onActionsComputed(const Plan& plan);
  /// True when an action started.
  bool executePlannedActions(const Plan& plan);
  bool executeCast(PlannedActionData& action);
  bool executeMove(Unit* unit, const std::shared_ptr<Path>& path);
  /// For an ability that hits all units in range, the units it may affect; else the target tile.
  std::set<Coordinate> collectCastTargets(const PlannedActionData& action) const;
  /// Restores the animation speed and posts message 10.
  void endAiTurn();

  AiCalculator* getCalculator() const { return m_calculator.get(); }
  bool isStopped() const { return m_stopped; }
  bool showsMoves() const { return m_showMoves; }
  bool isPlanPending() const { return m_planPending; }

 private:
  void scheduleStep(float delay);
  void unscheduleStep();
  /// Ends the planner's turn: joins its worker, lets go of the bus, and makes a plan on its way
  /// stale.
  void dropCalculator();
  void releaseBus();
  /// Whether "active.player" on the current map's blackboard names this player.
  bool isActiveOnMap() const;
  /// Units created for the player while a step ran join the planning when it is back.
  void addDeferredUnits();

  std::unique_ptr<AiCalculator> m_calculator;
  bool m_stopped = false;
  bool m_showMoves = false;
  bool m_planPending = false;
  bool m_holdsBus = false;
  unsigned int m_generation = 0;          ///< a plan of an older calculator is stale
  std::shared_ptr<AiPlayer*> m_liveness;  ///< plans on their way see through a weak copy whether the player lives
  std::vector<Unit*> m_deferredUnits;     ///< retained; units announced while a step ran
};

}  // namespace vorrak

#endif
