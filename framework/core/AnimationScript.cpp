/*
 * Turns script text into lists of items and keeps a runner's place in one of them. addScript cuts
 * the text into lines and gives them to a plain base item, whose parse picks the kind by the
 * line's start and lets the new item take as many lines as belong to it. The runner holds only a
 * bare pointer to a script, so the set that owns the script must outlive its use.
 */
#include "framework/core/AnimationScript.h"

#include "actions/GxAction.h"
#include "framework/core/AnimationScriptItems.h"
#include "nodes/GxNode.h"

namespace zqutil {

namespace {

template <typename Item>
AnimationScriptFactory factoryOf() {
  return [](AnimationScriptSet* set) -> AnimationScriptItem* { return new Item(set); };
}

}  // namespace

const std::map<std::string, AnimationScriptFactory>& animationScriptCommands() {
  static const std::map<std::string, AnimationScriptFactory> s_commands = {
      {"delay:", factoryOf<AnimationScript_Delay>()},
      {"echo:", factoryOf<AnimationScript_Echo>()},
      {"end", factoryOf<AnimationScript_End>()},
      {"flip_x", factoryOf<AnimationScript_FlipX>()},
      {"flip_y", factoryOf<AnimationScript_FlipY>()},
      {"frame-delay:", factoryOf<AnimationScript_Animation>()},
      {"frame:", factoryOf<AnimationScript_Animation>()},
      {"next:", factoryOf<AnimationScript_Next>()},
      {"sound:", factoryOf<AnimationScript_Sound>()},
  };
  return s_commands;
}

AnimationScriptItem* AnimationScriptItem::parse(AnimationScriptLine& line, AnimationScriptLine end) {
  if (line == end) return nullptr;
  std::unique_ptr<AnimationScriptItem> item;
  for (const auto& [command, factory] : animationScriptCommands()) {
    if (line->compare(0, command.size(), command) == 0) {
      item.reset(factory(m_set));
      break;
    }
  }
  if (!item && AnimationScript_Animation::isFrameLine(*line)) item = std::make_unique<AnimationScript_Animation>(m_set);
  // A failed parse deletes the new item here; otherwise ownership passes to the caller.
  if (!item || !item->parse(line, end)) return nullptr;
  return item.release();
}

size_t AnimationScriptSet::addScript(const std::string& name, const std::string& text) {
  AnimationScriptLines lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t stop = text.find_first_of("\r\n", start);
    const size_t end = stop == std::string::npos ? text.size() : stop;
    if (end > start) lines.push_back(text.substr(start, end - start));
    // A carriage return and line feed pair leaves an empty piece between them, which the length
    // test drops.
    start = end + 1;
  }
  AnimationScript script;
  AnimationScriptItem reader(this);
  for (AnimationScriptLine line = lines.begin(); line != lines.end();) {
    const AnimationScriptLine before = line;
    std::unique_ptr<AnimationScriptItem> item(reader.parse(line, lines.end()));
    if (item) script.push_back(std::move(item));
    // A "frame-delay:" line with no frame after it gives no item but has moved the position, so
    // only an unmoved line is stepped over; without this step an unknown line would loop forever.
    if (line == before) ++line;
  }
  const size_t count = script.size();
  m_scripts[name] = std::move(script);
  return count;
}

const AnimationScript* AnimationScriptSet::getScript(const std::string& name) const {
  const auto found = m_scripts.find(name);
  return found != m_scripts.end() ? &found->second : nullptr;
}

AnimationScriptRunner::AnimationScriptRunner(std::function<float()> random) : m_random(std::move(random)) {}

AnimationScriptRunner::~AnimationScriptRunner() { setCurrentAction(nullptr); }

void AnimationScriptRunner::setCurrentAction(gx::GxAction* action) {
  // Retaining first keeps the action alive when it is set again over itself.
  GX_SAFE_RETAIN(action);
  GX_SAFE_RELEASE(m_currentAction);
  m_currentAction = action;
}

void AnimationScriptRunner::switchToScript(const AnimationScript* script) {
  if (m_currentAction) {
    // Needs the action still held, so it is stopped before the reference is dropped.
    if (gx::GxNode* target = m_currentAction->getOriginalTarget()) target->stopAction(m_currentAction);
    setCurrentAction(nullptr);
  }
  m_script = script;
  m_position = 0;
}

}  // namespace zqutil
