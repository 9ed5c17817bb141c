#pragma once
// A stand-in Dysnomia: a shell script with the body a test gives, in a folder
// of its own that the main window's preferences name as Dysnomia's, and a
// condition file that asks for 30 cycles.
#include <cstdio>
#include <filesystem>
#include <string>

#include "temporary_folder.hpp"
#include "velinor/mainwindow/main_window.hpp"

namespace velinor::testing {

inline void UseDysnomiaStub(TfrmMain& main, const std::filesystem::path& bin, const std::string& body,
                            std::filesystem::perms perms = std::filesystem::perms::owner_all) {
    const std::filesystem::path program = bin / "Dysnomia";
    WriteText(program, "#!/bin/sh\n" + body);
    std::filesystem::permissions(program, perms);
    main.MutableSettings().Preferences.DysPath = bin.string() + "/";
}

inline void WriteConditionFile(const std::filesystem::path& file) {
    WriteText(file, "# Title\nrun\n# Maximum number of cycles\n30\n");
}

// Whether a process of the group still runs; zombies, which only wait to be
// reaped, do not count (proc(5): state "Z").
inline bool GroupHasLiveMembers(long long group) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = ReadText(entry.path() / "stat");
        const std::size_t nameEnd = stat.rfind(')');
        if (nameEnd == std::string::npos) continue;
        char state = 0;
        long long parent = 0, memberOf = 0;
        if (std::sscanf(stat.c_str() + nameEnd + 1, " %c %lld %lld", &state, &parent, &memberOf) == 3 &&
            memberOf == group && state != 'Z')
            return true;
    }
    return false;
}

}  // namespace velinor::testing
