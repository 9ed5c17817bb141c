/*
 * Reads the calculated profile of one pattern from its .prf file into a chart, then builds one
 * series of hint-carrying marks for each contributing phase. Control runs from ReadPRFTarvik,
 * which picks the file and the way of reading it, through ReadRecords to ReadProfile: header
 * first, data lines next, marks last. The two ways of reading differ in the TRecordLines subclass
 * that hands out the lines; the parsing behind it is shared. Points go into the raw curves, with
 * the rows inside excluded regions noted aside, and the drawn curves are then derived from both. A
 * failure inside the data lines keeps what was read before it, while a failure in the header ends
 * the read with false.
 */
#include "velinor/model/profile_file.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <unordered_map>

#include <fmt/format.h>

#include "velinor/model/debug_log.hpp"
#include "velinor/model/errors.hpp"
#include "velinor/model/free_format.hpp"
#include "velinor/model/number_texts.hpp"
#include "velinor/model/resolution_files.hpp"
#include "velinor/model/text_file.hpp"
#include "velinor/model/words.hpp"

namespace velinor {

// Gives the amount that callers subtract from a position read from the file: the corrected
// position is x - Shift(x), with the shift taken at the uncorrected x. For time of flight the sine
// and cosine terms do not apply, as the position is no angle.
double TPositionShift::operator()(double position) const {
    if (TimeOfFlight) return Zero;
    // Without the two 2θ terms the sum is the zero itself (but for a zero of
    // -0, which terms of +0 make +0): no sine and cosine of every point.
    const bool negativeZero = Zero == 0 && std::signbit(Zero);
    // The position has to be finite for the shortcut, because the sine of an infinity or a NaN is
    // NaN and 0 * NaN stays NaN. Returning the zero there would give another result than the full
    // formula below.
    if (SySin == 0 && SyCos == 0 && !negativeZero && std::isfinite(position)) return Zero;
    constexpr double radians = std::numbers::pi / 180.0;
    // Both terms take the position in degrees, but the cosine may want half of it. With SyCos =
    // 0.1 and a position of 60, the half-angle form adds 0.1 * cos 30° = 0.0866, the other 0.1 *
    // cos 60° = 0.05.
    const double cosAngle = HalfAngleCos ? position / 2.0 : position;
    return Zero + SySin * std::sin(position * radians) + SyCos * std::cos(cosAngle * radians);
}

// The braced values fill TPositionShift by position, and the three doubles at the end would
// compile in any order. The cosine term comes before the sine term here, as it does in the header
// line of the file.
TPositionShift PatternShift(const TPattern& pattern, double zero, double syCos, double sySin) {
    return {pattern.Uni != 0, (pattern.Job == 0 || pattern.Job == 2) && pattern.Ilo == 0, zero,
            syCos, sySin};
}

namespace {

// The lines after the title; a blank line carries no record. A last line
// without its line end is the one a run was writing: it is no record either,
// and Cut tells when it held something. A line given stays valid until the
// next one is asked for.
class TRecordLines {
public:
    virtual ~TRecordLines() = default;
    // Looks ahead to the next line that is not blank and holds it, so asking again before Next()
    // neither skips nor reads anything. The unfinished-line test comes before the line is held;
    // the other way round a half-written number could pass for a whole one.
    bool AtEnd() {
        while (!held_) {
            if (!NextOfFile(line_)) return true;
            if (EndsInsideALine()) {
                cut_ = !IsBlankLine(line_);
                return true;
            }
            held_ = !IsBlankLine(line_);
        }
        return false;
    }
    // Running out of lines is an exception, not an empty record. In the header it ends the whole
    // read, while ReadData catches it in the data lines and keeps the points so far. Clearing
    // held_ makes the next AtEnd() fetch a new line.
    std::string_view Next() {
        if (AtEnd()) throw EVelinorError("Unexpected end of file");
        held_ = false;
        return line_;
    }
    bool Cut() const { return cut_; }

private:
    virtual bool NextOfFile(std::string_view& line) = 0;
    virtual bool EndsInsideALine() const = 0;  // after the line given last
    std::string_view line_;
    bool held_ = false, cut_ = false;
};

class TLoadedRecords final : public TRecordLines {
public:
    explicit TLoadedRecords(const TTextLines& lines) : lines_(lines) {}

private:
    bool NextOfFile(std::string_view& line) override {
        if (next_ >= lines_.Count()) return false;
        line = lines_[next_++];
        return true;
    }
    // The last line counts as unfinished only once it has been handed out, hence the test on
    // next_; asked about an earlier line the answer is false.
    bool EndsInsideALine() const override { return next_ == lines_.Count() && lines_.EndsInsideALine(); }
    const TTextLines& lines_;
    int next_ = 1;
};

class TPieceRecords final : public TRecordLines {
public:
    // Takes the title off at once, so that both readers start at the same record. The pieces stay
    // with the caller, who still needs them after the reading for RecodeLabels.
    explicit TPieceRecords(TTextFilePieces& pieces) : pieces_(pieces) {
        std::string_view title;
        pieces_.NextLine(title);
    }

private:
    bool NextOfFile(std::string_view& line) override { return pieces_.NextLine(line); }
    bool EndsInsideALine() const override { return pieces_.EndsInsideALine(); }
    TTextFilePieces& pieces_;
};

// What the lines before the data announce. The counts are claims of the file and not yet checked:
// ReadLines uses them to split the data, and ReadData compares them with what really came.
struct TPrfHeader {
    int NPhases = 0;
    int NPoints = 0;
    double Zero = 0, SyCos = 0, SySin = 0;
    std::vector<int> BraggCounts, KCounts;
    std::int64_t TotalBragg = 0;
    int NExcl = 0;
    bool MinusThree = false;
};

// Sums in 64 bits, since several int counts from a file could overflow an int. The formats arrive
// as parameters, so fmt cannot check them when compiling and needs fmt::runtime; each perPhase
// text must take two values and each total text one.
std::int64_t LogCounts(const std::vector<int>& counts, const char* perPhase, const char* total) {
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        DebugLog(fmt::format(fmt::runtime(perPhase), i + 1, counts[i]));
        sum += counts[i];
    }
    DebugLog(fmt::format(fmt::runtime(total), sum));
    return sum;
}

// The vector grows with the numbers read and reserves nothing for n, which itself comes from the
// file. An n of zero or less gives an empty list.
std::vector<int> ReadCounts(TFreeFormatLine& line, int n) {
    std::vector<int> counts;
    for (int i = 0; i < n; ++i) counts.push_back(line.ReadInt());
    return counts;
}

// Line 3: the Bragg and propagation-vector counts of every phase, then
// numbers up to the line's end, the last of them the excluded-region count.
void ReadCountsLine(std::string_view text, TPrfHeader& header) {
    // With two phases, the line "120 80 0 1 0 2" gives Bragg counts 120 and 80 (total 200),
    // propagation-vector counts 0 and 1, and then 0 and 2 pass through NExcl, which ends as 2.
    // With nothing after the counts NExcl stays 0.
    TFreeFormatLine line(text);
    header.BraggCounts = ReadCounts(line, header.NPhases);
    header.TotalBragg = LogCounts(header.BraggCounts, "Phase {} has {} Bragg points.",
                                  "Total Bragg points: {}");
    header.KCounts = ReadCounts(line, header.NPhases);
    LogCounts(header.KCounts, "Phase {} has {} propagation vector(s).",
              "Total number of propagation vector(s): {}");
    while (!line.AtEnd()) header.NExcl = line.ReadInt();
    DebugLog(fmt::format("Number of excluded region(s): {}", header.NExcl));
}

// The pattern may hold the region already, for instance from an earlier read of the same file.
// Skipping an equal one keeps the list from growing with each reading.
void AddNewExcluded(TPattern& pattern, double low, double high) {
    const TExcluded region{low, high};
    if (std::find(pattern.Excluded.begin(), pattern.Excluded.end(), region) ==
        pattern.Excluded.end())
        pattern.AddExcluded(low, high);
}

// Consumes the records strictly in file order: counts and zero shifts, counts per phase,
// propagation vectors, excluded regions, column heading. Each step relies on the one before having
// taken exactly its own lines, so a wrong count shifts the meaning of all that follows.
TPrfHeader ReadHeader(TRecordLines& records, TPattern& pattern) {
    TPrfHeader header;
    TFreeFormatLine counts(records.Next());
    header.NPhases = counts.ReadInt();
    header.NPoints = counts.ReadInt();
    // Two numbers are read and dropped to reach the zero shift, which stands after them.
    counts.ReadReal();
    counts.ReadReal();
    header.Zero = counts.ReadReal();
    header.SyCos = counts.ReadReal();
    header.SySin = counts.ReadReal();
    DebugLog(fmt::format("PRF contain {} phases and {} data points. PRF-zero: {:.5f} PRF-SyCos: "
                         "{:.5f} PRF-SySin: {:.5f}",
                         header.NPhases, header.NPoints, header.Zero, header.SyCos, header.SySin));
    ReadCountsLine(records.Next(), header);
    // The propagation vectors are not kept, but their lines must be taken, or they would be read
    // as excluded regions. Counts of 0 and 1 skip one line in all.
    for (int kCount : header.KCounts)
        for (int i = 0; i < kCount; ++i) records.Next();
    for (int i = 0; i < header.NExcl; ++i) {
        TFreeFormatLine region(records.Next());
        // The lower limit is read in a statement of its own: C++ leaves the order of evaluating
        // function arguments open, so two reads within one call could swap the limits.
        const double low = region.ReadReal();
        AddNewExcluded(pattern, low, region.ReadReal());
    }
    // The column heading decides the layout of the data. The word "Bragg" in it means that a line
    // may carry a point and a reflection side by side; without it the points come first and the
    // reflections follow in a block of their own.
    header.MinusThree = records.Next().find("Bragg") != std::string_view::npos;
    DebugLog(fmt::format("Format of PRF file is: {}", header.MinusThree ? -3 : 3));
    return header;
}

// The raw curves, filled straight, without labels. Those of a cleared chart
// share one x column; those of a chart read into before keep their own
// columns and are appended to.
class TRawCurves {
public:
    // Works out once which columns Add must write to. The pointers kept in x_ and y_ point into
    // the point lists of the chart, so those four lists must not be replaced while this object is
    // in use.
    explicit TRawCurves(TProfileChart& chart) {
        std::array curves{&chart.sRawData, &chart.sRawCalc, &chart.sRawObsCalc, &chart.sRawBGR};
        // Sharing needs all four curves to be empty: one x column cannot serve curves whose
        // earlier points may differ.
        const bool cleared = std::all_of(curves.begin(), curves.end(), [](auto* c) { return c->Points.empty(); });
        const TPointList::TColumn shared = std::make_shared<std::vector<double>>();
        if (cleared) x_.push_back(shared.get());
        for (std::size_t i = 0; i < curves.size(); ++i) {
            TPointList& points = curves[i]->Points;
            if (cleared) points = TPointList(shared, std::make_shared<std::vector<double>>());
            else x_.push_back(&points.OwnX());
            y_[i] = &points.OwnY();
        }
        // Taken after the columns are set up: 0 for a cleared chart, otherwise the number of
        // points from before, so that the exclusion step looks at the new rows alone.
        first_ = Size();
    }
    // Pushes x once when the column is shared and four times when each curve has its own. Either
    // way the x and y columns of a curve grow together, which row numbers depend on.
    void Add(double x, double yObs, double yCalc, double difference, double background) {
        for (std::vector<double>* column : x_) column->push_back(x);
        for (auto [column, y] : {std::pair{y_[0], yObs}, {y_[1], yCalc}, {y_[2], difference}, {y_[3], background}})
            column->push_back(y);
    }
    void Reserve(std::size_t points) {
        for (std::vector<double>* column : x_) column->reserve(column->size() + points);
        for (std::vector<double>* column : y_) column->reserve(column->size() + points);
    }
    std::size_t Size() const { return y_[0]->size(); }
    std::size_t First() const { return first_; }  // the row of this read's first point

private:
    std::vector<std::vector<double>*> x_;        // one column when shared
    std::array<std::vector<double>*, 4> y_{};    // observed, calculated, difference, background
    std::size_t first_ = 0;
};

// The state of one read, handed from step to step. Raw points into Chart, so the chart must
// outlive it. Levels collects each distinct tick height for AddBraggSeries, and Excluded is
// ascending because rows are noted in the order they are added.
struct TProfileReading {
    const TPattern& Pattern;
    TPositionShift Shift;
    TProfileChart& Chart;
    TRawCurves Raw;
    std::vector<double> Levels;
    std::vector<std::uint32_t> Excluded;  // rows of the raw curves inside the excluded regions
};

// All five numbers are read before anything is stored, so a line that fails halfway leaves no
// column longer than another. The excluded regions are compared with the shifted position: with a
// zero of 0.02 and no angle terms, 10.00 is tested and stored as 9.98.
void AddProfilePoint(TProfileReading& reading, TFreeFormatLine& line) {
    const double x = line.ReadReal();
    const double yObs = line.ReadReal();
    const double yCalc = line.ReadReal();
    const double difference = line.ReadReal();
    const double background = line.ReadReal();
    const double xShifted = x - reading.Shift(x);
    // The size before Add is the row this point is about to get, so this line must stay ahead of
    // the Add below.
    if (reading.Pattern.IsExcluded(xShifted)) reading.Excluded.push_back(static_cast<std::uint32_t>(reading.Raw.Size()));
    reading.Raw.Add(xShifted, yObs, yCalc, difference, background);
}

// Which points of the raw curves a drawn curve shows: rows of them, or a run.
struct TShownPoints {
    std::shared_ptr<const std::vector<std::uint32_t>> Rows;  // null: the run
    std::size_t First = 0, Count = 0;

    // A row list takes precedence; First and Count mean something only when Rows is null.
    TPointList Of(const TPointList& raw) const {
        return Rows ? TPointList::Rows(raw, Rows) : TPointList::Run(raw, First, Count);
    }
};

// The rows from first to end that are not among `excluded` (ascending): a
// run when the excluded rows lie at its ends, as regions cut off below and
// above the pattern do.
TShownPoints KeptPoints(std::size_t first, std::size_t end, const std::vector<std::uint32_t>& excluded) {
    // Counts the excluded rows that touch either end. For rows 0 to 9 with {0, 1, 9} excluded,
    // below = 2 and above = 1 cover all three, giving the run of 7 from row 2. With {0, 1, 5, 9}
    // row 5 is left over, so the kept rows 2, 3, 4, 6, 7, 8 are listed. The limit on above keeps a
    // row from being counted from both ends when everything is excluded.
    std::size_t below = 0, above = 0;
    while (below < excluded.size() && excluded[below] == first + below) ++below;
    while (above < excluded.size() - below && excluded[excluded.size() - 1 - above] == end - 1 - above) ++above;
    // Also covers the plain cases: nothing excluded gives the whole range, everything excluded
    // gives a run of length 0.
    if (below + above == excluded.size()) return {nullptr, first + below, end - first - excluded.size()};
    auto kept = std::make_shared<std::vector<std::uint32_t>>();
    kept->reserve(end - first - excluded.size());
    auto next = excluded.begin();
    // Walks the range and the excluded rows side by side, which needs the latter ascending and
    // free of duplicates: a value out of order would never be matched and would block those after
    // it.
    for (auto row = static_cast<std::uint32_t>(first); row < end; ++row) {
        if (next != excluded.end() && *next == row) ++next;
        else kept->push_back(row);
    }
    return {std::move(kept)};
}

// A drawn curve as those points of its raw curve, or those points appended
// to what it held before.
void ShowPoints(TChartSeries& drawn, const TChartSeries& raw, const TShownPoints& shown) {
    // An empty curve takes the selected list as it is. One that already holds points gets the new
    // ones appended singly, because its earlier points need not come from the same raw curve.
    const TPointList points = shown.Of(raw.Points);
    if (drawn.Points.empty()) {
        drawn.Points = points;
        return;
    }
    for (const TChartPoint point : points) drawn.Points.push_back(point);
}

// The curves drawn outside the excluded regions are their raw curves in the
// points kept; the excluded points are the raw observed curve in the others.
void ShowKeptRows(TProfileReading& reading) {
    TProfileChart& chart = reading.Chart;
    // Must be worked out before the excluded rows are moved into the row list of sExclude below;
    // after that move reading.Excluded no longer holds them.
    const TShownPoints kept = KeptPoints(reading.Raw.First(), reading.Raw.Size(), reading.Excluded);
    for (auto [drawn, raw] : {std::pair{&chart.sData, &chart.sRawData}, {&chart.sCalc, &chart.sRawCalc},
                              {&chart.sObsCalc, &chart.sRawObsCalc}, {&chart.sBGR, &chart.sRawBGR}})
        ShowPoints(*drawn, *raw, kept);
    if (!reading.Excluded.empty())
        ShowPoints(chart.sExclude, chart.sRawData,
                   {std::make_shared<const std::vector<std::uint32_t>>(std::move(reading.Excluded))});
}

// Position, tick level and the reflection text "( h k l) code wave"; the
// text's words 1 and 5 are the separators round the indices.
void AddReflection(TProfileReading& reading, TFreeFormatLine& line) {
    // Stores the label as code:wave:h:k:l, the order KeyOfLabel takes apart again. The reflection
    // 1 1 0 with code 0 and wave 1 becomes "0:1:1:1:0". Changing the order here means changing it
    // there as well.
    const double position = line.ReadReal();
    const double level = line.ReadReal();
    const std::string_view text = line.Rest();
    const TCharSet delimiters(" ()");
    const auto word = [&](int n) { return ExtractSignedWord(n, text, delimiters, true); };
    reading.Chart.sBragg.Add(position - reading.Shift(position), level,
                             fmt::format("{}:{}:{}:{}:{}", word(6), word(7), word(2), word(3),
                                         word(4)));
    // The tick height is what tells the phases apart later, so each distinct value is kept once.
    // The comparison is exact, as is the one in PhaseMarks that picks the reflections of a level.
    if (!IsValueInList(reading.Levels, level)) reading.Levels.push_back(level);
}

// Room for the points and reflections the header announces, but never more
// than the file can hold: `most` is an upper bound that the caller knows.
std::size_t ReserveSize(std::int64_t expected, std::int64_t most) {
    // A negative count reserves nothing. A header claiming 2000000000 points in a file of 1000
    // bytes reserves 101 places, the bound ReadPRFPieces works out, instead of gigabytes. The
    // bound itself must not be negative, as clamp needs its limits in order.
    return static_cast<std::size_t>(std::clamp<std::int64_t>(expected, 0, most));
}

// How many records of each kind the file can hold at most.
struct TRecordBounds {
    std::int64_t Points, Reflections;
};

void ReserveSeries(TProfileReading& reading, std::size_t points, std::size_t reflections) {
    reading.Raw.Reserve(points);
    TProfileChart& chart = reading.Chart;
    chart.sBragg.Points.reserve(reflections);
    chart.sBragg.Labels.reserve(reflections);
}

// What the data lines gave of what the header announces.
struct TDataCounts {
    // Filled through a reference while reading, so the numbers survive an exception and can appear
    // in the note on an incomplete file.
    std::int64_t Points = 0, Reflections = 0;
};

// Counts a record only after it has been stored, which keeps the totals true when a line throws.
void ReadLines(TProfileReading& reading, TRecordLines& records, const TPrfHeader& header, TDataCounts& read) {
    if (header.MinusThree) {
        for (std::int64_t n = 1; !records.AtEnd(); ++n) {
            TFreeFormatLine line(records.Next());
            // A copy has its own reading place: it steps over the five profile numbers to the
            // reflection while the original still stands at the first of them. The reflection is
            // added first, so if it cannot be read the point of that line is left out too.
            TFreeFormatLine reflection = line;
            for (int i = 0; i < 5 && n <= header.TotalBragg; ++i) reflection.NextToken();
            if (n <= header.TotalBragg) {
                AddReflection(reading, reflection);
                ++read.Reflections;
            }
            AddProfilePoint(reading, line);
            ++read.Points;
        }
        return;
    }
    // Here the announced counts alone mark where the points stop and the reflections begin. Too
    // few lines make Next() throw, which ReadData turns into a partial result.
    for (int n = 0; n < header.NPoints; ++n) {
        TFreeFormatLine line(records.Next());
        AddProfilePoint(reading, line);
        ++read.Points;
    }
    for (std::int64_t n = 0; n < header.TotalBragg; ++n) {
        TFreeFormatLine line(records.Next());
        AddReflection(reading, line);
        ++read.Reflections;
    }
}

// A file that ends early, a run still writing it or one that died, or whose
// lines stop making sense, is drawn for the points and reflections read up to
// there. False when the file did not give all that its header announces, or
// ends inside a line.
bool ReadData(TProfileReading& reading, TRecordLines& records, const TPrfHeader& header, TDataCounts& read) {
    bool ended = true;
    try {
        ReadLines(reading, records, header, read);
    } catch (const std::exception& error) {
        DebugLog(fmt::format("The profile's data lines end early: {}", error.what()));
        ended = false;
    }
    // Stands outside the try so that it runs after a failure as well; without it the points read
    // so far would sit in the raw curves and not be drawn.
    ShowKeptRows(reading);
    // A clean end of the loop is not enough: the side-by-side layout just stops at the last
    // record, so the counts must be compared too. More points than announced still count as
    // complete.
    return ended && !records.Cut() && read.Points >= header.NPoints && read.Reflections >= header.TotalBragg;
}

// The file's name in the notes on it.
std::string ProfileNoteName(const TRefinement& refinement, const TRefinementFiles& files, int currentPattern) {
    return ProfileFileName(refinement, files, currentPattern).Path.filename().string();
}

// Has to follow ShowKeptRows, which fills sExclude. With no excluded points the series keeps its
// colour and activity as they were.
void ColourExcludedPoints(const TProfilePreferences& preferences, TChartSeries& sExclude) {
    DebugLog(fmt::format("Setting exclude region color: {} and activity: {}",
                         ColorToString(preferences.ExcludeColor), preferences.ShowExclude ? 1 : 0));
    if (sExclude.Points.empty()) return;
    sExclude.Colour = preferences.ExcludeColor;
    sExclude.PointerPenColour = preferences.ExcludeColor;
    sExclude.Active = preferences.ShowExclude;
}

// ---- reflection marks -------------------------------------------------

struct TReflectionKey {
    // The five values that together identify a row of a reflection list. The indices alone do not
    // suffice, since the same h k l can occur with another code or wavelength.
    std::int32_t h, k, l, Code, WaveID;
    bool operator==(const TReflectionKey&) const = default;
};

// Mixes the parts one after the other by exclusive-or and multiplication. The cast to 32 unsigned
// bits keeps a negative index from spreading its sign over the upper half. Collisions do no harm,
// because the map still compares the whole key.
struct TReflectionKeyHash {
    std::size_t operator()(const TReflectionKey& key) const {
        std::uint64_t hash = 1469598103934665603ULL;
        for (std::int32_t part : {key.h, key.k, key.l, key.Code, key.WaveID})
            hash = (hash ^ static_cast<std::uint32_t>(part)) * 1099511628211ULL;
        return static_cast<std::size_t>(hash);
    }
};

// The first row of each (h, k, l, Code, WaveID) asked for in one reflection
// list, found in one pass: the marks are few beside a list that can run to
// a hundred thousand rows.
class TReflectionIndex {
public:
    // Enters every wanted key with -1 first, then fills in rows. Duplicate keys fall together, and
    // the test for a negative value keeps the earliest row: if rows 4 and 9 both match, the answer
    // is 4.
    TReflectionIndex(const THKL& hkl, const std::vector<TReflectionKey>& wanted) {
        for (const TReflectionKey& key : wanted) rows_.emplace(key, -1);
        for (int r = 0; r < hkl.HKLCount(); ++r) {
            const auto found = rows_.find({hkl.h[r], hkl.k[r], hkl.l[r], hkl.Code[r], hkl.WaveID[r]});
            if (found != rows_.end() && found->second < 0) found->second = r;
        }
    }
    // -1 when the list has no such row.
    int Find(const TReflectionKey& key) const { return rows_.at(key); }

private:
    std::unordered_map<TReflectionKey, int, TReflectionKeyHash> rows_;
};

// The code matters only for the second group of Jbt values: 10 with code 0 is nuclear, with 1
// magnetic, with another code both. A Jbt in neither group counts as nuclear whatever its code.
const char* TypeName(int jbt, int code) {
    if (jbt == 1 || jbt == 5 || jbt == -1) return "pure magnetic";
    if (jbt == 10 || jbt == 15 || jbt == -15 || jbt == -10 || jbt == -6) {
        if (code == 0) return "pure nuclear";
        return code == 1 ? "pure magnetic" : "nuclear and magnetic";
    }
    return "pure nuclear";
}

// Always "#RRGGBB": the hint renderer knows no colour names such as "clRed".
struct THintPieces {
    std::string Reflection;  // ends with the "?" where a reflection at the same position goes
    std::string Type;
};

// Builds the hint of a reflection that has a row in the list. The reflection text must end with
// "?" on both branches, because AddMark finds the place for further reflections from the length of
// the text.
THintPieces FoundPieces(const TPhase& phase, const THKL& hkl, int row, const TReflectionKey& key,
                        std::string type) {
    std::string reflection = fmt::format("<i>Reflection:</i> <b>{} {} {}</b> ", key.h, key.k, key.l);
    reflection += fmt::format("<i>Multiplicity:</i> <b>{}</b><br>", hkl.Mult[row]);
    if (hkl.IVK[row] != 0)
        reflection += fmt::format("<i>Modulation HKL:</i> (<b>{:.4g} {:.4g} {:.4g}</b>) ",
                                  hkl.H1[row], hkl.H2[row], hkl.H3[row]) +
                      fmt::format("<i>k<sub><b>{}</b></sub></i> = (<b>{:.4g} {:.4g} {:.4g}</b>)<br>",
                                  hkl.IVK[row], hkl.H1[row] - key.h, hkl.H2[row] - key.k,
                                  hkl.H3[row] - key.l);
    type += fmt::format("<i>d:</i> <b>{:.4f}</b> Å<br>", hkl.d[row]);
    reflection += fmt::format("I<sub>obs</sub>: <b>{:.1f}</b> I<sub>calc</sub>: <b>{:.1f}</b> ",
                              hkl.Yobs[row], hkl.Ycalc[row]);
    const double yMag = hkl.Ymag[row];
    // Zero is treated apart so that the magnetic share is never divided by it. With Ymag = 30 and
    // Ycalc = 120 the hint shows 25.0%.
    const double yCalc = hkl.Ycalc[row];
    if (std::abs(phase.Jbt) == 10 || phase.Jbt == -6)
        reflection += yCalc != 0
                          ? fmt::format("I<sub>mag</sub>: <b>{:.1f}</b> ({:.1f}%)<br>?", yMag,
                                        yMag / yCalc * 100)
                          : fmt::format("I<sub>mag</sub>: <b>{:.1f}</b> <br>?", yMag);
    else
        reflection += "<br>?";
    return {reflection, type};
}

// The counterpart of FoundPieces for a reflection without a row: the indices are known from the
// label, while spacing and intensities are not. The text still ends with "?", as AddMark requires.
THintPieces MissingPieces(const TPattern& pattern, const TReflectionKey& key, std::string type) {
    type += "<br>";
    if (pattern.Ioc == 0) type += "<font color=\"red\">Add Ioc = 1 or 2 for more info!</font>";
    if (pattern.Ioc == 1 && key.WaveID == 2)
        type = fmt::format("{} <font color=\"red\">Add <b>Ioc = 2</b> for more info for "
                           "λ<sub>2</sub>!</font>",
                           type);
    return {fmt::format("<i>Reflection:</i> <b>{} {} {}</b> <br>?", key.h, key.k, key.l), type};
}

// Undoes the label written by AddReflection: fields 1 and 2 are code and wave, 3 to 5 the indices,
// and the result is put in the field order of TReflectionKey.
TReflectionKey KeyOfLabel(std::string_view label) {
    const TCharSet colon(":");
    const auto field = [&](int n) { return ParseInt(ExtractWord(n, label, colon)); };
    return {field(3), field(4), field(5), field(1), field(2)};
}

// InsertAt runs parallel to the labels of Series, one entry for each mark, counted in bytes from
// the start of the label.
struct TMarkSeries {
    TChartSeries Series;
    std::vector<std::size_t> InsertAt;  // position of each label's "?"
};

void AddMark(TMarkSeries& marks, const TChartSeries& sBragg, std::size_t j,
             const std::string& phasePiece, THintPieces pieces) {
    const auto& point = sBragg.Points[j];
    // Comparing with the neighbour in sBragg is enough: an equal Y means that point j - 1 lies on
    // the same level and was therefore handled just before, so its label is the last one here.
    // Coinciding reflections that are not neighbours get separate marks.
    const bool samePosition = !marks.Series.Points.empty() && j > 0 &&
                              sBragg.Points[j - 1].X == point.X &&
                              sBragg.Points[j - 1].Y == point.Y;
    if (samePosition) {
        std::string& label = marks.Series.Labels.back();
        std::size_t& insertAt = marks.InsertAt.back();
        // Puts the new text in place of the "?" and moves on to the "?" that text ends with. With
        // the old one at 50 and a piece of 20 bytes, the new one stands at 69 = 50 + 20 - 1. The
        // type text of the added reflection is dropped, so the mark shows that of the first.
        label.replace(insertAt, 1, pieces.Reflection);
        insertAt += pieces.Reflection.size() - 1;
        return;
    }
    marks.InsertAt.push_back(phasePiece.size() + pieces.Reflection.size() - 1);
    marks.Series.Add(point.X, point.Y, phasePiece + pieces.Reflection + pieces.Type);
}

// Goes over the reflections twice: first to collect those on this phase's level with their keys,
// then to build the marks. The index needs all keys before its single pass through the list.
// atLevel and keys stay in step, entry m of one belonging to entry m of the other.
TChartSeries PhaseMarks(const TPhase& phase, int phaseIndex, int currentPattern,
                        const TPattern& pattern, double level, TColor colour,
                        const TChartSeries& sBragg) {
    TMarkSeries marks;
    marks.Series.Name = fmt::format("d_Braggs{}", phaseIndex);
    marks.Series.Title = phase.Name;
    marks.Series.LineVisible = false;
    marks.Series.Pointer = TPointerStyle::VerticalBar;
    marks.Series.Colour = colour;
    marks.Series.PointerPenColour = colour;
    marks.Series.ShowInLegend = false;
    marks.Series.PointerHeight = 5;
    marks.Series.Stacked = true;
    DebugLog(fmt::format("<- Independent Bragg series ({}) created", marks.Series.Name));
    DebugLog(fmt::format("-> Starting cycle for extracting Bragg reflection for phase {} ({})",
                         phaseIndex + 1, phase.Name));
    const THKL& hkl = phase.GetHKL(currentPattern);
    std::vector<std::size_t> atLevel;
    std::vector<TReflectionKey> keys;
    for (std::size_t j = 0; j < sBragg.Points.size(); ++j) {
        // A level of NaN differs from every value, so a phase without a tick level ends up with an
        // empty series.
        if (sBragg.Points[j].Y != level) continue;
        atLevel.push_back(j);
        keys.push_back(KeyOfLabel(sBragg.Label(j)));
    }
    const TReflectionIndex index(hkl, keys);
    const std::string phasePiece = PhaseHintPiece(phase.Name, colour);
    for (std::size_t m = 0; m < atLevel.size(); ++m) {
        const std::size_t j = atLevel[m];
        const TChartPoint& point = sBragg.Points[j];
        const TReflectionKey& key = keys[m];
        std::string type =
            fmt::format("<i>Type:</i> <b>{}</b>; <i> λ<sub>ID</sub>:</i> <b>{}</b><br>",
                        TypeName(phase.Jbt, key.Code), key.WaveID) +
            fmt::format("<i>2θ(°)/TOF(μs):</i> <b>{:.4f}</b> ", point.X);
        const int row = index.Find(key);
        AddMark(marks, sBragg, j, phasePiece,
                row >= 0 ? FoundPieces(phase, hkl, row, key, std::move(type))
                         : MissingPieces(pattern, key, std::move(type)));
    }
    // Removes the remaining placeholder from each label. This has to wait until all marks are
    // added, since any later reflection at the same position would still need it.
    for (std::size_t m = 0; m < marks.InsertAt.size(); ++m)
        marks.Series.Labels[m].erase(marks.InsertAt[m], 1);
    return std::move(marks.Series);
}

// A pattern beyond the end of the phase's list counts as not contributing, which also guards the
// access.
bool Contributes(const TPhase& phase, int pattern) {
    return pattern < phase.Contributes.Count() && phase.Contributes[pattern] != 0;
}

void AddBraggSeries(const TRefinement& refinement, int currentPattern, const TPrfHeader& header,
                    std::vector<double> levels, const TProfilePreferences& preferences,
                    TProfileChart& chart) {
    DebugLog("Sorting of Bragg reflections for phases");
    // The highest tick row belongs to the first contributing phase, so the order is descending:
    // -10, -30, -20 becomes -10, -20, -30.
    std::sort(levels.begin(), levels.end(), std::greater<>());
    DebugLog("---> Starting attribution individual Bragg reflection");
    const TPattern& pattern = refinement.GetPattern(currentPattern);
    std::size_t skipped = 0;
    for (int i = 0; i < header.NPhases; ++i) {
        const TPhase& phase = refinement.GetPhase(i);
        DebugLog(fmt::format("--> Starting adding Bragg info for phase: {} ({}) and pattern {}",
                             i + 1, phase.Name, currentPattern + 1));
        if (!Contributes(phase, currentPattern)) {
            ++skipped;
            DebugLog(fmt::format("Phase {} ({}) doesn't contribute to pattern {}", i + 1,
                                 phase.Name, currentPattern + 1));
            continue;
        }
        DebugLog("-> Creating independent Bragg series");
        // Phases that do not contribute have no tick row, so they must not use up a level. If the
        // second of three phases is skipped, the third (i = 2) takes level 1, not 2.
        const std::size_t levelIndex = static_cast<std::size_t>(i) - skipped;
        // A file with fewer tick levels than contributing phases gives the rest no marks.
        const double level = levelIndex < levels.size() ? levels[levelIndex]
                                                        : std::numeric_limits<double>::quiet_NaN();
        chart.BraggSeries.push_back(PhaseMarks(phase, i, currentPattern, pattern, level,
                                               preferences.PhaseColours.PhaseColour(i),
                                               chart.sBragg));
        DebugLog("<- Cycle for extracting of Bragg reflection finished");
        DebugLog(fmt::format("-> Adding Braggs for phase {} and pattern {} to chart with {} points",
                             i + 1, currentPattern + 1, chart.BraggSeries.back().Points.size()));
        DebugLog("<- Adding Braggs DONE");
        DebugLog(fmt::format("<-- Adding Bragg info for phase: {} ({}) and pattern {} finiched",
                             i + 1, phase.Name, currentPattern + 1));
    }
    DebugLog("<--- Attribution individual Bragg reflection finished");
}

// Cuts towards zero: 12.9 gives 12 and -3.7 gives -3. The negated comparison also catches NaN, for
// which every comparison is false; converting that or a value beyond int would be undefined, so
// the result is 0.
int TruncatedMean(const TPointList& points) {
    if (points.empty()) return 0;
    double sum = 0;
    for (const auto& point : points) sum += point.Y;
    const double mean = std::trunc(sum / static_cast<double>(points.size()));
    if (!(std::abs(mean) < 2147483647.0)) return 0;
    return static_cast<int>(mean);
}

// Uses the drawn observed curve, so points in excluded regions do not stretch the range. Without
// points the pattern keeps its former limits.
void StoreIntensityRange(const TChartSeries& sData, TPattern& pattern) {
    if (sData.Points.empty()) return;
    const auto [low, high] = std::minmax_element(
        sData.Points.begin(), sData.Points.end(),
        [](const TChartPoint& a, const TChartPoint& b) { return a.Y < b.Y; });
    pattern.Min = low->Y;
    pattern.Max = high->Y;
}

// The order is binding: the header adds the excluded regions before any point is tested against
// them, the marks need the collected levels and reflections, and the mean and the range need the
// drawn curves. Incomplete data adds a note and goes on.
void ReadProfile(TRefinement& refinement, TRecordLines& records, const TRecordBounds& bounds,
                 const TRefinementFiles& files, int currentPattern, const TProfilePreferences& preferences,
                 TProfileChart& chart, TUserMessages& messages) {
    TPattern& pattern = refinement.GetPattern(currentPattern);
    TPrfHeader header;
    try {
        header = ReadHeader(records, pattern);
    } catch (const std::exception&) {
        // The note is made here, where the cause is still known; the exception then travels on to
        // ReadRecords, which turns it into false.
        TellIncomplete(IncompleteFileNote(ProfileNoteName(refinement, files, currentPattern),
                                          "its header cannot be read, nothing is drawn"),
                       chart, messages);
        throw;
    }
    TProfileReading reading{pattern, PatternShift(pattern, header.Zero, header.SyCos, header.SySin), chart,
                            TRawCurves(chart), {}, {}};
    ReserveSeries(reading, ReserveSize(header.NPoints, bounds.Points),
                  ReserveSize(header.TotalBragg, bounds.Reflections));
    TDataCounts read;
    if (!ReadData(reading, records, header, read))
        TellIncomplete(IncompleteFileNote(ProfileNoteName(refinement, files, currentPattern),
                                          fmt::format("{} of its {} points and {} of its {} reflections are drawn",
                                                      read.Points, header.NPoints, read.Reflections,
                                                      header.TotalBragg)),
                       chart, messages);
    ColourExcludedPoints(preferences, chart.sExclude);
    // The levels are moved out, so reading.Levels must not be used from here on.
    AddBraggSeries(refinement, currentPattern, header, std::move(reading.Levels), preferences,
                   chart);
    DebugLog("Recalculating Yobs-Ycalc");
    chart.sObsCalc.Tag = TruncatedMean(chart.sObsCalc.Points);
    StoreIntensityRange(chart.sData, pattern);
    DebugLog(fmt::format("Actual pattern: {} Ipr: {}", currentPattern, pattern.Ipr));
    if (pattern.Ipr > 1)
        ReadSub(refinement, files, currentPattern, preferences.PhaseColours, chart, messages);
    else
        chart.sCalc.LineStyle = TLineStyle::Solid;
}

// Returns false so that callers can log the reason and leave in one statement.
bool EndWithout(std::string_view reason) {
    DebugLog(reason);
    DebugLog("END -> ReadPRFTarvik");
    return false;
}

// The barrier for exceptions of both ways of reading: ReadPRFTarvik calls ReadPRFPieces outside
// its own try block and relies on it.
bool ReadRecords(TRefinement& refinement, TRecordLines& records, const TRecordBounds& bounds,
                 const TRefinementFiles& files, int currentPattern, const TProfilePreferences& preferences,
                 TProfileChart& chart, TUserMessages& messages) {
    try {
        ReadProfile(refinement, records, bounds, files, currentPattern, preferences, chart, messages);
    } catch (const std::exception&) {
        return EndWithout("Some troubles when reading PRF");
    }
    DebugLog("END -> ReadPRFTarvik");
    return true;
}

// The reflection texts of the labels as the whole file decoded would give them.
void RecodeLabels(TTextFilePieces& pieces, TChartSeries& sBragg) {
    // Whether the file is Windows-1252 is a matter of its whole content, so this runs after the
    // records have been read. The marks of the phases need no such change, as they were built from
    // the numbers parsed out of these labels.
    try {
        if (!pieces.TakenAsWindows1252()) return;
    } catch (const std::exception&) {
        return;  // the rest of the file cannot be read: it decides nothing
    }
    for (std::string& label : sBragg.Labels) label = Cp1252TextToUtf8(label);
}

}  // namespace

// Patterns count from 0 but files from 1, so pattern 2 looks for "_3.prf". The name without a
// number is accepted only when there is a single pattern; with several it would not tell which one
// it belongs to.
TCompanionFile ProfileFileName(const TRefinement& refinement, const TRefinementFiles& files,
                               int currentPattern) {
    const std::string numbered = fmt::format("_{}.prf", currentPattern + 1);
    if (refinement.PatternsCount() == 1) return FindCompanionFile(files, {".prf", numbered});
    return FindCompanionFile(files, {numbered});
}

// Each record takes at least one line, so the line count bounds points and reflections alike.
bool ReadPRFLines(TRefinement& refinement, const TTextLines& lines, const TRefinementFiles& files,
                  int currentPattern, const TProfilePreferences& preferences,
                  TProfileChart& chart, TUserMessages& messages) {
    TLoadedRecords records(lines);
    return ReadRecords(refinement, records, {lines.Count(), lines.Count()}, files, currentPattern, preferences,
                       chart, messages);
}

bool ReadPRFPieces(TRefinement& refinement, TTextFilePieces& pieces, const TRefinementFiles& files,
                   int currentPattern, const TProfilePreferences& preferences, TProfileChart& chart,
                   TUserMessages& messages) {
    // A profile line holds five numbers and a line end, a reflection line two numbers.
    const auto bytes = static_cast<std::int64_t>(pieces.FileBytes());
    bool read = false;
    {
        TPieceRecords records(pieces);
        // Five one-digit numbers with four separators and a line end take 10 bytes, two numbers at
        // least 4. A file of 1000 bytes thus gives bounds of 101 points and 251 reflections, the
        // extra one allowing for rounding down.
        read = ReadRecords(refinement, records, {bytes / 10 + 1, bytes / 4 + 1}, files, currentPattern,
                           preferences, chart, messages);
    }
    RecodeLabels(pieces, chart.sBragg);
    return read;
}

void TellIncomplete(const std::string& note, TProfileChart& chart, TUserMessages& messages) {
    DebugLog(note);
    AddStatusText(messages, note);
    chart.AddTitleLine(note);
}

bool ReadPRFTarvik(TRefinement& refinement, const TRefinementFiles& files, int currentPattern,
                   const TProfilePreferences& preferences, TProfileChart& chart,
                   TUserMessages& messages) {
    DebugLog("START -> ReadPRFTarvik");
    // Clearing comes before any check, so a refused or missing file does not leave the curves of
    // the previous pattern on show. It also lets the raw curves share one x column.
    ClearCharts(chart);
    std::optional<TTextFilePieces> pieces;
    try {
        const TPattern& pattern = refinement.GetPattern(currentPattern);
        if (std::abs(pattern.Prf) != 3) {
            messages.StatusText =
                fmt::format("At the moment supprot just for Prf=3/-3 (You have {}).", pattern.Prf);
            chart.AddTitleLine(messages.StatusText);
            return EndWithout(messages.StatusText);
        }
        const TCompanionFile file = ProfileFileName(refinement, files, currentPattern);
        if (!file.Found) {
            messages.StatusText = file.MissingText();
            chart.Title = messages.StatusText;
            return EndWithout(messages.StatusText);
        }
        pieces.emplace(file.Path);
        // A file that is there but cannot be read is told as a missing one is, with why.
        if (!pieces->Found()) {
            messages.StatusText = pieces->ErrorText();
            chart.Title = messages.StatusText;
            return EndWithout(messages.StatusText);
        }
        // UTF-16 text does not go through the piecewise reader; it is loaded whole and read as
        // lines. The loaded text lives until ReadPRFLines returns, which covers the time the
        // records refer to it.
        if (pieces->IsUtf16()) {
            const TLoadedText loaded = LoadTextFile(file.Path);
            if (!loaded.Found) {
                messages.StatusText = loaded.ErrorText;
                chart.Title = messages.StatusText;
                return EndWithout(messages.StatusText);
            }
            return ReadPRFLines(refinement, loaded.Lines, files, currentPattern, preferences, chart, messages);
        }
    } catch (const std::exception&) {
        return EndWithout("Some troubles when reading PRF");
    }
    return ReadPRFPieces(refinement, *pieces, files, currentPattern, preferences, chart, messages);
}

// Searches one reflection by the same five values and the same first-match rule as
// TReflectionIndex, but scans the list on each call. On false, index is left unchanged.
bool FindReflection(const TRefinement& refinement, int phaseIndex, int currentPattern,
                    const TBraggReflection& reflection, int& index) {
    const THKL& hkl = refinement.GetPhase(phaseIndex).GetHKL(currentPattern);
    for (int r = 0; r < hkl.HKLCount(); ++r) {
        if (hkl.h[r] == reflection.h && hkl.k[r] == reflection.k && hkl.l[r] == reflection.l &&
            hkl.Code[r] == reflection.Code && hkl.WaveID[r] == reflection.WaveID) {
            index = r;
            return true;
        }
    }
    return false;
}

// Exact comparison without tolerance; a NaN is never found, not even in a list that holds one.
bool IsValueInList(const std::vector<double>& list, double v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

// Sorts the inclusive range lo to hi in place, so a whole vector takes 0 and size - 1; an empty
// one gives hi = -1 and nothing happens. The left part is sorted by recursion, the right by the
// next turn of the loop.
void QuickSortIntegers(std::vector<int>& a, int lo, int hi) {
    while (lo < hi) {
        // The pivot is copied because the swaps may move its element. Both scans stop at values
        // equal to it, which keeps i and j inside the range. For {3, 1, 2} the pivot is 1, the
        // first pass gives {1, 3, 2}, and the loop goes on from index 1.
        const int pivot = a[static_cast<std::size_t>(lo + (hi - lo) / 2)];
        int i = lo;
        int j = hi;
        while (i <= j) {
            while (a[static_cast<std::size_t>(i)] < pivot) ++i;
            while (a[static_cast<std::size_t>(j)] > pivot) --j;
            if (i <= j) std::swap(a[static_cast<std::size_t>(i++)], a[static_cast<std::size_t>(j--)]);
        }
        if (lo < j) QuickSortIntegers(a, lo, j);
        lo = i;
    }
}

}  // namespace velinor
