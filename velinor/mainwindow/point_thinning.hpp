#pragma once
// A long curve drawn on a plot of a few hundred pixel columns needs only a
// few points per column: the first, lowest, highest and last of each column
// give the same drawn line.
#include <cstddef>
#include <vector>

#include "velinor/model/chart_data.hpp"

namespace velinor {

// Indices, ascending, of the points (x ascending) to draw for the x range
// xMin..xMax over `columns` pixel columns: per column its first, lowest,
// highest and last point, and the nearest point outside each end so the line
// runs to the border. Fewer than four points per column are all kept.
std::vector<std::size_t> ThinToColumns(const TPointList& points, double xMin, double xMax, int columns);

}  // namespace velinor
