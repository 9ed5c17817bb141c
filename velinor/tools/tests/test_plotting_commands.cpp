/*
 * Checks how plotting command lines are built from option values and read back from text. Going
 * out, literals are quoted for the shell, lists are fitted to the checked items and the parts are
 * joined in a fixed order. Coming back, the raw word after a key is cut out first and its quotes
 * are removed second. The other tests list, count and delete data files in a temporary folder and
 * describe the patterns of a refinement.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "velinor/mainwindow/tests/temporary_folder.hpp"
#include "velinor/model/refinement.hpp"
#include "velinor/tools/plotting_commands.hpp"

namespace velinor {
namespace {

namespace fs = std::filesystem;

using velinor::testing::TTemporaryFolder;

void Touch(const fs::path& file, const std::string& text = "") { velinor::testing::WriteText(file, text); }

// ---------------------------------------------------------------- quoting

TEST(PlottingCommands, QuotesPlainTextsInDoubleQuotesAndShellTextsInSingleQuotes) {
    struct TCase {
        std::string Literal, Quoted;
    };
    // Double quotes are the normal form; single quotes take over when the text holds $, a
    // backtick, a double quote or !. A single quote cannot be escaped inside single quotes, so the
    // word is closed, \' is added and the word is reopened: it's $HOME becomes 'it'\''s $HOME'.
    const std::vector<TCase> cases{
        {"sample", "\"sample\""},
        {"-", "\"-\""},
        {"my title", "\"my title\""},
        {"it's", "\"it's\""},
        {"a$(rm -rf ~)", "'a$(rm -rf ~)'"},
        {"a`id`", "'a`id`'"},
        {"say \"hi\"", "'say \"hi\"'"},
        {"it's $HOME", "'it'\\''s $HOME'"},
        {"wow!", "'wow!'"},
    };
    for (const TCase& c : cases) EXPECT_EQ(ShellQuoted(c.Literal), c.Quoted) << c.Literal;
}

TEST(PlottingCommands, ShellWordValueUndoesEveryQuoting) {
    for (const std::string literal : {"sample", "-", "it's $HOME", "a`id`", "say \"hi\"", "x\\y"}) {
        EXPECT_EQ(ShellWordValue(ShellQuoted(literal)), literal);
        EXPECT_EQ(ShellWordValue(ShellWord(literal)), literal);
    }
    // Quotes may open and close several times in one word; the commas and the @ between the pieces
    // are kept.
    EXPECT_EQ(ShellWordValue("\"-\",\"-\"@\"-\""), "-,-@-");
    EXPECT_EQ(ShellWordValue("a\\ b"), "a b");
}

TEST(PlottingCommands, ShellWordLeavesNumbersAndRangesBare) {
    EXPECT_EQ(ShellWord("min"), "min");
    EXPECT_EQ(ShellWord("100,min"), "100,min");
    EXPECT_EQ(ShellWord("-1.5e3"), "-1.5e3");
    // A semicolon would end the command in a shell, and an unquoted empty word would vanish as an
    // argument.
    EXPECT_EQ(ShellWord("1;reboot"), "\"1;reboot\"");
    EXPECT_EQ(ShellWord(""), "\"\"");
}

TEST(PlottingCommands, OptionValueRunsToTheFirstBlankOutsideQuotes) {
    // The keys are passed with their closing blank; without it, -l would also be found inside
    // --labels.
    const std::string text = "--title \"my plot\" --info '#' --phase \"a b\"c -l 5\n";
    EXPECT_EQ(OptionValue(text, "--title "), "\"my plot\"");
    EXPECT_EQ(OptionValue(text, "--info "), "'#'");
    EXPECT_EQ(OptionValue(text, "--phase "), "\"a b\"c");
    EXPECT_EQ(OptionValue(text, "-l "), "5");  // not past the final line break
    EXPECT_EQ(OptionValue(text, "--save-as "), "");
    // A single quote inside double quotes, and the '\'' form, do not end the value.
    EXPECT_EQ(OptionValue("--title \"it's\" -x\n", "--title "), "\"it's\"");
    EXPECT_EQ(OptionValue("--title 'it'\\''s' -x\n", "--title "), "'it'\\''s'");
    // An unclosed quote runs to the end of the text.
    EXPECT_EQ(OptionValue("--title \"open", "--title "), "\"open");
}

// The arguments are the list, its separator, the wanted number of entries and the filler. An empty
// list with one entry wanted gives the filler alone.
TEST(PlottingCommands, FitListPadsOrCuts) {
    EXPECT_EQ(FitList("min", ',', 2, "min"), "min,min");
    EXPECT_EQ(FitList("100", ',', 2, "min"), "100,min");  // the Part's example: -b 100,min
    EXPECT_EQ(FitList("1,2,3", ',', 1, "min"), "1");
    EXPECT_EQ(FitList("a,b", ',', 2, "-"), "a,b");
    EXPECT_EQ(FitList("", ',', 1, "-"), "-");
    EXPECT_EQ(FitList("a", ',', 0, "-"), "");
}

// ---------------------------------------------------------------- microstructure script

TEST(PlottingCommands, MICOptionsAreAllReadFromTheMemoAtOnce) {
    const TMICScriptOptions read = ReadMICOptions(MICDefaultMemo, {});
    EXPECT_TRUE(read.UseTitle);
    EXPECT_TRUE(read.UseInfo);
    EXPECT_TRUE(read.UsePhase);
    EXPECT_TRUE(read.UseSaveAs);
    EXPECT_FALSE(read.UseSave);
    EXPECT_FALSE(read.UseAnalyse);
    EXPECT_EQ(read.Title, "-");

    // Short keys switch a box on too: -i, -a and -s. The -s does not count as --save-as, and $x
    // stays as typed because reading strips quotes but expands nothing.
    const TMICScriptOptions typed =
        ReadMICOptions("python3 mic-plotter.py -i 'x' --title \"BaTiO3 $x\" -a -s png\n", {});
    EXPECT_TRUE(typed.UseTitle && typed.UseInfo && typed.UseAnalyse && typed.UseSave);
    EXPECT_FALSE(typed.UsePhase || typed.UseSaveAs);
    EXPECT_EQ(typed.Title, "BaTiO3 $x");
    EXPECT_EQ(typed.Info, "-");  // read only after the long key
}

TEST(PlottingCommands, MICCommandLineFollowsTheOrderOfTheBoxes) {
    TMICScriptOptions o;
    EXPECT_EQ(MICCommandLine("python3", "", o), "python3 mic-plotter.py");
    // The whole string is compared, including the two blanks after --analyse. Info and Phase keep
    // their default -, and the format is put into lower case.
    o.UseTitle = o.UseInfo = o.UsePhase = o.UseAnalyse = o.UseSaveAs = o.UseSave = true;
    o.Title = "#";
    o.SaveAs = "out";
    o.SaveFormat = "SVGZ";
    EXPECT_EQ(MICCommandLine("python3", "sample1", o),
              "python3 mic-plotter.py -f \"sample1\" --title \"#\" --info \"-\" --phase \"-\" "
              "--analyse  --save-as \"out\" -s svgz");
}

TEST(PlottingCommands, MICCommandLineQuotesAFileNameThatAShellWouldExpand) {
    EXPECT_EQ(MICCommandLine("python3", "a$(id)1", {}), "python3 mic-plotter.py -f 'a$(id)1'");
}

TEST(PlottingCommands, MicrostructureFilesListEveryPhaseAndPatternNumber) {
    TTemporaryFolder folder;
    for (const char* name : {"sample1.mic", "sample2.mic", "sample12.mic", "sample1_2.mic",
                             "sample1_10.mic", "sample.mic", "sampleX.mic", "sample1.MIC",
                             "other1.mic", "sample3.mic.bak"})
        Touch(folder.Path() / name);
    // The order is that of text, not of numbers, so sample12 comes before sample2. With 1 the name
    // holds a single number; with 2 it needs a second one after an underscore.
    EXPECT_EQ(MicrostructureFiles(folder.Path(), "sample", 1),
              (std::vector<std::string>{"sample1", "sample12", "sample2"}));
    EXPECT_EQ(MicrostructureFiles(folder.Path(), "sample", 2),
              (std::vector<std::string>{"sample1_10", "sample1_2"}));
    EXPECT_TRUE(MicrostructureFiles(folder.Path() / "missing", "sample", 1).empty());
}

TEST(PlottingCommands, MicrostructureFilesTakeTheControlFileNameLiterally) {
    TTemporaryFolder folder;
    // Read as a regular expression, a+b would match aab and miss a+b, so this pair shows that the
    // name is compared as plain text.
    Touch(folder.Path() / "a+b1.mic");
    Touch(folder.Path() / "aab1.mic");
    EXPECT_EQ(MicrostructureFiles(folder.Path(), "a+b", 1), (std::vector<std::string>{"a+b1"}));
}

// ---------------------------------------------------------------- profile script

TEST(PlottingCommands, SXYCommandLineOfTheWorkedExample) {
    // Control file sample, patterns 1 and 2 checked, default ranges, PDF saving.
    TSXYScriptOptions o;
    o.UseSave = true;
    // The braces hold the interpreter, the control file name, the mode (false for patterns), the
    // checked items and the number of phases of each. The Y limits are repeated per item, while -l
    // and -r are given once.
    const TSXYCommand command = SXYCommandLine({"python3", "sample", false, {"1", "2"}, {1, 1}}, o);
    EXPECT_EQ(command.Line,
              "python3 sxy-plotter.py -f \"sample\" -n 1,2 -l min -r max -b min,min -t max,max "
              "-s pdf");
}

TEST(PlottingCommands, SXYCommandLineFitsTheYRangesToTheCheckedItems) {
    TSXYScriptOptions o;
    o.YMin = "100";
    EXPECT_NE(SXYCommandLine({"python3", "s", false, {"1", "2"}, {1, 1}}, o).Line.find("-b 100,min "),
              std::string::npos);
    // The blank at the end of the searched text matters: without it, -b 1 would also be found in
    // an uncut -b 1,2,3.
    o.YMin = "1,2,3";
    EXPECT_NE(SXYCommandLine({"python3", "s", false, {"2"}, {1}}, o).Line.find("-b 1 "),
              std::string::npos);
}

TEST(PlottingCommands, SXYCommandLineWithoutCheckedItemsNamesOnlyTheScript) {
    TSXYScriptOptions o;
    // The title belongs to the whole plot and stays; labels and phases are counted per item, so
    // they are dropped although their boxes are checked.
    o.UseTitle = o.UseLabels = o.UsePhases = true;
    EXPECT_EQ(SXYCommandLine({"python3", "s", false, {}, {}}, o).Line,
              "python3 sxy-plotter.py --title \"-\"");
}

TEST(PlottingCommands, SXYLabelsAndPhasesArePaddedPerFileAndPhase) {
    TSXYScriptOptions o;
    o.UseLabels = o.UsePhases = true;
    // One label for two files is padded with -. Phases are grouped per file, with @ between the
    // groups: the first file has 2 phases, so surplus is cut off and does not move on to the
    // second file, which gets its own -.
    o.Labels = "obs A";
    o.Phases = "Si,extra,surplus";
    const TSXYCommand command = SXYCommandLine({"python3", "s", true, {"a", "b$"}, {2, 1}}, o);
    EXPECT_EQ(command.Line,
              "python3 sxy-plotter.py -f \"a\",'b$' -l min -r max -b min,min -t max,max "
              "--labels \"obs A\",\"-\" --phases \"Si\",\"extra\"@\"-\"");
    EXPECT_EQ(command.Phases, "Si,extra@-");
}

TEST(PlottingCommands, SXYOptionsKeepTheBoxesAndDefaultEmptyValues) {
    TSXYScriptOptions current;
    // The text has no --title, so the checked box can only come from the options passed in. An
    // absent -t gives max.
    current.UseTitle = true;
    const TSXYScriptOptions read =
        ReadSXYOptions("python3 sxy-plotter.py -l 10 -r 80.5 -b 0,5 --labels 'a','b'\n", current);
    EXPECT_TRUE(read.UseTitle);
    EXPECT_EQ(read.XMin, "10");
    EXPECT_EQ(read.XMax, "80.5");
    EXPECT_EQ(read.YMin, "0,5");
    EXPECT_EQ(read.YMax, "max");
    EXPECT_EQ(read.Labels, "a,b");
    EXPECT_EQ(read.Phases, "-");
}

// In pattern mode the file is the one the window writes beside the control
// file: its whole base name, dots and all ("1.0.2_URu0.96Rh0.04Si2.pcr").
TEST(PlottingCommands, CheckedSXYFileOfBothModes) {
    // In file mode the third argument is not used. In pattern mode the suffix must be appended as
    // text: replacing an extension would cut off .04Si2 in the last case.
    EXPECT_EQ(CheckedSXYFile(true, "data", "sample"), "data.sxy");
    EXPECT_EQ(CheckedSXYFile(false, "2", "sample"), "sample-Pattern_2.sxy");
    EXPECT_EQ(CheckedSXYFile(false, "1", "1.0.2_URu0.96Rh0.04Si2"), "1.0.2_URu0.96Rh0.04Si2-Pattern_1.sxy");
}

TEST(PlottingCommands, CountBraggPhasesReadsTheColumnHeader) {
    TTemporaryFolder folder;
    const fs::path one = folder.Path() / "one.sxy";
    const fs::path three = folder.Path() / "three.sxy";
    const fs::path short_ = folder.Path() / "short.sxy";
    // The header is the third line, and its Bragg_X columns are counted; X_Ph_1 is not one of
    // them. A file without that line, or no file, gives 1.
    Touch(one, "! a\n! b\n2Theta(deg) Yobs Ycalc Ycalc-Yobs Bragg_X Bragg_Y\n");
    Touch(three, "! a\n! b\n2Theta(deg) Yobs Ycalc Ycalc-Yobs X_Ph_1 A Bragg_X_Ph_1_nuc A "
                 "Bragg_X_Ph_1_mag A Bragg_X_Ph_2_nuc B\n");
    Touch(short_, "! a\n");
    EXPECT_EQ(CountBraggPhases(one), 1);
    EXPECT_EQ(CountBraggPhases(three), 3);
    EXPECT_EQ(CountBraggPhases(short_), 1);
    EXPECT_EQ(CountBraggPhases(folder.Path() / "missing.sxy"), 1);
}

TEST(PlottingCommands, PatternItemsDescribeTheRadiation) {
    TRefinement refinement;
    refinement.SetPatternsCount(5);
    // Jobs 0 and 2 come out as X-ray, 3 as neutrons and -1 as TOF. Only the third pattern gets a
    // Ratio, yet the fourth, with job 7, shows the same angle: it repeats the description before
    // it.
    const std::vector<std::pair<int, double>> jobs{{0, 1.540598}, {3, 2.52}, {-1, 0}, {7, 0}, {2, 0.7}};
    for (int i = 0; i < 5; ++i) {
        refinement.GetPattern(i).Job = jobs[i].first;
        refinement.GetPattern(i).Lambda1 = jobs[i].second;
    }
    refinement.GetPattern(2).Ratio = 144.846;  // rounds up to 144.85
    EXPECT_EQ(PatternItems(refinement),
              (std::vector<std::string>{" Pattern #1 - X-ray (λ = 1.5406Å)",
                                        " Pattern #2 - Neutrons (λ = 2.5200Å)",
                                        " Pattern #3 - TOF bank at 144.85°",
                                        " Pattern #4 - TOF bank at 144.85°",
                                        " Pattern #5 - X-ray (λ = 0.7000Å)"}));
}

TEST(PlottingCommands, PatternItemsOfAnUnknownFirstJobHaveAnEmptyDescription) {
    TRefinement refinement;
    refinement.SetPatternsCount(1);
    // The first pattern has no earlier description to repeat, but its item stays in the list.
    refinement.GetPattern(0).Job = 5;
    EXPECT_EQ(PatternItems(refinement), (std::vector<std::string>{" Pattern #1 - "}));
}


TEST(PlottingCommands, SXYFilesAndTheirDeletion) {
    TTemporaryFolder folder;
    for (const char* name : {"b.sxy", "a.1.sxy", "c.SXY", "d.sxy.txt"}) Touch(folder.Path() / name);
    // Only the last extension is taken off, so a.1.sxy is listed as a.1. Deletion wants full file
    // names and counts the files really removed.
    EXPECT_EQ(SXYFilesInFolder(folder.Path()), (std::vector<std::string>{"a.1", "b"}));
    EXPECT_EQ(DeleteExistingFiles(folder.Path(), {"a.1.sxy", "b.sxy", "missing.sxy"}), 2);
    EXPECT_TRUE(SXYFilesInFolder(folder.Path()).empty());
    EXPECT_TRUE(fs::exists(folder.Path() / "c.SXY"));
}

}  // namespace
}  // namespace velinor
