#ifndef VORRAK_CORE_GAMEEVENTDISPATCHER_H
#define VORRAK_CORE_GAMEEVENTDISPATCHER_H

#include <cstddef>
#include <deque>
#include <map>
#include <set>
#include <vector>

#include "base/GxObject.h"
#include "core/IGameEventReceiver.h"
#include "core/Message.h"

namespace gx {
class GxScheduler;
}

namespace vorrak {

/// The game's event bus. Receivers register per message type with a priority and are served
/// in ascending priority, equal priorities in the order they registered. Dispatch may nest;
/// registrations changed during a dispatch take effect when the outermost dispatch ends, except
/// that a removed receiver is not called again. Main thread only.
///
/// Types outside 1 to 281, null receivers and null messages are refused with one log line.
class GameEventDispatcher : public gx::GxObject {
 public:
  /// The process-wide bus, made on first use and kept for the life of the process. It outlives
  /// directors: when the director has been ended and made anew since (a scene test, a
  /// benchmark's next battle), the bus moves its update to the new one and drops the messages
  /// still queued for the old one's scenes.
  static GameEventDispatcher* getInstance();

  /// Schedules its update on the director's scheduler, never unscheduled. The game uses
  /// getInstance; tests make buses of their own.
  GameEventDispatcher();
  ~GameEventDispatcher() override;

  /// A second registration for a type keeps the first entry and its priority; the first
  /// priority ever given for a type stays the receiver's priority for it.
  void addReceiver(IGameEventReceiver* receiver, int type, int priority);
  /// During a dispatch, cancels the first queued addition of the pair if there is one (an
  /// entry the receiver holds is then still served until the dispatch ends); otherwise the
  /// receiver is skipped from now on and removed when the dispatch ends.
  void removeReceiverForType(IGameEventReceiver* receiver, int type);
  /// Unregisters from every type, as a receiver being destroyed does: it is not called again,
  /// and no addition queued during the dispatch registers it.
  void removeReceiver(IGameEventReceiver* receiver);

  /// Delivers at once to the type's receivers; the caller keeps the message.
  void dispatch(const Message* message);
  /// Queues a heap message and takes it over: delivered from a later update, then deleted.
  /// A refused message is deleted at once.
  void post(const Message* message);
  /// Delivers the oldest posted message, at most one per call (one per frame), unless held.
  void update(float delta) override;
  /// Posted messages not delivered yet.
  size_t getPostedCount() const { return m_postQueue.size(); }

  /// Posts made from now on carry a new scope, which dropPostScope takes back out of the queue:
  /// a battle's posts name its players and units, which must not outlive it. Answers the scope.
  int openPostScope();
  /// Posts made from now on carry `scope` again (a scene back on the stage).
  void enterPostScope(int scope);
  /// Posts made from now on carry no scope, if `scope` is the current one.
  void leavePostScope(int scope);
  /// Leaves the scope and deletes the posts it still has queued.
  void dropPostScope(int scope);

  /// While held (holds are counted), posted messages wait in their queue; dispatch goes on.
  /// The computer player holds the bus while its planner reads the battle on the worker thread,
  /// and the battle's own per-frame script work waits while isHeld() answers true.
  void holdPosts() { ++m_holds; }
  /// Ends one hold; an unmatched end is ignored. (Not `release`: that would hide the object's
  /// reference count.)
  void releasePosts() {
    if (m_holds > 0) --m_holds;
  }
  bool isHeld() const { return m_holds > 0; }
  /// Every receiver registered for some type now, once.
  std::set<IGameEventReceiver*> getReceivers() const;

 private:
  struct ReceiverEntry {
    IGameEventReceiver* receiver;  ///< not retained
    int priority;
    bool active;  ///< false once removed during a dispatch
  };
  struct PostedMessage {
    const Message* message;  ///< owned
    int scope;               ///< 0 outside every scope
  };
  struct PendingChange {
    IGameEventReceiver* receiver;
    int type;
    int priority;
    bool remove;
  };

  /// Moves the update to the current director's scheduler when that is another one.
  void followDirector();
  static bool compareReceivers(const ReceiverEntry& a, const ReceiverEntry& b);
  bool acceptsType(int type, const char* operation) const;
  /// Turns the first queued addition of the pair into a removal.
  bool cancelPendingAdd(IGameEventReceiver* receiver, int type);
  /// The same for every queued addition of the pair.
  bool cancelAllPendingAdds(IGameEventReceiver* receiver, int type);
  /// Erases the pair's entry, or during a dispatch switches it off and queues its removal.
  void removeEntry(IGameEventReceiver* receiver, int type);
  void deactivate(IGameEventReceiver* receiver, int type);
  void applyPendingChanges();

  std::map<int, std::vector<ReceiverEntry>> m_receivers;
  std::deque<PostedMessage> m_postQueue;
  int m_postScope = 0;
  int m_lastPostScope = 0;
  int m_dispatchDepth = 0;
  int m_holds = 0;
  /// The scheduler that runs update; retained, so that a later one cannot take its address.
  gx::GxScheduler* m_scheduler = nullptr;
  std::vector<PendingChange> m_pendingChanges;
};

}  // namespace vorrak

#endif
