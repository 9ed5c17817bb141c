#include "velinor/mainwindow/distance_texts.hpp"

namespace velinor {

}  // namespace velinor
