#ifndef VORRAK_CORE_CONVERSATION_H
#define VORRAK_CORE_CONVERSATION_H

#include <string>
#include <vector>

#include "battle/Statement.h"

namespace vorrak {

/// A named list of dialogue statements, built from a quest file's "conversation" element and
/// shown by the conversation popup. Copies are independent lists.
class Conversation {
 public:
  explicit Conversation(std::string id) : m_id(std::move(id)) {}
  virtual ~Conversation() = default;
  Conversation(const Conversation&) = default;
  Conversation& operator=(const Conversation&) = default;

  /// Appends a copy.
  void addStatement(const Statement& statement) { m_statements.push_back(statement); }

  const std::string& getId() const { return m_id; }
  const std::vector<Statement>& getStatements() const { return m_statements; }

 private:
  std::string m_id;
  std::vector<Statement> m_statements;
};

}  // namespace vorrak

#endif
