/*
 * Sends each typed visit on to visitObject, so a visitor that overrides only that method treats
 * all these classes alike. Containers arrive as single objects: their elements are not walked
 * here, and a visitor that wants them must override those overloads.
 */
#include "base/GxDataVisitor.h"

#include "base/GxArray.h"
#include "base/GxDictionary.h"
#include "base/GxSet.h"
#include "base/GxString.h"
#include "base/GxValues.h"

namespace gx {

void GxDataVisitor::visit(const GxBool* value) { visitObject(value); }
void GxDataVisitor::visit(const GxInteger* value) { visitObject(value); }
void GxDataVisitor::visit(const GxFloat* value) { visitObject(value); }
void GxDataVisitor::visit(const GxDouble* value) { visitObject(value); }
void GxDataVisitor::visit(const GxString* value) { visitObject(value); }
void GxDataVisitor::visit(const GxArray* value) { visitObject(value); }
void GxDataVisitor::visit(const GxDictionary* value) { visitObject(value); }
void GxDataVisitor::visit(const GxSet* value) { visitObject(value); }

}  // namespace gx
