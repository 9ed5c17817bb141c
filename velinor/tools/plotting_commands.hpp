#pragma once
// The command lines of the two plotting scripts and the files they plot.

namespace velinor {}  // namespace velinor
