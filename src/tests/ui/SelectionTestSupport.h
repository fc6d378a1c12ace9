/*
 * Turns the callbacks of both selection interfaces into text lines in a log that the test owns, so
 * a test can compare which calls came, and in what order, with an expected list. Callbacks that
 * report on a character go through one helper that adds its id, while the ability callbacks log
 * the ability id instead.
 */
#ifndef VORRAK_TESTS_UI_SELECTIONTESTSUPPORT_H
#define VORRAK_TESTS_UI_SELECTIONTESTSUPPORT_H

#include <string>

#include "core/IAbilitySelectionHandler.h"
#include "core/ISelectionHandler.h"
#include "party/Character.h"
#include "tests/core/CoreTestSupport.h"

namespace vorrak::test {

/// A screen that logs what its portraits and rows ask of it ("deselect <id>", "empty", ...).
class RecordingSelectionHandler : public ISelectionHandler, public IAbilitySelectionHandler {
 public:
  explicit RecordingSelectionHandler(Log* log) : m_log(log) {}

  void onCharacterSelected(Character* character) override { note("select", character); }
  void onCharacterDeselected(Character* character) override { note("deselect", character); }
  // Agrees to every character and logs nothing, so this query never shows up in an expected list.
  bool canSelectCharacter(Character* character) override { return true; }
  void onCharacterInfo(Character* character) override { note("info", character); }
  void onEmptySlotTouched(GroupMemberPortrait* portrait) override { m_log->push_back("empty portrait"); }
  void onCharacterUpgrade(Character* character) override { note("upgrade", character); }
  // The flag is left out of the line: gaining and losing focus both read "focus <id>".
  void setCharacterFocused(Character* character, bool focused) override { note("focus", character); }
  void onNoFreeSlot() override { m_log->push_back("no free slot"); }

  void onAbilitySelected(Character* character, std::string abilityId) override { m_log->push_back("equip " + abilityId); }
  void onAbilityDeselected(Character* character, std::string abilityId) override {
    m_log->push_back("unequip " + abilityId);
  }
  void onEmptyAbilitySlotTouched(AbilitySlotPortrait* slot) override { m_log->push_back("empty slot"); }
  void setAbilityFocused(Character* character, std::string abilityId, bool focused) override {}
  void onNoFreeAbilitySlot() override { m_log->push_back("no free ability slot"); }

 private:
  // A null character is logged as "none", so a select call without one reads "select none".
  void note(const char* what, Character* character) {
    m_log->push_back(std::string(what) + " " + (character ? character->getId() : std::string("none")));
  }

  // Not owned and not checked for null: the log has to outlive the handler.
  Log* m_log;
};

}  // namespace vorrak::test

#endif
