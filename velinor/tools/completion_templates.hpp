#pragma once
// The completion templates of the control file: header lines and bodies.

namespace velinor {}  // namespace velinor
