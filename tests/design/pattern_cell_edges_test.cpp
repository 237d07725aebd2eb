// Touching beads share one rounded edge: for every weave format's offsets,
// 120 and 1,000 beads across, and every picture size from 100 to 4,000
// pixels, the right edge of a cell is the left edge of the cell touching it
// and the bottom of a cell the top of the one below (no background line
// between them, no overlap).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "design/Pattern.h"

namespace {

struct CEdgeCase {
  int format;
  float beadWidth, beadHeight;
};

// Every format; plain sizes and the float-rounded sizes of real beads
// (inches of an 11/0 and a cylinder bead).
const CEdgeCase kFormats[] = {
    {kFormatLoom, 1.0f, 1.0f},        {kFormatLoom, 0.0787f, 0.0709f},   {kFormatPeyote, 0.0787f, 0.0709f},
    {2, 0.0787f, 0.0709f},            {3, 1.0f, 1.0f},                   {4, 0.07f, 0.05f},
    {5, 0.0787f, 0.0709f},            {6, 0.0787f, 0.0709f},             {7, 1.0f, 1.0f},
    {8, 0.0787f, 0.0709f},            {kFormatPeyote9, 0.0787f, 0.0709f}, {kFormatBrick, 1.0f, 1.0f},
    {kFormatBrick, 0.0787f, 0.0709f}, {kFormatHerringbone, 0.0787f, 0.0709f}, {kFormatSacredBrick, 0.0787f, 0.0709f},
    {kFormatSacredBrick, 1.0f, 1.0f}, {kFormatSacredPeyote, 0.0787f, 0.0709f},
};

CPattern Grid(int columns, int rows, const CEdgeCase& c) {
  CPattern p;
  CGridLayout layout;
  layout.width = static_cast<float>(columns) * c.beadWidth;
  layout.height = static_cast<float>(rows) * c.beadHeight;
  layout.beadWidth = c.beadWidth;
  layout.beadHeight = c.beadHeight;
  layout.spacer = 0.0f;
  layout.format = c.format;
  EXPECT_TRUE(p.CreateGrid(layout, 0));
  return p;
}

// Pairs of centres (as stored) whose cells abut along one axis: the first
// cell's far edge is the second's near edge, worked out in the design's own
// fractions.
std::vector<std::pair<double, double>> AbuttingCentres(std::vector<double> centres, double half) {
  std::sort(centres.begin(), centres.end());
  centres.erase(std::unique(centres.begin(), centres.end()), centres.end());
  std::vector<std::pair<double, double>> pairs;
  for (double a : centres) {
    const double wanted = a + 2 * half;
    const auto it = std::lower_bound(centres.begin(), centres.end(), wanted - 1e-9);
    if (it != centres.end() && std::fabs(*it - wanted) < 1e-9) pairs.emplace_back(a, *it);
  }
  return pairs;
}

}  // namespace

TEST(CellEdges, TouchingBeadsShareOneRoundedEdgeAtEveryPictureSize) {
  for (const CEdgeCase& c : kFormats) {
    for (int count : {120, 1000}) {
      // A wide band for the columns' edges, a tall one for the rows'; the
      // other side long enough for every column or row offset of the format.
      const int side = IsPeyoteFormat(c.format) ? 2 * c.format + 1 : 3;
      const CPattern wide = Grid(count, side, c), tall = Grid(side, count, c);
      ASSERT_EQ(static_cast<int>(wide.GetColumnCount()), count) << c.format;
      ASSERT_EQ(static_cast<int>(tall.GetRowCount()), count) << c.format;
      std::vector<double> xs, ys;
      for (const CBead& bead : wide.m_beads) xs.push_back(bead.m_x);
      for (const CBead& bead : tall.m_beads) ys.push_back(bead.m_y);
      const auto columns = AbuttingCentres(xs, wide.m_beadWidth / wide.m_actualWidth / 2);
      const auto rows = AbuttingCentres(ys, tall.m_beadHeight / tall.m_actualHeight / 2);
      ASSERT_GE(columns.size(), static_cast<size_t>(count - 1)) << c.format;
      ASSERT_GE(rows.size(), static_cast<size_t>(count - 1)) << c.format;
      int gaps = 0;
      std::ostringstream first;
      for (int size = 100; size <= 4000; ++size) {
        // Every other size on a rectangle left of and below the origin
        // (halves round away from zero there too), and drawn top down.
        const bool shifted = (size & 1) != 0;
        const RECT rect = shifted ? RECT{-1013, -7, size - 1013, size - 7} : RECT{0, 0, size, size};
        const CBeadRectMapper across(wide, rect, false), down(tall, rect, shifted);
        for (const auto& [a, b] : columns) {
          RECT left{}, right{};
          across.Horizontal(a, left);
          across.Horizontal(b, right);
          if (left.right != right.left && gaps++ == 0)
            first << "size " << size << ": columns " << left.left << ".." << left.right << " and " << right.left
                  << ".." << right.right;
        }
        for (const auto& [a, b] : rows) {
          RECT lower{}, upper{};
          down.Vertical(a, lower);
          down.Vertical(b, upper);
          // y runs upwards: b is the upper bead, unless drawn top down.
          const bool shared = shifted ? lower.bottom == upper.top : upper.bottom == lower.top;
          if (!shared && gaps++ == 0)
            first << "size " << size << (shifted ? " top down" : "") << ": rows " << lower.top << ".."
                  << lower.bottom << " and " << upper.top << ".." << upper.bottom;
        }
      }
      EXPECT_EQ(gaps, 0) << "format " << c.format << ", " << count << " beads, bead " << c.beadWidth << " x "
                         << c.beadHeight << "; first: " << first.str();
    }
  }
}
