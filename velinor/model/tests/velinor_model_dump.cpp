// Reads one refinement the way the main window does and prints the whole
// record and the texts meant for the user, for comparing reads by hand.
//   velinor_model_dump <folder> <base name> [--error-length N] [--apply-scor]
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "record_dump.hpp"
#include "velinor/model/read_driver.hpp"

using namespace velinor;

namespace {

int Usage() {
    std::fputs("usage: velinor_model_dump <folder> <base name> [--error-length N] [--apply-scor]\n", stderr);
    return 2;
}

bool ParseOptions(int argc, char** argv, TReadPreferences& preferences) {
    for (int i = 3; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--apply-scor") {
            preferences.ApplyScor = true;
        } else if (option == "--error-length" && i + 1 < argc) {
            try {
                preferences.ErrorLength = std::stoi(argv[++i]);
            } catch (const std::exception&) {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    TReadPreferences preferences;
    if (argc < 3 || !ParseOptions(argc, argv, preferences)) return Usage();
    const TRefinementFiles files{argv[1], argv[2]};
    TRefinement refinement;
    TUserMessages messages;
    std::string error;
    try {
        ReadTVK(refinement, files, messages, preferences);
    } catch (const std::exception& e) {
        error = e.what();
    }
    std::fputs(DumpRefinement(refinement).c_str(), stdout);
    std::fputs(DumpMessages(messages).c_str(), stdout);
    if (error.empty()) return 0;
    std::printf("error: %s\n", error.c_str());
    return 1;
}
