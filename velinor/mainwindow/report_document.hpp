#pragma once
// The text of a report page without any widget: its lines, the token kinds
// recorded while the lines were written, the attributes those kinds stand
// for, and the section headings that fold. A memo window only plays back
// what is recorded here; nothing is found by scanning the text.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velinor/model/refinement.hpp"

namespace velinor {

// A token kind: 1 plain text, -(i + 1) the i-th copied attribute of the
// highlighter, any other value no attribute (the memo's own font and colours).
using TTokenKind = std::int32_t;
inline constexpr TTokenKind TextKind = 1;
// The kind of plain text written by AppendPlainText: negative, but beyond
// every copied attribute.
inline constexpr TTokenKind NoAttributeKind = static_cast<TTokenKind>(0x80000008U);

// Text of a line up to byte EndChar (from 1, UTF-8 bytes) has kind Kind.
struct TTokenRange {
    TTokenKind Kind = TextKind;
    std::int32_t EndChar = 0;
    bool operator==(const TTokenRange&) const = default;
};
using TLineRanges = std::vector<TTokenRange>;

struct TFontStyle {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool operator==(const TFontStyle&) const = default;
};

// An empty colour is the no-colour value: the memo's own colour shows.
struct TTextAttribute {
    std::string Name;
    std::optional<TColor> Foreground;
    std::optional<TColor> Background;
    TFontStyle Style;
};

// One token of a scanned line: Length bytes from Start (from 0).
struct TLineToken {
    int Start = 0;
    int Length = 0;
    TTokenKind Kind = TextKind;
    bool operator==(const TLineToken&) const = default;
};

// Fold level of one line: the number of sections open before it (after the
// heading that it may replace), and whether it opens a section.
struct TFoldLine {
    int Level = 0;
    bool Header = false;
    bool operator==(const TFoldLine&) const = default;
};

// Records the kinds of a memo's lines and owns the attributes they refer to.
class TInfoHighlighter {
public:
    // Nothing for EndChar <= 0; the line's list stays sorted by EndChar, an
    // entry equal to earlier ones goes after them.
    void AddRange(int line, std::int32_t endChar, TTokenKind kind);
    // Empty for a line out of range or without ranges.
    const TLineRanges& GetLineRanges(int line) const;
    void ClearLineRanges(int line);
    void ClearAllRanges();

    TTokenKind CreateTokenID(std::string_view name, std::optional<TColor> foreground,
                             std::optional<TColor> background, TFontStyle style);
    // The kind of the copied attribute with the same colours and style,
    // copied first when there is none.
    TTokenKind GetCopiedTokenID(const TTextAttribute& attribute);
    // Empty for kinds that name no copied attribute.
    const TTextAttribute* GetCopiedAttribute(TTokenKind kind) const;
    int CopiedAttributeCount() const { return static_cast<int>(TokenAttributes.size()); }
    void ClearAllCopiedAttributes();

    // The tokens of a line as the memo paints them: the recorded ranges cut
    // at the line's end, empty ones skipped, the rest of the line plain text.
    std::vector<TLineToken> ScanLine(int line, std::string_view text) const;

    // An empty list keeps the headings set before.
    void SetSections(const std::vector<std::string>& keys);
    const std::vector<std::string>& Sections() const { return Sections_; }
    // Sections nest two deep: a heading closes the inner one of two open
    // sections, an empty or one-blank line closes all.
    std::vector<TFoldLine> FoldLines(const std::vector<std::string>& lines) const;

private:
    std::vector<TLineRanges> Tokens;
    std::vector<TTextAttribute> TokenAttributes;
    std::vector<std::string> Sections_;
};

// A report page: its lines and their highlighter.
struct TReportDocument {
    std::vector<std::string> Lines;
    TInfoHighlighter Highlighter;

    // Ranges and lines dropped; attributes and sections stay.
    void Clear();
    // The lines joined by "\n".
    std::string Text() const;
};

// Writes lines and pieces of lines together with their kinds.
class TReportWriter {
public:
    explicit TReportWriter(TReportDocument& document) : Document(document) {}

    void AddInfoLine(std::string_view text, TTokenKind kind);
    // Extends the last line (a first line when there is none).
    void AppendInfoText(std::string_view text, TTokenKind kind);
    void AppendPlainText(std::string_view text);

private:
    TReportDocument& Document;
};

// The kinds of the phase colours, one entry per entry of PhaseColours;
// phase i (from 0) takes entry i mod 15.
struct TPhaseKinds {
    static constexpr int EntryCount = TSubColors::EntryCount;
    std::array<TTokenKind, EntryCount> PhaseKinds{};
    std::array<TTokenKind, EntryCount> BoldPhaseKinds{};
    std::array<TTokenKind, EntryCount> ItalicPhaseKinds{};
    std::array<TTokenKind, EntryCount> UnderlinePhaseKinds{};
    std::array<TTokenKind, EntryCount> ItUnderlinePhaseKinds{};
    TTokenKind BoldKind = TextKind;
    TTokenKind ItalicKind = TextKind;

    static int EntryOfPhase(int phase) { return phase % EntryCount; }
};

// Drops the ranges and attributes of the three report highlighters and
// gives them the same attributes in the same order, so that the kinds taken
// from the first serve all three. windowColour is the memos' background.
TPhaseKinds CreatePhaseAttributes(const std::array<TInfoHighlighter*, 3>& highlighters,
                                  const TSubColors& colours, bool doColorBackground,
                                  TColor windowColour);

// Black or white, whichever reads on that background.
TColor ContrastTextColour(TColor colour);

// One memo's view state, kept across a rebuild of its text. Points are
// (column, line) from 0.
struct TMemoPoint {
    std::int32_t Column = 0;
    std::int32_t Line = 0;
    bool operator==(const TMemoPoint&) const = default;
};

struct TMemoInfo {
    TMemoPoint BlockBegin;
    TMemoPoint BlockEnd;
    std::int32_t TopLine = 0;
    TMemoPoint CaretXY;
    std::string FoldState;  // the memo's own text of its folded sections
    bool operator==(const TMemoInfo&) const = default;
};

}  // namespace velinor
