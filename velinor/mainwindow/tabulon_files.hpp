#pragma once
// The calculator Tabulon: its input file of every phase, how it is started and
// the prompts of its console that Velinor answers.
#include <string>
#include <string_view>

#include "velinor/mainwindow/outside_programs.hpp"
#include "velinor/model/refinement.hpp"

namespace velinor {

struct TQvlContext {
    std::string WorkingDir;            // trailing "/"
    std::string CurrentFileName;       // base name of the control file
    int CurrentPattern = 0;            // from 0
    std::string DocumentationAddress;  // the calculator's documentation page
    int ErrorLength = 2;               // the ErrorLength preference of the value(esd) texts
};

// Written after "! See sll options on " when the context names no address.
inline constexpr std::string_view TabulonDocumentationPath = "progs/tabulon/tabulon_main.htm";

// WorkingDir + CurrentFileName + "_tu_" + (phase + 1) + ".qvl", phase from 0.
std::string QvlFileName(const TQvlContext& context, int phase);

// The qvl text of phase (from 0): only the current pattern's instrument lines
// are active. Raises EVelinorError when the composition cannot be calculated.
std::string QvlText(const TRefinement& refinement, const TQvlContext& context, int phase);

// Writes WorkingDir + CurrentFileName + "_tu_" + (i+1) + ".qvl" for every phase i, replacing existing files;
// false with a message in failure at the first phase whose file cannot be written (the earlier files stay written).
bool CreateQvlFiles(const TRefinement& refinement, const TQvlContext& context, std::string& failure);

// The file that keeps Tabulon's console output: the qvl file with the extension "tui".
std::string TabulonOutputFileName(std::string_view qvlFile);

// Tabulon of Tarvik's directory on qvlFile, run in the qvl file's folder with
// the plain file name as its one argument, PATH extended by and TARVIK set to
// refinementDir.
TProgramLaunch TabulonLaunch(std::string_view refinementDir, std::string_view qvlFile);

inline constexpr std::string_view TabulonPrompt = "Press <Enter> key to continue.";
inline constexpr std::string_view TabulonAnswer = " \n";

// Tabulon's console output as it arrives in chunks of any size. Each prompt is
// counted once, also one split between two chunks; of the output only the
// bytes in which a prompt not yet complete may begin are kept.
class TTabulonConsole {
public:
    // The number of prompts that chunk completes.
    int Add(std::string_view chunk);

private:
    std::string tail_;
};

}  // namespace velinor
