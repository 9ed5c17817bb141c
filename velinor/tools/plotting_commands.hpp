#pragma once
// The command lines of the two plotting scripts and the files they plot.
// Option values are kept as the literal texts the scripts receive; the
// command quotes them so that a pasted line never runs anything but Python.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velinor {

class TRefinement;

inline constexpr const char* MICScriptName = "mic-plotter.py";
inline constexpr const char* SXYScriptName = "sxy-plotter.py";
inline constexpr const char* MICDefaultMemo = "--title \"-\" --info \"-\" --phase \"-\" --save-as \"-\"";
inline constexpr const char* SXYDefaultMemo =
    "-l min -r max -b min -t max --title \"-\" --labels \"-\" --phases \"-\" --save-as \"-\"";

// ---------------------------------------------------------------- quoting

// The text in double quotes, or in single quotes (each ' written '\'') when
// it holds a character that a shell expands inside double quotes.
std::string ShellQuoted(std::string_view literal);
// The text as it stands when it holds only characters without meaning to a
// shell, else ShellQuoted.
std::string ShellWord(std::string_view literal);
// Entries separated by separator, each ShellQuoted: "a","b".
std::string QuotedList(std::string_view literal, char separator);
// The literal text a shell makes of one word: quotes removed, backslash
// escapes resolved.
std::string ShellWordValue(std::string_view word);
// The word right after the first occurrence of key in text, up to the first
// blank outside quotes; empty when the key is absent.
std::string OptionValue(std::string_view text, std::string_view key);

// ---------------------------------------------------------------- lists

// The list padded with filler entries or cut to count entries.
std::string FitList(std::string_view list, char separator, int count, std::string_view filler);

// ---------------------------------------------------------------- microstructure script

struct TMICScriptOptions {
    std::string Title = "-", Info = "-", Phase = "-", SaveAs = "-";
    bool UseTitle = false, UseInfo = false, UsePhase = false, UseAnalyse = false,
         UseSaveAs = false, UseSave = false;
    std::string SaveFormat = "PDF";
};

// The values and the boxes the memo text names; the save format stays.
TMICScriptOptions ReadMICOptions(std::string_view memoText, TMICScriptOptions current);
// micFile: the checked file without extension, empty when none.
std::string MICCommandLine(std::string_view python, std::string_view micFile,
                           const TMICScriptOptions& options);

// The names (without ".mic") of the microstructure files of the control
// file in workingDir: the phase number, and the pattern number after "_"
// when the refinement has more than one pattern; sorted.
std::vector<std::string> MicrostructureFiles(const std::filesystem::path& workingDir,
                                             std::string_view currentFileName, int patternsCount);

// ---------------------------------------------------------------- profile script

struct TSXYScriptOptions {
    std::string XMin = "min", XMax = "max", YMin = "min", YMax = "max";
    std::string Title = "-", Labels = "-", Phases = "-", SaveAs = "-";
    bool UseTitle = false, UseLabels = false, UsePhases = false, UseSaveAs = false,
         UseSave = false;
    std::string SaveFormat = "PDF";
};

// The values the memo text names; the boxes stay.
TSXYScriptOptions ReadSXYOptions(std::string_view memoText, TSXYScriptOptions current);

struct TSXYCommandInput {
    std::string Python;
    std::string CurrentFileName;
    bool FileMode = false;
    // Pattern numbers from 1, or file names without ".sxy".
    std::vector<std::string> Checked;
    // The Bragg-phase count of each checked item's file.
    std::vector<int> BraggCounts;
};

struct TSXYCommand {
    std::string Line;
    std::string Phases;  // the phases value after fitting, kept by the window
};
TSXYCommand SXYCommandLine(const TSXYCommandInput& input, const TSXYScriptOptions& options);

// The file of a checked item: name + ".sxy", or currentFileName +
// "-Pattern_" + number + ".sxy", the file that the window writes for the pattern.
std::string CheckedSXYFile(bool fileMode, std::string_view item, std::string_view currentFileName);
// The "Bragg_X" entries of line 3 of the file, at least 1.
int CountBraggPhases(const std::filesystem::path& sxyFile);

// " Pattern #n - X-ray (λ = 1.5406Å)" and the like, one per pattern.
std::vector<std::string> PatternItems(const TRefinement& refinement);
// The names (without ".sxy") of every SXY file of workingDir, sorted.
std::vector<std::string> SXYFilesInFolder(const std::filesystem::path& workingDir);
// Deletes the named files of workingDir that exist; the number deleted.
int DeleteExistingFiles(const std::filesystem::path& workingDir,
                        const std::vector<std::string>& names);

}  // namespace velinor
