#ifndef GX_NODES_GXCOMPONENTCONTAINER_H
#define GX_NODES_GXCOMPONENTCONTAINER_H

namespace gx {

class GxComponent;
class GxDictionary;
class GxNode;

/// A node's components by name; owned and deleted by the node.
class GxComponentContainer {
 public:
  /// `owner` is not retained.
  explicit GxComponentContainer(GxNode* owner);
  virtual ~GxComponentContainer();

  /// Null for an unknown name.
  virtual GxComponent* get(const char* name) const;
  /// False when a component of that name is already held.
  virtual bool add(GxComponent* component);
  virtual bool remove(const char* name);
  /// True whenever the container has held any component.
  virtual bool remove(GxComponent* component);
  /// Also unschedules the owner's update.
  virtual void removeAll();
  /// Updates every component in the order they were added.
  virtual void visit(float dt);
  bool isEmpty() const;

 private:
  void detach(GxComponent* component);

  GxDictionary* m_components = nullptr;  ///< retained, created by the first add
  GxNode* m_owner;
};

}  // namespace gx

#endif
