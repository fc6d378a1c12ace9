/*
 * Keeps one process-wide map from actor ids to actors, together with the counter that hands out
 * new ids. The map does not own its actors, so an actor must be unregistered before it is
 * destroyed.
 */
#include "core/ActorObject.h"

#include <map>

namespace vorrak {

namespace {

struct ActorRegistry {
  std::map<int, ActorObject*> actors;  ///< not owned
  int idCounter = 0;
};

ActorRegistry& registry() {
  static ActorRegistry instance;
  return instance;
}

}  // namespace

void ActorObject::registerActor(ActorObject* actor) {
  if (!actor) return;
  if (actor->m_actorId == -1) actor->m_actorId = nextId();
  registry().actors[actor->m_actorId] = actor;
}

void ActorObject::registerActorWithId(ActorObject* actor, int id) { registry().actors[id] = actor; }

// The entry stays with a null value, which findActor returns just as it does for an unknown id.
void ActorObject::unregisterActor(int id) { registry().actors[id] = nullptr; }

ActorObject* ActorObject::findActor(int id) {
  const auto& actors = registry().actors;
  auto found = actors.find(id);
  return found == actors.end() ? nullptr : found->second;
}

void ActorObject::resetRegistry() {
  registry().actors.clear();
  registry().idCounter = 0;
}

int ActorObject::getIdCounter() { return registry().idCounter; }

void ActorObject::setIdCounter(int value) { registry().idCounter = value; }

// Counts before returning, so the first id is 1.
int ActorObject::nextId() { return ++registry().idCounter; }

}  // namespace vorrak
