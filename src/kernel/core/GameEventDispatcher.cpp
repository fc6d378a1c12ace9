#include "core/GameEventDispatcher.h"

#include <algorithm>

#include "GxDirector.h"
#include "base/GxLog.h"
#include "scheduling/GxScheduler.h"

namespace vorrak {

GameEventDispatcher* GameEventDispatcher::getInstance() {
  // Never destroyed: receivers and queued messages may still reach the bus while statics are
  // torn down at exit.
  static GameEventDispatcher* instance = new GameEventDispatcher();
  instance->followDirector();
  return instance;
}

GameEventDispatcher::GameEventDispatcher() { followDirector(); }

GameEventDispatcher::~GameEventDispatcher() {
  for (const PostedMessage& posted : m_postQueue) delete posted.message;
  GX_SAFE_RELEASE(m_scheduler);
}

void GameEventDispatcher::followDirector() {
  // The constructor makes the director when there is none; afterwards, without one (the
  // process's end) the bus stays where it is.
  if (m_scheduler && !gx::GxDirector::sharedDirectorHasScheduler()) return;
  gx::GxScheduler* scheduler = gx::GxDirector::sharedDirector()->getScheduler();
  if (scheduler == m_scheduler) return;
  const bool moved = m_scheduler != nullptr;
  scheduler->retain();
  GX_SAFE_RELEASE(m_scheduler);
  m_scheduler = scheduler;
  scheduler->scheduleUpdateForTarget(this, 0, false);
  if (!moved || m_postQueue.empty()) return;
  // They name objects of the scenes the old director tore down. Taken out of the queue first:
  // deleting one may let go of a receiver that comes back to the bus.
  std::deque<PostedMessage> stale;
  stale.swap(m_postQueue);
  gx::engineLog("GameEventDispatcher: dropped %zu posted messages of the ended director", stale.size());
  for (const PostedMessage& posted : stale) delete posted.message;
}

int GameEventDispatcher::openPostScope() {
  m_postScope = ++m_lastPostScope;
  return m_postScope;
}

void GameEventDispatcher::enterPostScope(int scope) { m_postScope = scope; }

void GameEventDispatcher::leavePostScope(int scope) {
  if (m_postScope == scope) m_postScope = 0;
}

void GameEventDispatcher::dropPostScope(int scope) {
  leavePostScope(scope);
  if (scope == 0) return;
  // Taken out of the queue first: deleting one may let go of an object that posts on its way.
  std::vector<const Message*> dropped;
  for (auto it = m_postQueue.begin(); it != m_postQueue.end();) {
    if (it->scope != scope) {
      ++it;
      continue;
    }
    dropped.push_back(it->message);
    it = m_postQueue.erase(it);
  }
  for (const Message* message : dropped) delete message;
}

bool GameEventDispatcher::acceptsType(int type, const char* operation) const {
  if (type >= kFirstMessageType && type <= kLastMessageType) return true;
  gx::engineLog("GameEventDispatcher: %s refused message type %d (types run from %d to %d)", operation, type,
                kFirstMessageType, kLastMessageType);
  return false;
}

bool GameEventDispatcher::compareReceivers(const ReceiverEntry& a, const ReceiverEntry& b) {
  if (!a.active) return false;
  if (!b.active) return true;
  return a.priority < b.priority;
}

void GameEventDispatcher::addReceiver(IGameEventReceiver* receiver, int type, int priority) {
  if (!receiver) {
    gx::engineLog("GameEventDispatcher: addReceiver refused a null receiver");
    return;
  }
  if (!acceptsType(type, "addReceiver")) return;
  if (m_dispatchDepth > 0) {
    m_pendingChanges.push_back({receiver, type, priority, false});
    return;
  }
  std::vector<ReceiverEntry>& entries = m_receivers[type];
  for (const ReceiverEntry& entry : entries) {
    if (entry.receiver == receiver) return;
  }
  const int recorded = receiver->m_priorities.emplace(type, priority).first->second;
  entries.push_back({receiver, recorded, true});
  std::stable_sort(entries.begin(), entries.end(), compareReceivers);
}

bool GameEventDispatcher::cancelPendingAdd(IGameEventReceiver* receiver, int type) {
  for (PendingChange& change : m_pendingChanges) {
    if (change.receiver == receiver && change.type == type && !change.remove) {
      change.remove = true;
      return true;
    }
  }
  return false;
}

bool GameEventDispatcher::cancelAllPendingAdds(IGameEventReceiver* receiver, int type) {
  bool cancelled = false;
  while (cancelPendingAdd(receiver, type)) cancelled = true;
  return cancelled;
}

void GameEventDispatcher::deactivate(IGameEventReceiver* receiver, int type) {
  auto found = m_receivers.find(type);
  if (found == m_receivers.end()) return;
  for (ReceiverEntry& entry : found->second) {
    if (entry.receiver == receiver) {
      entry.active = false;
      return;
    }
  }
}

void GameEventDispatcher::removeReceiverForType(IGameEventReceiver* receiver, int type) {
  if (!receiver) {
    gx::engineLog("GameEventDispatcher: removeReceiverForType refused a null receiver");
    return;
  }
  if (!acceptsType(type, "removeReceiverForType")) return;
  // A queued addition becomes the removal; an entry the receiver already has is served until
  // the dispatch ends.
  if (m_dispatchDepth > 0 && cancelPendingAdd(receiver, type)) return;
  removeEntry(receiver, type);
}

void GameEventDispatcher::removeEntry(IGameEventReceiver* receiver, int type) {
  auto found = m_receivers.find(type);
  if (found == m_receivers.end()) return;
  std::vector<ReceiverEntry>& entries = found->second;
  auto entry = std::find_if(entries.begin(), entries.end(),
                            [receiver](const ReceiverEntry& e) { return e.receiver == receiver; });
  if (entry == entries.end()) return;
  if (m_dispatchDepth <= 0) {
    entries.erase(entry);
    return;
  }
  entry->active = false;
  m_pendingChanges.push_back({receiver, type, 0, true});
}

void GameEventDispatcher::removeReceiver(IGameEventReceiver* receiver) {
  if (!receiver) {
    gx::engineLog("GameEventDispatcher: removeReceiver refused a null receiver");
    return;
  }
  for (int type = kFirstMessageType; type <= kLastMessageType; ++type) {
    // The receiver may be on its way to destruction: no queued addition may bring it back,
    // and the rest of the walk must not call it.
    if (m_dispatchDepth > 0 && cancelAllPendingAdds(receiver, type)) {
      deactivate(receiver, type);
      continue;
    }
    removeEntry(receiver, type);
  }
}

void GameEventDispatcher::dispatch(const Message* message) {
  if (!message) {
    gx::engineLog("GameEventDispatcher: dispatch refused a null message");
    return;
  }
  const int type = message->getType();
  if (!acceptsType(type, "dispatch")) return;
  ++m_dispatchDepth;
  auto found = m_receivers.find(type);
  if (found != m_receivers.end()) {
    // Neither length nor order of the list changes while a dispatch runs: every change is queued.
    const std::vector<ReceiverEntry>& entries = found->second;
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].active) entries[i].receiver->handleEvent(*message);
    }
  }
  if (--m_dispatchDepth > 0) return;
  applyPendingChanges();
}

void GameEventDispatcher::applyPendingChanges() {
  // The dispatch depth is 0 here, so these act at once and queue nothing further.
  for (size_t i = 0; i < m_pendingChanges.size(); ++i) {
    const PendingChange change = m_pendingChanges[i];
    if (change.remove) {
      removeReceiverForType(change.receiver, change.type);
    } else {
      addReceiver(change.receiver, change.type, change.priority);
    }
  }
  m_pendingChanges.clear();
  m_dispatchDepth = 0;
}

void GameEventDispatcher::post(const Message* message) {
  if (!message) {
    gx::engineLog("GameEventDispatcher: post refused a null message");
    return;
  }
  if (!acceptsType(message->getType(), "post")) {
    delete message;
    return;
  }
  m_postQueue.push_back({message, m_postScope});
}

void GameEventDispatcher::update(float delta) {
  if (m_postQueue.empty() || m_holds > 0) return;
  const Message* message = m_postQueue.front().message;
  m_postQueue.pop_front();
  dispatch(message);
  delete message;
}

std::set<IGameEventReceiver*> GameEventDispatcher::getReceivers() const {
  std::set<IGameEventReceiver*> receivers;
  for (const auto& entries : m_receivers) {
    for (const ReceiverEntry& entry : entries.second) {
      if (entry.active) receivers.insert(entry.receiver);
    }
  }
  return receivers;
}

}  // namespace vorrak
