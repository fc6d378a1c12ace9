#include "framework/core/Framework.h"

namespace zqutil {
namespace Framework {

int getPlatform() {
  return 5;
}

}  // namespace Framework
}  // namespace zqutil
