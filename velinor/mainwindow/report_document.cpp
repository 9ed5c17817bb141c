/*
 * Records a report page as lines of text plus the places where each kind of text ends, and turns
 * that record into tokens to paint and fold levels. The writer adds text to the document's lines
 * and, in the same call, a range to its highlighter; the memo later asks for the tokens of a line
 * and for the fold levels of the lines. A kind refers to an attribute by its place in the
 * highlighter's list, so kinds handed out before the list is cleared no longer hold. The phase
 * attributes therefore have to be created before the pages that use their kinds are written.
 */
#include "velinor/mainwindow/report_document.hpp"

#include <algorithm>

namespace velinor {

namespace {

// GetLineRanges returns a reference even for a line without a list, so it needs an empty one that
// outlives the call.
const TLineRanges NoRanges;

bool SameLook(const TTextAttribute& a, const TTextAttribute& b) {
    return a.Foreground == b.Foreground && a.Background == b.Background && a.Style == b.Style;
}

bool ClosesAllSections(const std::string& line) { return line.empty() || line == " "; }

}  // namespace

// ---- TInfoHighlighter ----

void TInfoHighlighter::AddRange(int line, std::int32_t endChar, TTokenKind kind) {
    if (endChar <= 0 || line < 0) return;
    // The table grows up to the highest line that has a range; lines passed over on the way get
    // empty lists.
    if (static_cast<std::size_t>(line) >= Tokens.size()) Tokens.resize(static_cast<std::size_t>(line) + 1);
    TLineRanges& ranges = Tokens[static_cast<std::size_t>(line)];
    const auto place = std::upper_bound(ranges.begin(), ranges.end(), endChar,
                                        [](std::int32_t end, const TTokenRange& r) { return end < r.EndChar; });
    ranges.insert(place, TTokenRange{kind, endChar});
}

const TLineRanges& TInfoHighlighter::GetLineRanges(int line) const {
    if (line < 0 || static_cast<std::size_t>(line) >= Tokens.size()) return NoRanges;
    return Tokens[static_cast<std::size_t>(line)];
}

// Empties the list but keeps its slot, so that the lists of later lines stay at their line
// numbers.
void TInfoHighlighter::ClearLineRanges(int line) {
    if (line >= 0 && static_cast<std::size_t>(line) < Tokens.size()) Tokens[static_cast<std::size_t>(line)].clear();
}

void TInfoHighlighter::ClearAllRanges() { Tokens.clear(); }

TTokenKind TInfoHighlighter::CreateTokenID(std::string_view name, std::optional<TColor> foreground,
                                           std::optional<TColor> background, TFontStyle style) {
    return GetCopiedTokenID(TTextAttribute{std::string(name), foreground, background, style});
}

// Compares colours and style but not the name, so two names with the same look share one kind. The
// attribute at index 2 has kind -3.
TTokenKind TInfoHighlighter::GetCopiedTokenID(const TTextAttribute& attribute) {
    for (int i = CopiedAttributeCount() - 1; i >= 0; --i)
        if (SameLook(TokenAttributes[static_cast<std::size_t>(i)], attribute)) return -(i + 1);
    // The copy keeps colours and style only, as the first one asked for them.
    TokenAttributes.push_back({{}, attribute.Foreground, attribute.Background, attribute.Style});
    return -CopiedAttributeCount();
}

const TTextAttribute* TInfoHighlighter::GetCopiedAttribute(TTokenKind kind) const {
    // Widened before it is negated, because the lowest 32-bit value has no positive counterpart.
    // NoAttributeKind also ends here, its magnitude being beyond the count.
    if (kind >= 0 || -static_cast<std::int64_t>(kind) > CopiedAttributeCount()) return nullptr;
    return &TokenAttributes[static_cast<std::size_t>(-kind - 1)];
}

void TInfoHighlighter::ClearAllCopiedAttributes() { TokenAttributes.clear(); }

// A range stores no start: it begins where the one before it ended, which is why the list must be
// sorted. With 10 bytes of text and ends 4 and 20 the tokens are bytes 0 to 4 and 4 to 10. Of two
// ranges with the same end the one recorded first wins, as no bytes are left for the second.
std::vector<TLineToken> TInfoHighlighter::ScanLine(int line, std::string_view text) const {
    const int length = static_cast<int>(text.size());
    std::vector<TLineToken> tokens;
    int position = 0;
    for (const TTokenRange& range : GetLineRanges(line)) {
        const int end = std::min<std::int64_t>(range.EndChar, length);
        if (end > position) tokens.push_back({position, end - position, range.Kind});
        position = std::max(position, end);
    }
    if (position < length) tokens.push_back({position, length - position, TextKind});
    return tokens;
}

void TInfoHighlighter::SetSections(const std::vector<std::string>& keys) {
    if (!keys.empty()) Sections_ = keys;
}

std::vector<TFoldLine> TInfoHighlighter::FoldLines(const std::vector<std::string>& lines) const {
    std::vector<TFoldLine> folds;
    folds.reserve(lines.size());
    int open = 0;
    for (const std::string& line : lines) {
        if (ClosesAllSections(line)) {
            // The closing line still belongs to the sections it ends.
            folds.push_back({open, false});
            open = 0;
            continue;
        }
        const bool heading = std::any_of(Sections_.begin(), Sections_.end(),
                                         [&line](const std::string& key) { return line.starts_with(key); });
        if (!heading) {
            folds.push_back({open, false});
            continue;
        }
        // A third heading takes the place of the second. Three headings, a text line and an empty
        // line get levels 0, 1, 1, 2 and 2, and the line after them is back at 0.
        if (open >= 2) --open;
        folds.push_back({open, true});
        ++open;
    }
    return folds;
}

// ---- TReportDocument ----

void TReportDocument::Clear() {
    // Ranges are found by line number, so any left over would colour the new lines that take those
    // numbers.
    Highlighter.ClearAllRanges();
    Lines.clear();
}

std::string TReportDocument::Text() const {
    std::string text;
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        if (i > 0) text += '\n';
        text += Lines[i];
    }
    return text;
}

// ---- TReportWriter ----

void TReportWriter::AddInfoLine(std::string_view text, TTokenKind kind) {
    // The line goes in first, so that its index is the size less one. The text must hold no line
    // break, since the memo matches its own lines with these by number.
    Document.Lines.emplace_back(text);
    Document.Highlighter.AddRange(static_cast<int>(Document.Lines.size()) - 1,
                                  static_cast<std::int32_t>(text.size()), kind);
}

void TReportWriter::AppendInfoText(std::string_view text, TTokenKind kind) {
    if (Document.Lines.empty()) Document.Lines.emplace_back();
    std::string& last = Document.Lines.back();
    last += text;
    // The end is that of the whole line, not of the piece: "abc" followed by "de" records the ends
    // 3 and 5.
    Document.Highlighter.AddRange(static_cast<int>(Document.Lines.size()) - 1,
                                  static_cast<std::int32_t>(last.size()), kind);
}

// Plain text gets a range as well; without one, the range of the next piece would reach back over
// it.
void TReportWriter::AppendPlainText(std::string_view text) { AppendInfoText(text, NoAttributeKind); }

// ---- Phase colours ----

namespace {

struct TPhaseKindTable {
    std::array<TTokenKind, TPhaseKinds::EntryCount> TPhaseKinds::*Table;
    const char* Prefix;
    TFontStyle Style;
};

constexpr TPhaseKindTable PhaseKindTables[] = {
    {&TPhaseKinds::PhaseKinds, "Phase", {}},
    {&TPhaseKinds::BoldPhaseKinds, "bold_Phase", {.Bold = true}},
    {&TPhaseKinds::ItalicPhaseKinds, "italic_Phase", {.Italic = true}},
    {&TPhaseKinds::UnderlinePhaseKinds, "underline_Phase", {.Underline = true}},
    {&TPhaseKinds::ItUnderlinePhaseKinds, "itunderline_Phase", {.Italic = true, .Underline = true}},
};

TPhaseKinds CreateAttributesIn(TInfoHighlighter& highlighter, const TSubColors& colours,
                               bool doColorBackground, TColor windowColour) {
    TPhaseKinds kinds;
    for (int i = 0; i < TPhaseKinds::EntryCount; ++i) {
        // The colour entries count from 1, the kind tables from 0.
        const TColor c = colours.Entry(i + 1);
        const TColor foreground = doColorBackground ? ContrastTextColour(c) : c;
        const TColor background = doColorBackground ? c : windowColour;
        for (const TPhaseKindTable& table : PhaseKindTables)
            (kinds.*table.Table)[static_cast<std::size_t>(i)] = highlighter.CreateTokenID(
                table.Prefix + std::to_string(i + 1), foreground, background, table.Style);
    }
    kinds.BoldKind = highlighter.CreateTokenID("bold", std::nullopt, std::nullopt, {.Bold = true});
    kinds.ItalicKind = highlighter.CreateTokenID("italic", std::nullopt, std::nullopt, {.Italic = true});
    return kinds;
}

}  // namespace

TPhaseKinds CreatePhaseAttributes(const std::array<TInfoHighlighter*, 3>& highlighters,
                                  const TSubColors& colours, bool doColorBackground, TColor windowColour) {
    std::array<TPhaseKinds, 3> kinds;
    for (std::size_t i = 0; i < highlighters.size(); ++i) {
        // The recorded kinds point into the attribute list that is emptied next, and would name
        // other attributes once it is refilled.
        highlighters[i]->ClearAllRanges();
        // Dropping the old attributes keeps the memo's limited style numbers for the current colours.
        highlighters[i]->ClearAllCopiedAttributes();
        kinds[i] = CreateAttributesIn(*highlighters[i], colours, doColorBackground, windowColour);
    }
    // The same calls in the same order give the same kinds in all three.
    return kinds[0];
}

TColor ContrastTextColour(TColor colour) {
    // Green counts most and blue least. With channels up to 255 the weight reaches 2040, and the
    // limit lies about halfway: grey 128 gives 1024 and black text, grey 127 gives 1016 and white;
    // pure red gives 510 and white, pure green 1275 and black.
    const int weight = 2 * colour.r + 5 * colour.g + colour.b;
    return weight >= 1024 ? TColor{0, 0, 0} : TColor{255, 255, 255};
}

}  // namespace velinor
