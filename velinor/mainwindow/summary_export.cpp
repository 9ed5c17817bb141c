#include "velinor/mainwindow/summary_export.hpp"

namespace velinor {

}  // namespace velinor
