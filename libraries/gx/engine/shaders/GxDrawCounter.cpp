#include "shaders/GxDrawCounter.h"

namespace gx {

unsigned int g_uNumberOfDraws = 0;

}  // namespace gx
