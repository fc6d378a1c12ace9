// A cutscene script as the intro scene reads it: every used line has a known kind, an argument
// free of separators and line breaks (empty only for an end), and no line gives two entries.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "scenes/IntroScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<vorrak::IntroScriptLine> lines = vorrak::parseIntroScript(text);
  size_t breaks = 1;
  for (char c : text) breaks += c == '\n';
  if (lines.size() > breaks) __builtin_trap();
  for (const vorrak::IntroScriptLine& line : lines) {
    if (line.kind < vorrak::kIntroMusic || line.kind > vorrak::kIntroEnd) __builtin_trap();
    if (line.argument.find_first_of(";\n") != std::string::npos) __builtin_trap();
    if (line.argument.empty() && line.kind != vorrak::kIntroEnd) __builtin_trap();
  }
  return 0;
}
