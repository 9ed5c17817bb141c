#include "velinor/mainwindow/supplementary_files.hpp"

#include "velinor/model/refinement.hpp"

namespace velinor {

const TSuppButtonInfo& SuppButtonInfo(TSuppButton button) {
    static const std::array<TSuppButtonInfo, SuppButtonCount> infos{};
    return infos[button];
}

TSuppMenus EmptySupplementaryMenus() { return {}; }

TSuppMenus BuildSupplementaryMenus(TRefinement&, const TSuppContext&) { return {}; }

bool PointVestaAtDensity(std::vector<std::string>&, std::string_view, std::string_view) { return false; }

bool PrepareDensityVestaFile(const TSuppContext&, int) { return false; }

TProgramLaunch StructureViewerLaunch(const TSuppContext&, const std::string&) { return {}; }
TProgramLaunch BondStringMapLaunch(const TSuppContext&, const std::string&) { return {}; }
TProgramLaunch FourierMapLaunch(const TSuppContext&, const std::string&) { return {}; }
TProgramLaunch CifViewerLaunch(const TSuppContext&, const std::string&) { return {}; }

}  // namespace velinor
