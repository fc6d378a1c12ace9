#ifndef SOLVANE_FLAGSET_H
#define SOLVANE_FLAGSET_H

namespace solvane {

/// A set of flags held in one unsigned word; the enumerators of Flag are the bit values.
template <typename Flag, typename Word>
class FlagSet {
 public:
  constexpr FlagSet() = default;
  constexpr explicit FlagSet(Word word) : m_word(word) {}

  constexpr bool empty() const { return m_word == 0; }
  constexpr bool has(Flag flag) const { return (m_word & static_cast<Word>(flag)) != 0; }
  constexpr Word getWord() const { return m_word; }
  FlagSet& add(Flag flag) {
    m_word |= static_cast<Word>(flag);
    return *this;
  }
  FlagSet& remove(Flag flag) {
    m_word &= ~static_cast<Word>(flag);
    return *this;
  }
  FlagSet& operator|=(FlagSet other) {
    m_word |= other.m_word;
    return *this;
  }
  constexpr bool operator==(FlagSet other) const { return m_word == other.m_word; }
  constexpr bool operator!=(FlagSet other) const { return m_word != other.m_word; }

 private:
  Word m_word = 0;
};

}  // namespace solvane

#endif
