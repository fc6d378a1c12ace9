#include "shaders/GxDrawCounter.h"

namespace gx {

unsigned int g_numberOfDraws = 0;

}  // namespace gx
