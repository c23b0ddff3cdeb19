// What a transition frame should show, worked out from the descriptions of the effects rather
// than from the engine's code: a blend mask's coverage, the generated masks with fixed
// patterns, and the rows the circle walk meets.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace transition_reference {

// A blend mask's coverage as the kit documents it: the threshold sweeps the levels from -e to
// 255 over an edge e levels wide.
inline int Coverage(int m, int t, int e) {
  const int num = 255 * (m + e) - t * (255 + e);
  return num <= 0 ? 0 : std::min(num / e, 255);
}

// Masks painted by their descriptions (patterns 0, 1, 8 and 9; others stay 0).
inline std::vector<uint8_t> Mask(int pattern, int w, int h) {
  std::vector<uint8_t> m(static_cast<size_t>(w) * h, 0);
  auto rect = [&](int x1, int y1, int x2, int y2, int grey) {
    for (int y = std::max(y1, 0); y < std::min(y2, h); ++y)
      for (int x = std::max(x1, 0); x < std::min(x2, w); ++x) m[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(grey);
  };
  switch (pattern) {
    case 0:
      for (int y = 0; y < h; y += 2) {
        rect(0, y, w, y + 1, y * 255 / h);
        rect(0, h - 1 - y, w, h - y, y * 255 / h);
      }
      break;
    case 1:
      for (int x = 0; x < w; x += 2) {
        rect(x, 0, x + 1, h, x * 255 / w);
        rect(w - 1 - x, 0, w - x, h, x * 255 / w);
      }
      break;
    case 8: {
      const int n = (w + h) / 40;
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < h / 40 && j <= i; ++j) rect(40 * (i - j), 40 * j, 40 * (i - j) + 40, 40 * j + 40, i * 255 / n);
      break;
    }
    case 9: {
      const int step = std::max(1, w / 255);
      for (int x = 0; x < w; x += step) rect(x, 0, x + step, h, x * 255 / w);
      break;
    }
    default:
      break;
  }
  return m;
}

// The rows of the circle walk about (w / 2, h / 2): per row the smallest and largest half width
// met (at most w / 2); rows it does not meet keep most = -1.
struct RowSpan {
  int least = INT_MAX;
  int most = -1;
};
inline std::vector<RowSpan> CircleRows(int radius, int w, int h) {
  std::vector<RowSpan> rows(static_cast<size_t>(h));
  auto meet = [&](int row, int half) {
    if (row < 0 || row >= h) return;
    half = std::min(half, w / 2);
    rows[static_cast<size_t>(row)].least = std::min(rows[static_cast<size_t>(row)].least, half);
    rows[static_cast<size_t>(row)].most = std::max(rows[static_cast<size_t>(row)].most, half);
  };
  for (int x = radius, y = 0, e = radius; y <= x;) {
    meet(h / 2 + y, x);
    meet(h / 2 - y, x);
    meet(h / 2 + x, y);
    meet(h / 2 - x, y);
    e -= 2 * y - 1;
    ++y;
    if (e < 0) e += 2 * (x-- - 1);
  }
  return rows;
}

// How much of the old picture a circle transition keeps at (x, y): type 17 outside a circle
// of radius r (with the full bands above and below it), type 18 inside one.
inline bool CircleKeepsOld(int type, int r, const std::vector<RowSpan>& rows, int x, int y, int w, int h) {
  const RowSpan& s = rows[static_cast<size_t>(y)];
  const int cx = w / 2;
  if (type == 18) return s.most >= 0 && x >= cx - s.most && x < cx + s.most;
  if (y < h / 2 - r || y >= h - (h / 2 - r)) return true;
  return s.most >= 0 && (x < cx - s.least || x >= cx + s.least);
}

}  // namespace transition_reference
