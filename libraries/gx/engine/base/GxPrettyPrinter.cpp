#include "base/GxPrettyPrinter.h"

#include <cstdio>

#include "base/GxArray.h"
#include "base/GxDictionary.h"
#include "base/GxSet.h"
#include "base/GxString.h"
#include "base/GxValues.h"

namespace gx {

namespace {

template <typename... Args>
std::string format(const char* pattern, Args... args) {
  char buffer[1000];
  std::snprintf(buffer, sizeof(buffer), pattern, args...);
  return buffer;
}

}  // namespace

GxPrettyPrinter::GxPrettyPrinter(int indentLevel) { setIndentLevel(indentLevel); }

void GxPrettyPrinter::setIndentLevel(int indentLevel) {
  m_nIndentLevel = indentLevel;
  m_sIndentStr.assign(indentLevel > 0 ? static_cast<size_t>(indentLevel) : 0u, '\t');
}

void GxPrettyPrinter::appendRendered(GxObject* object) {
  GxPrettyPrinter printer(m_nIndentLevel);
  object->acceptVisitor(printer);
  m_sResult += printer.getResult();
}

void GxPrettyPrinter::visitObject(const GxObject* object) {
  m_sResult += format("%p", static_cast<const void*>(object));
}

void GxPrettyPrinter::visit(const GxBool* value) { m_sResult += value->getValue() ? "true" : "false"; }

void GxPrettyPrinter::visit(const GxInteger* value) { m_sResult += format("%d", value->getValue()); }

void GxPrettyPrinter::visit(const GxFloat* value) { m_sResult += format("%f", static_cast<double>(value->getValue())); }

void GxPrettyPrinter::visit(const GxDouble* value) { m_sResult += format("%lf", value->getValue()); }

void GxPrettyPrinter::visit(const GxString* value) { m_sResult += value->getCString(); }

void GxPrettyPrinter::visit(const GxArray* value) {
  const std::string indent = m_sIndentStr;
  m_sResult += "\n" + indent + "<array>\n";
  setIndentLevel(m_nIndentLevel + 1);
  for (unsigned int i = 0; i < value->count(); ++i) {
    GxObject* item = value->data->arr[i];
    if (!item) break;
    if (i > 0) m_sResult += "\n";
    m_sResult += format("%s%02d: ", m_sIndentStr.c_str(), static_cast<int>(i));
    appendRendered(item);
  }
  setIndentLevel(m_nIndentLevel - 1);
  m_sResult += "\n" + indent + "</array>";
}

void GxPrettyPrinter::visit(const GxDictionary* value) {
  const std::string indent = m_sIndentStr;
  m_sResult += "\n" + indent + "<dict>\n";
  setIndentLevel(m_nIndentLevel + 1);
  GxDictionaryEntry* element = nullptr;
  bool first = true;
  GX_DICT_FOREACH(value, element) {
    if (!first) m_sResult += "\n";
    first = false;
    m_sResult += format("%s%s: ", m_sIndentStr.c_str(), element->getStrKey());
    appendRendered(element->getObject());
  }
  setIndentLevel(m_nIndentLevel - 1);
  m_sResult += "\n" + indent + "</dict>";
}

void GxPrettyPrinter::visit(const GxSet* value) {
  const std::string indent = m_sIndentStr;
  m_sResult += "\n" + indent + "<set>\n";
  setIndentLevel(m_nIndentLevel + 1);
  bool first = true;
  for (GxObject* item : *value) {
    if (!first) m_sResult += "\n";
    first = false;
    m_sResult += m_sIndentStr;
    appendRendered(item);
  }
  setIndentLevel(m_nIndentLevel - 1);
  m_sResult += "\n" + indent + "</set>\n";
}

}  // namespace gx
