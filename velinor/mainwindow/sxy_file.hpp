#pragma once
// The SXY file ("single X multi Y") of the profile shown.

namespace velinor {

}  // namespace velinor
