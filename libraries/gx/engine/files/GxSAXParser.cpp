/*
 * Turns XML text, from memory or from a file, into start, end and text callbacks on a delegator.
 * Both parse overloads end in parseNamed, which builds the whole tinyxml2 tree first and walks it
 * with the visitor only after a successful parse, so callbacks run in document order over a
 * complete tree. With no delegator set the walk still runs, and well-formed input still gives
 * true.
 */
#include "files/GxSAXParser.h"

#include "base/GxLog.h"

#include <tinyxml2.h>

#include <cstring>
#include <vector>

#include "files/GxFileUtils.h"

namespace gx {

namespace {

// Forwards each node of a parsed document to the delegator; never stops the walk.
class XmlSaxHander : public tinyxml2::XMLVisitor {
 public:
  explicit XmlSaxHander(GxSAXDelegator* delegator) : m_delegator(delegator) {}

  bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* firstAttribute) override {
    std::vector<const char*> attributes;
    for (const tinyxml2::XMLAttribute* attribute = firstAttribute; attribute; attribute = attribute->Next()) {
      attributes.push_back(attribute->Name());
      attributes.push_back(attribute->Value());
    }
    // The list is flat: x="1" y="2" becomes x, 1, y, 2, null. The null is the only end mark the
    // receiver gets, so an element without attributes passes a list holding just the null. The
    // strings belong to the parsed document.
    attributes.push_back(nullptr);
    if (m_delegator) m_delegator->startElement(m_delegator, element.Value(), attributes.data());
    return true;
  }

  bool VisitExit(const tinyxml2::XMLElement& element) override {
    if (m_delegator) m_delegator->endElement(m_delegator, element.Value());
    return true;
  }

  bool Visit(const tinyxml2::XMLText& text) override {
    const char* value = text.Value();
    if (m_delegator) m_delegator->textHandler(m_delegator, value, static_cast<int>(std::strlen(value)));
    return true;
  }

 private:
  GxSAXDelegator* m_delegator;
};

}  // namespace

bool GxXmlSaxParser::init(const char*) { return true; }

void GxXmlSaxParser::setDelegator(GxSAXDelegator* delegator) { m_delegator = delegator; }

bool GxXmlSaxParser::parse(const char* xmlData, unsigned int dataLength) {
  return parseNamed(xmlData, dataLength, "(text)");
}

bool GxXmlSaxParser::parseNamed(const char* xmlData, unsigned int dataLength, const char* name) {
  if (!xmlData) return false;
  tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
  if (document.Parse(xmlData, dataLength) != tinyxml2::XML_SUCCESS) {
    // A cut or damaged file is no empty one: nothing of it is handed on.
    engineLog("gx: XML: %s is not well-formed: %s (line %d)", name, document.ErrorName(), document.ErrorLineNum());
    return false;
  }
  XmlSaxHander handler(m_delegator);
  return document.Accept(&handler);
}

bool GxXmlSaxParser::parse(const char* fileName) {
  unsigned long size = 0;
  unsigned char* buffer = GxFileUtils::sharedFileUtils()->getFileData(fileName, "rb", &size);
  bool result = false;
  if (buffer && size > 0) {
    result = parseNamed(reinterpret_cast<const char*>(buffer), static_cast<unsigned int>(size), fileName);
  }
  // Released on every path, since a buffer may exist even when size is 0; delete[] accepts null.
  delete[] buffer;
  return result;
}

}  // namespace gx
