#include "velinor/model/chart_data.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>

namespace velinor {

TPointList::TPointList(std::vector<TChartPoint> points)
    : points_(std::make_shared<std::vector<TChartPoint>>(std::move(points))) {}

TPointList TPointList::Rows(const TPointList& source, std::shared_ptr<const std::vector<std::uint32_t>> rows) {
    TPointList list;
    list.points_ = source.points_ ? source.points_ : std::make_shared<std::vector<TChartPoint>>();
    if (source.rows_) {
        auto composed = std::make_shared<std::vector<std::uint32_t>>();
        composed->reserve(rows->size());
        for (std::uint32_t row : *rows) composed->push_back((*source.rows_)[row]);
        rows = std::move(composed);
    }
    list.rows_ = std::move(rows);
    return list;
}

std::vector<TChartPoint>& TPointList::Own() {
    if (rows_) {
        std::vector<TChartPoint> kept;
        kept.reserve(rows_->size());
        for (std::uint32_t row : *rows_) kept.push_back((*points_)[row]);
        points_ = std::make_shared<std::vector<TChartPoint>>(std::move(kept));
        rows_.reset();
    } else if (!points_) {
        points_ = std::make_shared<std::vector<TChartPoint>>();
    } else if (points_.use_count() > 1) {
        points_ = std::make_shared<std::vector<TChartPoint>>(*points_);
    }
    return *points_;
}

void TProfileChart::AddTitleLine(std::string_view line) {
    if (!Title.empty()) Title += '\n';
    Title += line;
}

void TChartSeries::Add(double x, double y, std::string label, std::optional<TColor> colour) {
    if (!label.empty() || !Labels.empty()) {
        Labels.resize(Points.size());
        Labels.push_back(std::move(label));
    }
    if (colour || !PointColours.empty()) {
        PointColours.resize(Points.size());
        PointColours.push_back(colour);
    }
    Points.push_back({x, y});
}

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

std::optional<TColor> ColorFromName(std::string_view name) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (const auto& named : NamedColours) {
        const std::string_view candidate = named.Name;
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
