/*
 * Builds every hit as a JSON object, turns it into text and appends it to the hit file through
 * record. The object keeps its fields in the order of assignment, so the order of the statements
 * in the send methods is the order in the file. The file is opened anew for each hit, and no
 * handle is kept between calls.
 */
#include "framework/services/analytics/platform/AnalyticsTracker.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "files/GxUserDirectories.h"
#include "framework/core/SystemLog.h"
#include "framework/services/ServiceSettings.h"

namespace zqplatform {

namespace {

using Json = nlohmann::ordered_json;

// An indent of -1 keeps the object on one line, and JSON escapes line breaks inside texts, so a
// hit cannot spread over two lines.
std::string lineOf(const Json& hit) {
  // Texts come from the game and its data: a broken UTF-8 sequence is replaced, not fatal.
  return hit.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::string AnalyticsTracker::hitFilePath() {
  const std::string& path = serviceSettings().analyticsHitFile;
  // Folder and file name are joined without a separator, so the folder path has to end in one.
  return path.empty() ? gx::gxUserCachesDirectory() + "analytics.jsonl" : path;
}

void AnalyticsTracker::sendEvent(const std::string& category, const std::string& action,
                                 const std::optional<std::string>& label, int value) {
  Json hit;
  hit["hit"] = "event";
  hit["category"] = category;
  hit["action"] = action;
  // An empty label is still written, as empty text; just a missing one leaves the field out.
  if (label) hit["label"] = *label;
  hit["value"] = value;
  record(lineOf(hit));
}

void AnalyticsTracker::sendTiming(const std::string& category, double intervalSeconds, const std::string& name,
                                  const std::optional<std::string>& label) {
  Json hit;
  hit["hit"] = "timing";
  hit["category"] = category;
  hit["interval"] = intervalSeconds;
  hit["name"] = name;
  if (label) hit["label"] = *label;
  record(lineOf(hit));
}

void AnalyticsTracker::sendScreenView() {
  Json hit;
  hit["hit"] = "screenview";
  hit["screen"] = m_screenName.value_or("");
  record(lineOf(hit));
}

void AnalyticsTracker::record(const std::string& line) {
  if (m_verbose) systemLog("AnalyticsTracker: %s", line.c_str());
  std::ofstream file(hitFilePath(), std::ios::app | std::ios::binary);
  if (file << line << '\n') return;
  // A verbose tracker has logged the line above already, so a failed write puts it in the log once
  // in either case.
  if (!m_verbose) systemLog("AnalyticsTracker: %s", line.c_str());
}

}  // namespace zqplatform
