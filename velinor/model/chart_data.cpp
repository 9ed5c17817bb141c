/*
 * Builds and edits point lists whose copies and views share reference-counted columns, adds
 * labelled points and title lines to charts, and turns colours and names into text or HTML. Rows,
 * Run and OnXOf make views without changing their source. Each change to a list goes through OwnX
 * or OwnY, which first turn a view into plain columns and then detach a column other lists hold.
 * The text helpers meet in PhaseHintPiece, which joins ColorToHtml and EscapeHtml.
 */
#include "velinor/model/chart_data.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>

namespace velinor {

namespace {

TPointList::TColumn NewColumn(std::vector<double> values = {}) {
    return std::make_shared<std::vector<double>>(std::move(values));
}

// The column as the list's own: a new one when there is none, a copy when
// another list shares it.
std::vector<double>& OwnColumn(TPointList::TColumn& column) {
    // A use count above 1 means another holder still reads this column, so the copy leaves that
    // holder's values as they were.
    if (!column) column = NewColumn();
    else if (column.use_count() > 1) column = NewColumn(*column);
    return *column;
}

}  // namespace

TPointList::TPointList(const std::vector<TChartPoint>& points) : x_(NewColumn()), y_(NewColumn()) {
    reserve(points.size());
    for (const TChartPoint& point : points) push_back(point);
}

// size() counts y alone, so an x shorter than y would be read past its end.
TPointList::TPointList(TColumn x, TColumn y) : x_(std::move(x)), y_(std::move(y)) {}

TPointList TPointList::Rows(const TPointList& source, std::shared_ptr<const std::vector<std::uint32_t>> rows) {
    TPointList list;
    list.x_ = source.x_ ? source.x_ : NewColumn();
    list.y_ = source.y_ ? source.y_ : NewColumn();
    // Indices into a view must become indices into the columns, since the new list keeps no link
    // to the view. Rows {0, 2} of a source showing rows {4, 7, 9} become {4, 9}; of a run starting
    // at 10 they become {10, 12}.
    if (source.rows_ || source.first_ > 0) {
        auto composed = std::make_shared<std::vector<std::uint32_t>>();
        composed->reserve(rows->size());
        for (std::uint32_t row : *rows)
            composed->push_back(source.rows_ ? (*source.rows_)[row] : static_cast<std::uint32_t>(source.first_ + row));
        rows = std::move(composed);
    }
    list.rows_ = std::move(rows);
    return list;
}

TPointList TPointList::Run(const TPointList& source, std::size_t first, std::size_t count) {
    if (source.rows_) {
        // A run of listed rows is a slice of the index list; first + count must not exceed its
        // length.
        auto rows = std::make_shared<std::vector<std::uint32_t>>(source.rows_->begin() + first,
                                                                 source.rows_->begin() + first + count);
        TPointList list = source;
        list.rows_ = std::move(rows);
        return list;
    }
    TPointList list;
    list.x_ = source.x_ ? source.x_ : NewColumn();
    list.y_ = source.y_ ? source.y_ : NewColumn();
    // Offsets add up: a run from 5 within a run from 10 starts at column row 15.
    list.first_ = source.first_ + first;
    list.count_ = count;
    return list;
}

TPointList TPointList::OnXOf(const TPointList& source, double xShift, std::vector<double> y) {
    const std::size_t count = y.size();
    TPointList list;
    list.y_ = NewColumn(std::move(y));
    if (xShift == 0 && !source.rows_ && source.first_ == 0) {
        list.x_ = source.x_;
        // The lent x column may be longer than y, so the count limits the view: 3 y values on 5
        // points show 3. It also makes OwnRows cut x to that length before a change, which keeps
        // later appended pairs aligned.
        list.count_ = count;
        return list;
    }
    std::vector<double> x;
    x.reserve(count);
    for (std::size_t i = 0; i < count; ++i) x.push_back(source[i].X + xShift);
    list.x_ = NewColumn(std::move(x));
    return list;
}

void TPointList::OwnRows() {
    if (!rows_ && first_ == 0 && count_ == Whole) return;
    // Both new columns are filled before any member changes, because the loop still reads through
    // the old columns and rows.
    std::vector<double> x, y;
    x.reserve(size());
    y.reserve(size());
    for (const TChartPoint point : *this) {
        x.push_back(point.X);
        y.push_back(point.Y);
    }
    x_ = NewColumn(std::move(x));
    y_ = NewColumn(std::move(y));
    rows_.reset();
    first_ = 0;
    count_ = Whole;
}

// Fetch the reference again after copying the list: the copy shares the column, and a write
// through the old reference would change both.
std::vector<double>& TPointList::OwnX() {
    OwnRows();
    return OwnColumn(x_);
}

std::vector<double>& TPointList::OwnY() {
    OwnRows();
    return OwnColumn(y_);
}

void TPointList::push_back(const TChartPoint& point) {
    OwnX().push_back(point.X);
    OwnY().push_back(point.Y);
}

void TPointList::reserve(std::size_t n) {
    OwnX().reserve(n);
    OwnY().reserve(n);
}

void TPointList::Reverse() {
    std::vector<double>& x = OwnX();
    std::reverse(x.begin(), x.end());
    std::vector<double>& y = OwnY();
    std::reverse(y.begin(), y.end());
}

void TProfileChart::AddTitleLine(std::string_view line) {
    if (!Title.empty()) Title += '\n';
    Title += line;
}

void TChartSeries::Add(double x, double y, std::string label) {
    if (!label.empty() || !Labels.empty()) {
        // Must run before the point is added. With three unlabelled points, a first label "a"
        // gives three empty labels and then "a", matching four points.
        Labels.resize(Points.size());
        Labels.push_back(std::move(label));
    }
    Points.push_back({x, y});
}

// A single pass keeps the inserted "&" from being escaped again. Quotes stay as they are, so the
// result suits element text, not attribute values.
std::string EscapeHtml(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': result += "&amp;"; break;
            case '<': result += "&lt;"; break;
            case '>': result += "&gt;"; break;
            default: result += c;
        }
    }
    return result;
}

namespace {

struct TNamedColour {
    TColor Colour;
    const char* Name;
};

// The colours the component library writes by name.
constexpr std::array<TNamedColour, 20> NamedColours{{
    {{0, 0, 0}, "clBlack"},          {{128, 0, 0}, "clMaroon"},
    {{0, 128, 0}, "clGreen"},        {{128, 128, 0}, "clOlive"},
    {{0, 0, 128}, "clNavy"},         {{128, 0, 128}, "clPurple"},
    {{0, 128, 128}, "clTeal"},       {{128, 128, 128}, "clGray"},
    {{192, 192, 192}, "clSilver"},   {{255, 0, 0}, "clRed"},
    {{0, 255, 0}, "clLime"},         {{255, 255, 0}, "clYellow"},
    {{0, 0, 255}, "clBlue"},         {{255, 0, 255}, "clFuchsia"},
    {{0, 255, 255}, "clAqua"},       {{255, 255, 255}, "clWhite"},
    {{192, 220, 192}, "clMoneyGreen"}, {{166, 202, 240}, "clSkyBlue"},
    {{255, 251, 240}, "clCream"},    {{160, 160, 164}, "clMedGray"},
}};

}  // namespace

std::string ColorToString(TColor colour) {
    for (const auto& named : NamedColours)
        if (named.Colour == colour) return named.Name;
    // The library's own number form: blue, green and red bytes.
    return fmt::format("$00{:02X}{:02X}{:02X}", colour.b, colour.g, colour.r);
}

// Folds ASCII letters only, whatever the locale. The number form of ColorToString yields no colour
// here.
std::optional<TColor> ColorFromName(std::string_view name) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (const auto& named : NamedColours) {
        const std::string_view candidate = named.Name;
        // Sizes are compared first because std::equal reads as many characters of name as
        // candidate has.
        if (candidate.size() == name.size() &&
            std::equal(candidate.begin(), candidate.end(), name.begin(),
                       [&](char a, char b) { return lower(a) == lower(b); }))
            return named.Colour;
    }
    return std::nullopt;
}

std::string ColorToHtml(TColor colour) {
    return fmt::format("#{:02X}{:02X}{:02X}", colour.r, colour.g, colour.b);
}

std::string PhaseHintPiece(std::string_view phaseName, TColor colour) {
    return fmt::format("<i>Phase name:</i> <font color=\"{}\"><b>{}</b></font><br>", ColorToHtml(colour),
                       EscapeHtml(phaseName));
}

}  // namespace velinor
