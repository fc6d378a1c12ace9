#ifndef ZQUTIL_APPLICATIONEVENTS_H
#define ZQUTIL_APPLICATIONEVENTS_H

#include "framework/core/ListenerSupport.h"

namespace zqutil {

/// Receives application-wide events; the game raises none today.
class ApplicationEventListener {
 public:
  virtual ~ApplicationEventListener() = default;
};

/// The application-wide listener list.
class ApplicationEvents : public ListenerSupport<ApplicationEventListener> {
 public:
  virtual ~ApplicationEvents() = default;
};

/// The one instance, alive from before main until program exit.
extern ApplicationEvents g_applicationEvents;

}  // namespace zqutil

#endif
