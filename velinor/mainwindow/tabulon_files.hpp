#pragma once
// The calculator's input file of every phase and the reading of its results.
#include <string>

#include "velinor/model/refinement.hpp"

namespace velinor {

struct TQvlContext {
    std::string WorkingDir;            // trailing "/"
    std::string CurrentFileName;       // base name of the control file
    int CurrentPattern = 0;            // from 0
    std::string DocumentationAddress;  // the calculator's documentation page
};

// Writes WorkingDir + CurrentFileName + "_tu_" + (i+1) + ".qvl" for every phase i, replacing existing files;
// false with a message in failure at the first phase whose file cannot be written (the earlier files stay written).
bool CreateQvlFiles(const TRefinement& refinement, const TQvlContext& context, std::string& failure);

}  // namespace velinor
