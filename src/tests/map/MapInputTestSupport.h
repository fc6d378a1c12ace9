#ifndef VORRAK_TESTS_MAP_MAPINPUTTESTSUPPORT_H
#define VORRAK_TESTS_MAP_MAPINPUTTESTSUPPORT_H

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "MapTestSupport.h"
#include "base/GxSet.h"
#include "data/NotificationManager.h"
#include "input/GxTouch.h"
#include "map/BaseInputComponent.h"
#include "map/IMapTargeting.h"
#include "map/MapInputServices.h"
#include "map/TouchTimer.h"
#include "math/mxMatrixStack.h"
#include "units/BaseVisualComponent.h"
#include "units/TaskTypes.h"

namespace vorrak::test {

/// A figure that holds the points of a rectangle in its object's node space; it shows no node.
class BoxVisual : public BaseVisualComponent {
 public:
  static BoxVisual* attach(GameObject* object, const gx::GxRect& box) {
    auto* visual = new BoxVisual();
    visual->init(object, 0, "drawable");
    visual->m_box = box;
    object->addComponent(visual);
    object->setVisualComponent(visual);
    visual->release();
    return visual;
  }
  gx::GxNode* getNode() override { return nullptr; }
  bool containsPoint(const gx::GxPoint& point) override { return m_box.containsPoint(point); }

 private:
  gx::GxRect m_box;
};

/// Records the tasks of the types it is registered for as "type a b"; points carried as float
/// bits are written as floats with one decimal.
class GestureRecorder : public Component {
 public:
  /// Registered on the object for the types; the object keeps it.
  static GestureRecorder* attach(GameObject* object, Log* log, std::initializer_list<int> types, bool floats) {
    auto* recorder = new GestureRecorder();
    recorder->init(object, 0, nullptr);
    recorder->m_log = log;
    recorder->m_floats = floats;
    for (int type : types) object->registerTaskHandler(type, recorder);
    object->addComponent(recorder);
    recorder->release();
    return recorder;
  }
  void handleTask(const TaskData& task) override {
    char line[96];
    if (const auto* zoom = taskAs(task, OBJECT_TASK_ZOOM)) {
      std::snprintf(line, sizeof line, "14 x%.3f at %.1f %.1f", zoom->getScale(), zoom->getCentre().x,
                    zoom->getCentre().y);
    } else if (const auto* drag = taskAs(task, OBJECT_TASK_DRAG)) {
      std::snprintf(line, sizeof line, "15 by %.1f %.1f at %.1f %.1f", drag->getDelta().x, drag->getDelta().y,
                    drag->getPosition().x, drag->getPosition().y);
    } else if (m_floats) {
      std::snprintf(line, sizeof line, "%d %.1f %.1f", task.getType(), task.getFirstFloat(), task.getSecondFloat());
    } else {
      std::snprintf(line, sizeof line, "%d %d %d", task.getType(), task.getFirstValue(), task.getSecondValue());
    }
    m_log->push_back(line);
  }

 private:
  Log* m_log = nullptr;
  bool m_floats = false;
};

/// The cast a test sets up: state, range-list flag, caster, ability and target tiles.
class FakeTargeting : public IMapTargeting {
 public:
  int getTargetingState() const override { return state; }
  bool hasRangeList() const override { return rangeList; }
  Unit* getCaster() const override { return caster; }
  const AbilityData* getCastAbility() const override { return ability; }
  bool hasSingleTargetTile() const override { return targets.size() == 1; }
  bool getFirstTargetTile(Coordinate& tile) const override {
    if (targets.empty()) return false;
    tile = targets.front();
    return true;
  }

  int state = kNotTargeting;
  bool rangeList = false;
  Unit* caster = nullptr;
  const AbilityData* ability = nullptr;
  std::vector<Coordinate> targets;
};

/// Map input answers a test controls: conversation markers and clickable objects by pointer,
/// and interactable objects by tile. The input block and the rest are the defaults.
class FakeInputServices : public MapInputServices {
 public:
  bool hasInteractableAt(const Coordinate& tile) override { return interactables.count(tile) != 0; }
  int getPickOrder(ClickActivationComponent* component) override { return pickOrders[component]; }
  MapObject* getClickableObject(ClickActivationComponent* component) override { return clickables[component]; }
  void click(ClickActivationComponent* component) override { clicked.push_back(component); }
  bool tapListenerContains(AnimatedSpineNode* node, const gx::GxPoint& point) override {
    return markers.count(node) != 0 && markers[node].containsPoint(point);
  }

  std::set<Coordinate> interactables;
  std::map<ClickActivationComponent*, int> pickOrders;
  std::map<ClickActivationComponent*, MapObject*> clickables;
  std::vector<ClickActivationComponent*> clicked;
  std::map<AnimatedSpineNode*, gx::GxRect> markers;  ///< GL rectangles
};

/// Fingers on the screen, each a touch with its id, as the engine's view keeps them: a move
/// makes the old point the previous one. Points are given in GL coordinates.
class Fingers {
 public:
  ~Fingers() {
    for (auto& entry : m_touches) entry.second->release();
  }
  /// A set of the touches of those ids after placing them; autoreleased.
  gx::GxSet* place(std::initializer_list<std::pair<int, gx::GxPoint>> points) {
    auto* set = new gx::GxSet();
    for (const auto& [id, gl] : points) {
      gx::GxTouch*& touch = m_touches[id];
      if (!touch) touch = new gx::GxTouch();
      const float height = gx::GxDirector::sharedDirector()->getWinSize().height;
      touch->setTouchInfo(id, gl.x, height - gl.y);
      set->addObject(touch);
    }
    return gx::gxAutorelease(set);
  }

 private:
  std::map<int, gx::GxTouch*> m_touches;  ///< owned
};

/// The map tests with the map's input parts: fake input services installed, the shared touch
/// state and the timer reset, and a recording of the messages the input sends.
class MapInputTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    // Touch points reach GL coordinates through the 2D projection, as on screen.
    director->setProjection(gx::kGxDirectorProjection2D);
    inputServicesScope.emplace(&inputServices);
    // As the battle scene's set-up: a block an earlier map's input left is gone.
    MapInputServices::get().resetInputBlock();
    BaseInputComponent::resetTouchState();
  }
  void TearDown() override {
    bus->removeReceiver(&receiver);
    BaseInputComponent::resetTouchState();
    inputServicesScope.reset();
    NotificationManager::purgeInstance();
    gx::mxGLMatrixMode(gx::GX_PROJECTION);
    gx::mxGLLoadIdentity();
    gx::mxGLMatrixMode(gx::GX_MODELVIEW);
    MapTest::TearDown();
  }
  /// Records the messages of the types from now on.
  void listen(std::initializer_list<int> types) {
    for (int type : types) bus->addReceiver(&receiver, type, 0);
  }

  FakeInputServices inputServices;
  std::optional<ServiceScope<MapInputServices>> inputServicesScope;
  Log messages;
  RecordingReceiver receiver{&messages, "msg"};
};

}  // namespace vorrak::test

#endif
