#include "velinor/mainwindow/sxy_file.hpp"

namespace velinor {

}  // namespace velinor
