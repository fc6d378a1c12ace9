#ifndef VORRAK_BATTLE_CAMERAMOVEQUEUE_H
#define VORRAK_BATTLE_CAMERAMOVEQUEUE_H

#include <bitset>
#include <memory>
#include <string>
#include <vector>

#include "base/GxGeometry.h"
#include "core/Coordinate.h"
#include "core/IGameEventReceiver.h"

namespace gx {
class GxFiniteTimeAction;
class GxNode;
}  // namespace gx

namespace vorrak {

/// What scripted camera moves need of the battle map; the battle scene implements it.
class ICameraStage {
 public:
  virtual ~ICameraStage() = default;
  /// The node whose position and scale are the camera; it runs the moves' sequences.
  virtual gx::GxNode* getMapNode() = 0;
  /// The tile of a move without coordinates: a living unit of that name (one in the first
  /// player's sight first), else the first interactable object of that name; false for none.
  virtual bool findTarget(const std::string& targetName, Coordinate& target) = 0;
  virtual bool hasTile(const Coordinate& tile) = 0;
  /// The camera's travel to the tile over the time.
  virtual gx::GxFiniteTimeAction* createMoveAction(const Coordinate& tile, float seconds) = 0;
  virtual void revealArea(const Coordinate& tile, int radius) = 0;
  virtual void hideArea(const Coordinate& tile, int radius) = 0;
  virtual void setRevealTrail(bool on, int radius) = 0;
};

/// One scripted camera move and how far it has come.
struct CameraMoveData {
  enum Condition { kStarted = 0, kArrived = 1, kSynced = 2 };

  Coordinate target;  ///< (0, 0): found by targetName
  int radius = -1;    ///< revealed around the target; negative reveals nothing
  float movementTime = 0.0f;
  float waitTime = 0.0f;
  bool back = false;
  std::string name;
  std::string targetName;
  std::string sync;  ///< empty: no wait for message 211
  gx::GxPoint savedPosition;
  float savedScale = 0.0f;
  bool continuously = false;
  std::bitset<3> conditions;
};

/// The battle's queue of scripted camera moves: they play one after another on the map node,
/// announced by messages 195 and 196, with player input blocked while one plays.
class CameraMoveQueue : public IGameEventReceiver {
 public:
  /// Hears message 211 (sync points).
  explicit CameraMoveQueue(ICameraStage& stage);
  /// Stops the moves' sequences and releases a held input block of each kind.
  ~CameraMoveQueue() override;
  CameraMoveQueue(const CameraMoveQueue&) = delete;
  CameraMoveQueue& operator=(const CameraMoveQueue&) = delete;

  /// Queues a move; the first one of an empty queue starts at once.
  void moveCamera(const Coordinate& target, int radius, bool back, const std::string& name,
                  const std::string& targetName, const std::string& sync, bool continuously, float movementTime,
                  float waitTime);
  void forceMoveCamera(CameraMoveData* move);
  /// Marks a condition (0 to 2) of a queued move; a complete move returns and leaves the queue.
  void cameraConditionChanged(CameraMoveData* move, int condition);
  void handleEvent(const Message& message) override;

  const std::vector<std::unique_ptr<CameraMoveData>>& getQueue() const { return m_queue; }

  /// Tag of the sequences the queue runs on the map node.
  static constexpr int kActionTag = 0x4341;

 private:
  bool isQueued(const CameraMoveData* move) const;
  void runOnMap(gx::GxFiniteTimeAction* sequence);
  void holdBlock(bool& held);
  void releaseBlock(bool& held);
  void finish(CameraMoveData* move);

  ICameraStage& m_stage;
  std::vector<std::unique_ptr<CameraMoveData>> m_queue;
  bool m_inputBlockHeld = false;     ///< from a move's start until it has arrived
  bool m_sequenceBlockHeld = false;  ///< from a move's first action until its return has ended
};

}  // namespace vorrak

#endif
