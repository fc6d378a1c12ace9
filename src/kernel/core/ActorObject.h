#ifndef VORRAK_CORE_ACTOROBJECT_H
#define VORRAK_CORE_ACTOROBJECT_H

#include <string>

namespace vorrak {

struct FactionData;
class GameObject;
class MapObject;

/// An object with a numeric actor id, found again by that id through the process-wide registry;
/// recorded actions and saves name actors by id. Units and interactable objects are actors.
class ActorObject {
 public:
  virtual ~ActorObject() = default;

  virtual std::string getActorName() = 0;
  /// A text built from the actor's data.
  virtual std::string getActorText() = 0;
  virtual bool isActorActive() = 0;
  virtual bool isHiddenInFog() = 0;
  virtual const FactionData* getFactionData() = 0;
  virtual GameObject* getGameObject() = 0;
  /// Null when the actor is not itself on the map.
  virtual MapObject* getMapObject() = 0;

  /// -1 until registered.
  int getActorId() const { return m_actorId; }
  void setActorId(int id) { m_actorId = id; }

  /// Gives an actor without an id the next id, then files it under its id, replacing any other.
  static void registerActor(ActorObject* actor);
  /// Files the actor under `id`; its own id is left as it is.
  static void registerActorWithId(ActorObject* actor, int id);
  /// Forgets the actor filed under `id`.
  static void unregisterActor(int id);
  /// Null when nothing is filed under `id`.
  static ActorObject* findActor(int id);
  /// Forgets every actor and restarts the ids at 1.
  static void resetRegistry();
  static int getIdCounter();
  /// Restores the counter from a save, so that new ids follow the saved ones.
  static void setIdCounter(int value);
  /// Counts up and returns the new id.
  static int nextId();

 private:
  int m_actorId = -1;
};

}  // namespace vorrak

#endif
