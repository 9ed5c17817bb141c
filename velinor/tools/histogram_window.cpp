#include "velinor/tools/histogram_window.hpp"
#include "velinor/tools/tools.hpp"

namespace velinor {

TfrmHistogram::TfrmHistogram(TfrmMain& main) : FMain(main) {}

void TTools::ShowHistogram(const std::string&) {}

}  // namespace velinor
