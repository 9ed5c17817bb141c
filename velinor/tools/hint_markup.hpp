#pragma once
// The tags, names and folds of the hint file's mark-up, as its highlighter
// sees them.

namespace velinor {}  // namespace velinor
