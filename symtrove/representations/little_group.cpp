#include "symtrove/representations/little_group.hpp"

namespace karep_proc {

Little_Group_Chain little_group(std::ostream&, std::string_view, std::string_view, const Vec3<float>&,
                                const Operator_List&) {
    return {};
}

}  // namespace karep_proc
