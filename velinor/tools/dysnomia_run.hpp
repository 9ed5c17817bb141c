#pragma once
// The maximum-entropy run: its condition file, its launch and its output.

namespace velinor {}  // namespace velinor
