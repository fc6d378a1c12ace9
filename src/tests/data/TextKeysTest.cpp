#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/LanguageParser.h"

// Every text key the game can ask for has a text in every language, so no raw key reaches the
// screen. Keys come from the code's and the scripts' string literals and from the keys the code
// builds out of a prefix; the keys that content records name are checked with the content.
namespace vorrak {
namespace {

namespace fs = std::filesystem;

const std::string kSourceRoot = VORRAK_SOURCE_DIR;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// One language file: its pairs in file order and how many statements it holds.
struct LanguageFile {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::map<std::string, std::string> texts;
  int statements = 0;
};

LanguageFile readLanguage(const char* name) {
  LanguageFile file;
  const std::string text = readFile(kSourceRoot + "/content/l10n/" + name);
  zqutil::LanguageParserOSXStrings::parseText(text.data(), text.size(),
                                              [&file](const std::string& key, const std::string& value) {
                                                file.pairs.emplace_back(key, value);
                                                file.texts.emplace(key, value);
                                              });
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.front() == '"') ++file.statements;
  }
  return file;
}

/// The key literals in `text`: a quote (of the given kinds), "T_", capitals, digits and
/// underscores, and the same quote again.
void collectKeyLiterals(const std::string& text, const std::string& quotes, std::set<std::string>& keys) {
  for (size_t at = text.find("T_"); at != std::string::npos; at = text.find("T_", at + 2)) {
    if (at == 0 || quotes.find(text[at - 1]) == std::string::npos) continue;
    size_t end = at + 2;
    while (end < text.size() && (std::isupper(static_cast<unsigned char>(text[end])) ||
                                 std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '_')) {
      ++end;
    }
    if (end < text.size() && text[end] == text[at - 1]) keys.insert(text.substr(at, end - at));
  }
}

bool inTestFolder(const fs::path& path) {
  return std::any_of(path.begin(), path.end(), [](const fs::path& part) { return part == "tests"; });
}

/// Key literals of the game's, the app's and the framework's sources (tests aside), and of the
/// Lua scripts.
std::set<std::string> keyLiterals() {
  std::set<std::string> keys;
  for (const char* folder : {"src", "app", "framework"}) {
    for (const auto& entry : fs::recursive_directory_iterator(kSourceRoot + "/" + folder)) {
      const std::string extension = entry.path().extension().string();
      if (!entry.is_regular_file() || inTestFolder(entry.path())) continue;
      if (extension == ".cpp" || extension == ".h") collectKeyLiterals(readFile(entry.path()), "\"", keys);
    }
  }
  for (const auto& entry : fs::directory_iterator(kSourceRoot + "/content/lua")) {
    if (entry.path().extension() == ".lua") collectKeyLiterals(readFile(entry.path()), "\"'", keys);
  }
  return keys;
}

std::string twoDigits(int number) { return (number < 10 ? "0" : "") + std::to_string(number); }

/// The number after `prefix` in `key`, or 0 when the rest is not all digits.
int numberAfter(const std::string& prefix, const std::string& key) {
  if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) return 0;
  const std::string rest = key.substr(prefix.size());
  if (!std::all_of(rest.begin(), rest.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    return 0;
  return std::stoi(rest);
}

/// The keys built at run time from a prefix, as the code builds them.
using KeyBuilder = std::function<void(const std::set<std::string>& literals, const LanguageFile& english,
                                      std::set<std::string>& keys)>;

const std::map<std::string, KeyBuilder>& keyBuilders() {
  static const std::map<std::string, KeyBuilder> builders = {
      // The loading screen walks the numbered hints from 01 until one has no text: a gap hides
      // every later hint, so each number up to the highest one named anywhere needs a text.
      {"T_LOADING_HINT_",
       [](const std::set<std::string>& literals, const LanguageFile& english, std::set<std::string>& keys) {
         int last = 0;
         for (const std::string& key : literals) last = std::max(last, numberAfter("T_LOADING_HINT_", key));
         for (const auto& text : english.texts) last = std::max(last, numberAfter("T_LOADING_HINT_", text.first));
         for (int number = 1; number <= last; ++number) keys.insert("T_LOADING_HINT_" + twoDigits(number));
       }},
      // The arena draws one of ten.
      {"T_LOADING_HINT_ARENA_",
       [](const std::set<std::string>&, const LanguageFile&, std::set<std::string>& keys) {
         for (int number = 1; number <= 10; ++number) keys.insert("T_LOADING_HINT_ARENA_" + twoDigits(number));
       }},
      // A world-map location without its own name or description key has one made of its id.
      {"T_GAME_WORLDMAP_LOCATION_",
       [](const std::set<std::string>&, const LanguageFile&, std::set<std::string>& keys) {
         std::istringstream lines(readFile(kSourceRoot + "/content/tables/location_table.csv"));
         for (std::string line; std::getline(lines, line);) {
           if (line.empty() || line.front() == '#') continue;
           std::vector<std::string> fields;
           std::istringstream row(line);
           for (std::string field; std::getline(row, field, ';');) {
             field.erase(0, field.find_first_not_of(" \t\r"));
             field.erase(field.find_last_not_of(" \t\r") + 1);
             fields.push_back(field);
           }
           if (fields.size() < 5 || fields[0].empty()) continue;
           const auto keyOr = [&fields](size_t index, const std::string& made) {
             return fields.size() > index && !fields[index].empty() ? fields[index] : made;
           };
           keys.insert(keyOr(8, "T_GAME_WORLDMAP_LOCATION_NAME_" + fields[0]));
           keys.insert(keyOr(9, "T_GAME_WORLDMAP_LOCATION_DESC_" + fields[0]));
         }
       }},
  };
  return builders;
}

/// The names in braces of a text, sorted: what a translation must keep.
std::vector<std::string> placeholders(const std::string& text) {
  std::vector<std::string> names;
  for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
    const size_t close = text.find('}', open);
    if (close == std::string::npos) break;
    names.push_back(text.substr(open + 1, close - open - 1));
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string joined(const std::vector<std::string>& keys) {
  std::string text;
  for (const std::string& key : keys) text += "\n  " + key;
  return text;
}

TEST(TextKeysTest, EveryKeyTheGameAsksForHasATextInEveryLanguage) {
  const LanguageFile english = readLanguage("en.strings");
  const LanguageFile german = readLanguage("de.strings");
  const std::set<std::string> literals = keyLiterals();
  std::set<std::string> wanted;
  for (const std::string& key : literals) {
    if (key.back() != '_') {
      wanted.insert(key);
      continue;
    }
    const auto builder = keyBuilders().find(key);
    if (builder == keyBuilders().end()) {
      ADD_FAILURE() << "The code builds keys from \"" << key << "\": tell this test how, so they are checked";
      continue;
    }
    builder->second(literals, english, wanted);
  }
  // A sample of each source, so that a broken scan cannot pass by finding nothing.
  for (const char* key : {"T_GAME_YOUR_TURN", "T_INFO_HEADER", "T_LOADING_HINT_01", "T_LOADING_HINT_ARENA_10"}) {
    EXPECT_EQ(wanted.count(key), 1u) << key;
  }
  for (const auto* file : {&english, &german}) {
    std::vector<std::string> missing;
    for (const std::string& key : wanted) {
      if (!file->texts.count(key)) missing.push_back(key);
    }
    EXPECT_TRUE(missing.empty()) << (file == &english ? "en" : "de") << ".strings has no text for" << joined(missing);
  }
}

TEST(TextKeysTest, BothLanguagesHoldTheSameKeysWithTheSamePlaceholders) {
  const LanguageFile english = readLanguage("en.strings");
  const LanguageFile german = readLanguage("de.strings");
  for (const auto* file : {&english, &german}) {
    SCOPED_TRACE(file == &english ? "en.strings" : "de.strings");
    // A statement the parser skips, or a second definition of a key, is lost without a word.
    EXPECT_EQ(file->statements, static_cast<int>(file->pairs.size())) << "statements the parser could not read";
    EXPECT_EQ(file->texts.size(), file->pairs.size()) << "keys defined twice";
    for (const auto& pair : file->pairs) EXPECT_FALSE(pair.second.empty()) << pair.first << " is empty";
  }
  std::vector<std::string> onlyEnglish, onlyGerman;
  for (const auto& text : english.texts) {
    const auto translated = german.texts.find(text.first);
    if (translated == german.texts.end()) {
      onlyEnglish.push_back(text.first);
      continue;
    }
    EXPECT_EQ(placeholders(text.second), placeholders(translated->second)) << text.first;
  }
  for (const auto& text : german.texts) {
    if (!english.texts.count(text.first)) onlyGerman.push_back(text.first);
  }
  EXPECT_TRUE(onlyEnglish.empty()) << "de.strings lacks" << joined(onlyEnglish);
  EXPECT_TRUE(onlyGerman.empty()) << "en.strings lacks" << joined(onlyGerman);
  EXPECT_GT(english.texts.size(), 200u);
}

// A question that more than one screen asks reads right on each: the surrender offer of the
// battle's pause menu (taking it starts the battle again) is also the paid escape from a random
// encounter on the world map, where no battle was fought yet.
TEST(TextKeysTest, SharedQuestionsSayNothingThatOnlyOneOfTheirScreensMeans) {
  struct Case {
    const char* file;
    const char* key;
    std::vector<std::string> wrongWords;
  };
  const Case cases[] = {
      {"en.strings", "T_GAME_SURRENDER", {"again", "restart"}},
      {"de.strings", "T_GAME_SURRENDER", {"neu", "wieder"}},
  };
  for (const Case& shared : cases) {
    SCOPED_TRACE(std::string(shared.file) + " " + shared.key);
    const LanguageFile language = readLanguage(shared.file);
    const auto text = language.texts.find(shared.key);
    ASSERT_NE(text, language.texts.end());
    for (const std::string& word : shared.wrongWords) {
      EXPECT_EQ(text->second.find(word), std::string::npos) << "\"" << text->second << "\" says " << word;
    }
  }
}

}  // namespace
}  // namespace vorrak
