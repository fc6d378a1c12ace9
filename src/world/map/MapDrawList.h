#ifndef VORRAK_MAP_MAPDRAWLIST_H
#define VORRAK_MAP_MAPDRAWLIST_H

#include <cstddef>
#include <vector>

namespace vorrak {

class MapObject;

/// The draw order of the map: the lower layer first; within a layer the greater depth first
/// (further back); then the lower sort priority. Objects equal in all three are unordered.
bool drawsBefore(MapObject* a, MapObject* b);

/// The map's objects in draw order, each retained once. A changed object marks its index; the
/// marks widen one pending range, and the next sort reorders only that range.
class MapDrawList {
 public:
  static constexpr size_t npos = static_cast<size_t>(-1);

  MapDrawList() = default;
  ~MapDrawList();
  MapDrawList(const MapDrawList&) = delete;
  MapDrawList& operator=(const MapDrawList&) = delete;

  /// Retains and appends the object; returns its index. The caller marks it.
  size_t append(MapObject* object);
  /// Releases and erases it; false when it is not listed. The pending range moves down with the
  /// objects behind it.
  bool remove(MapObject* object);
  /// Releases every object.
  void clear();

  /// Widens the pending range around the object at `index` to where it may have to go.
  void markForResort(size_t index);
  /// Sorts the pending range (not stable) and clears the mark; false when nothing was pending.
  bool sortPending();

  size_t indexOf(MapObject* object) const;
  bool contains(MapObject* object) const { return indexOf(object) != npos; }
  size_t size() const { return m_objects.size(); }
  bool empty() const { return m_objects.empty(); }
  MapObject* at(size_t index) const { return m_objects[index]; }
  const std::vector<MapObject*>& getObjects() const { return m_objects; }

  bool isResortPending() const { return m_pending; }
  size_t getPendingFirst() const { return m_first; }
  size_t getPendingEnd() const { return m_end; }

 private:
  std::vector<MapObject*> m_objects;  ///< retained
  bool m_pending = true;
  size_t m_first = 0;
  size_t m_end = 0;
};

}  // namespace vorrak

#endif
