#pragma once
// The distance tool's arithmetic and texts, from two points of the chart.

namespace velinor {

}  // namespace velinor
