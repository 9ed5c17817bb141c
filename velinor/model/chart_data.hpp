#pragma once
// Plain chart data that the profile, phase-contribution and microstructure
// readers fill; the windows turn it into series of their charts. A point
// label that carries a hint is HTML (texts from files are escaped).
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velinor/model/refinement.hpp"

namespace velinor {

struct TChartPoint {
    double X = 0;
    double Y = 0;
};

// The points of a series, kept as a column of x and a column of y. Copies
// share the columns until one of them is changed (OwnX() and OwnY() make a
// column its own first), curves read from the lines of one file can share
// their x column (the four raw profile curves do), and a list can show some
// rows of another's points, or a run of them, without copying them: the
// profile curves outside the excluded regions are their raw curves in the
// rows kept. Each spares a copy of a million values.
class TPointList {
public:
    class const_iterator;
    using TColumn = std::shared_ptr<std::vector<double>>;

    TPointList() = default;
    TPointList(const std::vector<TChartPoint>& points);  // implicit: the list of these points
    // The points (x[i], y[i]) of two columns of one length; x may be another
    // list's column too.
    TPointList(TColumn x, TColumn y);
    // The rows of source (indices into it), in their order.
    static TPointList Rows(const TPointList& source, std::shared_ptr<const std::vector<std::uint32_t>> rows);
    // The count points of source from its point first on.
    static TPointList Run(const TPointList& source, std::size_t first, std::size_t count);
    // The points (x + xShift, y[i]) of source's first y.size() points: a
    // curve derived from source on its x. With no shift, a source that shows
    // its columns whole lends its x column instead of a copy.
    static TPointList OnXOf(const TPointList& source, double xShift, std::vector<double> y);

    std::size_t size() const {
        return rows_ ? rows_->size() : count_ != Whole ? count_ : y_ ? y_->size() : 0;
    }
    bool empty() const { return size() == 0; }
    TChartPoint operator[](std::size_t i) const {
        const std::size_t row = rows_ ? (*rows_)[i] : first_ + i;
        return {(*x_)[row], (*y_)[row]};
    }
    TChartPoint front() const { return (*this)[0]; }
    TChartPoint back() const { return (*this)[size() - 1]; }
    const_iterator begin() const;
    const_iterator end() const;

    // Whether this list's x column, or both its columns, are other's, not copies.
    bool SharesXWith(const TPointList& other) const { return x_ && x_ == other.x_; }
    bool SharesPointsWith(const TPointList& other) const { return SharesXWith(other) && y_ == other.y_; }

    // A column as this list's own, to change it.
    std::vector<double>& OwnX();
    std::vector<double>& OwnY();
    void push_back(const TChartPoint& point);
    void reserve(std::size_t n);
    // The points in the opposite order.
    void Reverse();

private:
    static constexpr std::size_t Whole = static_cast<std::size_t>(-1);
    // The rows or the run shown as points of this list's own.
    void OwnRows();

    TColumn x_, y_;
    // The points shown: the rows listed, else count_ from first_ on, else all.
    std::shared_ptr<const std::vector<std::uint32_t>> rows_;
    std::size_t first_ = 0;
    std::size_t count_ = Whole;
};

// Holds where the columns lie, so that a loop over them looks them up
// directly. Its points are values: no point is stored as such.
class TPointList::const_iterator {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = TChartPoint;
    using difference_type = std::ptrdiff_t;
    using reference = TChartPoint;
    // For it->X: the point held while the expression lasts.
    struct pointer {
        TChartPoint point;
        const TChartPoint* operator->() const { return &point; }
    };

    const_iterator() = default;
    const_iterator(const double* x, const double* y, const std::uint32_t* rows, std::size_t i)
        : x_(x), y_(y), rows_(rows), i_(i) {}
    reference operator*() const { return (*this)[0]; }
    pointer operator->() const { return {(*this)[0]}; }
    reference operator[](difference_type n) const {
        const std::size_t i = i_ + static_cast<std::size_t>(n);
        const std::size_t row = rows_ ? rows_[i] : i;
        return {x_[row], y_[row]};
    }
    const_iterator& operator++() { ++i_; return *this; }
    const_iterator operator++(int) { const_iterator old = *this; ++i_; return old; }
    const_iterator& operator--() { --i_; return *this; }
    const_iterator operator--(int) { const_iterator old = *this; --i_; return old; }
    const_iterator& operator+=(difference_type n) { i_ += static_cast<std::size_t>(n); return *this; }
    const_iterator& operator-=(difference_type n) { i_ -= static_cast<std::size_t>(n); return *this; }
    friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
    friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
    friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
        return static_cast<difference_type>(a.i_) - static_cast<difference_type>(b.i_);
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.i_ == b.i_; }
    friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.i_ <=> b.i_; }

private:
    const double* x_ = nullptr;
    const double* y_ = nullptr;
    const std::uint32_t* rows_ = nullptr;  // null: every point
    std::size_t i_ = 0;
};

inline TPointList::const_iterator TPointList::begin() const {
    if (!x_) return {};
    return {x_->data() + first_, y_->data() + first_, rows_ ? rows_->data() : nullptr, 0};
}
inline TPointList::const_iterator TPointList::end() const { return begin() + static_cast<std::ptrdiff_t>(size()); }

enum class TLineStyle { Solid, Dotted };
enum class TPointerStyle { None, VerticalBar };

struct TChartSeries {
    std::string Name;
    std::string Title;
    std::optional<TColor> Colour;         // empty: the colour the window gives it
    bool Active = true;                   // drawn
    bool ShowInLegend = true;
    bool LineVisible = true;              // points joined by a line
    TLineStyle LineStyle = TLineStyle::Solid;
    TPointerStyle Pointer = TPointerStyle::None;  // mark drawn at each point
    std::optional<TColor> PointerPenColour;
    int PointerHeight = 0;                // 0: the window's default size
    bool Stacked = false;
    int Tag = 0;
    // Labels are kept beside the points, and only once a point has one: the
    // long profile curves carry none. Every point is drawn in the series'
    // colour, so none carries a colour of its own: a phase contribution of a
    // million points would otherwise hold a million copies of one colour.
    TPointList Points;
    std::vector<std::string> Labels;  // empty, or one per point

    void Add(double x, double y, std::string label = {});
    std::string_view Label(std::size_t i) const {
        return i < Labels.size() ? std::string_view(Labels[i]) : std::string_view();
    }
};

inline TChartSeries NamedSeries(std::string name, bool active = true) {
    TChartSeries series;
    series.Name = std::move(name);
    series.Active = active;
    return series;
}

// The series of the profile viewer. The raw series hold every profile
// point and sBragg every reflection; they are not drawn but serve the axis
// conversions and exports.
struct TProfileChart {
    TChartSeries sRawData = NamedSeries("sRawData", false);
    TChartSeries sRawCalc = NamedSeries("sRawCalc", false);
    TChartSeries sRawObsCalc = NamedSeries("sRawObsCalc", false);
    TChartSeries sRawBGR = NamedSeries("sRawBGR", false);
    TChartSeries sData = NamedSeries("sData");
    TChartSeries sCalc = NamedSeries("sCalc");
    TChartSeries sObsCalc = NamedSeries("sObsCalc");
    TChartSeries sBGR = NamedSeries("sBGR");
    TChartSeries sExclude = NamedSeries("sExclude");
    TChartSeries sBragg = NamedSeries("sBragg", false);
    std::vector<TChartSeries> BraggSeries;  // "d_Braggs" + phase index, on the marks chart
    std::vector<TChartSeries> SubSeries;    // "d_Sub" + phase number, on the profile chart
    std::string Title;                      // the profile chart's title, lines joined by "\n"

    void AddTitleLine(std::string_view line);
};

// Empties every series and removes the series made while reading.
inline void ClearCharts(TProfileChart& chart) { chart = TProfileChart{}; }

// The series of the microstructure viewer.
struct TMicrostructureChart {
    TChartSeries sWHPlot = NamedSeries("sWHPlot");  // Williamson-Hall: breadth against d*
    TChartSeries sStrain = NamedSeries("sStrain");
    TChartSeries sSize = NamedSeries("sSize");
};

// "&", "<" and ">" written as entities, for file texts put into HTML hints.
std::string EscapeHtml(std::string_view text);

// The name the component library gives a colour ("clRed"), or "$" and
// eight hexadecimal digits for a colour without a name.
std::string ColorToString(TColor colour);
// The colour of one of those names, compared without regard to case.
std::optional<TColor> ColorFromName(std::string_view name);
// "#RRGGBB".
std::string ColorToHtml(TColor colour);
// "<i>Phase name:</i> <font color=\"#RRGGBB\"><b>name</b></font><br>", the name escaped.
std::string PhaseHintPiece(std::string_view phaseName, TColor colour);

}  // namespace velinor
