#include "velinor/mainwindow/sxy_file.hpp"

namespace velinor {

std::string SXYNumber(double) { return {}; }

std::string SXYFileText(const TProfileChart&, const TRefinement&, const TSXYOptions&) { return {}; }

bool WriteSXYFile(const std::filesystem::path&, const TProfileChart&, const TRefinement&,
                  const TSXYOptions&) {
    return false;
}

}  // namespace velinor
