#ifndef VORRAK_SCENES_SCENECREATOR_H
#define VORRAK_SCENES_SCENECREATOR_H

#include <functional>

namespace gx {
class GxScene;
}

namespace vorrak {

/// Makes the scene the scene flow runs next; the scene comes autoreleased.
using SceneCreator = std::function<gx::GxScene*()>;

}  // namespace vorrak

#endif
