#include "velinor/tools/dysnomia_window.hpp"
#include "velinor/tools/tools.hpp"

namespace velinor {

TfrmDysnomia::TfrmDysnomia(TfrmMain& main, TTools& tools) : FMain(main), FTools(tools) {}

void TTools::RunDysnomia(const std::string&) {}

}  // namespace velinor
