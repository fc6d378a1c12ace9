#ifndef VORRAK_BATTLE_STATEMENT_H
#define VORRAK_BATTLE_STATEMENT_H

#include <memory>
#include <string>

namespace vorrak {

/// One line of a conversation: who speaks, the text key, the side of the screen the speaker
/// stands on, and a sound to play while the line shows. Copies share the sound entry.
class Statement {
 public:
  struct SoundEntry {
    std::string soundName;
    std::string unitName;  ///< empty: the sound plays at (x, y)
    int x = 0;
    int y = 0;
  };

  Statement(std::string avatar, std::string text, std::string side)
      : m_avatar(std::move(avatar)), m_text(std::move(text)), m_side(std::move(side)) {}
  virtual ~Statement() = default;
  Statement(const Statement&) = default;
  Statement& operator=(const Statement&) = default;

  const std::string& getAvatar() const { return m_avatar; }
  const std::string& getText() const { return m_text; }
  const std::string& getSide() const { return m_side; }
  /// Stores a copy, replacing the previous entry.
  void setSoundEntry(const SoundEntry& entry) { m_sound = std::make_shared<SoundEntry>(entry); }
  /// Null when the line has no sound.
  const SoundEntry* getSoundEntry() const { return m_sound.get(); }

 private:
  std::string m_avatar;
  std::string m_text;
  std::string m_side;
  std::shared_ptr<SoundEntry> m_sound;
};

}  // namespace vorrak

#endif
