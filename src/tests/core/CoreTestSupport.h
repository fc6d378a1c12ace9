#ifndef VORRAK_TESTS_CORE_CORETESTSUPPORT_H
#define VORRAK_TESTS_CORE_CORETESTSUPPORT_H

#include <functional>
#include <string>
#include <vector>

#include "GxEngineTest.h"
#include "battle/Player.h"
#include "core/GameEventDispatcher.h"
#include "core/MapObject.h"
#include "core/Message.h"
#include "units/Unit.h"

namespace vorrak::test {

using Log = std::vector<std::string>;

/// Records "name:type" for every message it hears; `onEvent` lets a test act inside a delivery.
class RecordingReceiver : public IGameEventReceiver {
 public:
  RecordingReceiver(Log* log, std::string name) : m_log(log), m_name(std::move(name)) {}
  void handleEvent(const Message& message) override {
    m_log->push_back(m_name + ":" + std::to_string(message.getType()));
    if (onEvent) onEvent(message);
  }
  std::function<void(const Message&)> onEvent;

 private:
  Log* m_log;
  std::string m_name;
};

/// A unit with nothing but its bases; logs its destruction when given a log.
class TestUnit : public Unit {
 public:
  explicit TestUnit(Log* log = nullptr) : m_log(log) {}
  ~TestUnit() override {
    if (m_log) m_log->push_back("unit destroyed");
  }
  std::string getActorName() override { return "test unit"; }
  std::string getActorText() override { return ""; }
  bool isActorActive() override { return true; }
  bool isHiddenInFog() override { return false; }
  const FactionData* getFactionData() override { return nullptr; }
  GameObject* getGameObject() override { return this; }
  MapObject* getMapObject() override { return nullptr; }

 private:
  Log* m_log;
};

/// An actor that is not a unit, standing on the map through the map object it is given (or not
/// on it without one).
class TestActor : public ActorObject {
 public:
  explicit TestActor(MapObject* object = nullptr) : m_object(object) {}
  std::string getActorName() override { return "test actor"; }
  std::string getActorText() override { return ""; }
  bool isActorActive() override { return true; }
  bool isHiddenInFog() override { return false; }
  const FactionData* getFactionData() override { return nullptr; }
  GameObject* getGameObject() override { return m_object; }
  MapObject* getMapObject() override { return m_object; }

 private:
  MapObject* m_object;
};

class TestPlayer : public Player {
 public:
  explicit TestPlayer(Log* log = nullptr) : m_log(log) {}
  ~TestPlayer() override {
    if (m_log) m_log->push_back("player destroyed");
  }
  DataChunk* save() override { return nullptr; }
  bool isAi() const override { return false; }
  bool isHuman() const override { return false; }
  bool isNeutral() const override { return false; }

 private:
  Log* m_log;
};

/// The engine's headless director on a fixed clock, and the process-wide bus made while it runs
/// (it is kept for the whole test program).
class CoreTest : public gxtest::GxEngineTest {
 protected:
  void SetUp() override {
    GxEngineTest::SetUp();
    bus = GameEventDispatcher::getInstance();
    // What an earlier test posted (a map's condition check) is delivered before this one listens.
    while (bus->getPostedCount() > 0) bus->update(0);
  }

  GameEventDispatcher* bus = nullptr;
};

}  // namespace vorrak::test

#endif
