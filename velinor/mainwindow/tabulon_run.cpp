#include "velinor/mainwindow/tabulon_run.hpp"

namespace velinor {

TTabulonResult OpenTabulon(QWidget* /*parent*/, const TTabulonRequest& /*request*/) { return {}; }

}  // namespace velinor
