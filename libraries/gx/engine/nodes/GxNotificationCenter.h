#ifndef GX_NODES_GXNOTIFICATIONCENTER_H
#define GX_NODES_GXNOTIFICATIONCENTER_H

#include <string>

#include "base/GxObject.h"

namespace gx {

class GxArray;

/// A callback member function of an observer's target taking the posted object.
using SEL_CallFuncO = void (GxObject::*)(GxObject*);
#define GX_CALLFUNCO_SELECTOR(selector) static_cast<::gx::SEL_CallFuncO>(&selector)

/// One registration: a target (not retained) listening to a name, optionally from one sender.
class GxNotificationObserver : public GxObject {
 public:
  /// `object` is the sender listened to, null for any; neither it nor `target` is retained.
  GxNotificationObserver(GxObject* target, SEL_CallFuncO selector, const char* name, GxObject* object);

  virtual GxObject* getTarget() const { return m_target; }
  virtual SEL_CallFuncO getSelector() const { return m_selector; }
  virtual const char* getName() const { return m_name.c_str(); }
  virtual GxObject* getObject() const { return m_object; }
  virtual int getHandler() const { return m_handler; }
  virtual void setHandler(int handler) { m_handler = handler; }
  /// Calls the selector with `object`, or with the observer's own object when that is null.
  void performSelector(GxObject* object);

 private:
  GxObject* m_target;
  SEL_CallFuncO m_selector;
  std::string m_name;
  GxObject* m_object;
  int m_handler = 0;
};

/// Process-wide broadcast by name; script observers are reached through the script engine.
class GxNotificationCenter : public GxObject {
 public:
  GxNotificationCenter();
  ~GxNotificationCenter() override;

  /// Created on first use.
  static GxNotificationCenter* sharedNotificationCenter();
  static void purgeNotificationCenter();

  /// Does nothing when the target already observes the name.
  void registerScriptObserver(GxObject* target, int handler, const char* name);
  void unregisterScriptObserver(GxObject* target, const char* name);
  /// Returns how many observers it removed.
  int removeAllObservers(GxObject* target);
  void postNotification(const char* name);
  /// Reaches observers of `name` whose object is `object`, or where either is null.
  void postNotification(const char* name, GxObject* object);
  /// Handler of the first observer of that name; -1 when there is none or the name is empty.
  int getObserverHandlerByName(const char* name);
  int getScriptHandler() const { return m_scriptHandler; }

 private:
  bool observerExisted(GxObject* target, const char* name);

  GxArray* m_observers;  ///< retained
  int m_scriptHandler = 0;
};

}  // namespace gx

#endif
