/*
 * Turns a refinement record into text and compares two such texts. Overloads of Text give each
 * value its printed form, and TDumpWriter appends it behind a path, mostly from tables that pair a
 * printed name with a member pointer. The Dump functions walk from the record down to patterns,
 * phases, atoms and reflections, handing on one writer and a path prefix that grows on the way.
 * ChangedFieldsNotMarked works on the finished texts alone and splits them back into paths and
 * values, so it relies on the exact forms written here: one line per value, " = " after the path,
 * quoted texts and -999 without decimals.
 */
#include "record_dump.hpp"

#include <iterator>
#include <map>
#include <sstream>
#include <string_view>
#include <utility>

#include <fmt/format.h>

namespace velinor {

namespace {

// fmt prints a whole double without a decimal part, so -999.0 becomes "-999", the form that
// HoldsNotReadMark looks for.
std::string Text(double v) { return fmt::format("{}", v); }
std::string Text(const TReadReal& v) { return Text(v.Value); }
std::string Text(std::int32_t v) { return fmt::format("{}", v); }
// A string literal given to Text would land here, since a pointer converts to bool before it
// converts to std::string; texts have to come as std::string.
std::string Text(bool v) { return v ? "true" : "false"; }
// The debug form escapes quotes and line breaks as well as quoting, so a text with a line break
// still takes one line of the dump, which FieldsOfDump needs.
std::string Text(const std::string& v) { return fmt::format("{:?}", v); }
// A value 0.35 with the error 0.021 gives "0.35(0.021)", without a blank, so that a pair stays one
// part when a composite value is split at its blanks.
std::string Text(const TErrorDouble& v) { return fmt::format("{}({})", v.Value, v.Error); }
std::string Text(const TExcluded& v) { return fmt::format("{} {}", v.Low, v.High); }
std::string Text(const TCorrelation& v) { return fmt::format("{:?} {:?} {}", v.Param1, v.Param2, v.Value); }
std::string Text(const TRefni& v) {
    return fmt::format("{} {} {}", v.EffRatioP100, v.EffRatioP050, v.EffRatioP025);
}
std::string Text(const TSharpReflection& v) { return fmt::format("{} {} {}", v.Position, v.FWHM, v.DdD); }
std::string Text(const TPropagationVector& v) {
    return fmt::format("{} {} {}", Text(v.kx), Text(v.ky), Text(v.kz));
}
template <std::size_t N>
std::string Text(const std::array<TErrorDouble, N>& values) {
    std::string text;
    // No pair prints as an empty text, so an empty text means that no item has been written yet
    // and no separator is due.
    for (const TErrorDouble& v : values) text += (text.empty() ? "" : " ") + Text(v);
    return text;
}
// The whole reflection is one value of sixteen parts. A reflection that keeps its h, k and l but
// has -999 elsewhere is therefore not a "not read" mark, and its change is reported.
std::string Text(const TBraggReflection& r) {
    return fmt::format("{} {} {} {} {} {} {} {} {} {} {} {} {} {} {} {}", r.h, r.k, r.l, r.Mult,
                       r.Code, r.WaveID, r.IVK, r.X, r.Yobs, r.Ycalc, r.Sigma, r.d, r.Ymag, r.H1,
                       r.H2, r.H3);
}

// One table holds members of one type T, which is why the callers group a record's fields by type
// rather than by meaning. They also name C and T in the call, because neither can be deduced from
// a nested braced list. The list lives only as long as the call, so it must not be kept.
template <typename C, typename T>
using TFieldTable = std::initializer_list<std::pair<const char*, T C::*>>;

class TDumpWriter {
public:
    // Text is looked up where this template is defined, so a new overload has to stand above the
    // class to be found. A path must not contain " = ", since FieldsOfDump ends the path at the
    // first one.
    template <typename T>
    void Put(std::string_view path, const T& value) {
        fmt::format_to(std::back_inserter(text_), "{} = {}\n", path, Text(value));
    }
    // The count, then one line per item.
    template <typename T>
    void PutList(const std::string& path, const std::vector<T>& items) {
        PutItems(path, static_cast<int>(items.size()), [&](int i) { return items[static_cast<std::size_t>(i)]; });
    }
    template <typename T>
    void PutList(const std::string& path, const TAdvArray<T>& items) { PutList(path, items.Items); }
    // With the patterns whose values the run refines, where there are any.
    void PutList(const std::string& path, const TErrorArray& items) {
        // The values come first under their indexes; the refined patterns follow on a line of
        // their own. With patterns 0 and 2 refined, the path ends in .Refined and its value is "0
        // 2", quoted because it is a text.
        PutItems(path, items.Count(), [&](int i) { return items.GetItem(i); });
        std::string refined;
        for (int i = 0; i < items.Count(); ++i)
            if (items.IsRefined(i)) refined += (refined.empty() ? "" : " ") + std::to_string(i);
        // Without a refined pattern the line is left out, so a comparison with a dump that has it
        // shows "none" on this side.
        if (!refined.empty()) Put(path + ".Refined", refined);
    }
    template <typename C, typename T>
    void PutFields(const std::string& prefix, const C& object, TFieldTable<C, T> fields) {
        for (const auto& [name, member] : fields) Put(prefix + name, object.*member);
    }
    template <typename C, typename T>
    void PutLists(const std::string& prefix, const C& object, TFieldTable<C, T> fields) {
        for (const auto& [name, member] : fields) PutList(prefix + name, object.*member);
    }
    // Moves the text out, so it is the last call on a writer.
    std::string Take() { return std::move(text_); }

private:
    template <typename Item>
    void PutItems(const std::string& path, int count, Item item) {
        // The count is written for an empty list too, so a list that lost its items differs by a
        // line of its own and not only by absent ones.
        Put(path + ".Count", count);
        for (int i = 0; i < count; ++i) Put(fmt::format("{}[{}]", path, i), item(i));
    }
    std::string text_;
};

// Indexed by TAtomParam, so the order has to follow that enumeration. An extra name does not
// compile, but a missing one would leave a null pointer at the end of the array.
constexpr const char* AtomParamNames[AtomParamCount] = {
    "apX", "apY", "apZ", "apBiso", "apB11", "apB22", "apB33", "apB12", "apB13",
    "apB23", "apOcc", "apR1", "apR2", "apR3", "apI1", "apI2", "apI3", "apMagPh"};

// The prefix p already ends in a dot, as in "Patterns[0].". Fields are listed by hand, here and in
// the other Dump functions: a field added to a record is compared only once it is added to its
// table.
void DumpPattern(TDumpWriter& out, const std::string& p, const TPattern& pattern) {
    out.PutFields<TPattern, std::string>(p, pattern, {{"DatFile", &TPattern::DatFile}, {"ResFile", &TPattern::ResFile}});
    out.PutList(p + "CorrelationAnalysis", pattern.CorrelationAnalysis);
    out.PutFields<TPattern, std::int32_t>(p, pattern, {
        {"Job", &TPattern::Job}, {"Npr", &TPattern::Npr}, {"Nba", &TPattern::Nba}, {"Nex", &TPattern::Nex},
        {"Nor", &TPattern::Nor}, {"Res", &TPattern::Res}, {"Int", &TPattern::Int}, {"Uni", &TPattern::Uni},
        {"Ilo", &TPattern::Ilo}, {"Ipr", &TPattern::Ipr}, {"Ioc", &TPattern::Ioc}, {"Prf", &TPattern::Prf},
        {"Ins", &TPattern::Ins}, {"Fou", &TPattern::Fou}, {"Ana", &TPattern::Ana},
        {"NPIntensity", &TPattern::NPIntensity}, {"NPProfile", &TPattern::NPProfile},
        {"NPGlobal", &TPattern::NPGlobal}, {"IndependentReflections", &TPattern::IndependentReflections}});
    // Reals and read reals in the record's order; a read real by its value.
    const std::pair<const char*, double> reals[] = {
        {"W_PAT", pattern.W_PAT}, {"Min", pattern.Min}, {"Max", pattern.Max},
        {"Lambda1", pattern.Lambda1}, {"Lambda2", pattern.Lambda2}, {"Ratio", pattern.Ratio},
        {"Wdt", pattern.Wdt}, {"Cthm", pattern.Cthm}, {"muR", pattern.muR},
        {"AsyLim", pattern.AsyLim}, {"Lambda1IRF", pattern.Lambda1IRF},
        {"Lambda2IRF", pattern.Lambda2IRF}, {"ZeroIRF", pattern.ZeroIRF}, {"Zero", pattern.Zero},
        {"Zero_e", pattern.Zero_e}, {"SySin", pattern.SySin}, {"SyCos", pattern.SyCos},
        {"Rp", pattern.Rp}, {"Rwp", pattern.Rwp}, {"Rexp", pattern.Rexp}, {"Chi2", pattern.Chi2},
        {"Scor", pattern.Scor}, {"cRp", pattern.cRp}, {"cRwp", pattern.cRwp},
        {"cRexp", pattern.cRexp}, {"EffRatioP100", pattern.EffRatioP100},
        {"EffRatioP050", pattern.EffRatioP050}, {"EffRatioP025", pattern.EffRatioP025},
        {"EffReflP100", pattern.EffReflP100}, {"EffReflP050", pattern.EffReflP050},
        {"EffReflP025", pattern.EffReflP025}};
    // The pairs hold plain doubles, so read reals are converted as the array is built; a table of
    // member pointers could not mix the two types.
    for (const auto& [name, value] : reals) out.Put(p + name, value);
    out.PutList(p + "Excluded", pattern.Excluded);
}

void DumpAtom(TDumpWriter& out, const std::string& p, const TAtom& atom) {
    out.PutFields<TAtom, std::string>(p, atom, {{"Name", &TAtom::Name}, {"aType", &TAtom::aType}, {"mType", &TAtom::mType}});
    for (int i = 0; i < AtomParamCount; ++i)
        out.Put(fmt::format("{}Params[{}]", p, AtomParamNames[i]), atom.Params[static_cast<std::size_t>(i)]);
    std::string refined;
    for (int i = 0; i < AtomParamCount; ++i)
        if (atom.Refined[static_cast<std::size_t>(i)])
            refined += (refined.empty() ? "" : " ") + std::string(AtomParamNames[i]);
    // Written even when nothing is refined, then as an empty quoted text, unlike the Refined line
    // of a TErrorArray.
    out.Put(p + "Refined", refined);
    out.PutFields<TAtom, std::int32_t>(p, atom, {{"Mult", &TAtom::Mult}, {"N_t", &TAtom::N_t}, {"MVec", &TAtom::MVec}});
    out.PutFields<TAtom, bool>(p, atom, {{"Isotropic", &TAtom::Isotropic}, {"Magnetic", &TAtom::Magnetic}});
}

// Here p comes without a dot at its end, because DumpEach calls this function directly: phase 0
// gives "Phases[0].HKL[0].Count" and then "Phases[0].HKL[0][5]" for the sixth reflection of its
// first list.
void DumpReflections(TDumpWriter& out, const std::string& p, const THKL& hkl) {
    out.Put(p + ".Count", hkl.HKLCount());
    for (int r = 0; r < hkl.HKLCount(); ++r) out.Put(fmt::format("{}[{}]", p, r), hkl.GetReflection(r));
}

void DumpPrefOrientation(TDumpWriter& out, const std::string& p, const TPrefOrientation& po) {
    out.PutLists<TPrefOrientation, TAdvReadArray>(p, po, {
        {"H", &TPrefOrientation::H}, {"K", &TPrefOrientation::K}, {"L", &TPrefOrientation::L}});
    out.PutLists<TPrefOrientation, TAdvDoubleArray>(p, po, {
        {"MDr", &TPrefOrientation::MDr}, {"Fraction", &TPrefOrientation::Fraction}});
}

// Calls dump with the writer, the item's path such as "Atoms[2]" and the item. The path has no dot
// at its end; callbacks whose items have named fields add it.
template <typename Item, typename Dump>
void DumpEach(TDumpWriter& out, const std::string& path, const std::vector<Item>& items, Dump dump) {
    out.Put(path + ".Count", static_cast<std::int32_t>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) dump(out, fmt::format("{}[{}]", path, i), items[i]);
}

void DumpPhaseOwnValues(TDumpWriter& out, const std::string& p, const TPhase& phase) {
    out.PutFields<TPhase, std::string>(p, phase, {
        {"Name", &TPhase::Name}, {"SPG", &TPhase::SPG}, {"ParentSPG", &TPhase::ParentSPG},
        {"Composition", &TPhase::Composition}, {"BNSNumber", &TPhase::BNSNumber},
        {"TransformToStandard", &TPhase::TransformToStandard},
        {"TransformFromParent", &TPhase::TransformFromParent}});
    out.PutFields<TPhase, std::int32_t>(p, phase, {
        {"SPGNumber", &TPhase::SPGNumber}, {"GenMult", &TPhase::GenMult}, {"Jbt", &TPhase::Jbt},
        {"Isy", &TPhase::Isy}, {"Z", &TPhase::Z}, {"Nvk", &TPhase::Nvk}});
    out.Put(p + "PureMagnetic", phase.PureMagnetic);
    out.Put(p + "AtomBlocksBeyondCount", phase.AtomBlocksBeyondCount);
    out.Put(p + "Density", phase.Density);
    out.PutList(p + "PropagationVectors", phase.PropagationVectors);
    out.PutList(p + "PropV", phase.PropV.Items);
}

// The last index in these paths is that of the pattern: a second phase that contributes only to
// the second of two patterns gives "Phases[1].Contributes[0] = 0" and "Phases[1].Contributes[1] =
// 1".
void DumpPhasePerPattern(TDumpWriter& out, const std::string& p, const TPhase& phase) {
    out.PutLists<TPhase, TErrorArray>(p, phase, {
        {"MicSize", &TPhase::MicSize}, {"MicStrain", &TPhase::MicStrain}, {"Scale", &TPhase::Scale},
        {"Bov", &TPhase::Bov}, {"Shape1", &TPhase::Shape1}, {"U", &TPhase::U}, {"V", &TPhase::V}, {"W", &TPhase::W},
        {"X", &TPhase::X}, {"Y", &TPhase::Y}, {"Gam0", &TPhase::Gam0}, {"CellA", &TPhase::CellA},
        {"CellB", &TPhase::CellB}, {"CellC", &TPhase::CellC}, {"CellAlpha", &TPhase::CellAlpha},
        {"CellBeta", &TPhase::CellBeta}, {"CellGamma", &TPhase::CellGamma},
        {"CellVolume", &TPhase::CellVolume}, {"WeightFraction", &TPhase::WeightFraction}});
    out.PutLists<TPhase, TAdvReadArray>(p, phase, {
        {"BraggR", &TPhase::BraggR}, {"RfFactor", &TPhase::RfFactor},
        {"MagneticR", &TPhase::MagneticR}, {"NuclearR", &TPhase::NuclearR}});
    out.PutLists<TPhase, TAdvIntArray>(p, phase, {
        {"NPIntensity", &TPhase::NPIntensity}, {"NPProfile", &TPhase::NPProfile},
        {"Contributes", &TPhase::Contributes}, {"ProfileFunction", &TPhase::ProfileFunction}});
    out.PutList(p + "Scales", phase.Scales);
    out.PutList(p + "Extinctions", phase.Extinctions);
    out.PutList(p + "SharpReflections", phase.SharpReflections);
    out.PutList(p + "Refni", phase.Refni);
    DumpEach(out, p + "PrefOrientation", phase.PrefOrientation,
             [](TDumpWriter& o, const std::string& path, const TPrefOrientation& po) { DumpPrefOrientation(o, path + ".", po); });
}

void DumpPhase(TDumpWriter& out, const std::string& p, const TPhase& phase) {
    DumpPhaseOwnValues(out, p, phase);
    DumpPhasePerPattern(out, p, phase);
    DumpEach(out, p + "Atoms", phase.Atoms,
             [](TDumpWriter& o, const std::string& path, const TAtom& atom) { DumpAtom(o, path + ".", atom); });
    DumpEach(out, p + "HKL", phase.HKL, DumpReflections);
}

}  // namespace

// The record's own fields have an empty prefix, so their paths are bare names such as "Title";
// deeper ones read like "Phases[0].Atoms[2].Params[apX]". The order of the lines is fixed by the
// calls, so equal field values give equal texts.
std::string DumpRefinement(const TRefinement& r) {
    TDumpWriter out;
    out.PutFields<TRefinement, std::string>("", r, {{"StructureFile", &TRefinement::StructureFile}, {"Title", &TRefinement::Title}});
    out.PutFields<TRefinement, std::int32_t>("", r, {
        {"ParamsCount", &TRefinement::ParamsCount}, {"Cry", &TRefinement::Cry}, {"Mat", &TRefinement::Mat},
        {"LastCycles", &TRefinement::LastCycles}});
    out.Put("GlobalChi2", r.GlobalChi2);
    out.PutFields<TRefinement, bool>("", r, {{"Old", &TRefinement::Old}, {"ConvergenceReached", &TRefinement::ConvergenceReached},
        {"SummaryIncomplete", &TRefinement::SummaryIncomplete}, {"OutputIncomplete", &TRefinement::OutputIncomplete}});
    out.PutList("Correlations", r.Correlations);
    out.PutList("NegativeFWHM", r.NegativeFWHM);
    out.PutList("IncompleteNotes", r.IncompleteNotes);
    DumpEach(out, "Patterns", r.Patterns,
             [](TDumpWriter& o, const std::string& path, const TPattern& p) { DumpPattern(o, path + ".", p); });
    DumpEach(out, "Phases", r.Phases,
             [](TDumpWriter& o, const std::string& path, const TPhase& p) { DumpPhase(o, path + ".", p); });
    return out.Take();
}

namespace {

std::map<std::string, std::string> FieldsOfDump(const std::string& dump) {
    std::map<std::string, std::string> fields;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        // The first " = " ends the path, so a title that holds one stays whole: Title = "a = b"
        // gives the path Title and the value "a = b" with its quotes. A line without the sign is
        // passed over.
        const std::size_t equals = line.find(" = ");
        if (equals != std::string::npos) fields[line.substr(0, equals)] = line.substr(equals + 3);
    }
    return fields;
}

// "-" or nothing for a text (the reports show an empty file name as not
// read); -999 for a number, for each part of a composite value and for the
// value of a value(error) pair.
bool HoldsNotReadMark(const std::string& value) {
    // The quotes belong to the compared text, because the dump writes texts quoted.
    if (value == "\"-\"" || value == "\"\"") return true;
    std::istringstream parts(value);
    bool any = false;
    // Every part has to be a mark: "-999 -999 -999" and "-999(0.1)" count as not read, "-999 0.5
    // 0" does not. The bracket in the prefix keeps a number such as -9990 from passing as one.
    for (std::string part; parts >> part; any = true)
        if (part != "-999" && !part.starts_with("-999(")) return false;
    // A value without any part is no mark.
    return any;
}

}  // namespace

// Only the second dump's marks excuse a difference: 0.0152 -> -999 is left out, while -999 ->
// 0.0152 is reported. The lines come sorted by path as text, so index [10] stands before [2].
std::vector<std::string> ChangedFieldsNotMarked(const std::string& first, const std::string& second) {
    const std::map<std::string, std::string> before = FieldsOfDump(first), after = FieldsOfDump(second);
    std::map<std::string, std::pair<std::string, std::string>> both;
    for (const auto& [path, value] : before) both[path] = {value, "none"};
    // For a path that the first dump has, try_emplace inserts nothing and returns the existing
    // entry, whose second half then replaces "none". For a new path it inserts "none" as the first
    // half.
    for (const auto& [path, value] : after) both.try_emplace(path, "none", value).first->second.second = value;
    std::vector<std::string> changed;
    for (const auto& [path, values] : both)
        if (values.first != values.second && !HoldsNotReadMark(values.second))
            changed.push_back(fmt::format("{}: {} -> {}", path, values.first, values.second));
    return changed;
}

std::string DumpMessages(const TUserMessages& messages) {
    TDumpWriter out;
    out.PutList("Warnings", messages.Warnings);
    out.Put("StatusText", messages.StatusText);
    out.PutList("PhasesReportLines", messages.PhasesReportLines);
    return out.Take();
}

}  // namespace velinor
