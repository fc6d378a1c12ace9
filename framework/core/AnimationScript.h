#ifndef ZQUTIL_ANIMATIONSCRIPT_H
#define ZQUTIL_ANIMATIONSCRIPT_H

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gx {
class GxAction;
}

namespace zqutil {

class AnimationScriptItem;
class AnimationScriptRunner;

/// One named script: its items in order.
using AnimationScript = std::vector<std::unique_ptr<AnimationScriptItem>>;
using AnimationScriptLines = std::vector<std::string>;
using AnimationScriptLine = AnimationScriptLines::const_iterator;

/// The named scripts of one sprite; "next:" items jump between them.
class AnimationScriptSet {
 public:
  /// Splits the text into lines and parses them into items under the name, replacing a script
  /// of that name; lines that form no item are skipped. Returns the number of items.
  size_t addScript(const std::string& name, const std::string& text);
  /// Null when no script has that name.
  const AnimationScript* getScript(const std::string& name) const;

 private:
  std::map<std::string, AnimationScript> m_scripts;
};

/// What the items act on: a random source, a finished flag, the current script with the
/// position in it, and the action running for the current item.
class AnimationScriptRunner {
 public:
  /// `random` gives numbers in [0, 1], the game's generator in the game.
  explicit AnimationScriptRunner(std::function<float()> random);
  ~AnimationScriptRunner();
  AnimationScriptRunner(const AnimationScriptRunner&) = delete;
  AnimationScriptRunner& operator=(const AnimationScriptRunner&) = delete;

  float nextFloat() { return m_random ? m_random() : 0.f; }
  bool isFinished() const { return m_finished; }
  void setFinished(bool finished) { m_finished = finished; }
  const AnimationScript* getScript() const { return m_script; }
  size_t getPosition() const { return m_position; }
  void setPosition(size_t position) { m_position = position; }
  gx::GxAction* getCurrentAction() const { return m_currentAction; }
  /// Retains the action (may be null), releasing the previous one.
  void setCurrentAction(gx::GxAction* action);
  /// Stops and drops the current action, then starts the script from its first item.
  void switchToScript(const AnimationScript* script);

 private:
  std::function<float()> m_random;
  bool m_finished = false;
  const AnimationScript* m_script = nullptr;
  size_t m_position = 0;
  gx::GxAction* m_currentAction = nullptr;
};

/// One command of a script. The base's `parse` reads the command at the current line and
/// returns a new item of the matching kind (the caller owns it), or null.
class AnimationScriptItem {
 public:
  explicit AnimationScriptItem(AnimationScriptSet* set) : m_set(set) {}
  virtual ~AnimationScriptItem() = default;
  AnimationScriptItem(const AnimationScriptItem&) = delete;
  AnimationScriptItem& operator=(const AnimationScriptItem&) = delete;

  /// Advances `line` past every line consumed. Subclasses parse themselves and return this,
  /// or null when the lines do not form the item.
  virtual AnimationScriptItem* parse(AnimationScriptLine& line, AnimationScriptLine end);
  /// What the item does to the runner when reached; nothing by default.
  virtual void apply(AnimationScriptRunner& runner) {}
  /// The action the item runs on the sprite, autoreleased; null by default.
  virtual gx::GxAction* createAction(AnimationScriptRunner& runner) { return nullptr; }

 protected:
  AnimationScriptSet* m_set;
};

/// The command prefixes in the order they are tried, each with the kind of item it makes.
using AnimationScriptFactory = std::function<AnimationScriptItem*(AnimationScriptSet*)>;
const std::map<std::string, AnimationScriptFactory>& animationScriptCommands();

}  // namespace zqutil

#endif
