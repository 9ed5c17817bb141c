#include "symtrove/representations/zak_method.hpp"

namespace karep_proc {

Zak_Result zak(const Vec3<float>&, const Little_Group_Chain&, Zak_Tables&) { return {}; }

}  // namespace karep_proc
