#pragma once
// The keyword hint file: keyword lines "<%KeyWord%>" and the HTML
// descriptions below them.

namespace velinor {}  // namespace velinor
