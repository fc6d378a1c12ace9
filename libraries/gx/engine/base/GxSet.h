#ifndef GX_BASE_GXSET_H
#define GX_BASE_GXSET_H

#include <set>

#include "base/GxObject.h"

namespace gx {

/// Set of retained object pointers, ordered by ascending address.
class GxSet : public GxObject {
 public:
  using iterator = std::set<GxObject*>::const_iterator;

  GxSet() = default;
  ~GxSet() override;
  GxSet(const GxSet&) = delete;
  GxSet& operator=(const GxSet&) = delete;

  /// A new set holding (and retaining) the same objects; the caller owns it.
  GxSet* copy();
  GxSet* mutableCopy();

  unsigned int count() const { return static_cast<unsigned int>(m_objects.size()); }
  /// Retains the object, also when it is already present (it stays in the set once).
  void addObject(GxObject* object);
  /// Releases the object when it was present; otherwise nothing.
  void removeObject(GxObject* object);
  bool containsObject(GxObject* object) const { return m_objects.count(object) > 0; }
  /// The entry with the lowest address, or null when empty.
  GxObject* anyObject() const;
  void removeAllObjects();

  iterator begin() const { return m_objects.begin(); }
  iterator end() const { return m_objects.end(); }

  void acceptVisitor(GxDataVisitor& visitor) override;

 private:
  std::set<GxObject*> m_objects;
};

}  // namespace gx

#endif
