#include "synthetic_refinement.hpp"

#include <cmath>
#include <fstream>
#include <random>
#include <string>

#include <fmt/format.h>

namespace bench {
namespace {

namespace fs = std::filesystem;

// The fixture holds one phase, BaTiO3 in P 4 m m, with atoms Ba1 Ti1 O1 O2.
constexpr const char* kAtoms[] = {"Ba1", "Ti1", "O1", "O2"};
constexpr double kCell = 3.9941;

void WriteCycle(std::string& out, int cycle, bool last) {
    out += fmt::format(" => CYCLE No.:  {:3d}\n", cycle);
    if (last) out += " =>  Convergence reached at this CYCLE !!!!\n";
    out += " ---------------------------------------------------------------------\n";
    out += " => Phase  1 Name:   BaTiO3\n";
    out += " ---------------------------------------------------------------------\n";
    out += " => New parameters, shifts, and standard deviations\n\n";
    out += " Atom        x       dx      sx       y       dy      sy       z       dz      sz"
           "       B       dB      sB      occ.    docc.   socc.\n\n";
    for (const char* atom : kAtoms)
        out += fmt::format(" {:<8}{:8.5f} {:7.5f} {:7.5f} {:8.5f} {:7.5f} {:7.5f} {:8.5f} {:7.5f}"
                           " {:7.5f} {:8.5f} {:7.5f} {:7.5f} {:8.5f} {:7.5f} {:7.5f}\n",
                           atom, 0.5, 0.0001 * cycle, 0.00021, 0.5, 0.0, 0.0, 0.518, 0.0002,
                           0.00035, 0.41, 0.001, 0.012, 0.125, 0.0, 0.0);
    // The parameter listing that every cycle prints; no key of the readers is on it.
    for (int p = 1; p <= 200; ++p)
        out += fmt::format("  => Parameter {:4d}  value: {:14.6f}  shift: {:12.6f}  sigma: {:12.6f}\n",
                           p, 1.0 + p * 0.01, 1e-5 * p, 1e-3 * p);
}

void WriteReflectionRows(std::string& out, std::uintmax_t bytes) {
    out += " --------------------------------------------------------------------------\n";
    out += " Pattern#  1 Phase No.:   1 Phase name: BaTiO3\n";
    out += " --------------------------------------------------------------------------\n\n";
    const std::string header =
        "   No.  Code     H   K   L  Mult     Hw         2theta      Icalc       Iobs      Sigma"
        "      HwG     HwL       ETA       d-hkl        CORR\n\n";
    std::mt19937 random(20261215);
    std::uniform_real_distribution<double> intensity(0.0, 5000.0);
    const std::uintmax_t end = out.size() + bytes;
    for (int row = 1; out.size() < end; ++row) {
        if (row % 60 == 1) out += header;
        const int h = row % 17, k = (row / 17) % 17, l = (row / 289) % 17;
        const double d = kCell / std::sqrt(double(h * h + k * k + l * l) + 1.0);
        out += fmt::format("{:7d}{:4d}{:7d}{:4d}{:4d}{:6d}  {:8.6f}  {:10.3f} {:10.1f} {:10.1f} {:10.3f}"
                           "  {:8.6f}  {:8.6f}  {:8.6f}  {:8.6f}  {:12.6f}\n",
                           row, 1 + row % 2, h, k, l, 8, 0.07, 10.0 + row * 1e-4, intensity(random),
                           intensity(random), 12.5, 0.069, 0.0033, 0.06, d, 44.25);
    }
    out += "     -----------------------------------------------------\n";
}

std::string OutputListing(std::uintmax_t bytes) {
    std::string out;
    out.reserve(bytes + 100'000);
    out += " ** PROGRAM for Rietveld refinement, benchmark listing **\n\n";
    out += " => Phase  No. 1\n => Number of Space group:  99\n => General multiplicity:   8\n\n";
    constexpr int cycles = 30;
    for (int c = 1; c <= cycles; ++c) WriteCycle(out, c, c == cycles);
    out += " => ---------> Pattern#  1\n => Phase:  1\n =>    Bragg R-factor:  3.77\n\n";
    WriteReflectionRows(out, bytes - out.size() - 2'000);
    out += "     BRAGG R-Factors and weight fractions for Pattern #  1\n"
           "     -----------------------------------------------------\n\n"
           " => Phase:  1       BaTiO3\n"
           " => Bragg R-factor:   3.77       Vol:   64.349( 0.002)  Fract(%):  100.00( 0.71)\n"
           " => Rf-factor=  2.91             ATZ:         233.192   Brindley:  1.0000\n\n";
    out += " => Parameters with Correlation greater that 50%\n";
    for (int c = 0; c < 10; ++c)
        out += fmt::format(" => Correlation of parameter: Scale_ph1_pat1 {:5.1f}% > B_Ba1\n", 51.0 + c);
    return out;
}

// Form 3: all profile lines, then one line per reflection.
std::string ProfileFile(std::uintmax_t bytes) {
    constexpr int reflections = 20'000;
    constexpr double profileLineBytes = 49.0, reflectionLineBytes = 84.0;
    const int points = int((bytes - reflections * reflectionLineBytes) / profileLineBytes);
    std::string prf;
    prf.reserve(bytes + 100'000);
    prf += " BaTiO3 benchmark profile   CELL:  3.99410   3.99410   4.03380   SPGR: P 4 m m\n";
    prf += fmt::format("  1 {:8d}     1.54056     1.54439    -0.02410     0.00000     0.00000    0\n", points);
    prf += fmt::format("{:6d}     0     2\n", reflections);
    prf += "       0.00000      15.00000\n     120.00000     180.00000\n";
    prf += " 2Theta\tYobs\tYcal\tYobs-Ycal\tBackg\tPosr\t(hkl)\tK\n";
    std::mt19937 random(15122026);
    std::uniform_real_distribution<double> counts(100.0, 20000.0);
    const double step = 105.0 / points;
    for (int i = 0; i < points; ++i) {
        const double yobs = counts(random), ycalc = counts(random);
        prf += fmt::format("{:12.4f}\t{:8.1f}\t{:8.1f}\t{:8.1f}\t{:8.1f}\n", 15.0 + i * step, yobs, ycalc,
                           yobs - ycalc, 150.0);
    }
    for (int r = 1; r <= reflections; ++r) {
        const int h = r % 17, k = (r / 17) % 17, l = (r / 289) % 17;
        prf += fmt::format("{:12.4f}\t        \t        \t        \t        \t       0\t({:3d}{:3d}{:3d})"
                           "\t{:3d}{:3d}\n", 10.0 + r * 1e-4, h, k, l, 0, 1 + r % 2);
    }
    return prf;
}

void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

}  // namespace

SyntheticRefinementFolder::SyntheticRefinementFolder(std::string_view prefix, const SyntheticSizes& sizes)
    : folder_(prefix) {
    const fs::path& folder = folder_.Path();
    const fs::path fixtures = fs::path(VELINOR_FIXTURES) / "old-layout";
    fs::copy_file(fixtures / "single.pcr", folder / "bench.pcr");
    if (fs::exists(fixtures / "single.sum"))
        fs::copy_file(fixtures / "single.sum", folder / "bench.sum");
    WriteText(folder / "bench.out", OutputListing(sizes.outputBytes));
    WriteText(folder / "bench.prf", ProfileFile(sizes.profileBytes));
}

}  // namespace bench
