#include "velinor/mainwindow/tabulon_files.hpp"

namespace velinor {

bool CreateQvlFiles(const TRefinement& /*refinement*/, const TQvlContext& /*context*/, std::string& /*failure*/) {
    return true;
}

}  // namespace velinor
