#pragma once
// What the preferences window works out without widgets.

namespace velinor {}  // namespace velinor
