#ifndef SKELBUILD_EXPORT_H
#define SKELBUILD_EXPORT_H

#include <string>
#include <vector>

#include "Description.h"
#include "Page.h"

namespace skelbuild {

/// Skeleton JSON as editors of format version 3.7 export it.
std::string skeletonJson(const Description& description);
/// Atlas text of one page (the older atlas format every reader takes).
std::string atlasText(const std::string& pageName, const Picture& page, const std::vector<Placement>& placements);
/// Draws and packs the images and writes "<outputBase>.json", ".atlas" and ".png"; false with
/// a reason when an image cannot be read, the page overflows or a file cannot be written.
bool buildSkeleton(const Description& description, const std::string& outputBase, std::string* error);

}  // namespace skelbuild

#endif
