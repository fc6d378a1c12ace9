/*
 * Holds the definition behind the header's extern application-wide listener list.
 */
#include "framework/core/ApplicationEvents.h"

namespace zqutil {

ApplicationEvents g_applicationEvents;

}  // namespace zqutil
