#include "velinor/mainwindow/tabulon_files.hpp"

namespace velinor {

}  // namespace velinor
