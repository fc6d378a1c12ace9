/*
 * Supplies what tests of unit visuals share: small skeleton files written to a test resource root,
 * a fake of the view services that logs link calls, and a fixture with a running scene. A test
 * writes its skeletons, makes units whose representation joins the scene, and advances time in
 * frames of a sixtieth of a second. SetUp redirects resource lookup to the fixture's root, and
 * TearDown ends by clearing that redirection.
 */
#include "UnitVisualTestSupport.h"

#include <cmath>

#include "data/NotificationManager.h"
#include "data/ResourceManager.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "units/AnimationTable.h"
#include "units/UnitMapRepresentation.h"

namespace vorrak::test {

// Every clip turns the body bone from 0 to 10 degrees, and the second key at clip.duration gives
// the clip its length. The hitbox spans 40 by 60 units. Names are inserted without escaping. Clips
// with events need withEvents, which declares "playsound" and "start_animation".
std::string skeletonJson(const std::vector<TestClip>& clips, bool withEvents) {
  std::string json = R"({
  "skeleton": {"spine": "3.7.94"},
  "bones": [{"name": "root"}, {"name": "body", "parent": "root", "y": 30},
            {"name": "ATTACH_HEAD", "parent": "body", "y": 30}, {"name": "ATTACH_HIGHLIGHT", "parent": "root"}],
  "slots": [{"name": "hitbox", "bone": "root", "attachment": "hitbox"}],
  "skins": {"default": {"hitbox": {"hitbox": {"type": "boundingbox", "vertexCount": 4,
    "vertices": [-20, 0, 20, 0, 20, 60, -20, 60]}}}},)";
  if (withEvents) json += R"( "events": {"playsound": {}, "start_animation": {}},)";
  json += R"( "animations": {)";
  for (size_t i = 0; i < clips.size(); ++i) {
    const TestClip& clip = clips[i];
    json += (i ? ", \"" : "\"") + clip.name + R"(": {"bones": {"body": {"rotate": [{"time": 0, "angle": 0}, {"time": )" +
            std::to_string(clip.duration) + R"(, "angle": 10}]}})";
    if (!clip.events.empty()) {
      json += R"(, "events": [)";
      for (size_t e = 0; e < clip.events.size(); ++e) {
        const TestEvent& event = clip.events[e];
        json += (e ? ", " : "") + std::string(R"({"time": )") + std::to_string(event.time) + R"(, "name": ")" +
                event.name + "\"" + (event.value.empty() ? "" : R"(, "string": ")" + event.value + "\"") + "}";
      }
      json += "]";
    }
    json += "}";
  }
  return json + "}}";
}

MapObject* FakeViewServices::createMagicalLink(Unit* from, Unit* to, bool outward) {
  log.push_back(std::string("link ") + from->getName() + " " + to->getName() + (outward ? " outward" : ""));
  // The link is autoreleased, so a caller that wants to keep it must retain it.
  MapObject* link = gx::gxAutorelease(new MapObject());
  link->init(static_cast<Context*>(nullptr));
  m_links[link] = {from, to};
  return link;
}

bool FakeViewServices::linkConnects(MapObject* link, Unit* unit) {
  // An unknown or already faded link gets an empty entry here, so the answer is false.
  const std::vector<Unit*>& ends = m_links[link];
  return std::find(ends.begin(), ends.end(), unit) != ends.end();
}

void FakeViewServices::fadeOutLink(MapObject* link, float seconds) {
  // Keeps three characters, cutting and not rounding: 0.5 becomes "0.5" and 0.25 becomes "0.2".
  log.push_back("fade out link " + std::to_string(seconds).substr(0, 3));
  m_links.erase(link);
}

void UnitVisualTest::SetUp() {
  gx::GxFileUtilsLinux::setResourceRootOverride(root.path());
  gx::GxFileUtils::purgeFileUtils();
  UnitTest::SetUp();
  viewServicesScope.emplace(&viewServices);
  setAnimationTable({});
  scene = gx::GxScene::create();
  director->runWithScene(scene);
  frame();
}

void UnitVisualTest::TearDown() {
  setAnimationTable({});
  viewServicesScope.reset();
  NotificationManager::purgeInstance();
  UnitTest::TearDown();
  ResourceManager::purgeInstance();
  gx::GxFileUtils::purgeFileUtils();
  gx::GxFileUtilsLinux::setResourceRootOverride("");
}

void UnitVisualTest::writeSkeleton(const std::string& file, const std::vector<TestClip>& clips, bool withEvents) {
  const std::string base = file.substr(0, file.rfind('.'));
  root.write("gfx/" + file, skeletonJson(clips, withEvents));
  // The atlas names a page but no regions. That is enough, because the skeleton's only attachment
  // is a bounding box, which needs no image.
  root.write("gfx/" + base + ".atlas", "\nmissing.png\nsize: 2,2\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n");
}

void UnitVisualTest::step(double seconds) {
  // Rounds to whole frames: 0.25 seconds gives 15, and less than half a frame gives none.
  const int frames = static_cast<int>(std::lround(seconds * 60.0));
  for (int i = 0; i < frames; ++i) frame(1.0 / 60);
}

Unit* UnitVisualTest::makeShownUnit(int dataIndex) {
  Unit* unit = makeUnit(dataIndex);
  scene->addChild(unit->getMapRepresentation());
  return unit;
}

}  // namespace vorrak::test
