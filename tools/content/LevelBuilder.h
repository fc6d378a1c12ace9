#ifndef VORRAK_TOOLS_CONTENT_LEVELBUILDER_H
#define VORRAK_TOOLS_CONTENT_LEVELBUILDER_H

#include <string>

#include "SourceContext.h"

namespace vorrak {
namespace content {

/// Reads campaigns.yaml and, for each campaign, its level files and their Tiled maps into the
/// campaign records of the context's database.
void readCampaigns(SourceContext& context, const std::string& dir, int copies);

}  // namespace content
}  // namespace vorrak

#endif
