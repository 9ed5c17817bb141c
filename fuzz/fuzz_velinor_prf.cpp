// Decoded bytes as a .prf file of either pattern of the two-pattern fixture,
// with a reflection list so that the mark hints find rows. The same bytes
// read in small pieces, as files are read, must give the same chart.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "velinor/model/tests/refinement_setups.hpp"
#include "velinor/model/profile_file.hpp"
#include "velinor_fuzz_record.hpp"

namespace {

// Reads the input twice, once as whole decoded lines and once in pieces, and aborts when the two
// results differ. Each read gets its own record, prepared identically by SetUp, and its own chart,
// so neither sees what the other left behind. The return flags, the charts and the pattern's Min,
// Max and Excluded are compared; the messages, which both reads share, are not.
void SetUp(velinor::TRefinement& refinement) {
    velinor::testing::SetUpTwoPatterns(refinement);
    for (velinor::TPhase& phase : refinement.Phases)
        for (int p = 0; p < 2; ++p)
            phase.GetHKL(p).Add(1, 0, 0, 2, 0, 1, 1, 20, 5, 6, 1, 2, 3, 1.5, 0.5, 0.5);
    refinement.GetPattern(1).Uni = 1;
}

// Bit for bit, so that two NaNs read from the same word are the same point.
bool SamePoint(const velinor::TChartPoint& a, const velinor::TChartPoint& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameSeries(const velinor::TChartSeries& a, const velinor::TChartSeries& b) {
    if (a.Name != b.Name || a.Title != b.Title || a.Labels != b.Labels || a.Tag != b.Tag ||
        a.Points.size() != b.Points.size() || a.Active != b.Active || a.LineStyle != b.LineStyle)
        return false;
    // The sizes were found equal above, so i is in range for both lists.
    for (std::size_t i = 0; i < a.Points.size(); ++i)
        if (!SamePoint(a.Points[i], b.Points[i])) return false;
    return true;
}

bool SameCharts(const velinor::TProfileChart& a, const velinor::TProfileChart& b) {
    const velinor::TChartSeries* left[] = {&a.sRawData, &a.sRawCalc, &a.sRawObsCalc, &a.sRawBGR, &a.sData,
                                           &a.sCalc, &a.sObsCalc, &a.sBGR, &a.sExclude, &a.sBragg};
    const velinor::TChartSeries* right[] = {&b.sRawData, &b.sRawCalc, &b.sRawObsCalc, &b.sRawBGR, &b.sData,
                                            &b.sCalc, &b.sObsCalc, &b.sBGR, &b.sExclude, &b.sBragg};
    // The two arrays are compared by position, so they must name the same series in the same
    // order; a series added to the chart is checked only once it stands in both.
    for (std::size_t i = 0; i < std::size(left); ++i)
        if (!SameSeries(*left[i], *right[i])) return false;
    if (a.BraggSeries.size() != b.BraggSeries.size()) return false;
    for (std::size_t i = 0; i < a.BraggSeries.size(); ++i)
        if (!SameSeries(a.BraggSeries[i], b.BraggSeries[i])) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // This and the piece size below depend on the input size alone, so a saved input replays the
    // same way: 20 bytes give pattern 0 and 4 + 20 % 13 = 11, within a range of 4 to 16.
    const int pattern = static_cast<int>(size % 2);
    const velinor::TProfilePreferences preferences{true, {}, velinor::DefaultPhaseColours()};
    const velinor::TRefinementFiles files{"/nonexistent", "fuzz"};
    velinor::TRefinement whole;
    SetUp(whole);
    velinor::TProfileChart wholeChart;
    velinor::TUserMessages messages;
    const bool wholeRead =
        velinor::ReadPRFLines(whole, velinor::FuzzedLines(data, size), files, pattern, preferences, wholeChart, messages);

    velinor::TTextFilePieces pieces = velinor::TTextFilePieces::FromBytes(bytes, 4 + size % 13);
    if (pieces.IsUtf16()) return 0;  // read whole, as above
    velinor::TRefinement pieced;
    SetUp(pieced);
    velinor::TProfileChart piecedChart;
    const bool piecedRead =
        velinor::ReadPRFPieces(pieced, pieces, files, pattern, preferences, piecedChart, messages);
    const velinor::TPattern& a = whole.GetPattern(pattern);
    const velinor::TPattern& b = pieced.GetPattern(pattern);
    // Compared as bytes, since a NaN limit would differ from itself under ==.
    const bool sameRange = std::memcmp(&a.Min, &b.Min, sizeof a.Min) == 0 && std::memcmp(&a.Max, &b.Max, sizeof a.Max) == 0;
    // Reads that both fail must still leave equal charts and ranges; abort turns a difference into
    // a crash that the fuzzer records.
    if (wholeRead != piecedRead || !SameCharts(wholeChart, piecedChart) || !sameRange || !(a.Excluded == b.Excluded))
        std::abort();
    return 0;
}
