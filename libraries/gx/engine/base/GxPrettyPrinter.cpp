/*
 * Turns a tree of engine values into indented text by visiting it. Simple values append their text
 * to the result, while containers write an opening tag, their items one level deeper and a closing
 * tag. Each item is rendered by a separate printer through acceptVisitor, so nested containers
 * recurse in the same way. The result keeps growing over several visits until clear is called.
 */
#include "base/GxPrettyPrinter.h"

#include <cstdio>

#include "base/GxArray.h"
#include "base/GxDictionary.h"
#include "base/GxSet.h"
#include "base/GxString.h"
#include "base/GxValues.h"

namespace gx {

namespace {

// Output is cut at 999 characters, the buffer less its terminator. String values are therefore
// appended directly and not passed through here.
template <typename... Args>
std::string format(const char* pattern, Args... args) {
  char buffer[1000];
  std::snprintf(buffer, sizeof(buffer), pattern, args...);
  return buffer;
}

}  // namespace

GxPrettyPrinter::GxPrettyPrinter(int indentLevel) { setIndentLevel(indentLevel); }

void GxPrettyPrinter::setIndentLevel(int indentLevel) {
  m_indentLevel = indentLevel;
  // A level of zero or below gives an empty indent, where a direct cast of a negative level would
  // ask for a huge string.
  m_indentStr.assign(indentLevel > 0 ? static_cast<size_t>(indentLevel) : 0u, '\t');
}

void GxPrettyPrinter::appendRendered(GxObject* object) {
  // The new printer takes over the raised level, so a nested container lines its tags up with the
  // items around it.
  GxPrettyPrinter printer(m_indentLevel);
  object->acceptVisitor(printer);
  m_result += printer.getResult();
}

void GxPrettyPrinter::visitObject(const GxObject* object) {
  m_result += format("%p", static_cast<const void*>(object));
}

void GxPrettyPrinter::visit(const GxBool* value) { m_result += value->getValue() ? "true" : "false"; }

void GxPrettyPrinter::visit(const GxInteger* value) { m_result += format("%d", value->getValue()); }

void GxPrettyPrinter::visit(const GxFloat* value) { m_result += format("%f", static_cast<double>(value->getValue())); }

// Six decimals, as for floats: 1.5 becomes 1.500000.
void GxPrettyPrinter::visit(const GxDouble* value) { m_result += format("%lf", value->getValue()); }

void GxPrettyPrinter::visit(const GxString* value) { m_result += value->getCString(); }

void GxPrettyPrinter::visit(const GxArray* value) {
  // Kept aside because setIndentLevel rebuilds m_indentStr, and the closing tag needs the outer
  // indent.
  const std::string indent = m_indentStr;
  m_result += "\n" + indent + "<array>\n";
  setIndentLevel(m_indentLevel + 1);
  for (unsigned int i = 0; i < value->count(); ++i) {
    GxObject* item = value->data->arr[i];
    // The first null slot ends the listing, even if later slots are filled.
    if (!item) break;
    if (i > 0) m_result += "\n";
    // At level 0 an array of "a" and "b" lists a tab and "00: a", then a tab and "01: b".
    m_result += format("%s%02d: ", m_indentStr.c_str(), static_cast<int>(i));
    appendRendered(item);
  }
  setIndentLevel(m_indentLevel - 1);
  m_result += "\n" + indent + "</array>";
}

void GxPrettyPrinter::visit(const GxDictionary* value) {
  const std::string indent = m_indentStr;
  m_result += "\n" + indent + "<dict>\n";
  setIndentLevel(m_indentLevel + 1);
  GxDictionaryEntry* element = nullptr;
  bool first = true;
  GX_DICT_FOREACH(value, element) {
    if (!first) m_result += "\n";
    first = false;
    m_result += format("%s%s: ", m_indentStr.c_str(), element->getStrKey());
    appendRendered(element->getObject());
  }
  setIndentLevel(m_indentLevel - 1);
  m_result += "\n" + indent + "</dict>";
}

void GxPrettyPrinter::visit(const GxSet* value) {
  const std::string indent = m_indentStr;
  m_result += "\n" + indent + "<set>\n";
  setIndentLevel(m_indentLevel + 1);
  bool first = true;
  for (GxObject* item : *value) {
    if (!first) m_result += "\n";
    first = false;
    m_result += m_indentStr;
    appendRendered(item);
  }
  setIndentLevel(m_indentLevel - 1);
  // Unlike arrays and dictionaries, a set also ends with a newline.
  m_result += "\n" + indent + "</set>\n";
}

}  // namespace gx
