#include "map/MapDrawList.h"

#include <algorithm>

#include "core/MapObject.h"

namespace vorrak {

namespace {

using Iterator = std::vector<MapObject*>::iterator;

// Between two frames the list is nearly sorted, so an insertion sort costs one pass and a few
// moves. It gives up, leaving a permutation of the range, once the moves pass `budget`.
bool insertionSort(Iterator first, Iterator last, size_t budget) {
  size_t moves = 0;
  for (Iterator next = first + (first != last ? 1 : 0); next != last; ++next) {
    MapObject* object = *next;
    Iterator hole = next;
    while (hole != first && drawsBefore(object, *(hole - 1))) {
      *hole = *(hole - 1);
      --hole;
      if (++moves > budget) {
        *hole = object;
        return false;
      }
    }
    *hole = object;
  }
  return true;
}

}  // namespace

bool drawsBefore(MapObject* a, MapObject* b) {
  const int layerA = a->getMapLayer();
  const int layerB = b->getMapLayer();
  if (layerA != layerB) return layerA < layerB;
  const float depthA = a->getDepth();
  const float depthB = b->getDepth();
  if (depthA != depthB) return depthA > depthB;
  return a->getLayerOrder() < b->getLayerOrder();
}

MapDrawList::~MapDrawList() { clear(); }

size_t MapDrawList::append(MapObject* object) {
  object->retain();
  m_objects.push_back(object);
  return m_objects.size() - 1;
}

bool MapDrawList::remove(MapObject* object) {
  const size_t index = indexOf(object);
  if (index == npos) return false;
  m_objects.erase(m_objects.begin() + static_cast<std::ptrdiff_t>(index));
  if (m_first > 0 && m_first >= index) --m_first;
  // Only an end past the erased object moves: an end right at it still bounds the same objects.
  if (m_end > index) --m_end;
  object->release();
  return true;
}

void MapDrawList::clear() {
  std::vector<MapObject*> objects;
  objects.swap(m_objects);
  for (MapObject* object : objects) object->release();
  m_first = 0;
  m_end = 0;
}

void MapDrawList::markForResort(size_t index) {
  if (index >= m_objects.size()) return;
  if (m_pending) {
    m_first = std::min(m_first, index);
    m_end = std::max(m_end, index + 1);
  } else {
    m_pending = true;
    m_first = index;
    m_end = index + 1;
  }
  MapObject* moved = m_objects[index];

  // Down to the first object that the moved one does not draw before (kept in the range).
  size_t a = m_first;
  while (a >= 2) {
    m_first = a - 1;
    if (!drawsBefore(moved, m_objects[a - 1])) break;
    a = m_first;
  }
  if (a < 2) m_first = 0;

  // Up to the first object that does not draw before the moved one (left out of the range).
  for (;;) {
    ++m_end;
    if (m_end >= m_objects.size()) {
      m_end = m_objects.size();
      break;
    }
    if (!drawsBefore(m_objects[m_end], moved)) break;
  }
}

bool MapDrawList::sortPending() {
  if (!m_pending) return false;
  m_pending = false;
  const size_t end = std::min(m_end, m_objects.size());
  if (m_first < end) {
    const Iterator first = m_objects.begin() + static_cast<std::ptrdiff_t>(m_first);
    const Iterator last = m_objects.begin() + static_cast<std::ptrdiff_t>(end);
    const size_t length = end - m_first;
    if (!insertionSort(first, last, 4 * length + 64)) std::sort(first, last, drawsBefore);
  }
  return true;
}

size_t MapDrawList::indexOf(MapObject* object) const {
  const auto found = std::find(m_objects.begin(), m_objects.end(), object);
  return found == m_objects.end() ? npos : static_cast<size_t>(found - m_objects.begin());
}

}  // namespace vorrak
