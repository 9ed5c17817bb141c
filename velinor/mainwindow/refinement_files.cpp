#include "velinor/mainwindow/refinement_files.hpp"

namespace velinor {

}  // namespace velinor
