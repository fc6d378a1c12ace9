#include "map/PathSearch.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/HexRange.h"

namespace vorrak {

namespace {

// The buffers of one search. Searches on a thread reuse them, so a query allocates nothing once
// the thread has run one on a grid as large; a search started from inside another's listener
// takes buffers of its own.
struct SearchBuffers {
  std::vector<PathFinderNode> nodes;
  std::vector<uint64_t> open;
  std::vector<int> stepCosts;  ///< per tile: its step cost, kSearchTileNotAsked or kSearchTileBarred
};

constexpr int kSearchTileNotAsked = INT_MIN;
constexpr int kSearchTileBarred = INT_MIN + 1;

class SearchBufferLease {
 public:
  SearchBufferLease() {
    if (s_free.empty()) {
      m_buffers = std::make_unique<SearchBuffers>();
    } else {
      m_buffers = std::move(s_free.back());
      s_free.pop_back();
    }
  }
  ~SearchBufferLease() { s_free.push_back(std::move(m_buffers)); }
  SearchBufferLease(const SearchBufferLease&) = delete;
  SearchBufferLease& operator=(const SearchBufferLease&) = delete;

  SearchBuffers& get() { return *m_buffers; }

 private:
  static thread_local std::vector<std::unique_ptr<SearchBuffers>> s_free;
  std::unique_ptr<SearchBuffers> m_buffers;
};

thread_local std::vector<std::unique_ptr<SearchBuffers>> SearchBufferLease::s_free;

// One search's node grid and open list. An open node is listed as one number: cost + estimate
// above its index in the grid (x × height + y), so the smallest number is the smallest value,
// then the smallest x, then the smallest y: the node a scan of the open nodes by ascending x
// and y would pick. A node whose cost improves is listed again; the stale entry is dropped
// when it comes up, since its value no longer matches the node.
class Search {
 public:
  explicit Search(const PathSearchRules& rules)
      : m_rules(rules),
        m_width(std::max(rules.getWidth(), 0)),
        m_height(std::max(rules.getHeight(), 0)),
        m_nodes(m_lease.get().nodes),
        m_open(m_lease.get().open),
        m_stepCosts(m_lease.get().stepCosts) {
    const size_t tiles = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
    m_nodes.assign(tiles, PathFinderNode());
    m_stepCosts.assign(tiles, kSearchTileNotAsked);
    m_open.clear();
  }

  bool contains(const Coordinate& tile) const {
    return tile.x >= 0 && tile.y >= 0 && tile.x < m_width && tile.y < m_height;
  }
  size_t indexOf(const Coordinate& tile) const {
    return static_cast<size_t>(tile.x) * static_cast<size_t>(m_height) + static_cast<size_t>(tile.y);
  }
  PathFinderNode& node(const Coordinate& tile) { return m_nodes[indexOf(tile)]; }
  PathFinderContext context() const { return PathFinderContext(m_width, m_height, m_nodes); }

  /// The rules' answers for a tile inside the grid, asked once per search: the enter rule is
  /// the costly part of a search, and nothing it reads changes while one runs. The step cost
  /// is asked only of a tile that can be entered.
  bool canStepOn(const Coordinate& tile) {
    int& known = m_stepCosts[indexOf(tile)];
    if (known == kSearchTileNotAsked) known = m_rules.canStepOn(tile) ? m_rules.getStepCost(tile) : kSearchTileBarred;
    return known != kSearchTileBarred;
  }
  /// After canStepOn(tile) said yes.
  int getStepCost(const Coordinate& tile) const { return m_stepCosts[indexOf(tile)]; }

  void start(const Coordinate& tile, int estimate) {
    PathFinderNode& first = node(tile);
    first.state = PathFinderNode::kClosed;
    first.estimate = estimate;
  }

  /// Opens the neighbour or lowers its cost; false when it is closed or no cheaper this way.
  bool relax(const Coordinate& from, const Coordinate& to, int cost, int estimate) {
    PathFinderNode& next = node(to);
    if (next.state == PathFinderNode::kOpen && cost >= next.cost) return false;
    next.state = PathFinderNode::kOpen;
    next.cost = cost;
    next.estimate = estimate;
    next.parentX = from.x;
    next.parentY = from.y;
    m_open.push_back(static_cast<uint64_t>(cost + estimate) << 32 | indexOf(to));
    std::push_heap(m_open.begin(), m_open.end(), std::greater<uint64_t>());
    return true;
  }

  /// Closes the best open node into `tile`; false when none is left.
  bool closeNext(Coordinate& tile) {
    while (!m_open.empty()) {
      std::pop_heap(m_open.begin(), m_open.end(), std::greater<uint64_t>());
      const uint64_t entry = m_open.back();
      m_open.pop_back();
      const size_t index = static_cast<size_t>(entry & 0xffffffffu);
      PathFinderNode& candidate = m_nodes[index];
      if (candidate.state != PathFinderNode::kOpen ||
          static_cast<uint64_t>(candidate.cost + candidate.estimate) != entry >> 32) {
        continue;
      }
      candidate.state = PathFinderNode::kClosed;
      tile = {static_cast<int>(index / static_cast<size_t>(m_height)),
              static_cast<int>(index % static_cast<size_t>(m_height))};
      return true;
    }
    return false;
  }

 private:
  const PathSearchRules& m_rules;
  SearchBufferLease m_lease;
  int m_width;
  int m_height;
  std::vector<PathFinderNode>& m_nodes;
  std::vector<uint64_t>& m_open;
  std::vector<int>& m_stepCosts;
};

}  // namespace

const PathFinderNode* PathFinderContext::getNode(const Coordinate& tile) const {
  if (tile.x < 0 || tile.y < 0 || tile.x >= m_width || tile.y >= m_height) return nullptr;
  return &m_nodes[static_cast<size_t>(tile.x) * static_cast<size_t>(m_height) + static_cast<size_t>(tile.y)];
}

std::vector<Coordinate> PathFinderContext::collectSteps(const Coordinate& tile) const {
  std::vector<Coordinate> steps;
  // A chain longer than the grid could only be a loop; the parents of one search form none.
  const size_t limit = m_nodes.size();
  Coordinate at = tile;
  for (const PathFinderNode* node = getNode(at); node && node->parentX >= 0 && node->parentY >= 0; node = getNode(at)) {
    if (steps.size() >= limit) return {};
    steps.push_back(at);
    at = {node->parentX, node->parentY};
  }
  std::reverse(steps.begin(), steps.end());
  return steps;
}

PathSearchResult searchPath(const PathSearchRules& rules, const Coordinate& start, const Coordinate& target,
                            bool ignoreLimit, int maxCost) {
  PathSearchResult result;
  if (start == target) {
    result.status = PathSearchResult::kFound;
    return result;
  }
  Search search(rules);
  if (!search.contains(start)) return result;
  search.start(start, hexDistance(start, target));
  Coordinate current = start;
  for (;;) {
    const int cost = search.node(current).cost;
    for (const Coordinate& next : hexNeighbours(current)) {
      if (!search.contains(next) || search.node(next).state == PathFinderNode::kClosed) continue;
      if (!search.canStepOn(next)) continue;
      search.relax(current, next, cost + search.getStepCost(next), hexDistance(next, target));
    }
    if (!search.closeNext(current)) return result;
    if (current == target) break;
  }
  result.cost = search.node(target).cost;
  if (result.cost <= maxCost || ignoreLimit) {
    result.status = PathSearchResult::kFound;
    result.steps = search.context().collectSteps(target);
  }
  return result;
}

void floodFrom(const PathSearchRules& rules, const Coordinate& start, int budget, FloodListener& listener) {
  Search search(rules);
  if (!search.contains(start)) return;
  search.start(start, 0);
  const PathFinderContext context = search.context();
  listener.reached(start, 0, context);
  Coordinate current = start;
  for (;;) {
    const int cost = search.node(current).cost;
    // Costs only grow from here, so nothing later could be reported.
    if (cost > budget) return;
    for (const Coordinate& next : hexNeighbours(current)) {
      if (!search.contains(next) || search.node(next).state == PathFinderNode::kClosed) continue;
      if (!search.canStepOn(next)) continue;
      const int nextCost = cost + search.getStepCost(next);
      if (search.relax(current, next, nextCost, 0) && nextCost <= budget) listener.reached(next, nextCost, context);
    }
    if (!search.closeNext(current)) return;
  }
}

}  // namespace vorrak
