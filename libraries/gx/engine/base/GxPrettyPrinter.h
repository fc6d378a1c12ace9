#ifndef GX_BASE_GXPRETTYPRINTER_H
#define GX_BASE_GXPRETTYPRINTER_H

#include <string>

#include "base/GxDataVisitor.h"

namespace gx {

/// Renders a value tree as indented text, one tab per level.
class GxPrettyPrinter : public GxDataVisitor {
 public:
  explicit GxPrettyPrinter(int indentLevel = 0);

  /// Sets the level and rebuilds the indent text.
  void setIndentLevel(int indentLevel);
  void clear() { m_result.clear(); }
  std::string getResult() const { return m_result; }

  void visitObject(const GxObject* object) override;
  void visit(const GxBool* value) override;
  void visit(const GxInteger* value) override;
  void visit(const GxFloat* value) override;
  void visit(const GxDouble* value) override;
  void visit(const GxString* value) override;
  void visit(const GxArray* value) override;
  void visit(const GxDictionary* value) override;
  void visit(const GxSet* value) override;

 private:
  /// A fresh printer at the current level renders `object` into the result.
  void appendRendered(GxObject* object);

  int m_indentLevel = 0;
  std::string m_indentStr;
  std::string m_result;
};

}  // namespace gx

#endif
