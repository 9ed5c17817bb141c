#include "velinor/mainwindow/supplementary_files.hpp"

namespace velinor {

}  // namespace velinor
