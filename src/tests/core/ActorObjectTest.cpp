/*
 * Exercises the static registry that maps ids to actors, together with the counter that hands out
 * new ids. An actor registered without an id takes the next one and keeps it, while registering
 * under an explicit id touches the map alone. Because the registry outlives a single test, the
 * fixture resets it on both sides of each one.
 */
#include "CoreTestSupport.h"
#include "core/ActorObject.h"

namespace vorrak::test {
namespace {

class Actor : public ActorObject {
 public:
  std::string getActorName() override { return "actor"; }
  std::string getActorText() override { return ""; }
  bool isActorActive() override { return true; }
  bool isHiddenInFog() override { return false; }
  const FactionData* getFactionData() override { return nullptr; }
  GameObject* getGameObject() override { return nullptr; }
  MapObject* getMapObject() override { return nullptr; }
};

class ActorObjectTest : public testing::Test {
 protected:
  // Without the reset ids would continue from the previous test instead of starting at 1.
  void SetUp() override { ActorObject::resetRegistry(); }
  void TearDown() override { ActorObject::resetRegistry(); }
};

TEST_F(ActorObjectTest, ActorsWithoutIdsGetTheNextIds) {
  Actor first, second;
  EXPECT_EQ(first.getActorId(), -1);
  ActorObject::registerActor(&first);
  ActorObject::registerActor(&second);
  EXPECT_EQ(first.getActorId(), 1);
  EXPECT_EQ(second.getActorId(), 2);
  EXPECT_EQ(ActorObject::findActor(2), &second);
  ActorObject::unregisterActor(2);
  EXPECT_EQ(ActorObject::findActor(2), nullptr);
  EXPECT_EQ(ActorObject::findActor(99), nullptr);
  // Unregistering removed the map entry but not the actor's own id, so it returns under 2 and the
  // counter does not move to 3.
  ActorObject::registerActor(&second);  // keeps its id
  EXPECT_EQ(second.getActorId(), 2);
  EXPECT_EQ(ActorObject::findActor(2), &second);
  EXPECT_EQ(ActorObject::getIdCounter(), 2);
}

TEST_F(ActorObjectTest, ExplicitIdsAndTheCounterFollowTheSave) {
  Actor loaded, spawned, replacement;
  ActorObject::registerActorWithId(&loaded, 7);
  EXPECT_EQ(loaded.getActorId(), -1) << "the actor's own id is left alone";
  EXPECT_EQ(ActorObject::findActor(7), &loaded);
  ActorObject::registerActorWithId(&replacement, 7);
  EXPECT_EQ(ActorObject::findActor(7), &replacement);
  // The counter holds the last id given out, so setting it to 7 makes 8 the next one.
  ActorObject::setIdCounter(7);
  ActorObject::registerActor(&spawned);
  EXPECT_EQ(spawned.getActorId(), 8);
  EXPECT_EQ(ActorObject::nextId(), 9);
  ActorObject::resetRegistry();
  EXPECT_EQ(ActorObject::findActor(8), nullptr);
  EXPECT_EQ(ActorObject::nextId(), 1);
}

}  // namespace
}  // namespace vorrak::test
