#pragma once
// The calculator's input file of every phase and the reading of its results.

namespace velinor {

}  // namespace velinor
