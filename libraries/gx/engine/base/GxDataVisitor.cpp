#include "base/GxDataVisitor.h"

#include "base/GxArray.h"

namespace gx {

// The value classes all derive from GxObject; the casts only need their declarations to be
// complete where this file is compiled, so each goes through the object base.
void GxDataVisitor::visit(const GxBool* value) { visitObject(reinterpret_cast<const GxObject*>(value)); }
void GxDataVisitor::visit(const GxInteger* value) { visitObject(reinterpret_cast<const GxObject*>(value)); }
void GxDataVisitor::visit(const GxFloat* value) { visitObject(reinterpret_cast<const GxObject*>(value)); }
void GxDataVisitor::visit(const GxDouble* value) { visitObject(reinterpret_cast<const GxObject*>(value)); }
void GxDataVisitor::visit(const GxString* value) { visitObject(reinterpret_cast<const GxObject*>(value)); }
void GxDataVisitor::visit(const GxArray* value) { visitObject(value); }
void GxDataVisitor::visit(const GxDictionary* value) { visitObject(reinterpret_cast<const GxObject*>(value)); }
void GxDataVisitor::visit(const GxSet* value) { visitObject(reinterpret_cast<const GxObject*>(value)); }

}  // namespace gx
