/*
 * Splits a line of HTML-like mark-up into tokens and tracks which blocks are open, so that a text
 * can be coloured and folded line by line. ScanHintLine runs a TScanner over the line; each
 * Advance takes one step, chosen by the carried state and the next character, and moves the state
 * on. THintLineState carries everything from one line to the next, so lines must be scanned in
 * order with the same state object. Tag names are looked up in a table built on first use,
 * entities in a fixed list, and both results steer the scanner.
 */
#include "velinor/tools/hint_markup.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace velinor {

namespace {

// FindHintEntity returns an index into this table and EntityStep reads the length back from it, so
// an entry counts exactly as spelled, letter case included: "&Agrave;" and "&agrave;" are two
// entries.
constexpr std::array<std::string_view, 159> Entities = {
    "&amp;", "&lt;", "&gt;", "&quot;", "&trade;", "&nbsp;", "&copy;", "&reg;", "&Agrave;", "&Aacute;",
    "&Acirc;", "&Atilde;", "&Auml;", "&Aring;", "&AElig;", "&Ccedil;", "&Egrave;", "&Eacute;", "&Ecirc;",
    "&Euml;", "&Igrave;", "&Iacute;", "&Icirc;", "&Iuml;", "&ETH;", "&Ntilde;", "&Ograve;", "&Oacute;",
    "&Ocirc;", "&Otilde;", "&Ouml;", "&Oslash;", "&Ugrave;", "&Uacute;", "&Ucirc;", "&Uuml;", "&Yacute;",
    "&THORN;", "&szlig;", "&agrave;", "&aacute;", "&acirc;", "&atilde;", "&auml;", "&aring;", "&aelig;",
    "&ccedil;", "&egrave;", "&eacute;", "&ecirc;", "&euml;", "&igrave;", "&iacute;", "&icirc;", "&iuml;",
    "&eth;", "&ntilde;", "&ograve;", "&oacute;", "&ocirc;", "&otilde;", "&ouml;", "&oslash;", "&ugrave;",
    "&uacute;", "&ucirc;", "&uuml;", "&yacute;", "&thorn;", "&yuml;", "&iexcl;", "&cent;", "&pound;",
    "&curren;", "&yen;", "&brvbar;", "&sect;", "&uml;", "&ordf;", "&laquo;", "&shy;", "&macr;", "&deg;",
    "&plusmn;", "&sup2;", "&sup3;", "&acute;", "&micro;", "&middot;", "&cedil;", "&sup1;", "&ordm;",
    "&raquo;", "&frac14;", "&frac12;", "&frac34;", "&iquest;", "&times;", "&divide", "&euro;", "&permil;",
    "&bdquo;", "&rdquo;", "&lsquo;", "&rsquo;", "&ndash;", "&mdash;", "&bull;", "&#9;", "&#127;", "&#128;",
    "&#129;", "&#130;", "&#131;", "&#132;", "&ldots;", "&#134;", "&#135;", "&#136;", "&#137;", "&#138;",
    "&#139;", "&#140;", "&#141;", "&#142;", "&#143;", "&#144;", "&#152;", "&#153;", "&#154;", "&#155;",
    "&#156;", "&#157;", "&#158;", "&#159;", "&#161;", "&#162;", "&#163;", "&#164;", "&#165;", "&#166;",
    "&#167;", "&#168;", "&#170;", "&#175;", "&#176;", "&#177;", "&#178;", "&#180;", "&#181;", "&#183;",
    "&#184;", "&#185;", "&#186;", "&#188;", "&#189;", "&#190;", "&#191;", "&#215;",
};

// Kept in upper case because Holds compares exactly. TagTable makes 141 opening names and 141 - 21
// = 120 closing names from this list, 261 in all.
constexpr std::array<std::string_view, 141> TagNames = {
    "!DOCTYPE", "A", "ABBR", "ACRONYM", "ADDRESS", "APPLET", "AREA", "ARTICLE", "ASIDE", "AUDIO", "B",
    "BASE", "BASEFONT", "BDI", "BDO", "BGSOUND", "BIG", "BLINK", "BLOCKQUOTE", "BODY", "BR", "BUTTON",
    "CANVAS", "CAPTION", "CENTER", "CITE", "CODE", "COL", "COLGROUP", "COMMAND", "COMMENT", "DATALIST",
    "DD", "DEL", "DETAILS", "DFN", "DIALOG", "DIR", "DIV", "DL", "DT", "EM", "EMBED", "FIELDSET",
    "FIGCAPTION", "FIGURE", "FONT", "FOOTER", "FORM", "FRAME", "FRAMESET", "H1", "H2", "H3", "H4", "H5",
    "H6", "HEAD", "HEADER", "HGROUP", "HR", "HTML", "I", "IFRAME", "ILAYER", "IMG", "INPUT", "INS",
    "ISINDEX", "KBD", "KEYGEN", "LABEL", "LAYER", "LEGEND", "LI", "LINK", "LISTING", "MAIN", "MAP", "MARK",
    "MARQUEE", "MENU", "MENUITEM", "META", "METER", "MULTICOL", "NAV", "NEXTID", "NOBR", "NOEMBED",
    "NOFRAMES", "NOLAYER", "NOSCRIPT", "OBJECT", "OL", "OPTGROUP", "OPTION", "OUTPUT", "P", "PARAM",
    "PLAINTEXT", "PRE", "PROGRESS", "Q", "RP", "RT", "RUBY", "S", "SAMP", "SCRIPT", "SECTION", "SELECT",
    "SERVER", "SMALL", "SOURCE", "SPACER", "SPAN", "STRIKE", "STRONG", "STYLE", "SUB", "SUMMARY", "SUP",
    "TABLE", "TBODY", "TD", "TEXTAREA", "TFOOT", "TH", "THEAD", "TIME", "TITLE", "TR", "TRACK", "TT", "U",
    "UL", "VAR", "VIDEO", "WBR", "XMP",
};

// The names above that have no closing name.
constexpr std::array<std::string_view, 21> WithoutClosingName = {
    "!DOCTYPE", "AREA", "BASE", "BASEFONT", "BGSOUND", "BR", "COL", "EMBED", "FRAME", "HR", "IMG",
    "INPUT", "ISINDEX", "KEYGEN", "LINK", "META", "NEXTID", "PARAM", "PLAINTEXT", "SPACER", "WBR",
};

// Tags that neither open nor end a fold block. "/SOURCE" and "/TRACK" are listed because TagTable
// does make closing names for these two, and "</source>" must not look for a block that "<source>"
// did not open.
constexpr std::array<std::string_view, 24> SimpleTags = {
    "AREA", "BASE", "BASEFONT", "BGSOUND", "BR", "COL", "EMBED", "FRAME", "HR", "IMG", "INPUT", "ISINDEX",
    "KEYGEN", "LINK", "META", "NEXTID", "PARAM", "PLAINTEXT", "SOURCE", "SPACER", "TRACK", "WBR",
    "/SOURCE", "/TRACK",
};

// The cctype functions need a value in the unsigned char range, and the comparisons with ' ' and
// '!' must see bytes from 0x80 up as large values, not as negative ones.
unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

template <std::size_t N>
bool Holds(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Letters count regardless of case; digits, like every other character, 0.
int CharValue(char c) {
    // The values of the two marks lie outside the 1 to 26 of the letters, so "/B" cannot pass for
    // a name made of letters alone.
    if (c == '!') return 123;
    if (c == '/') return 122;
    if (std::isalpha(Byte(c))) return std::toupper(Byte(c)) - 'A' + 1;
    return 0;
}

// Digits count 0 here, so "H1" and "H2" are the same to this test; ReadHintTagName tells them
// apart by the hash, 8 + 1 = 9 against 8 + 2 = 10.
bool SameCharValues(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return CharValue(x) == CharValue(y); });
}

struct TTagEntry {
    std::string Name;
    int Hash;
    bool Simple;
};

const std::vector<TTagEntry>& TagTable() {
    static const std::vector<TTagEntry> table = [] {
        std::vector<TTagEntry> entries;
        auto add = [&](std::string name) {
            // Hash and flag are worked out before the name is moved into its entry.
            const int hash = HintTagHash(name);
            const bool simple = Holds(SimpleTags, name);
            entries.push_back({std::move(name), hash, simple});
        };
        for (std::string_view name : TagNames) add(std::string(name));
        for (std::string_view name : TagNames)
            if (!Holds(WithoutClosingName, name)) add("/" + std::string(name));
        return entries;
    }();
    return table;
}

bool IsTagNameChar(char c) { return std::isalpha(Byte(c)) || c == '!' || c == '/'; }

std::string UpperCase(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return static_cast<char>(std::toupper(Byte(c))); });
    return upper;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && UpperCase(text.substr(0, prefix.size())) == UpperCase(prefix);
}

// One line's scan: the steps by state and by character.
class TScanner {
public:
    // The lowest depth starts at the depth the line begins with; CloseFrom lowers it.
    TScanner(std::string_view line, THintLineState& state)
        : FLine(line), FState(state), FLowest(static_cast<int>(state.OpenBlocks.size())) {}

    THintLine Scan() {
        THintLine result;
        const int startDepth = Depth();
        // A step may change the state without taking a character, as TextScan does when it stands
        // right at "&amp;"; such an empty run gives no token.
        for (Advance(); FKind != THintTokenKind::EndOfLine; Advance())
            if (FRun > FStart) result.Tokens.push_back({FStart, FRun - FStart, FKind});
        // The lowest depth reveals blocks that end and begin on the same line: with one DIV open,
        // "</div><div>" starts at 1, falls to 0 and ends at 1, which start and end alone would not
        // show.
        result.Fold = FoldLineOf(startDepth, FLowest, Depth());
        return result;
    }

private:
    bool End(std::size_t pos) const { return pos >= FLine.size(); }
    unsigned char At(std::size_t pos) const { return Byte(FLine[pos]); }
    int Depth() const { return static_cast<int>(FState.OpenBlocks.size()); }
    void SetState(THintScanState state) { FState.State = state; }

    void Advance() {
        FStart = FRun;
        switch (FState.State) {
        // No fold kind is passed, so "%>" ends the token but leaves the fold block open over the
        // description lines below it; TagOpening closes it at the next "<%" if it is the innermost
        // block then.
        case THintScanState::AspBlock: return BlockScan(THintTokenKind::AspBlock, "%>");
        case THintScanState::CData: return BlockScan(THintTokenKind::CData, "]]>", THintFoldKind::CData);
        case THintScanState::Comment: return BlockScan(THintTokenKind::Comment, "-->", THintFoldKind::Comment);
        case THintScanState::Doctype: return BlockScan(THintTokenKind::Doctype, ">");
        case THintScanState::Text: return TextScan();
        default: return Dispatch();
        }
    }

    // The block's end is its last ">" with the characters before it.
    bool EndsBlock(std::size_t pos, std::string_view end) const {
        // The size test keeps the unsigned subtraction from wrapping. It also means that the end
        // marks must stand on one line: "--" at a line's end and ">" at the start of the next do
        // not end a comment.
        return At(pos) == '>' && pos + 1 >= end.size() && FLine.substr(pos + 1 - end.size(), end.size()) == end;
    }

    void BlockScan(THintTokenKind kind, std::string_view end, std::optional<THintFoldKind> folds = {}) {
        // The state stays as it is at the line's end, so the block goes on in the next line.
        // Without this exit Scan would get empty steps for ever and never see EndOfLine.
        if (End(FRun)) return Dispatch();
        FKind = kind;
        for (; !End(FRun); ++FRun) {
            if (!EndsBlock(FRun, end)) continue;
            ++FRun;
            SetState(THintScanState::Text);
            if (folds && InnermostIs(*folds)) CloseFrom(FState.OpenBlocks.size() - 1);
            return;
        }
    }

    void TextScan() {
        // Ordinary spaces, quotes, "=" and ">" are part of the text token; only control characters
        // such as a tab, and "<", are left to Dispatch.
        if (End(FRun) || At(FRun) < ' ' || At(FRun) == '<') return Dispatch();
        FKind = THintTokenKind::Text;
        for (; !End(FRun) && At(FRun) >= ' ' && At(FRun) != '<'; ++FRun) {
            if (At(FRun) != '&') continue;
            // A known entity ends the text token and is taken by the next step; an "&" that starts
            // none stays in the text.
            FEntity = FindHintEntity(FLine.substr(FRun));
            if (FEntity) return SetState(THintScanState::Entity);
        }
    }

    void Dispatch() {
        if (End(FRun)) {
            FKind = THintTokenKind::EndOfLine;
            return;
        }
        switch (At(FRun)) {
        case '"': return Quoted();
        case '&': return EntityStep();
        case '<': return TagOpening();
        case '=': return Symbol(THintScanState::Value);
        case '>': return TagEnd();
        default: break;
        }
        // Blanks leave the state alone, so a name may still follow "<" and a value may still
        // follow "=" after spaces.
        if (At(FRun) < '!') return Spaces();
        if (FState.State == THintScanState::TagName && TagName()) return;
        if (FState.State == THintScanState::Value) return AttributeValue();
        Identifier();
    }

    void Spaces() {
        FKind = THintTokenKind::Space;
        const unsigned char first = At(FRun++);
        if (first == '\n') return;
        if (first == '\r') {
            if (!End(FRun) && At(FRun) == '\n') ++FRun;
            return;
        }
        // A NUL, tab or line end starts a token of its own: two tabs followed by two spaces give
        // tokens of length 1 and 3.
        while (!End(FRun) && At(FRun) < '!' && At(FRun) != 0 && At(FRun) != '\t' && At(FRun) != '\n' &&
               At(FRun) != '\r')
            ++FRun;
    }

    void Quoted() {
        const bool value = FState.State == THintScanState::Value;
        FKind = value ? THintTokenKind::Value : THintTokenKind::QuotedText;
        // The state returns to the tag before the closing quote is looked for, so a value without
        // one runs to the line's end and the next line is read as the inside of the tag.
        if (value) SetState(THintScanState::InTag);
        ++FRun;
        while (!End(FRun) && At(FRun) != '"') ++FRun;
        if (!End(FRun)) ++FRun;
    }

    void EntityStep() {
        FKind = THintTokenKind::Entity;
        // An "&" met inside a tag comes here without an index: nothing is taken, and TextScan
        // reads the same "&" again in the next step, which keeps the scan moving.
        if (FEntity) FRun += Entities[*FEntity].size();
        FEntity.reset();
        SetState(THintScanState::Text);
    }

    void Symbol(THintScanState next) {
        FKind = THintTokenKind::Symbol;
        SetState(next);
        ++FRun;
    }

    void TagOpening() {
        ++FRun;
        FState.SimpleTag = false;
        const std::string_view rest = FLine.substr(FRun);
        if (rest.starts_with("!--")) return OpenBlock(THintScanState::Comment, THintTokenKind::Comment, THintFoldKind::Comment, 3);
        if (rest.starts_with("![CDATA[")) return OpenBlock(THintScanState::CData, THintTokenKind::CData, THintFoldKind::CData, 1);
        if (rest.starts_with("%")) {
            // A keyword line ends the description of the keyword before it.
            if (InnermostIs(THintFoldKind::AspBlock)) CloseFrom(FState.OpenBlocks.size() - 1);
            return OpenBlock(THintScanState::AspBlock, THintTokenKind::AspBlock, THintFoldKind::AspBlock, 1);
        }
        // For "<!DOCTYPE", in any letter case, this token is "<!" and BlockScan takes the rest up
        // to ">"; otherwise "<" is a token by itself and the name follows.
        FKind = rest.starts_with("!") && StartsWithIgnoringCase(rest.substr(1), "DOCTYPE") ? THintTokenKind::Doctype
                                                                                           : THintTokenKind::Symbol;
        if (FKind == THintTokenKind::Doctype) ++FRun;
        SetState(FKind == THintTokenKind::Doctype ? THintScanState::Doctype : THintScanState::TagName);
    }

    void OpenBlock(THintScanState state, THintTokenKind kind, THintFoldKind fold, std::size_t skip) {
        SetState(state);
        FKind = kind;
        FState.OpenBlocks.push_back({fold, {}});
        FRun += skip;
    }

    void TagEnd() {
        // Read before Symbol steps over the ">". "<br/>" is read as the unknown name "BR/", which
        // opens a node that the "/" closes again here; in "<br />" the name is simple and opened
        // nothing, so the node around it must stay open.
        const bool selfClosing = FRun > 0 && At(FRun - 1) == '/';
        Symbol(THintScanState::Text);
        if (!FState.SimpleTag && selfClosing) CloseInnermostTagNode({});
        FState.SimpleTag = false;
    }

    // False for an empty name, which the identifier step takes instead.
    bool TagName() {
        const THintTagName name = ReadHintTagName(FLine.substr(FRun));
        if (name.Length == 0) return false;
        // Upper-cased so that "</DIV>" ends the node opened by "<div>".
        const std::string text = UpperCase(FLine.substr(FRun, name.Length));
        FKind = name.Kind;
        FState.SimpleTag = name.Simple;
        SetState(THintScanState::InTag);
        FRun += name.Length;
        // Simple tags and names with "!" open no node. Unknown names do, since their end is
        // matched by the text and not by the table.
        if (name.Simple || text.starts_with('!')) return true;
        if (text.starts_with('/')) CloseInnermostTagNode(text.substr(1));
        else FState.OpenBlocks.push_back({THintFoldKind::TagNode, text});
        return true;
    }

    void AttributeValue() {
        FKind = THintTokenKind::Value;
        SetState(THintScanState::InTag);
        // The first character is taken untested so that the step moves on. An unquoted value keeps
        // its "/": "src=a/>" gives the value "a/", and TagEnd still finds the "/" before the ">".
        ++FRun;
        while (!End(FRun) && At(FRun) >= '!' && At(FRun) != '>') ++FRun;
    }

    void Identifier() {
        FKind = THintTokenKind::Identifier;
        ++FRun;
        while (!End(FRun) && At(FRun) >= '!' && At(FRun) != '"' && At(FRun) != '=' && At(FRun) != '>') ++FRun;
    }

    bool InnermostIs(THintFoldKind kind) const {
        return !FState.OpenBlocks.empty() && FState.OpenBlocks.back().Kind == kind;
    }

    // The innermost tag node of the name (any name when empty) ends, and
    // with it every block opened inside it.
    void CloseInnermostTagNode(const std::optional<std::string>& name) {
        const auto& blocks = FState.OpenBlocks;
        // Searched from the innermost block outwards. With DIV and then P open, "</div>" ends
        // both; a closing name without an open node changes nothing.
        for (std::size_t i = blocks.size(); i-- > 0;)
            if (blocks[i].Kind == THintFoldKind::TagNode && (!name || blocks[i].Name == *name))
                return CloseFrom(i);
    }

    void CloseFrom(std::size_t index) {
        FState.OpenBlocks.resize(index);
        FLowest = std::min(FLowest, Depth());
    }

    std::string_view FLine;
    THintLineState& FState;
    int FLowest;
    // The token of the current step is the bytes from FStart up to, not including, FRun.
    std::size_t FRun = 0;
    std::size_t FStart = 0;
    THintTokenKind FKind = THintTokenKind::Text;
    // Set by TextScan, then used and cleared by EntityStep in the step that follows.
    std::optional<std::size_t> FEntity;
};

}  // namespace

THintLine ScanHintLine(std::string_view line, THintLineState& state) { return TScanner(line, state).Scan(); }

int HintTagHash(std::string_view name) {
    int hash = 0;
    for (char c : name) hash += std::isdigit(Byte(c)) ? c - '0' : CharValue(c);
    return hash;
}

THintTagName ReadHintTagName(std::string_view text) {
    std::size_t length = 0;
    while (length < text.size() && IsTagNameChar(text[length])) ++length;
    while (length < text.size() && std::isdigit(Byte(text[length]))) ++length;
    const std::string_view name = text.substr(0, length);
    const int hash = HintTagHash(name);
    // A table name must sum to 255 or less to be found: "/OPTGROUP" comes to 122 + 128 = 250,
    // while "///" with 366 is an identifier without a search.
    if (hash > 255) return {length, THintTokenKind::Identifier, false};
    for (const TTagEntry& entry : TagTable())
        if (entry.Hash == hash && SameCharValues(entry.Name, name)) return {length, THintTokenKind::KnownTag, entry.Simple};
    return {length, THintTokenKind::UnknownTag, false};
}

const std::vector<std::string>& HintTagNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const TTagEntry& entry : TagTable()) all.push_back(entry.Name);
        return all;
    }();
    return names;
}

std::optional<std::size_t> FindHintEntity(std::string_view text) {
    for (std::size_t i = 0; i < Entities.size(); ++i)
        if (text.starts_with(Entities[i])) return i;
    return std::nullopt;
}

// With "%" as a break, the word in "<%TITL%>" is bounded on both sides and comes out as "TITL".
bool IsHintWordBreak(char c) { return c == '%' || IsPCRWordBreak(c); }

}  // namespace velinor
