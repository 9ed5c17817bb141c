/*
 * Keeps the refinement record consistent while readers fill it and reports query it. Pattern,
 * phase, atom and reflection lists are plain vectors; Checked turns a bad index into an
 * EVelinorError with the caller's text, and ListCount refuses negative lengths. Patterns have to
 * be sized before phases, because SetPhasesCount takes the length of the per-pattern data from the
 * pattern list. Reflections are stored as parallel columns that are changed together through two
 * column tables. The microstructure queries share one search that gives -1 for no data, which the
 * public methods turn into 0 or false.
 */
#include "velinor/model/refinement.hpp"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include <fmt/format.h>

#include "velinor/model/debug_log.hpp"
#include "velinor/model/errors.hpp"

namespace velinor {

namespace {

// The constness of items carries over to the returned reference, so one template serves both the
// const and the non-const getters. The reference lasts only until the container is next regrown or
// reassigned.
template <typename Vector>
auto& Checked(Vector& items, int i, const char* message) {
    // The negative test comes first, so the cast to an unsigned size only sees values it can hold.
    // An empty container refuses index 0 as well.
    if (i < 0 || static_cast<std::size_t>(i) >= items.size()) throw EVelinorError(message);
    return items[static_cast<std::size_t>(i)];
}

// A list length; a negative one would wrap to a huge allocation.
std::size_t ListCount(int n) {
    if (n < 0) throw EVelinorError(fmt::format("List count out of bounds ({})", n));
    return static_cast<std::size_t>(n);
}

// Keeps existing entries, new ones are zero.
void Resize(TErrorArray& a, std::size_t n) {
    // Values and Errors get the same length here, so that entry j of one belongs to entry j of the
    // other.
    a.Values.Items.resize(n);
    a.Errors.Items.resize(n);
}

template <typename T>
void Resize(TAdvArray<T>& a, std::size_t n) { a.Items.resize(n); }

template <typename T>
void Resize(std::vector<T>& a, std::size_t n) { a.resize(n); }

// The overload of Resize is chosen for each field by its type, so one call can mix error arrays,
// value arrays and plain vectors.
template <typename... Fields>
void ResizeAll(std::size_t n, Fields&... fields) { (Resize(fields, n), ...); }

// The order of both tables is tied to the arrays in Add(const TBraggReflection&), which pairs them
// by position. A column left out here would keep its old length in Clear, SetCount and Add, and
// GetReflection would then read beyond its end.
constexpr std::vector<std::int32_t> THKL::*IntColumns[] = {
    &THKL::h, &THKL::k, &THKL::l, &THKL::Mult, &THKL::Code, &THKL::WaveID, &THKL::IVK};
constexpr std::vector<double> THKL::*RealColumns[] = {
    &THKL::X, &THKL::Yobs, &THKL::Ycalc, &THKL::Sigma, &THKL::d,
    &THKL::Ymag, &THKL::H1, &THKL::H2, &THKL::H3};

// The integer and real columns have different types, so f must accept both, as a generic lambda
// does.
template <typename F>
void ForEachColumn(THKL& hkl, F f) {
    for (auto column : IntColumns) f(hkl.*column);
    for (auto column : RealColumns) f(hkl.*column);
}

// A phase made by AddNewPhase has no per-pattern entries: those count as no data.
bool HasMicData(const TPhase& phase, int pattern) {
    // The length is tested before GetValue, so a pattern that the phase has no entry for is never
    // looked up.
    const bool strain = pattern < phase.MicStrain.Count() && phase.MicStrain.GetValue(pattern) != 0;
    return strain || (pattern < phase.MicSize.Count() && phase.MicSize.GetValue(pattern) != 0);
}

// -1 when the phase has data in no pattern.
int FirstMicPattern(const TPhase& phase, int patternsCount) {
    // Searches upwards, so the lowest pattern with data wins. The callers tell "none" from
    // "pattern 0" by the -1.
    for (int j = 0; j < patternsCount; ++j)
        if (HasMicData(phase, j)) return j;
    return -1;
}

// A phase counts as soon as one of its patterns has data; the search stops at the first such
// phase.
int FirstMicPhase(const TRefinement& refinement) {
    for (int i = 0; i < refinement.PhasesCount(); ++i)
        if (FirstMicPattern(refinement.Phases[static_cast<std::size_t>(i)], refinement.PatternsCount()) >= 0)
            return i;
    return -1;
}

}  // namespace

// ---- phase colours ----

TColor& TSubColors::Entry(int number) {
    if (number < 1 || number > EntryCount)
        throw EVelinorError(fmt::format("Invalid phase colour entry {}", number));
    return Entries[static_cast<std::size_t>(number - 1)];
}

// The cast only shares the range check and the lookup: the other overload writes nothing, and the
// result is const again. It must stay free of writes for this to hold.
const TColor& TSubColors::Entry(int number) const {
    return const_cast<TSubColors&>(*this).Entry(number);
}

const TColor& TSubColors::PhaseColour(int phaseIndex) const {
    // The remainder of a negative number is negative in C++, so EntryCount is added before the
    // second remainder. Index 17 gives 2, which is entry 3; index -1 gives -1, then 14, which is
    // entry 15.
    const int wrapped = (phaseIndex % EntryCount + EntryCount) % EntryCount;
    return Entries[static_cast<std::size_t>(wrapped)];
}

TSubColors DefaultPhaseColours() {
    // Listed from entry 1 to entry 15. A triple missing at the end would still compile and leave a
    // black entry.
    return {{{{31, 119, 180}, {44, 160, 44}, {255, 127, 14}, {214, 39, 40}, {148, 103, 189},
              {140, 86, 75}, {227, 119, 194}, {127, 127, 127}, {188, 189, 34}, {23, 190, 207},
              {127, 128, 28}, {79, 126, 128}, {118, 26, 126}, {111, 110, 211}, {235, 59, 126}}}};
}

void SetDefaultPhaseColours(TSubColors& colours) { colours = DefaultPhaseColours(); }

// ---- THKL ----

void THKL::Clear() {
    ForEachColumn(*this, [](auto& column) { column.clear(); });
    // Reset along with the rows: a cleared list stands for a table not seen, not for a table with
    // no rows.
    Listed = false;
}

// Rows below n keep their values, added rows are zero, and Listed is left as it is.
void THKL::SetCount(int n) {
    const std::size_t count = ListCount(n);
    ForEachColumn(*this, [count](auto& column) { column.resize(count); });
}

// Changes the capacity only; HKLCount stays the same until rows are added.
void THKL::Reserve(int n) {
    const std::size_t count = ListCount(n);
    ForEachColumn(*this, [count](auto& column) { column.reserve(count); });
}

int THKL::Add(std::int32_t h_, std::int32_t k_, std::int32_t l_, std::int32_t mult,
              std::int32_t code, std::int32_t waveID, std::int32_t ivk, double x, double yobs,
              double ycalc, double sigma, double d_, double ymag, double h1, double h2, double h3) {
    // Filled by position in the order of TBraggReflection's members. Neighbours of the same type
    // that are swapped would not be noticed by the compiler.
    return Add(TBraggReflection{h_, k_, l_, mult, code, waveID, ivk, x, yobs, ycalc, sigma, d_,
                                ymag, h1, h2, h3});
}

int THKL::Add(const TBraggReflection& r) {
    // Both arrays follow the order of IntColumns and RealColumns, since entry c goes to column c.
    const std::int32_t ints[] = {r.h, r.k, r.l, r.Mult, r.Code, r.WaveID, r.IVK};
    const double reals[] = {r.X, r.Yobs, r.Ycalc, r.Sigma, r.d, r.Ymag, r.H1, r.H2, r.H3};
    for (std::size_t c = 0; c < std::size(IntColumns); ++c) (this->*IntColumns[c]).push_back(ints[c]);
    for (std::size_t c = 0; c < std::size(RealColumns); ++c) (this->*RealColumns[c]).push_back(reals[c]);
    // The index of the row just added: 0 for the first one.
    return HKLCount() - 1;
}

TBraggReflection THKL::GetReflection(int i) const {
    // Testing h is enough for the sixteen columns, because Add, SetCount and Clear keep them
    // equally long.
    Checked(h, i, "Invalid HKL index!");
    const auto r = static_cast<std::size_t>(i);
    return {h[r], k[r], l[r], Mult[r], Code[r], WaveID[r], IVK[r], X[r], Yobs[r], Ycalc[r],
            Sigma[r], d[r], Ymag[r], H1[r], H2[r], H3[r]};
}

// ---- TAtom ----

bool TAtom::HasImaginaryMoment() const {
    for (int p : {apI1, apI2, apI3, apMagPh})
        if (Params[static_cast<std::size_t>(p)].Value != 0) return true;
    return false;
}

// ---- TPattern ----

const TExcluded& TPattern::GetExcluded(int i) const {
    return Checked(Excluded, i, "Invalid Excluded region index!");
}

// A NaN lies in no region, and a region whose Low is above its High holds nothing.
bool TPattern::IsExcluded(double x) const {
    for (const TExcluded& region : Excluded)
        if (region.Low <= x && x <= region.High) return true;
    return false;
}

void TPattern::SetEffectiveRatios(double p100, double p050, double p025) {
    EffRatioP100 = p100;
    EffRatioP050 = p050;
    EffRatioP025 = p025;
}

void TPattern::SetEffectiveReflections(double p100, double p050, double p025) {
    EffReflP100 = p100;
    EffReflP050 = p050;
    EffReflP025 = p025;
}

// ---- TPhase ----

void TPhase::Init() {
    // Starting from a fresh phase resets any member not carried over below, including members
    // added later. The per-pattern vectors end up empty, so SetPatternCount has to run again
    // before their setters are used.
    TPhase fresh;
    fresh.Jbt = Jbt;
    fresh.Isy = Isy;
    fresh.Nvk = Nvk;
    fresh.PropV = std::move(PropV);
    *this = std::move(fresh);
}

TAtom& TPhase::GetAtom(int i) { return Checked(Atoms, i, "Invalid Atom index!"); }
const TAtom& TPhase::GetAtom(int i) const { return Checked(Atoms, i, "Invalid Atom index!"); }

// Discards the atoms already there, unlike SetPatternCount, which keeps existing entries.
void TPhase::SetAtomCount(int n) { Atoms.assign(ListCount(n), TAtom{}); }

// The reference may dangle after the next AddAtom, since the vector can move its atoms when it
// grows.
TAtom& TPhase::AddAtom() { return Atoms.emplace_back(); }

void TPhase::ResetAtom(int i) { GetAtom(i) = TAtom{}; }

bool TPhase::HasMagneticAtoms() const {
    for (const TAtom& atom : Atoms)
        if (atom.Magnetic) return true;
    return false;
}

// Entries below n survive and those above are dropped. A new PrefOrientation entry has no
// directions yet; SetPrefOrientation with index -1 makes room for them.
void TPhase::SetPatternCount(int n) {
    const std::size_t count = ListCount(n);
    ResizeAll(count, Scale, Bov, Shape1, U, V, W, X, Y, Gam0, Scales, Extinctions, CellA, CellB, CellC,
              CellAlpha, CellBeta, CellGamma, CellVolume, WeightFraction, BraggR, RfFactor,
              MagneticR, NuclearR, Refni, SharpReflections, NPIntensity, NPProfile,
              PrefOrientation, MicSize, MicStrain, Contributes, ProfileFunction);
    // One reflection list per pattern; a second call does not add more.
    HKL.resize(count);
}

THKL& TPhase::AddHKL() { return HKL.emplace_back(); }

THKL& TPhase::GetHKL(int pattern) { return Checked(HKL, pattern, "Invalid HKL index"); }
const THKL& TPhase::GetHKL(int pattern) const { return Checked(HKL, pattern, "Invalid HKL index"); }

const TSharpReflection& TPhase::GetSharpReflection(int pattern) const {
    return Checked(SharpReflections, pattern, "Invalid Shart reflection index");
}

void TPhase::SetSharpReflection(int pattern, double position, double fwhm, double ddd) {
    Checked(SharpReflections, pattern, "Invalid Shart reflection index") = {position, fwhm, ddd};
}

const TRefni& TPhase::GetRefni(int pattern) const {
    return Checked(Refni, pattern, "Invalid Refni index");
}

void TPhase::SetRefni(int pattern, double p100, double p050, double p025) {
    Checked(Refni, pattern, "Invalid Refni index") = {p100, p050, p025};
}

int TPhase::PrefOrientationCount(int pattern) const {
    return PrefOrientation[static_cast<std::size_t>(pattern)].Count();
}

TPrefOrientation TPhase::GetPrefOrientation(int pattern) const {
    return Checked(PrefOrientation, pattern, "Invalid Preferred orienation index");
}

void TPhase::SetPrefOrientation(int pattern, int index, TReadReal h, TReadReal k, TReadReal l, double r,
                                double fraction) {
    static const char* const message = "Invalid Preferred orienation index";
    TPrefOrientation& po = Checked(PrefOrientation, pattern, message);
    if (index == -1) {
        const double count = std::nearbyint(h);
        // Written as a negated range so that NaN, which fails both comparisons, is refused too.
        // The upper limit keeps the length within the int that Count returns.
        if (!(count >= 0 && count <= INT_MAX)) throw EVelinorError(message);
        ResizeAll(static_cast<std::size_t>(count), po.H, po.K, po.L, po.MDr, po.Fraction);
        return;
    }
    // H stands for the five columns, which the branch above sizes together. An index below -1 is
    // refused here.
    Checked(po.H.Items, index, message);
    po.H[index] = h;
    po.K[index] = k;
    po.L[index] = l;
    po.MDr[index] = r;
    po.Fraction[index] = fraction;
}

TPropagationVector TPhase::GetPropagationVector(int i) const {
    return Checked(PropagationVectors, i, "Invalid Propagation vector index");
}

void TPhase::SetPropagationVector(int index, TReadReal kx, TReadReal ky, TReadReal kz) {
    if (index == -1) {
        PropagationVectors.push_back({{kx, 0}, {ky, 0}, {kz, 0}});
        return;
    }
    // Replaces the values only; uncertainties set earlier stay with the vector.
    TPropagationVector& v = Checked(PropagationVectors, index, "Invalid Propagation vector index");
    v.kx.Value = kx;
    v.ky.Value = ky;
    v.kz.Value = kz;
}

// The vector must exist already: index -1 has no special meaning here and raises the error.
void TPhase::SetPropagationVectorErrors(int index, double ekx, double eky, double ekz) {
    TPropagationVector& v = Checked(PropagationVectors, index, "Invalid Propagation vector index");
    v.kx.Error = ekx;
    v.ky.Error = eky;
    v.kz.Error = ekz;
}

// ---- TRefinement ----

TRefinement::TRefinement() {
    DebugLog("TRefinement.Create");
    Clear();
}

TRefinement::~TRefinement() {
    Clear();
    DebugLog("TRefinement.Destroy");
    DebugLog("after TRefinement.Destroy");
}

std::string ValueWithErrorText(const TErrorDouble& e, double factor, int decimals, bool fraction,
                               int errorLength) {
    // Tested before scaling, because the mark multiplied by a factor other than 1 would no longer
    // be recognised and would be printed as an uncertainty.
    if (IsNotRead(e.Error)) return WithErrorNotRead(TErrorDouble(e.Value).ToStr(decimals, fraction, errorLength));
    return e.ErrorScaled(factor).ToStr(decimals, fraction, errorLength);
}

bool TRefinement::RefinesNothing() const {
    // Without the test for an empty list, all_of would be true for a record with no patterns. Jobs
    // 2 and -3 give true; Jobs 2 and 0 give false.
    return !Patterns.empty() && std::all_of(Patterns.begin(), Patterns.end(), [](const TPattern& p) {
               return std::abs(p.Job) == 2 || std::abs(p.Job) == 3;
           });
}

double TRefinement::UncertaintyFactor(int pattern, bool applyScor) const {
    // Returning early avoids both the index check and the default Scor of 0, which would wipe out
    // the uncertainties when there is no summary.
    if (!applyScor || SummaryNotRead) return 1.0;
    const double scor = GetPattern(pattern).Scor;
    return IsNotRead(scor) ? 1.0 : scor;
}

// Members are reset one by one, so a member added to the class needs a line here, or its value
// carries over into the next read.
void TRefinement::Clear() {
    DebugLog("START -> TRefinement.Clear");
    DebugLog(fmt::format("Free {} patterns", PatternsCount()));
    Patterns.clear();
    DebugLog(fmt::format("Free {} phases", PhasesCount()));
    Phases.clear();
    DebugLog("Zero all parameters");
    Correlations.clear();
    StructureFile.clear();
    Title.clear();
    NegativeFWHM.clear();
    ParamsCount = 0;
    Cry = 0;
    Mat = 0;
    GlobalChi2 = 0;
    Old = true;
    ConvergenceReached = false;
    LastCycles = 0;
    SummaryNotRead = false;
    OutputNotRead = false;
    SummaryIncomplete = false;
    OutputIncomplete = false;
    IncompleteNotes.clear();
    SummaryDiffers = false;
    OutputDiffers = false;
    RunDifferenceNote.clear();
    DebugLog("END -> TRefinement.Clear");
}

void TRefinement::SetPatternsCount(int n) { Patterns.assign(ListCount(n), TPattern{}); }

// Call it after SetPatternsCount: with 3 patterns, SetPhasesCount(2) gives 2 phases with 3
// reflection lists each. Changing the number of patterns later does not resize the phases.
void TRefinement::SetPhasesCount(int n) {
    TPhase phase;
    phase.SetPatternCount(PatternsCount());
    Phases.assign(ListCount(n), phase);
}

TPattern& TRefinement::GetPattern(int i) { return Checked(Patterns, i, "Invalid Pattern index!"); }
const TPattern& TRefinement::GetPattern(int i) const {
    return Checked(Patterns, i, "Invalid Pattern index!");
}
TPhase& TRefinement::GetPhase(int i) { return Checked(Phases, i, "Invalid Phase index!"); }
const TPhase& TRefinement::GetPhase(int i) const {
    return Checked(Phases, i, "Invalid Phase index!");
}

void TRefinement::AddCorrelation(const std::string& name1, const std::string& name2, TReadReal value) {
    Correlations.push_back({name1, name2, value});
}

TCorrelation TRefinement::GetCorrelation(int i) const {
    return Checked(Correlations, i, "Invalid Correlation index!");
}

// Phases already present get no entry for the new pattern; they need SetPatternCount for that.
TPattern& TRefinement::AddNewPattern() {
    DebugLog(fmt::format("TRefinement.AddNewPattern ->  total pattern count: {}", PatternsCount() + 1));
    return Patterns.emplace_back();
}

TPhase& TRefinement::AddNewPhase() {
    DebugLog(fmt::format("TRefinement.AddNewPhase ->  total phases count: {}", PhasesCount() + 1));
    return Phases.emplace_back();
}

int TRefinement::FirstPatternWithMIC(int phase) const {
    return std::max(FirstMicPattern(GetPhase(phase), PatternsCount()), 0);
}

bool TRefinement::PhaseHasMIC(int phase) const {
    return FirstMicPattern(GetPhase(phase), PatternsCount()) >= 0;
}

// Compares with the raw search result, not with FirstPatternWithMIC, whose 0 for "none" would make
// pattern 0 look like the first with data. With data in patterns 1 and 2, only pattern 1 gives
// true.
bool TRefinement::IsFirstPatternWithMIC(int pattern, int phase) const {
    const int first = FirstMicPattern(GetPhase(phase), PatternsCount());
    return first >= 0 && first == pattern;
}

bool TRefinement::HasMicrostructure() const { return FirstMicPhase(*this) >= 0; }

// A result of 0 is ambiguous; HasMicrostructure tells whether phase 0 really has data.
int TRefinement::FirstPhaseWithMIC() const { return std::max(FirstMicPhase(*this), 0); }

}  // namespace velinor
