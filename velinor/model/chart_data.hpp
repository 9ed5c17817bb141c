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

// The points of a series. Copies share the points until one of them is
// changed (Own() makes them its own first), and a list can show some rows
// of another's points without copying them: the profile curves outside the
// excluded regions are their raw curves in the rows kept, which spares a
// copy of a million points each.
class TPointList {
public:
    class const_iterator;

    TPointList() = default;
    TPointList(std::vector<TChartPoint> points);  // implicit: the list of these points
    // The rows of source (indices into it), in their order.
    static TPointList Rows(const TPointList& source, std::shared_ptr<const std::vector<std::uint32_t>> rows);

    std::size_t size() const { return rows_ ? rows_->size() : points_ ? points_->size() : 0; }
    bool empty() const { return size() == 0; }
    const TChartPoint& operator[](std::size_t i) const { return (*points_)[rows_ ? (*rows_)[i] : i]; }
    const TChartPoint& front() const { return (*this)[0]; }
    const TChartPoint& back() const { return (*this)[size() - 1]; }
    const_iterator begin() const;
    const_iterator end() const;

    // The points as this list's own, to change them.
    std::vector<TChartPoint>& Own();
    void push_back(const TChartPoint& point) { Own().push_back(point); }
    void reserve(std::size_t n) { Own().reserve(n); }

private:
    std::shared_ptr<std::vector<TChartPoint>> points_;
    std::shared_ptr<const std::vector<std::uint32_t>> rows_;  // null: every point
};

// Holds where the points lie, so that a loop over them looks them up directly.
class TPointList::const_iterator {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = TChartPoint;
    using difference_type = std::ptrdiff_t;
    using pointer = const TChartPoint*;
    using reference = const TChartPoint&;

    const_iterator() = default;
    const_iterator(const TChartPoint* base, const std::uint32_t* rows, std::size_t i) : base_(base), rows_(rows), i_(i) {}
    reference operator*() const { return (*this)[0]; }
    pointer operator->() const { return &(*this)[0]; }
    reference operator[](difference_type n) const {
        const std::size_t i = i_ + static_cast<std::size_t>(n);
        return base_[rows_ ? rows_[i] : i];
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
    const TChartPoint* base_ = nullptr;
    const std::uint32_t* rows_ = nullptr;  // null: every point
    std::size_t i_ = 0;
};

inline TPointList::const_iterator TPointList::begin() const {
    return {points_ ? points_->data() : nullptr, rows_ ? rows_->data() : nullptr, 0};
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
    // Labels and point colours are kept beside the points, and only once a
    // point has one: the long profile curves carry neither.
    TPointList Points;
    std::vector<std::string> Labels;                 // empty, or one per point
    std::vector<std::optional<TColor>> PointColours;  // empty: the series' colour

    void Add(double x, double y, std::string label = {},
             std::optional<TColor> colour = std::nullopt);
    std::string_view Label(std::size_t i) const {
        return i < Labels.size() ? std::string_view(Labels[i]) : std::string_view();
    }
    std::optional<TColor> PointColour(std::size_t i) const {
        return i < PointColours.size() ? PointColours[i] : std::nullopt;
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
