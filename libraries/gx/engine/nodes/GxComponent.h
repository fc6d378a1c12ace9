#ifndef GX_NODES_GXCOMPONENT_H
#define GX_NODES_GXCOMPONENT_H

#include <string>

#include "base/GxObject.h"

namespace gx {

class GxNode;

/// A named piece of behaviour a node holds in its component container.
class GxComponent : public GxObject {
 public:
  GxComponent() = default;
  explicit GxComponent(std::string name) : m_name(std::move(name)) {}

  /// Called once the component has been added to a node.
  virtual void onEnter() {}
  /// Called before the component is removed from its node.
  virtual void onExit() {}

  /// The node holding this component; not retained.
  GxNode* getOwner() const { return m_owner; }
  void setOwner(GxNode* owner) { m_owner = owner; }
  const char* getName() const { return m_name.c_str(); }
  void setName(const char* name) { m_name = name ? name : ""; }

 protected:
  GxNode* m_owner = nullptr;
  std::string m_name;
};

}  // namespace gx

#endif
