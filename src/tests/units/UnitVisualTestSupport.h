#ifndef VORRAK_TESTS_UNITS_UNITVISUALTESTSUPPORT_H
#define VORRAK_TESTS_UNITS_UNITVISUALTESTSUPPORT_H

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "GxTempDir.h"
#include "UnitTestSupport.h"
#include "nodes/GxScene.h"
#include "units/UnitViewServices.h"

namespace vorrak::test {

/// An event key of a test animation.
struct TestEvent {
  float time;
  std::string name;
  std::string value;
};

/// A test animation: it turns the bone "body" from 0 to `duration` seconds.
struct TestClip {
  TestClip(std::string clipName, float seconds, std::vector<TestEvent> keys = {})
      : name(std::move(clipName)), duration(seconds), events(std::move(keys)) {}

  std::string name;
  float duration;
  std::vector<TestEvent> events;
};

/// A skeleton without pictures: bones root, body (y 30), ATTACH_HEAD (y 60 on the body) and
/// ATTACH_HIGHLIGHT; a slot "hitbox" with a 40 x 60 bounding box standing on the root; events
/// "playsound" and "start_animation" when `withEvents`.
std::string skeletonJson(const std::vector<TestClip>& clips, bool withEvents = true);

/// The view services a test steers: hidden actions, a unit's effect list, the ability a cast
/// names, and links that log what is asked of them.
class FakeViewServices : public UnitViewServices {
 public:
  bool isActionHidden() override { return hidden; }
  std::vector<const BuffEffectData*> getEffectDefinitions(Unit& unit) override { return effects[&unit]; }
  const AbilityData* getCastAbility(const AbilityTaskData& task) override { return castAbility; }
  MapObject* createMagicalLink(Unit* from, Unit* to, bool outward) override;
  bool linkConnects(MapObject* link, Unit* unit) override;
  void fadeOutLink(MapObject* link, float seconds) override;

  bool hidden = false;
  std::map<Unit*, std::vector<const BuffEffectData*>> effects;
  const AbilityData* castAbility = nullptr;
  Log log;

 private:
  std::map<MapObject*, std::vector<Unit*>> m_links;
};

/// Units over a temporary resource root of test skeletons, a running scene to put nodes in,
/// the test's view services and an empty animation table.
class UnitVisualTest : public UnitTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  /// "gfx/<file>" and its atlas (a page without picture).
  void writeSkeleton(const std::string& file, const std::vector<TestClip>& clips, bool withEvents = true);
  /// Whole frames of 1/60 s until the seconds have passed.
  void step(double seconds);
  /// A map unit of the definition, its representation in the scene.
  Unit* makeShownUnit(int dataIndex);

  gxtest::TempDir root;
  gx::GxScene* scene = nullptr;
  FakeViewServices viewServices;
  std::optional<ServiceScope<UnitViewServices>> viewServicesScope;
};

}  // namespace vorrak::test

#endif
