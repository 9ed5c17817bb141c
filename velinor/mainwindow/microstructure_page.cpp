#include "velinor/mainwindow/microstructure_page.hpp"

namespace velinor {

}  // namespace velinor
