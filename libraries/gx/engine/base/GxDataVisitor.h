#ifndef GX_BASE_GXDATAVISITOR_H
#define GX_BASE_GXDATAVISITOR_H

namespace gx {

class GxObject;
class GxBool;
class GxInteger;
class GxFloat;
class GxDouble;
class GxString;
class GxArray;
class GxDictionary;
class GxSet;

/// Walks a value tree by double dispatch (GxObject::acceptVisitor). Every visit defaults to visitObject.
class GxDataVisitor {
 public:
  virtual ~GxDataVisitor() = default;

  virtual void visitObject(const GxObject* object) = 0;
  virtual void visit(const GxBool* value);
  virtual void visit(const GxInteger* value);
  virtual void visit(const GxFloat* value);
  virtual void visit(const GxDouble* value);
  virtual void visit(const GxString* value);
  virtual void visit(const GxArray* value);
  virtual void visit(const GxDictionary* value);
  virtual void visit(const GxSet* value);
};

}  // namespace gx

#endif
