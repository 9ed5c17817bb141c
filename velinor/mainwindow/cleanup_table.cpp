#include "velinor/mainwindow/cleanup_table.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include <fmt/format.h>

#include "velinor/mainwindow/folder_listing.hpp"
#include "velinor/mainwindow/outside_programs.hpp"
#include "velinor/model/companion_files.hpp"
#include "velinor/model/debug_log.hpp"
#include "velinor/model/file_utilities.hpp"
#include "velinor/model/words.hpp"

namespace velinor {

namespace {

struct TGroupRow {
    const char* Mask;
    const char* Templates;  // separated by blanks
};

const std::array<TGroupRow, 32> GroupRows{{
    {"*.new", "$FILE$.new"},
    {"*.out", "$FILE$.out"},
    {"*.sum", "$FILE$.sum"},
    {"*.prf", "$FILE$.prf $FILE$_$PAT_NUM$.prf"},
    {"*.bac", "$FILE$.bac $FILE$_$PAT_NUM$.bac"},
    {"*.pgr", "$FILE$.pgr $FILE$_$PAT_NUM$.pgr"},
    {"*.scn", "$FILE$$PH_NUM$.scn $FILE$_*.scn"},
    {"*.bvs", "$FILE$_$PH_NUM$.bvs $FILE$_$PH_NUM$_sum.bvs $FILE$_$PH_NUM$.map "
              "$FILE$_$PH_NUM$_bvel.pgrid $FILE$_$PH_NUM$_bvs.pgrid"},
    {"*.qvl", "$FILE$.qvl $FILE$_$PH_NUM$.qvl $FILE$_tu_$PH_NUM$.qvl $FILE$_tu_$PH_NUM$.tui"},
    {"*.dis", "$FILE$_$PH_NUM$.dis"},
    {"*.mic", "$FILE$$PH_NUM$.mic $FILE$$PH_NUM$_$PAT_NUM$.mic"},
    {"*.inp", "$FILE$.inp $FILE$_$PAT_NUM$.inp"},
    {"*.fou", "$FILE$.fou $FILE$_$PAT_NUM$.fou"},
    {"*.fout", "$FILE$.fout $FILE$_$PAT_NUM$.fout"},
    {"*.bin", "$FILE$.bin $FILE$_$PAT_NUM$.bin"},
    {"*.rpa", "$FILE$.rpa"},
    {"*.pks", "$FILE$.pks $FILE$_$PAT_NUM$.pks"},
    {"*.sub", "$FILE$$PH_NUM$.sub $FILE$$PH_NUM$_$PAT_NUM$.sub"},
    {"*.atm", "$FILE$$PH_NUM$.atm"},
    {"*.cif", "$FILE$.cif $FILE$_$PAT_NUM$.cif $FILE$_$PH_NUM$_dis.cif $FILE$_$PH_NUM$_gen.cif "
              "$FILE$_*.cif"},
    {"*.mcif", "$FILE$.mcif $FILE$$PH_NUM$.mcif $FILE$$PH_NUM$.mci"},
    {"*_prof.cif", "$DATAFILE$_prof.cif"},
    {"*.mfl", "$FILE$.mfl"},
    {"*.siz", "$FILE$_size_$PH_NUM$.siz $FILE$_size_$PH_NUM$.bin $FILE$_size_$PH_NUM$.vts "
              "$FILE$_size_$PH_NUM$.ggrid $FILE$_size_$PH_NUM$.ggr"},
    {"*.str", "$FILE$_strain_$PH_NUM$.str $FILE$_strain_$PH_NUM$.bin $FILE$_strain_$PH_NUM$.vts "
              "$FILE$_strain_$PH_NUM$.ggrid $FILE$_strain_$PH_NUM$.ggr"},
    {"*.vts", "$FILE$.vts $FILE$_$PAT_NUM$.vts"},
    {"*.pdb", "$FILE$.pdb $FILE$_$PAT_NUM$.pdb"},
    {"*.hkl", "$FILE$.hkl $FILE$$PH_NUM$.hkl $FILE$$PH_NUM$_$PAT_NUM$.hkl"},
    {"*.pgrid", "$FILE$.pgrid $FILE$_$PAT_NUM$.pgrid"},
    {"*.vesta", "$FILE$.vesta $FILE$$PH_NUM$.vesta $FILE$.ves $FILE$_*.vesta"},
    {"*.sym", "$FILE$.sym"},
    {"*_dys_*.mem", "$FILE$_dys_0$PH_NUM$.mem $FILE$_dys_0$PH_NUM$.prf $FILE$_dys_0$PH_NUM$.pgrid "
                    "$FILE$_dys_0$PH_NUM$.out $FILE$_dys_0$PH_NUM$_eps.raw"},
}};

constexpr std::string_view FilePlaceholder = "$FILE$";
constexpr std::string_view PhasePlaceholder = "$PH_NUM$";
constexpr std::string_view PatternPlaceholder = "$PAT_NUM$";
constexpr std::string_view DataFilePlaceholder = "$DATAFILE$";
constexpr int PhaseNumbers = 16;
constexpr int PatternNumbers = 21;

std::string ReplaceFirst(std::string text, std::string_view placeholder, std::string_view by) {
    if (const auto at = text.find(placeholder); at != std::string::npos)
        text.replace(at, placeholder.size(), by);
    return text;
}

// Dysnomia numbers its files with two digits; the "0" the template writes in
// front of the phase number is the first of them ("_dys_01", "_dys_12").
std::string WithPhase(const std::string& text, int phase) {
    const auto at = text.find(PhasePlaceholder);
    if (at != std::string::npos && at > 0 && text[at - 1] == '0')
        return text.substr(0, at - 1) + fmt::format("{:02d}", phase) +
               text.substr(at + PhasePlaceholder.size());
    return ReplaceFirst(text, PhasePlaceholder, fmt::format("{}", phase));
}

std::string WithPattern(const std::string& text, int pattern) {
    return ReplaceFirst(text, PatternPlaceholder, fmt::format("{}", pattern));
}

// The template with every phase and pattern number it is tried with, patterns outermost.
std::vector<std::string> WithNumbers(const std::string& fileTemplate) {
    const bool phases = Contains(fileTemplate, PhasePlaceholder);
    const bool patterns = Contains(fileTemplate, PatternPlaceholder);
    std::vector<std::string> expanded;
    for (int pattern = 1; pattern <= (patterns ? PatternNumbers : 1); ++pattern)
        for (int phase = 1; phase <= (phases ? PhaseNumbers : 1); ++phase)
            expanded.push_back(WithPhase(WithPattern(fileTemplate, pattern), phase));
    return expanded;
}

// A name that begins with Prefix as written, the rest matching Rest, where
// "*" stands for any text and "?" for one character.
struct TNamePattern {
    std::string Prefix;
    std::string Rest;
};

// As the folder search: a pattern whose name part holds "*" also finds the
// extension in capitals.
bool Matches(const TNamePattern& pattern, std::string_view name) {
    if (!name.starts_with(pattern.Prefix)) return false;
    name.remove_prefix(pattern.Prefix.size());
    if (MatchesWildcards(pattern.Rest, name)) return true;
    const auto dot = pattern.Rest.rfind('.');
    if (dot == std::string::npos || pattern.Rest.find('*') > dot) return false;
    return MatchesWildcards(pattern.Rest.substr(0, dot + 1) + UpperCaseAscii(pattern.Rest.substr(dot + 1)), name);
}

// Templates begin with "$FILE$" or "$DATAFILE$"; what fills it in is given
// as a pattern of its own, so a name there is taken as written, never as wildcards.
void AddExpandedTemplate(const std::string& fileTemplate, const TNamePattern& file,
                         const std::vector<TNamePattern>& dataFiles,
                         std::vector<TNamePattern>& patterns) {
    const bool dataFile = fileTemplate.starts_with(DataFilePlaceholder);
    const std::string_view placeholder = dataFile ? DataFilePlaceholder : FilePlaceholder;
    const std::vector<TNamePattern> heads = dataFile ? dataFiles : std::vector<TNamePattern>{file};
    for (const std::string& rest : WithNumbers(fileTemplate.substr(placeholder.size())))
        for (const TNamePattern& head : heads) patterns.push_back({head.Prefix, head.Rest + rest});
}

std::vector<std::string> TemplatesOf(const TGroupRow& row) {
    std::vector<std::string> templates;
    for (int i = 1; i <= WordCount(row.Templates, Blank); ++i)
        templates.push_back(ExtractWord(i, row.Templates, Blank));
    return templates;
}

// What fills "$DATAFILE$": each pattern's data file name in modes 0 and 1,
// "*" in mode 2 when asked for, else nothing.
std::vector<TNamePattern> DataFilePatterns(const TSuppFilesQuery& query) {
    if (query.Mode == cmCleanAll)
        return query.DataFileWildcard ? std::vector<TNamePattern>{{"", "*"}} : std::vector<TNamePattern>{};
    std::vector<TNamePattern> names;
    for (const std::string& dataFile : query.DataFiles) names.push_back({JustName(dataFile), ""});
    return names;
}

bool TakesPart(const TSuppFilesGroup& group, const TSuppFilesQuery& query) {
    return query.AllGroups || (query.Mode == cmDeleteControlFiles ? group.Delete : group.Clean);
}

// The names searched: all of them, and apart those named after the data files.
struct TSearchedPatterns {
    std::vector<TNamePattern> All;
    std::vector<TNamePattern> OfDataFiles;
};

TSearchedPatterns SearchedPatterns(const TSuppFilesGroups& table, const TSuppFilesQuery& query,
                                   const std::string& baseName) {
    const std::vector<TNamePattern> dataFiles = DataFilePatterns(query);
    TSearchedPatterns patterns;
    if (query.Mode == cmDeleteControlFiles) patterns.All.push_back({query.FileName, ""});
    for (const TSuppFilesGroup& group : table) {
        DebugLog(fmt::format("Searching for supplemantary files for PCR: {} Group: {}", baseName,
                             group.Mask));
        if (!TakesPart(group, query)) continue;
        for (const std::string& fileTemplate : group.Templates) {
            DebugLog(fmt::format("Template search: {}",
                                 ReplaceFirst(fileTemplate, FilePlaceholder, baseName)));
            AddExpandedTemplate(fileTemplate, {baseName, ""}, dataFiles, patterns.All);
            if (fileTemplate.starts_with(DataFilePlaceholder))
                AddExpandedTemplate(fileTemplate, {baseName, ""}, dataFiles, patterns.OfDataFiles);
        }
    }
    return patterns;
}

// The rests of names after one literal prefix: those without wildcards are
// looked up at once, the few with wildcards tried one by one. A rebuild of
// the menus tests every file of a folder against thousands of numbered names.
class TRests {
public:
    void Add(std::string rest) {
        if (rest.find_first_of("*?") == std::string::npos)
            Literal.insert(std::move(rest));
        else
            Wild.push_back(std::move(rest));
    }
    bool Match(std::string_view rest) const {
        return Literal.contains(rest) || std::any_of(Wild.begin(), Wild.end(), [&](const std::string& wild) {
                   return Matches({"", wild}, rest);
               });
    }

private:
    std::set<std::string, std::less<>> Literal;
    std::vector<std::string> Wild;
};

// Patterns grouped by their literal prefix; lowered, A to Z of every pattern
// become a to z, for the names in LowerAZ form.
class TPatternSet {
public:
    TPatternSet(const std::vector<TNamePattern>& patterns, bool lowered) {
        for (const TNamePattern& pattern : patterns) {
            if (lowered)
                ByPrefix[LowerAZ(pattern.Prefix)].Add(LowerAZ(pattern.Rest));
            else
                ByPrefix[pattern.Prefix].Add(pattern.Rest);
        }
    }
    bool Matches(std::string_view name) const {
        return std::any_of(ByPrefix.begin(), ByPrefix.end(), [&](const auto& entry) {
            return name.starts_with(entry.first) && entry.second.Match(name.substr(entry.first.size()));
        });
    }

private:
    std::map<std::string, TRests, std::less<>> ByPrefix;
};

// What every template of the table gives after a control file's base name,
// its data files aside (another refinement's data files are not known here).
TRests ClaimedRests(const TSuppFilesGroups& table) {
    std::vector<TNamePattern> patterns;
    for (const TSuppFilesGroup& group : table)
        for (const std::string& fileTemplate : group.Templates)
            if (!fileTemplate.starts_with(DataFilePlaceholder))
                AddExpandedTemplate(fileTemplate, {"", ""}, {}, patterns);
    TRests rests;
    for (TNamePattern& pattern : patterns) rests.Add(std::move(pattern.Rest));
    return rests;
}

// The base names of the folder's control files that are longer than baseName and begin with it.
std::vector<std::string> LongerNames(const std::vector<std::string>& controlBases, const std::string& baseName) {
    std::vector<std::string> names;
    for (const std::string& other : controlBases)
        if (other.size() > baseName.size() && other.starts_with(baseName)) names.push_back(other);
    return names;
}

// A file that the templates of one of the longer-named control files give.
bool ClaimedByAnother(const std::vector<std::string>& others, const TRests& claimed, std::string_view name) {
    return std::any_of(others.begin(), others.end(), [&](const std::string& other) {
        return name.starts_with(other) && claimed.Match(name.substr(other.size()));
    });
}

// A file that matches a template only in another letter case is the
// refinement's when it is the one such name of the folder, or when every
// letter case is asked for; else none of several is taken. Another control
// file is a refinement of its own.
void AddCaseVariant(const TFolderFiles& folder, const TPatternSet& searched, const TSuppFilesQuery& query,
                    const std::string& baseName, TSuppFile file, std::vector<TSuppFile>& found) {
    const std::string name = file.Path.filename().string();
    if (IsControlFileName(name)) return;
    const std::vector<std::string> variants = folder.CaseVariants(baseName, name);
    const bool listed = std::find(variants.begin(), variants.end(), name) != variants.end();
    if (query.EveryLetterCase ? listed : variants == std::vector<std::string>{name}) {
        if (LowerAZ(name).starts_with(LowerAZ(baseName))) file.Base = name.substr(0, baseName.size());
        found.push_back(std::move(file));
    } else if (variants.size() > 1 && variants.front() == name &&
               std::none_of(variants.begin(), variants.end(),
                            [&](const std::string& variant) { return searched.Matches(variant); })) {
        DebugLog(fmt::format("Files that differ only in letter case, none taken: {}", fmt::join(variants, ", ")));
    }
}

bool NameBefore(const std::string& a, const std::string& b) {
    const std::string upperA = UpperCaseAscii(a), upperB = UpperCaseAscii(b);
    return upperA != upperB ? upperA < upperB : a < b;
}

}  // namespace

int AddSuppFilesGroup(TSuppFilesGroups& table, std::string_view mask, bool clean, bool doDelete) {
    table.push_back({std::string(mask), {}, clean, doDelete});
    return static_cast<int>(table.size()) - 1;
}

int AddSuppFilesTemplate(TSuppFilesGroups& table, std::string_view fileTemplate) {
    auto& templates = table.back().Templates;
    templates.emplace_back(fileTemplate);
    return static_cast<int>(templates.size()) - 1;
}

void BuildCleanUpTable(TSuppFilesGroups& table) {
    for (const TGroupRow& row : GroupRows) {
        AddSuppFilesGroup(table, row.Mask, true, true);
        for (const std::string& fileTemplate : TemplatesOf(row)) AddSuppFilesTemplate(table, fileTemplate);
    }
}

std::vector<TSuppFile> FindSuppFiles(const TSuppFilesGroups& table, const TSuppFilesQuery& query) {
    DebugLog(fmt::format("START -> ------- GetSuppFilesList(\"{}\") -------", query.FileName));
    const std::string baseName = ControlFileBaseName(query.FileName);
    const TFolderFiles folder(query.WorkingDir);
    const TSearchedPatterns patterns = SearchedPatterns(table, query, baseName);
    const TPatternSet searched(patterns.All, false), searchedInAnyCase(patterns.All, true);
    const TPatternSet dataFileNames(patterns.OfDataFiles, true);
    const std::vector<std::string> others = LongerNames(folder.ControlBases(), baseName);
    const TRests claimed = others.empty() ? TRests() : ClaimedRests(table);
    std::vector<TSuppFile> found;
    for (const std::string& name : folder.Names()) {
        TSuppFile file{query.WorkingDir / name, {}, dataFileNames.Matches(LowerAZ(name))};
        if (searched.Matches(name)) {
            if (!ClaimedByAnother(others, claimed, name)) found.push_back(std::move(file));
        } else if (searchedInAnyCase.Matches(LowerAZ(name))) {
            AddCaseVariant(folder, searched, query, baseName, std::move(file), found);
        }
    }
    std::sort(found.begin(), found.end(),
              [](const TSuppFile& a, const TSuppFile& b) {
                  return NameBefore(a.Path.filename().string(), b.Path.filename().string());
              });
    DebugLog(fmt::format("END -> ------- GetSuppFilesList(\"{}\") -------", query.FileName));
    return found;
}

std::vector<std::filesystem::path> GetSuppFilesList(const TSuppFilesGroups& table,
                                                    const TSuppFilesQuery& query) {
    std::vector<std::filesystem::path> files;
    for (TSuppFile& file : FindSuppFiles(table, query)) files.push_back(std::move(file.Path));
    return files;
}

}  // namespace velinor
