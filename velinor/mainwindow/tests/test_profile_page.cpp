#include "velinor/mainwindow/profile_page.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace velinor {
namespace {

struct THintCase {
    int Job;
    double Lambda1, Ratio;
    std::string Expected;
};

// The viewer's worked example (neutrons, 1.54056) and the other Jobs of its
// table; Job −2 has no hint.
const std::vector<THintCase> HintCases = {
    {1, 1.54056, 0, "Neutrons (λ = 1.54056Å) - data.dat"},
    {3, 2.4, 0, "Neutrons (λ = 2.40000Å) - data.dat"},
    {0, 1.540562, 0, "X-ray (λ = 1.54056Å) - data.dat"},
    {2, 0.7093, 0, "X-ray (λ = 0.70930Å) - data.dat"},
    {-1, 7456.12, 144.85, "TOF bank at 144.85° - data.dat"},
    {-3, 7456.12, 90, "TOF bank at 90.00° - data.dat"},
    {-2, 1.5, 0, ""},
    {5, 1.5, 0, ""},
};

TEST(ProfilePage, PatternButtonHintsByJob) {
    for (const THintCase& c : HintCases) {
        TPattern pattern;
        pattern.Job = c.Job;
        pattern.Lambda1 = c.Lambda1;
        pattern.Ratio = c.Ratio;
        pattern.DatFile = "data.dat";
        EXPECT_EQ(PatternButtonHint(pattern), c.Expected) << c.Job;
    }
    EXPECT_EQ(PatternButtonCaption(0), "Pattern #1");
    EXPECT_EQ(PatternButtonCaption(11), "Pattern #12");
}

TEST(ProfilePage, XReadoutInEachMode) {
    // 2θ 30 with λ 1.54056 is Q 2.11119 and d 2.97613 (hand calculation); time
    // of flight 5000 with Dtt1 1000 is d 5 and Q 1.25664.
    EXPECT_EQ(XReadoutText(xasT, UnitTwoTheta, 30, 1.54056),
              "x = 30.0000° 2θ (Q = 2.11119 Åˉ¹; d = 2.97613 Å)");
    EXPECT_EQ(XReadoutText(xasQ, UnitTimeOfFlight, 1.2566370614359172, 1000),
              "x = 1.25664 Åˉ¹ (T = 5000.00 μs; d = 5.00000 Å)");
    EXPECT_EQ(XReadoutText(xasD, UnitTimeOfFlight, 5, 1000),
              "x = 5.00000 Å (Q = 1.25664 Åˉ¹; T = 5000.00 μs)");
    // Energy is shown in keV whatever the mode; Q and d do not exist for it.
    EXPECT_EQ(XReadoutText(xasD, UnitEnergy, 12.5, 1),
              "x = 12.5000 keV (Q = -1.00000 Åˉ¹; d = -1.00000 Å)");
}

TEST(ProfilePage, CoordinateTextByChart) {
    TReadout readout;
    readout.P = 1.54056;
    readout.ObsCalcTag = 10;
    readout.DataMax = 1000;
    const std::string x = "x = 30.0000° 2θ (Q = 2.11119 Åˉ¹; d = 2.97613 Å)";
    readout.Chart = ctMain;
    EXPECT_EQ(CoordinateText(readout, 30, 123.45), x + " y = 123.5 arb. u.");
    readout.YState = yasSqR;
    EXPECT_EQ(CoordinateText(readout, 30, 12), x + " y = 12.0 (arb.u.)^½");
    readout.Chart = ctBragg;
    EXPECT_EQ(CoordinateText(readout, 30, 0), x + " Bragg reflections");
    readout.Chart = ctBackground;
    EXPECT_EQ(CoordinateText(readout, 30, 80), x + " Background: 80.0");
    // The worked example: y 30, tag 10, maximum 1000 -> 2.00 %.
    readout.Chart = ctDifference;
    EXPECT_EQ(CoordinateText(readout, 30, 30), x + " Yobs - Ycalc: 2.00%");
}

TEST(ProfilePage, ExtentsOfASeries) {
    TChartSeries series;
    EXPECT_FALSE(XExtent(series));
    series.Add(3, 7);
    series.Add(1, -2);
    series.Add(2, 9);
    EXPECT_EQ(XExtent(series), (TAxisRange{1, 3}));
    EXPECT_EQ(YExtent(series), (TAxisRange{-2, 9}));
}

TProfileChart ChartWithMarks(std::vector<double> levels) {
    TProfileChart chart;
    for (double level : levels) chart.sBragg.Add(20, level);
    chart.sBGR.Add(20, 80);
    chart.sBGR.Add(30, 100);
    chart.sObsCalc.Add(20, -302);
    chart.sObsCalc.Add(30, -298);
    return chart;
}

TEST(ProfilePage, SmallChartRanges) {
    struct {
        std::vector<double> Levels;
        TAxisRange Bragg;
    } cases[] = {
        {{0, -10}, {-12, 2}},      // 1.2·m and |m − 1.2·m| with m −10
        {{20, 10}, {2, 12}},       // m 10 > 0: the same bounds, ordered
        {{0, 0}, {-20, 20}},
        {{}, {-20, 20}},
        {{-5, -5}, {-6.5, -4.5}},  // 1.1·m twice, opened by 1 each way
    };
    for (const auto& c : cases) {
        const TSmallChartRanges ranges = SmallChartYRanges(ChartWithMarks(c.Levels));
        EXPECT_NEAR(ranges.Bragg.Min, c.Bragg.Min, 1e-12) << c.Levels.size();
        EXPECT_NEAR(ranges.Bragg.Max, c.Bragg.Max, 1e-12) << c.Levels.size();
        EXPECT_NEAR(ranges.Background.Min, 72, 1e-12);  // 0.9·80
        EXPECT_NEAR(ranges.Background.Max, 110, 1e-12);  // 1.1·100
        EXPECT_EQ(ranges.Difference, (TAxisRange{-302, -298}));
    }
}

}  // namespace
}  // namespace velinor
