// The cell sets of the bonus tools, the hint and tutorial searches and the replay orders: pure
// computations over a BoardModel. The renderer paints what they return, over time.
#include <BoardModel/BoardModel.h>

#include <BoardModel/SquareRingWalk.h>

#include <Platform/Core/Random.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

namespace dotwell {
namespace {

constexpr std::int32_t kRingCount = 127;

std::vector<RingOffset> buildRingOffsets() {
  std::vector<RingOffset> out;
  out.reserve(50617);
  out.push_back({0, 0});
  // Q(i): the quarter of ring i with dRow ≤ 0 and dCol ≥ 1, walked from the quarter before it.
  std::vector<RingOffset> quarter{{0, 0}};
  std::vector<RingOffset> nextQuarter;
  for (std::int32_t i = 1; i <= kRingCount; ++i) {
    const std::int32_t inner = (i - 1) * (i - 1);
    const std::int32_t outer = i * i;
    nextQuarter.clear();
    const auto take = [&](std::int32_t a, std::int32_t b) {
      const std::int32_t d = a * a + b * b;
      if (d <= inner || d > outer) return;
      if (!nextQuarter.empty() && nextQuarter.back() == RingOffset{a, b}) return;
      nextQuarter.push_back({a, b});
    };
    for (const RingOffset& q : quarter) {
      take(q.dRow, q.dCol + 1);
      take(q.dRow - 1, q.dCol + 1);
      if (q.dCol >= 1) take(q.dRow - 1, q.dCol);
    }
    quarter.swap(nextQuarter);
    for (const RingOffset& q : quarter) out.push_back(q);
    for (const RingOffset& q : quarter) out.push_back({static_cast<std::int32_t>(-q.dCol), q.dRow});
    for (const RingOffset& q : quarter)
      out.push_back({static_cast<std::int32_t>(-q.dRow), static_cast<std::int32_t>(-q.dCol)});
    for (const RingOffset& q : quarter) out.push_back({q.dCol, static_cast<std::int32_t>(-q.dRow)});
  }
  return out;
}

}  // namespace

const std::vector<RingOffset>& BoardModel::ringOffsets() {
  static const std::vector<RingOffset> offsets = buildRingOffsets();
  return offsets;
}

std::vector<std::vector<BoardCell>> BoardModel::bucketWaves(std::int64_t col, std::int64_t row) const {
  std::vector<std::vector<BoardCell>> waves;
  if (!isOnBoard(col, row)) return waves;
  const std::int32_t c = matrix_[flat(col, row)];
  if (c < 1) return waves;

  // Two queues read front to back while they grow; the queue of the tapped number (A) is always
  // read first, so its region around any of its cells is spread through before the search goes
  // on across other numbers (B). Every cell enters a queue at most once, so both share one
  // buffer of one entry per cell: A grows up from the front, B down from the back.
  struct Entry {
    std::int32_t f;  // flat index
    std::int32_t d;  // search steps from the tap
  };
  const std::size_t n = matrix_.size();
  std::vector<Entry> queue(n);
  std::vector<std::uint8_t> visited(n, 0);
  std::size_t aRead = 0;
  std::size_t aEnd = 0;
  std::size_t bRead = n;  // B's next unread entry is queue[bRead − 1]
  std::size_t bEnd = n;
  const auto tap = flat(col, row);
  visited[tap] = 1;
  queue[aEnd++] = {static_cast<std::int32_t>(tap), 0};

  const auto cols = static_cast<std::int32_t>(cols_);
  const auto rows = static_cast<std::int32_t>(rows_);
  while (aRead < aEnd || bRead > bEnd) {
    const Entry e = aRead < aEnd ? queue[aRead++] : queue[--bRead];
    const std::int32_t x = e.f % cols;
    const std::int32_t y = e.f / cols;
    // Neighbours in the order up, left, right, down.
    const std::int32_t neighbours[4] = {y > 0 ? e.f - cols : -1, x > 0 ? e.f - 1 : -1, x + 1 < cols ? e.f + 1 : -1,
                                        y + 1 < rows ? e.f + cols : -1};
    for (const std::int32_t nf : neighbours) {
      if (nf < 0) continue;
      const auto f = static_cast<std::size_t>(nf);
      if (visited[f] != 0) continue;
      visited[f] = 1;
      if (matrix_[f] == c) {
        queue[aEnd++] = {nf, e.d + 1};
      } else {
        queue[--bEnd] = {nf, e.d + 1};
      }
    }
  }

  // A holds the tapped number's cells in the order they were found, each with its step count;
  // a wave is the unpainted ones of one step count, in that order. Counted first, so every wave
  // is allocated once at its size; empty wave indices are left out.
  std::int32_t maxD = -1;
  for (std::size_t i = 0; i < aEnd; ++i) {
    if (!paintedAt(static_cast<std::size_t>(queue[i].f))) maxD = std::max(maxD, queue[i].d);
  }
  if (maxD < 0) return waves;
  std::vector<std::int32_t> slot(static_cast<std::size_t>(maxD) + 1, 0);  // count, then wave index + 1
  for (std::size_t i = 0; i < aEnd; ++i) {
    if (!paintedAt(static_cast<std::size_t>(queue[i].f))) ++slot[static_cast<std::size_t>(queue[i].d)];
  }
  for (auto& s : slot) {
    if (s == 0) continue;
    waves.emplace_back().reserve(static_cast<std::size_t>(s));
    s = static_cast<std::int32_t>(waves.size());
  }
  for (std::size_t i = 0; i < aEnd; ++i) {
    const Entry e = queue[i];
    if (paintedAt(static_cast<std::size_t>(e.f))) continue;
    waves[static_cast<std::size_t>(slot[static_cast<std::size_t>(e.d)] - 1)].push_back({e.f % cols, e.f / cols});
  }
  return waves;
}

std::vector<std::vector<BoardCell>> BoardModel::bombRings(std::int64_t col, std::int64_t row, float radius) const {
  std::vector<std::vector<BoardCell>> rings;
  if (std::isnan(radius)) return rings;
  // Offsets beyond the board's own size cannot land on it, so a huge radius costs no more than
  // the board.
  const double extent = static_cast<double>(std::max(cols_, rows_));
  const auto d = static_cast<std::int64_t>(std::clamp(std::ceil(static_cast<double>(radius)), -1.0, extent));
  const float limit = radius * radius;
  std::vector<std::vector<BoardCell>> byRing;
  for (std::int64_t dy = -d; dy <= d; ++dy) {
    for (std::int64_t dx = -d; dx <= d; ++dx) {
      const std::int64_t d2 = dx * dx + dy * dy;
      if (static_cast<float>(d2) > limit) continue;
      const std::int64_t x = col + dx;
      const std::int64_t y = row + dy;
      if (!isOnBoard(x, y)) continue;
      const std::size_t f = flat(x, y);
      if (matrix_[f] < 1 || paintedAt(f)) continue;
      const auto ring = static_cast<std::size_t>(std::sqrt(static_cast<double>(d2)));
      if (byRing.size() <= ring) byRing.resize(ring + 1);
      byRing[ring].push_back({x, y});
    }
  }
  for (auto& r : byRing) {
    if (!r.empty()) rings.push_back(std::move(r));
  }
  return rings;
}

float BoardModel::bombRadius() const {
  const auto s = static_cast<float>(std::max(cols_, rows_));
  if (s < 25) return 5.5f;
  return 5.5f + 4.5f * std::min((s - 25) / 75, 1.0f);
}

std::vector<std::vector<BoardCell>> BoardModel::fireworksGroups(std::int64_t col, std::int64_t row) const {
  platform::RandomSource& random = platform::RandomSource::shared();
  std::array<BoardCell, 3> seeds{};
  seeds[0] = {col, row};
  for (std::size_t s = 1; s < 3; ++s) {
    // Drawn in the order column, row, column, row.
    const std::int64_t seedCol = random.uniform(0, cols_ - 1);
    const std::int64_t seedRow = random.uniform(0, rows_ - 1);
    seeds[s] = {seedCol, seedRow};
  }
  const std::int64_t reach = rows_ < 5 ? 1 : rows_ / 5;
  const std::int64_t reach2 = reach * reach;

  std::array<std::vector<BoardCell>, 3> bursts;
  std::array<std::vector<BoardCell>, 3> lists;
  std::vector<BoardCell> scatter;
  std::vector<std::vector<BoardCell>> colourGroups;
  std::map<std::int32_t, std::size_t> groupOfValue;
  std::uint64_t j = 0;
  std::uint64_t k = 0;
  std::uint64_t i = 0;

  for (const RingOffset& o : ringOffsets()) {
    const std::int64_t x = col + o.dCol;
    const std::int64_t y = row + o.dRow;
    if (!isOnBoard(x, y)) continue;
    const std::size_t f = flat(x, y);
    const std::int32_t v = matrix_[f];
    if (v < 1 || paintedAt(f)) continue;
    const BoardCell cell{x, y};
    const double draw = random.unit();
    if (draw < 0.075) {
      scatter.push_back(cell);
    } else if (draw < 0.7) {
      for (std::uint64_t t = 0; t < 3; ++t) {
        const std::size_t q = static_cast<std::size_t>((j + t) % 3);
        const std::int64_t dc = x - seeds[q].col;
        const std::int64_t dr = y - seeds[q].row;
        if (dc * dc + dr * dr <= reach2) {
          bursts[q].push_back(cell);
          ++j;
          break;
        }
      }
      auto it = groupOfValue.find(v);
      if (it == groupOfValue.end()) {
        // At most three colour groups: later values share them in turn.
        if (k <= 2) colourGroups.emplace_back();
        it = groupOfValue.emplace(v, static_cast<std::size_t>(k % 3)).first;
        ++k;
      }
      colourGroups[it->second].push_back(cell);
    } else {
      lists[static_cast<std::size_t>(i % 3)].push_back(cell);
    }
    ++i;
  }

  std::vector<std::vector<BoardCell>> out;
  out.reserve(10);
  for (auto& b : bursts) out.push_back(std::move(b));
  const std::size_t groups = colourGroups.size();
  std::size_t p = 0;  // lists are placed in order, so the next one to place is enough
  for (std::size_t n = 0; n < groups; ++n) {
    out.push_back(std::move(colourGroups[n]));
    while (p < 3 && p * groups < 3 * (n + 1)) out.push_back(std::move(lists[p++]));
  }
  while (p < 3) out.push_back(std::move(lists[p++]));
  out.push_back(std::move(scatter));
  return out;
}

std::vector<BoardCell> BoardModel::unpaintedCells(std::int64_t c) const {
  std::vector<BoardCell> out;
  std::size_t f = 0;
  for (std::int64_t row = 0; row < rows_; ++row) {
    for (std::int64_t col = 0; col < cols_; ++col, ++f) {
      const std::int32_t v = matrix_[f];
      if (v < 1 || paintedAt(f)) continue;
      if (c != 0 && v != c) continue;
      out.push_back({col, row});
    }
  }
  return out;
}

std::vector<BoardCell> BoardModel::squareRingCells(std::int64_t col, std::int64_t row) const {
  std::vector<BoardCell> out;
  if (!isOnBoard(col, row)) return out;
  out.reserve(matrix_.size());
  detail::walkSquareRings(cols_, rows_, col, row, [&out](std::int64_t x, std::int64_t y) {
    out.push_back({x, y});
    return false;
  });
  return out;
}

std::optional<BoardCell> BoardModel::nearestUnpaintedCell(std::int64_t a, std::int64_t col, std::int64_t row) const {
  if (a <= 0 || !isOnBoard(col, row)) return std::nullopt;
  std::optional<BoardCell> found;
  detail::walkSquareRings(cols_, rows_, col, row, [&](std::int64_t x, std::int64_t y) {
    const std::size_t f = flat(x, y);
    if (matrix_[f] != a || paintedAt(f)) return false;
    found = BoardCell{x, y};
    return true;
  });
  return found;
}

std::optional<BoardCell> BoardModel::bonusTutorialCell(BoardTool tool) const {
  if (tool == BoardTool::bucket) {
    std::int64_t best = 0;
    std::int64_t bestCount = 0;
    for (std::int64_t m = 1; m <= paletteCount_; ++m) {
      const std::int64_t count = m < static_cast<std::int64_t>(remaining_.size())
                                     ? remaining_[static_cast<std::size_t>(m)]
                                     : 0;
      if (best == 0 || count > bestCount) {
        best = m;
        bestCount = count;
      }
    }
    if (best == 0) return std::nullopt;
    for (std::size_t f = 0; f < matrix_.size(); ++f) {
      if (matrix_[f] == best && !paintedAt(f)) {
        const auto index = static_cast<std::int64_t>(f);
        return BoardCell{index % cols_, index / cols_};
      }
    }
    return std::nullopt;
  }
  std::optional<BoardCell> found;
  detail::walkSquareRings(cols_, rows_, detail::centreIndexHalfEven(cols_), detail::centreIndexHalfEven(rows_),
                          [&](std::int64_t x, std::int64_t y) {
                            const std::size_t f = flat(x, y);
                            if (matrix_[f] < 1 || paintedAt(f)) return false;
                            found = BoardCell{x, y};
                            return true;
                          });
  return found;
}

std::vector<GridCell> BoardModel::timelapseOrder(CellOrder order, bool reversed) const {
  std::vector<GridCell> out;
  switch (order) {
    case CellOrder::byColor: {
      // Colour by colour, each row-major: one counting pass instead of a scan per colour.
      const std::size_t colours = static_cast<std::size_t>(std::max<std::int64_t>(paletteCount_, 1));
      std::vector<std::size_t> start(colours + 2, 0);
      for (const std::int32_t v : matrix_) {
        const auto m = static_cast<std::size_t>(v < 0 ? -static_cast<std::int64_t>(v) : v);
        if (m >= 1 && m <= colours) ++start[m + 1];
      }
      for (std::size_t m = 1; m < start.size(); ++m) start[m] += start[m - 1];
      out.resize(start.back());
      std::size_t f = 0;
      for (std::int64_t row = 0; row < rows_; ++row) {
        for (std::int64_t col = 0; col < cols_; ++col, ++f) {
          const std::int32_t v = matrix_[f];
          const auto m = static_cast<std::size_t>(v < 0 ? -static_cast<std::int64_t>(v) : v);
          if (m >= 1 && m <= colours) out[start[m]++] = {row, col};
        }
      }
      break;
    }
    case CellOrder::serpentine: {
      out.reserve(matrix_.size());
      for (std::int64_t row = 0; row < rows_; ++row) {
        if (row % 2 == 0) {
          for (std::int64_t col = 0; col < cols_; ++col) out.push_back({row, col});
        } else {
          for (std::int64_t col = cols_ - 1; col >= 0; --col) out.push_back({row, col});
        }
      }
      break;
    }
    case CellOrder::spiral: {
      // Single precision, halves away from zero: 6 rows give centre row 3.
      const auto centreRow = static_cast<std::int64_t>(std::round(static_cast<float>(rows_ - 1) * 0.5f));
      const auto centreCol = static_cast<std::int64_t>(std::round(static_cast<float>(cols_ - 1) * 0.5f));
      out.reserve(std::min<std::size_t>(matrix_.size(), ringOffsets().size()));
      for (const RingOffset& o : ringOffsets()) {
        const std::int64_t r = centreRow + o.dRow;
        const std::int64_t c = centreCol + o.dCol;
        if (isOnBoard(c, r)) out.push_back({r, c});
      }
      break;
    }
  }
  if (reversed) std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace dotwell
