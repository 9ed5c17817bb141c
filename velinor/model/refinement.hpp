#pragma once
// Everything Velinor knows of one refinement: the control file the user
// selected and the results Tarvik wrote beside it. The readers fill it, the
// reports and viewers only read it. Patterns, phases, atoms, reflections,
// excluded regions, correlations and propagation vectors count from 0;
// "per pattern" vectors hold entry j for pattern j.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velinor/model/number_texts.hpp"
#include "velinor/model/values.hpp"

namespace velinor {

using TiVector = std::vector<std::int32_t>;
using TdVector = std::vector<double>;
using TsVector = std::vector<std::string>;

// The indexes of TAtom::Params.
enum TAtomParam : int {
    apX, apY, apZ,                           // fractional coordinates
    apBiso,
    apB11, apB22, apB33, apB12, apB13, apB23,  // anisotropic betas
    apOcc,
    apR1, apR2, apR3,                        // real moment components
    apI1, apI2, apI3,                        // imaginary moment components
    apMagPh                                  // magnetic phase
};
inline constexpr int AtomParamCount = 18;
// The values of an atom's row in the reports and the run's tables: its place,
// its Biso and its occupancy.
inline constexpr std::array<TAtomParam, 5> SiteRowParams{apX, apY, apZ, apBiso, apOcc};

// One row of a reflection list.
struct TBraggReflection {
    std::int32_t h = 0, k = 0, l = 0, Mult = 0, Code = 0, WaveID = 0, IVK = 0;
    double X = 0, Yobs = 0, Ycalc = 0, Sigma = 0, d = 0, Ymag = 0, H1 = 0, H2 = 0, H3 = 0;
    bool operator==(const TBraggReflection&) const = default;
};

struct TCorrelation {
    std::string Param1, Param2;
    TReadReal Value = 0;  // in %, as the output listing prints it
    bool operator==(const TCorrelation&) const = default;
};

// An excluded x range, both ends included.
struct TExcluded {
    double Low = 0, High = 0;
    bool operator==(const TExcluded&) const = default;
};

// Effective reflections per intensity-affecting parameter at p = 1.00, 0.50, 0.25.
struct TRefni {
    double EffRatioP100 = 0, EffRatioP050 = 0, EffRatioP025 = 0;
    bool operator==(const TRefni&) const = default;
};

struct TSharpReflection {
    double Position = 0, FWHM = 0, DdD = 0;
    bool operator==(const TSharpReflection&) const = default;
};

// One entry per preferred-orientation direction in each column.
struct TPrefOrientation {
    TAdvReadArray H, K, L;
    TAdvDoubleArray MDr, Fraction;
    int Count() const { return H.Count(); }
    bool operator==(const TPrefOrientation&) const = default;
};

using TScale = std::array<TErrorDouble, 6>;
using TScales = std::vector<TScale>;
using TExtinstion = std::array<TErrorDouble, 7>;  // Ext1 to Ext7
using TExtinstions = std::vector<TExtinstion>;

struct TdeArray {
    TdVector Values, Errors;
    bool operator==(const TdeArray&) const = default;
};

using TRecentDirs = std::array<std::string, 10>;

struct TColor {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const TColor&) const = default;
};

// The phase colours, entries numbered 1 to 15; phase i (from 0) uses entry i + 1.
struct TSubColors {
    static constexpr int EntryCount = 15;
    std::array<TColor, EntryCount> Entries{};

    // Raises EVelinorError for a number outside 1 to 15.
    TColor& Entry(int number);
    const TColor& Entry(int number) const;
    // Phases beyond the fifteenth start again at entry 1.
    const TColor& PhaseColour(int phaseIndex) const;
    bool operator==(const TSubColors&) const = default;
};

void SetDefaultPhaseColours(TSubColors& colours);
TSubColors DefaultPhaseColours();

// The program's phase colours: the defaults until the settings override them.
inline TSubColors PhaseColours = DefaultPhaseColours();

struct TVersionInfo {
    std::int32_t Major = 0, Minor = 0, Release = 0, Build = 0;
    bool operator==(const TVersionInfo&) const = default;
};

enum TXAxisState { xasT, xasQ, xasD };                // own unit, Q, d
enum TYaxisState { yasO, yasR, yasZero, yasSqR };     // as read, relative, from minimum, square root

// The reflections of one phase in one pattern as sixteen parallel columns.
struct THKL {
    std::vector<std::int32_t> h, k, l, Mult, Code, WaveID, IVK;
    std::vector<double> X, Yobs, Ycalc, Sigma, d, Ymag, H1, H2, H3;
    // The listing holds the phase's table for the pattern, whose rows these are.
    // Without one there is no count of reflections to show, not a count of 0.
    bool Listed = false;

    void Clear();
    void SetCount(int n);
    // Room for n rows, so that a long listing fills the columns without regrowing.
    void Reserve(int n);
    int HKLCount() const { return static_cast<int>(h.size()); }
    int Add(std::int32_t h_, std::int32_t k_, std::int32_t l_, std::int32_t mult, std::int32_t code,
            std::int32_t waveID, std::int32_t ivk, double x, double yobs, double ycalc, double sigma,
            double d_, double ymag, double h1, double h2, double h3);
    int Add(const TBraggReflection& r);
    // Raises "Invalid HKL index!".
    TBraggReflection GetReflection(int i) const;
    bool operator==(const THKL&) const = default;
};

struct TAtom {
    std::string Name;
    std::string aType;  // element symbol, derived from Name
    std::string mType;  // magnetic form-factor type
    std::array<TErrorDouble, AtomParamCount> Params{};
    // The control file's code of the parameter is not 0: the run refines it.
    // A parameter without a codes line counts as not refined.
    std::array<bool, AtomParamCount> Refined{};
    std::int32_t Mult = 1;
    bool Isotropic = true;
    bool Magnetic = false;
    std::int32_t N_t = 0;
    std::int32_t MVec = 0;

    // Some of the imaginary components or the magnetic phase is non-zero.
    bool HasImaginaryMoment() const;
    bool operator==(const TAtom&) const = default;
};

struct TPattern {
    std::string DatFile;
    std::string ResFile;
    std::vector<std::string> CorrelationAnalysis;
    double W_PAT = 1.0;
    std::int32_t Job = 0, Npr = 5, Nba = 0, Nex = 0, Nor = -999, Res = 0, Int = 0, Uni = 0,
                 Ilo = 0, Ipr = -999, Ioc = -999, Prf = 3, Ins = 10, Fou = 0, Ana = 0;
    double Min = 0, Max = 0;
    // The instrument values and agreement factors keep the digits of their files' texts.
    TReadReal Lambda1 = 1.54051, Lambda2 = 1.54433;
    TReadReal Ratio = 0.497;
    TReadReal Wdt = 8.0;
    TReadReal Cthm = 0.91;
    TReadReal muR = 0;
    TReadReal AsyLim = 0;
    double Lambda1IRF = 0, Lambda2IRF = 0, ZeroIRF = 0;
    TReadReal Zero = 0;
    double Zero_e = 0;
    TReadReal SySin = 0, SyCos = 0;
    TReadReal Rp = 0, Rwp = 0, Rexp = 0, Chi2 = 0;
    double Scor = 0;
    TReadReal cRp = 0, cRwp = 0, cRexp = 0;
    std::vector<TExcluded> Excluded;
    std::int32_t NPIntensity = 0, NPProfile = 0, NPGlobal = 0;
    std::int32_t IndependentReflections = 0;
    double EffRatioP100 = 0, EffRatioP050 = 0, EffRatioP025 = 0;
    double EffReflP100 = 0, EffReflP050 = 0, EffReflP025 = 0;

    void AddCorrelationAnalysisLine(const std::string& line) { CorrelationAnalysis.push_back(line); }
    void AddExcluded(double low, double high) { Excluded.push_back({low, high}); }
    int ExcludedCount() const { return static_cast<int>(Excluded.size()); }
    // Raises "Invalid Excluded region index!".
    const TExcluded& GetExcluded(int i) const;
    // Some region holds x, both ends included.
    bool IsExcluded(double x) const;
    void SetEffectiveRatios(double p100, double p050, double p025);
    void SetEffectiveReflections(double p100, double p050, double p025);
    bool operator==(const TPattern&) const = default;
};

struct TPhase {
    std::string Name;
    std::string SPG = "P1";
    std::string ParentSPG;
    std::string Composition;
    std::int32_t SPGNumber = 1;
    std::int32_t GenMult = 1;
    std::string BNSNumber;
    std::string TransformToStandard, TransformFromParent;
    bool PureMagnetic = false;
    std::int32_t Jbt = 0, Isy = 0;
    std::int32_t Z = 1;
    bool SPGNumberFromControlFile = false;  // the control file's parent group gave SPGNumber
    // The control file holds an atom block after the last of its count: which
    // blocks are the phase's is not known, so neither is its composition.
    bool AtomBlocksBeyondCount = false;
    std::vector<TAtom> Atoms;
    std::vector<THKL> HKL;  // one per pattern
    double Density = 0;
    std::vector<TSharpReflection> SharpReflections;  // per pattern
    TAdvIntArray NPIntensity, NPProfile;             // per pattern
    std::vector<TRefni> Refni;                       // per pattern
    std::vector<TPrefOrientation> PrefOrientation;   // per pattern
    std::int32_t Nvk = 0;
    std::vector<TPropagationVector> PropagationVectors;
    TPropV PropV;
    // Per pattern; the error slot holds the anisotropy, -999 "cannot be calculated".
    TErrorArray MicSize, MicStrain;
    TErrorArray Scale, Bov, Shape1, U, V, W, X, Y, Gam0;
    TErrorArray CellA, CellB, CellC, CellAlpha, CellBeta, CellGamma, CellVolume;
    TScales Scales;
    TExtinstions Extinctions;
    TErrorArray WeightFraction;
    TAdvReadArray BraggR, RfFactor, MagneticR, NuclearR;
    TAdvIntArray Contributes;      // per pattern: 1 contributes, 0 not
    TAdvIntArray ProfileFunction;  // per pattern; -999 when unreadable

    // The defaults; empties atoms, reflection lists, per-pattern data and
    // propagation vectors. Jbt, Isy, Nvk and PropV stay.
    void Init();

    int AtomCount() const { return static_cast<int>(Atoms.size()); }
    // Raises "Invalid Atom index!".
    TAtom& GetAtom(int i);
    const TAtom& GetAtom(int i) const;
    void SetAtomCount(int n);
    TAtom& AddAtom();
    void ResetAtom(int i);
    bool HasMagneticAtoms() const;

    // Sizes every per-pattern field and the reflection lists to n entries.
    void SetPatternCount(int n);
    THKL& AddHKL();
    // Raises "Invalid HKL index".
    THKL& GetHKL(int pattern);
    const THKL& GetHKL(int pattern) const;

    // Raise "Invalid Shart reflection index".
    const TSharpReflection& GetSharpReflection(int pattern) const;
    void SetSharpReflection(int pattern, double position, double fwhm, double ddd);
    // Raise "Invalid Refni index".
    const TRefni& GetRefni(int pattern) const;
    void SetRefni(int pattern, double p100, double p050, double p025);

    // Unchecked: pattern below the pattern count.
    int PrefOrientationCount(int pattern) const;
    // Raise "Invalid Preferred orienation index".
    TPrefOrientation GetPrefOrientation(int pattern) const;
    // Index -1 sets the length of the five columns to h rounded (h carries the count).
    void SetPrefOrientation(int pattern, int index, TReadReal h, TReadReal k, TReadReal l, double r,
                            double fraction);

    int PropagationVectorCount() const { return static_cast<int>(PropagationVectors.size()); }
    // Raise "Invalid Propagation vector index".
    TPropagationVector GetPropagationVector(int i) const;
    // Index -1 appends (uncertainties 0), otherwise sets the values of vector `index`.
    void SetPropagationVector(int index, TReadReal kx, TReadReal ky, TReadReal kz);
    void SetPropagationVectorErrors(int index, double ekx, double eky, double ekz);

    bool operator==(const TPhase&) const = default;
};

// The one refinement record of the program. Not copyable: creating and
// destroying it are logged.
class TRefinement {
public:
    std::vector<TPattern> Patterns;
    std::vector<TPhase> Phases;
    std::string StructureFile;  // the control file read, without folder ("abc.pcr", "abc.PCR")
    std::string Title;
    std::int32_t ParamsCount = 0;
    std::int32_t Cry = 0;
    std::int32_t Mat = 0;
    TReadReal GlobalChi2 = 0;
    bool Old = true;  // old single-pattern control-file layout (no "NPATT")
    std::vector<TCorrelation> Correlations;
    bool ConvergenceReached = false;
    std::int32_t LastCycles = 0;
    std::vector<std::string> NegativeFWHM;
    // Set by ReadSUM and ReadOUT when they could not load their file. The
    // values that only that file gives then keep their defaults, which the
    // reports and exports write as NotReadText.
    bool SummaryNotRead = false;
    bool OutputNotRead = false;
    // Set by ReadSUM and ReadOUT for a file without its closing "Run finished"
    // line: a run in progress, or one that died. What such a file does not
    // hold is marked not read, and the lists taken from it may lack their end.
    bool SummaryIncomplete = false;
    bool OutputIncomplete = false;
    // One note for each incomplete file, naming it, for the user.
    std::vector<std::string> IncompleteNotes;
    // Set by ReadSUM and ReadOUT when a row of their file prints another value
    // than the control file's: the control file changed after that run. The
    // note says so, naming the first such file; empty when the files agree.
    bool SummaryDiffers = false;
    bool OutputDiffers = false;
    std::string RunDifferenceNote;

    TRefinement();
    ~TRefinement();
    TRefinement(const TRefinement&) = delete;
    TRefinement& operator=(const TRefinement&) = delete;
    // A record read aside takes the place of this one whole.
    TRefinement& operator=(TRefinement&&) = default;

    void Clear();

    int PatternsCount() const { return static_cast<int>(Patterns.size()); }
    // n new patterns.
    void SetPatternsCount(int n);
    int PhasesCount() const { return static_cast<int>(Phases.size()); }
    // n new phases, their per-pattern data sized to PatternsCount().
    void SetPhasesCount(int n);
    // Raise "Invalid Pattern index!" / "Invalid Phase index!".
    TPattern& GetPattern(int i);
    const TPattern& GetPattern(int i) const;
    TPhase& GetPhase(int i);
    const TPhase& GetPhase(int i) const;

    void AddCorrelation(const std::string& name1, const std::string& name2, TReadReal value);
    int CorrelationsCount() const { return static_cast<int>(Correlations.size()); }
    // Raises "Invalid Correlation index!".
    TCorrelation GetCorrelation(int i) const;

    TPattern& AddNewPattern();
    // The new phase's per-pattern data is not sized.
    TPhase& AddNewPhase();

    // A phase has microstructure data in pattern j when entry j of MicStrain,
    // failing that of MicSize, is non-zero (NaN and -999 count as data).
    bool HasMicrostructure() const;
    int FirstPhaseWithMIC() const;           // 0 when no phase has data
    int FirstPatternWithMIC(int phase) const;  // 0 when the phase has none
    bool PhaseHasMIC(int phase) const;
    bool IsFirstPatternWithMIC(int pattern, int phase) const;

    // Every pattern is a calculation (Job ±2 or ±3): the run refines nothing.
    bool RefinesNothing() const;

    // The factor of pattern's uncertainties: its Scor when applied. Without the
    // summary, or with a Scor that it lacks or could not read, the uncertainties stay as read. Raises
    // "Invalid Pattern index!" when Scor is needed and there is no such pattern.
    double UncertaintyFactor(int pattern, bool applyScor) const;
    // The output listing gives a phase's SPGNumber, unless its control file's parent group did.
    bool SPGNumberNotRead(const TPhase& phase) const {
        return (OutputNotRead && !phase.SPGNumberFromControlFile) || phase.SPGNumber == MissingInt;
    }
};

// Written in place of a value that only an unread summary or output listing gives.
inline constexpr std::string_view NotReadText = "not read";

// The readers' mark of a text that its file does not hold.
inline constexpr std::string_view MissingText = "-";

// The readers' mark of a value that its file does not hold, or holds unreadably.
inline bool IsNotRead(std::string_view text) { return text == MissingText; }
inline bool IsNotRead(std::int32_t n) { return n == MissingInt; }
inline bool IsNotRead(double x) { return x == MissingReal; }
inline bool IsNotRead(const TErrorDouble& e) { return IsNotRead(e.Value) || IsNotRead(e.Error); }
// An atom whose block the control file does not give whole: it keeps at most
// the label of its line, and its N_t, which a block read always gives (an
// atom of a purely magnetic phase keeps 0), is not read.
inline bool AtomNotRead(const TAtom& atom) { return IsNotRead(atom.N_t); }
// e for a computation or a text that takes its value alone when its uncertainty is not read.
inline TErrorDouble WithoutUnreadError(const TErrorDouble& e) { return {e.Value, IsNotRead(e.Error) ? 0 : e.Error}; }

// The value(esd) text of a read value (TErrorDouble::ToStr) with its
// uncertainty multiplied by factor. One whose uncertainty is not read is
// written as the value followed by "(not read)", " 0.19749(not read)", never
// as an exact value.
std::string ValueWithErrorText(const TErrorDouble& e, double factor, int decimals, bool fraction,
                               int errorLength);
// The same mark after a text of the value alone.
inline std::string WithErrorNotRead(std::string valueText) { return valueText + "(" + std::string(NotReadText) + ")"; }

// text, or NotReadText when the value's file was not read.
inline std::string OrNotRead(bool notRead, std::string text) {
    return notRead ? std::string(NotReadText) : std::move(text);
}

}  // namespace velinor
