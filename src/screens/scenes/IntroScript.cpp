#include "scenes/IntroScript.h"

#include <climits>
#include <cstdlib>

namespace vorrak {

namespace {

// Every field, empty ones too.
std::vector<std::string> splitIntroFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t end; (end = line.find(';', start)) != std::string::npos; start = end + 1)
    fields.push_back(line.substr(start, end - start));
  fields.push_back(line.substr(start));
  return fields;
}

// A leading decimal integer as atoi reads it, held to the range of int.
int introTimeOf(const std::string& field) {
  const long long value = std::strtoll(field.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

int introKindOf(const std::string& command) {
  if (command == "music") return kIntroMusic;
  if (command == "text") return kIntroText;
  if (command == "scene") return kIntroScene;
  if (command == "end") return kIntroEnd;
  return 0;
}

}  // namespace

std::vector<IntroScriptLine> parseIntroScript(std::string text) {
  for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos;) text.erase(at, 1);
  std::vector<IntroScriptLine> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> fields = splitIntroFields(line);
    if (fields.size() < 3) continue;
    const int kind = introKindOf(fields[1]);
    if (kind == 0 || (kind != kIntroEnd && fields[2].empty())) continue;
    lines.push_back({introTimeOf(fields[0]), kind, fields[2]});
  }
  return lines;
}

}  // namespace vorrak
