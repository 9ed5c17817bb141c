/*
 * Turns script options into shell command lines, reads them back from memo text, and lists,
 * inspects and deletes the files the scripts plot. On the way in, OptionValue cuts the raw shell
 * word after a key and ShellWordValue removes its quoting; on the way out, MICCommandLine and
 * SXYCommandLine quote the literal values again. Values with one entry per plotted item go through
 * Split, FitList and Join, so that their length follows the number of checked items. The functions
 * share no state; options come in as arguments and go back as results.
 */
#include "velinor/tools/plotting_commands.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <regex>
#include <system_error>

#include "velinor/model/file_utilities.hpp"
#include "velinor/model/refinement.hpp"
#include "velinor/model/words.hpp"

namespace velinor {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// An empty list has no entries, but empty entries inside a list count: "a,,b" gives three and "a,"
// gives two. FitList relies on this to keep entries at their positions.
std::vector<std::string> Split(std::string_view list, char separator) {
    std::vector<std::string> entries;
    if (list.empty()) return entries;
    std::size_t start = 0;
    for (std::size_t end; (end = list.find(separator, start)) != std::string_view::npos;
         start = end + 1)
        entries.emplace_back(list.substr(start, end - start));
    entries.emplace_back(list.substr(start));
    return entries;
}

std::string Join(const std::vector<std::string>& entries, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < entries.size(); ++i)
        text += (i ? std::string(separator) : std::string()) + entries[i];
    return text;
}

bool IsOneOf(char c, std::string_view characters) {
    return characters.find(c) != std::string_view::npos;
}

// The literal value of a key, or "-" when the memo does not give one.
std::string LiteralOption(std::string_view text, std::string_view key, std::string_view absent) {
    const std::string value = ShellWordValue(OptionValue(text, key));
    // A value given as "" also ends up empty here and is replaced by the absent text.
    return value.empty() ? std::string(absent) : value;
}

// Each part begins with its own blank, so the result can be appended to any command line, and is
// empty when neither box is set.
std::string SaveOptions(bool useSaveAs, std::string_view saveAs, bool useSave,
                        std::string_view format) {
    std::string line;
    if (useSaveAs) line += " --save-as " + ShellQuoted(saveAs);
    if (useSave) line += " -s " + LowerAZ(format);
    return line;
}

// The file names of workingDir whose whole name matches, without the suffix
// that is cut off, sorted without regard to case.
std::vector<std::string> NamesInFolder(const std::filesystem::path& workingDir,
                                       const std::regex& match, std::size_t cutSuffix) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code given, a folder that cannot be opened yields an end iterator and so an
    // empty list instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(workingDir, error)) {
        const std::string name = entry.path().filename().string();
        // The match covers the whole name, suffix included, so cutSuffix has to be the length of
        // the suffix that the expression ends with, 4 for ".mic".
        if (entry.is_regular_file(error) && std::regex_match(name, match))
            names.push_back(name.substr(0, name.size() - cutSuffix));
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return LowerAZ(a) < LowerAZ(b);
    });
    return names;
}

std::string RegexEscaped(std::string_view text) {
    std::string escaped;
    for (char c : text) {
        // Makes a "." or "(" in a file name stand for itself. Letters and digits must stay bare,
        // because a backslash before them can give them a meaning of their own, as in "\d".
        if (!std::isalnum(static_cast<unsigned char>(c))) escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// Any other Job value returns before, which PatternItems sets to the text of the preceding
// pattern; for the first pattern that is empty.
std::string RadiationText(const TPattern& pattern, const std::string& before) {
    switch (pattern.Job) {
        case 0:
        case 2: return fmt::format("X-ray (λ = {:.4f}Å)", pattern.Lambda1);
        case 1:
        case 3: return fmt::format("Neutrons (λ = {:.4f}Å)", pattern.Lambda1);
        case -1:
        case -3: return fmt::format("TOF bank at {:.2f}°", pattern.Ratio);
        default: return before;
    }
}

}  // namespace

// ---------------------------------------------------------------- quoting

std::string ShellQuoted(std::string_view literal) {
    // "!" is in the set because an interactive bash expands it inside double quotes as well.
    if (literal.find_first_of("\"$`\\!") == std::string_view::npos)
        return "\"" + std::string(literal) + "\"";
    std::string quoted = "'";
    // A single quote cannot be escaped inside single quotes, so the quoting is closed, an escaped
    // quote added and the quoting reopened: it's $5 becomes 'it'\''s $5'.
    for (char c : literal) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string ShellWord(std::string_view literal) {
    // An empty literal is not plain: left bare, it would vanish from the command line and the next
    // word would be taken as the option's value.
    const bool plain = !literal.empty() && std::all_of(literal.begin(), literal.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || IsOneOf(c, "_.,+-:/@%=");
    });
    return plain ? std::string(literal) : ShellQuoted(literal);
}

// The separators stay outside the quotes, and the shell joins the pieces into one word again: a
// b,c becomes "a b","c".
std::string QuotedList(std::string_view literal, char separator) {
    std::vector<std::string> entries = Split(literal, separator);
    for (std::string& entry : entries) entry = ShellQuoted(entry);
    return Join(entries, std::string(1, separator));
}

// Undoes ShellQuoted. In 'it'\''s' the second quote ends the quoting, the backslash adds a literal
// quote and the next quote reopens it, which gives it's. Inside double quotes a backslash escapes
// just the four characters tested below and otherwise stays in the value, as does one at the very
// end. Blanks do not end the word, so the caller has to cut it out first.
std::string ShellWordValue(std::string_view word) {
    std::string value;
    char quote = 0;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        if (quote == '\'') {
            if (c == '\'') quote = 0; else value += c;
        } else if (c == '\\' && i + 1 < word.size() &&
                   (quote == 0 || IsOneOf(word[i + 1], "\"$`\\"))) {
            value += word[++i];
        } else if (c == '"' || (c == '\'' && quote == 0)) {
            quote = quote == c ? 0 : c;
        } else {
            value += c;
        }
    }
    return value;
}

// Returns the word with its quotes still on, for ShellWordValue to resolve: after "--title " the
// text "a b" --info yields "a b" in quotes. The keys carry their trailing blank, which keeps "-l "
// from matching in "--labels ". An unclosed quote runs to the end of the text.
std::string OptionValue(std::string_view text, std::string_view key) {
    const std::size_t found = text.find(key);
    if (found == std::string_view::npos) return {};
    const std::size_t start = found + key.size();
    char quote = 0;
    std::size_t i = start;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (quote == 0 && IsBlank(c)) break;
        // Steps over the escaped character, so that \" does not close the quotes. Inside single
        // quotes a backslash is an ordinary character.
        if (c == '\\' && quote != '\'' && i + 1 < text.size())
            ++i;
        else if (c == '\'' || c == '"')
            quote = quote == c ? 0 : (quote == 0 ? c : quote);
    }
    return std::string(text.substr(start, std::min(i, text.size()) - start));
}

// ---------------------------------------------------------------- lists

std::string FitList(std::string_view list, char separator, int count, std::string_view filler) {
    std::vector<std::string> entries = Split(list, separator);
    // With filler "min", the list "1" fitted to 2 becomes "1,min" and "1,2,3" becomes "1,2". A
    // negative count is taken as 0 and gives an empty text.
    entries.resize(static_cast<std::size_t>(std::max(count, 0)), std::string(filler));
    return Join(entries, std::string(1, separator));
}

// ---------------------------------------------------------------- microstructure script

TMICScriptOptions ReadMICOptions(std::string_view memoText, TMICScriptOptions current) {
    // Names the by-value parameter, so the caller's options stay as they were and the changed copy
    // is returned.
    TMICScriptOptions& o = current;
    o.Title = LiteralOption(memoText, "--title ", "-");
    o.Info = LiteralOption(memoText, "--info ", "-");
    o.Phase = LiteralOption(memoText, "--phase ", "-");
    o.SaveAs = LiteralOption(memoText, "--save-as ", "-");
    const auto has = [&](std::string_view a, std::string_view b) {
        return Contains(memoText, a) || (!b.empty() && Contains(memoText, b));
    };
    o.UseTitle = has("--title ", "-t ");
    o.UseInfo = has("--info ", "-i ");
    o.UsePhase = has("--phase ", "-p ");
    o.UseSaveAs = has("--save-as ", "");
    o.UseSave = has("--save-type ", "-s ");
    o.UseAnalyse = has("--analyse ", "-a ");
    return current;
}

std::string MICCommandLine(std::string_view python, std::string_view micFile,
                           const TMICScriptOptions& o) {
    std::string line = std::string(python) + " " + MICScriptName;
    if (!micFile.empty()) line += " -f " + ShellQuoted(micFile);
    if (o.UseTitle) line += " --title " + ShellQuoted(o.Title);
    if (o.UseInfo) line += " --info " + ShellQuoted(o.Info);
    if (o.UsePhase) line += " --phase " + ShellQuoted(o.Phase);
    // The blank at the end belongs to the key that ReadMICOptions looks for.
    if (o.UseAnalyse) line += " --analyse ";
    return line + SaveOptions(o.UseSaveAs, o.SaveAs, o.UseSave, o.SaveFormat);
}

std::vector<std::string> MicrostructureFiles(const std::filesystem::path& workingDir,
                                             std::string_view currentFileName, int patternsCount) {
    // Any number of digits, so that phases and patterns past 9 are listed too.
    const std::string numbers = patternsCount > 1 ? "\\d+_\\d+" : "\\d+";
    return NamesInFolder(workingDir, std::regex(RegexEscaped(currentFileName) + numbers + "\\.mic"),
                         4);
}

// ---------------------------------------------------------------- profile script

TSXYScriptOptions ReadSXYOptions(std::string_view memoText, TSXYScriptOptions current) {
    // A limit that the memo lacks goes back to "min" or "max"; the earlier value in current is not
    // kept.
    current.XMin = LiteralOption(memoText, "-l ", "min");
    current.XMax = LiteralOption(memoText, "-r ", "max");
    current.YMin = LiteralOption(memoText, "-b ", "min");
    current.YMax = LiteralOption(memoText, "-t ", "max");
    current.Title = LiteralOption(memoText, "--title ", "-");
    current.Labels = LiteralOption(memoText, "--labels ", "-");
    current.Phases = LiteralOption(memoText, "--phases ", "-");
    current.SaveAs = LiteralOption(memoText, "--save-as ", "-");
    return current;
}

TSXYCommand SXYCommandLine(const TSXYCommandInput& input, const TSXYScriptOptions& o) {
    const int n = static_cast<int>(input.Checked.size());
    const std::string script = input.Python + " " + SXYScriptName;
    // Phases starts as the text given and is replaced by the fitted one when the phases option is
    // written.
    TSXYCommand command{script, o.Phases};
    std::string& line = command.Line;
    if (n > 0) {
        if (input.FileMode) {
            std::vector<std::string> files = input.Checked;
            for (std::string& file : files) file = ShellQuoted(file);
            line += " -f " + Join(files, ",");
        } else {
            line += " -f " + ShellQuoted(input.CurrentFileName) + " -n " + Join(input.Checked, ",");
        }
        // The x limits hold for the whole plot, whereas the y limits are lists with one entry per
        // checked item: YMin "0" with two items becomes -b 0,min.
        line += " -l " + ShellWord(o.XMin) + " -r " + ShellWord(o.XMax) + " -b " +
                ShellWord(FitList(o.YMin, ',', n, "min")) + " -t " +
                ShellWord(FitList(o.YMax, ',', n, "max"));
    }
    if (o.UseTitle) line += " --title " + ShellQuoted(o.Title);
    if (o.UseLabels && n > 0) line += " --labels " + QuotedList(FitList(o.Labels, ',', n, "-"), ',');
    if (o.UsePhases && n > 0) {
        // Phases is a list of lists: "@" parts the items and "," the phases of one item. With
        // "A,B@C" and Bragg counts 1 and 2, the groups become "A" and "C,-", so the option reads
        // "A"@"C","-" and command.Phases is A@C,-.
        std::vector<std::string> groups = Split(FitList(o.Phases, '@', n, "-"), '@');
        std::vector<std::string> quoted;
        for (std::size_t i = 0; i < groups.size(); ++i) {
            // An item without a count is treated as having one phase.
            const int count = i < input.BraggCounts.size() ? input.BraggCounts[i] : 1;
            // The fitted groups are kept unquoted beside the quoted copies, because command.Phases
            // holds literal text that would otherwise be quoted again in the next command.
            groups[i] = FitList(groups[i], ',', count, "-");
            quoted.push_back(QuotedList(groups[i], ','));
        }
        command.Phases = Join(groups, "@");
        line += " --phases " + Join(quoted, "@");
    }
    line += SaveOptions(o.UseSaveAs, o.SaveAs, o.UseSave, o.SaveFormat);
    return command;
}

std::string CheckedSXYFile(bool fileMode, std::string_view item, std::string_view currentFileName) {
    if (fileMode) return std::string(item) + ".sxy";
    return std::string(currentFileName) + "-Pattern_" + std::string(item) + ".sxy";
}

int CountBraggPhases(const std::filesystem::path& sxyFile) {
    std::ifstream file(sxyFile);
    std::string line;
    for (int i = 0; i < 3 && std::getline(file, line); ++i) {}
    // Reached with a failed stream when the file cannot be opened or has fewer than three lines; a
    // third line without a line end still counts as read.
    if (!file) return 1;
    int count = 0;
    for (std::size_t at = line.find("Bragg_X"); at != std::string::npos;
         at = line.find("Bragg_X", at + 1))
        if (at == 0 || IsBlank(line[at - 1])) ++count;
    return std::max(count, 1);
}

std::vector<std::string> PatternItems(const TRefinement& refinement) {
    std::vector<std::string> items;
    std::string description;
    for (int i = 0; i < refinement.PatternsCount(); ++i) {
        // Hands the previous text back in, which RadiationText repeats for a Job value it does not
        // describe.
        description = RadiationText(refinement.GetPattern(i), description);
        items.push_back(fmt::format(" Pattern #{} - {}", i + 1, description));
    }
    return items;
}

std::vector<std::string> SXYFilesInFolder(const std::filesystem::path& workingDir) {
    return NamesInFolder(workingDir, std::regex(".+\\.sxy"), 4);
}

int DeleteExistingFiles(const std::filesystem::path& workingDir,
                        const std::vector<std::string>& names) {
    int deleted = 0;
    for (const std::string& name : names) {
        std::error_code error;
        const std::filesystem::path file = workingDir / name;
        // The file test leaves a folder of the same name alone, and a removal that fails is not
        // counted and does not stop the loop.
        if (std::filesystem::is_regular_file(file, error) && std::filesystem::remove(file, error))
            ++deleted;
    }
    return deleted;
}

}  // namespace velinor
