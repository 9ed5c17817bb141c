#include "velinor/model/control_file.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "damaged_copies.hpp"
#include "record_dump.hpp"
#include "refinement_setups.hpp"
#include "velinor/mainwindow/tests/temporary_folder.hpp"
#include "velinor/model/debug_log.hpp"
#include "velinor/model/errors.hpp"
#include "velinor/model/refinement.hpp"
#include "velinor/model/resolution_files.hpp"
#include "velinor/model/text_file.hpp"
#include "velinor/model/tests/real_data.hpp"

using namespace velinor;

namespace {

const std::filesystem::path Data = TEST_DATA_DIR;
const std::filesystem::path Real = REAL_DATA_DIR;

struct TRead {
    std::unique_ptr<TRefinement> Refinement = std::make_unique<TRefinement>();
    TUserMessages Messages;
    bool Result = false;
};

TRead ReadFile(const std::filesystem::path& dir, const std::string& base) {
    TRead read;
    read.Result = ReadPCR(*read.Refinement, {dir, base}, read.Messages);
    return read;
}

const TRefinement& Fixture(const std::string& folder, const std::string& base) {
    static std::map<std::string, TRead> cache;
    auto [it, added] = cache.try_emplace(folder);
    if (added) it->second = ReadFile(Data / folder, base);
    EXPECT_TRUE(it->second.Result) << folder;
    return *it->second.Refinement;
}

std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

const TResFileReader NoResFile = [](TRefinement&, int) { return false; };

// Reads a control-file text; rethrows nothing, returns the error text instead.
struct TTextRead {
    std::unique_ptr<TRefinement> Refinement = std::make_unique<TRefinement>();
    TUserMessages Messages;
    bool Result = false;
    std::string Error;
};

TTextRead ReadText(const std::string& text, std::string_view fileName, const TResFileReader& readResFile) {
    TTextRead read;
    const TTextLines lines = DecodeText(text);
    try {
        read.Result = ReadPCRLines(*read.Refinement, lines, lines.Count(), fileName, readResFile, read.Messages);
    } catch (const EVelinorError& e) {
        read.Error = e.what();
    }
    return read;
}

TTextRead ReadText(const std::string& text) { return ReadText(text, "case.pcr", NoResFile); }

std::string Single() { return FileText(Data / "old-layout/single.pcr"); }
std::string TwoPat() { return FileText(Data / "new-layout/twopat.pcr"); }

}  // namespace

// Expected values below are typed from the fixture texts in tests/data.
TEST(ControlFile, RefinementValuesOfEveryFixture) {
    struct Case {
        const char *folder, *base;
        bool old;
        const char* title;
        int patterns, phases, cry, mat;
    } cases[] = {
        {"new-layout", "twopat", false, "SrTiO3 with MnO, X-ray and neutron", 2, 2, 0, 0},
        {"old-layout", "single", true, "BaTiO3 tetragonal, room temperature, Cu tube", 1, 1, 0, 1},
        {"tof", "bank", false, "LaB6 standard, backscattering bank", 1, 1, 0, 0},
        {"integrated", "intens", false, "CaF2 integrated intensities", 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const TRefinement& r = Fixture(c.folder, c.base);
        EXPECT_EQ(r.StructureFile, std::string(c.base) + ".pcr");
        EXPECT_EQ(r.Old, c.old);
        EXPECT_EQ(r.Title, c.title);
        EXPECT_EQ(r.PatternsCount(), c.patterns);
        EXPECT_EQ(r.PhasesCount(), c.phases);
        EXPECT_EQ(r.Cry, c.cry);
        EXPECT_EQ(r.Mat, c.mat);
    }
}

TEST(ControlFile, PatternFlagsAndFiles) {
    struct Case {
        const char *folder, *base;
        int pattern;
        int job, npr, nex, nor, res, uni, intensities, ipr, ioc, prf, ins, fou, ana;
        double weight;
        const char *dat, *res_file;
    } cases[] = {
        {"new-layout", "twopat", 0, 0, 7, 2, 1, 0, 0, 0, 3, 1, 3, 10, 0, 0, 1.0, "xray.dat", ""},
        // the new layout keeps a data-file line as written, leading blanks included
        {"new-layout", "twopat", 1, 1, 7, 1, 0, 1, 0, 0, 3, 1, -3, 10, 1, 0, 0.5, "  neutron.dat", "twopat.irf"},
        // "single.xy," in the old layout: cut at the comma, ".dat" appended
        {"old-layout", "single", 0, 0, 7, 2, 1, 0, 0, 0, 0, 1, 3, 10, 0, 1, 1.0, "single.xy.dat", ""},
        {"tof", "bank", 0, -1, 9, 2, 0, 1, 1, 0, 0, 1, -3, 10, 0, 0, 1.0, "bank2.dat", "bank.irf"},
        {"integrated", "intens", 0, 1, 7, 0, 0, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1.0, "intens.int", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " pattern " + std::to_string(c.pattern));
        const TPattern& p = Fixture(c.folder, c.base).GetPattern(c.pattern);
        EXPECT_EQ(p.Job, c.job);
        EXPECT_EQ(p.Npr, c.npr);
        EXPECT_EQ(p.Nex, c.nex);
        EXPECT_EQ(p.Nor, c.nor);
        EXPECT_EQ(p.Res, c.res);
        EXPECT_EQ(p.Uni, c.uni);
        EXPECT_EQ(p.Int, c.intensities);
        EXPECT_EQ(p.Ipr, c.ipr);
        EXPECT_EQ(p.Ioc, c.ioc);
        EXPECT_EQ(p.Prf, c.prf);
        EXPECT_EQ(p.Ins, c.ins);
        EXPECT_EQ(p.Fou, c.fou);
        EXPECT_EQ(p.Ana, c.ana);
        EXPECT_DOUBLE_EQ(p.W_PAT, c.weight);
        EXPECT_EQ(p.DatFile, c.dat);
        EXPECT_EQ(p.ResFile, c.res_file);
    }
}

TEST(ControlFile, InstrumentValues) {
    struct Case {
        const char *folder, *base;
        int pattern;
        double lambda1, lambda2, ratio, wdt, cthm, muR, asyLim, zero, syCos, sySin;
    } cases[] = {
        {"new-layout", "twopat", 0, 1.54056, 1.54439, 0.5, 8.0, 0.7998, 0, 40, 0.0152, 0.0021, -0.0013},
        {"new-layout", "twopat", 1, 1.594, 1.594, 0, 5.0, 0, 0.12, 30, -0.0431, 0, 0},
        {"old-layout", "single", 0, 1.54056, 1.54439, 0.5, 10.0, 0.8, 0.05, 35, -0.0241, 0, 0},
        // time of flight: Dtt1, Dtt2 and the bank angle from the "Zero" line, Wdt and muR from "Bkpos"
        {"tof", "bank", 0, 7456.12, -1.25, 144.85, 4.5, 0.91, 2, 0, -3.512, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " pattern " + std::to_string(c.pattern));
        const TPattern& p = Fixture(c.folder, c.base).GetPattern(c.pattern);
        EXPECT_DOUBLE_EQ(p.Lambda1, c.lambda1);
        EXPECT_DOUBLE_EQ(p.Lambda2, c.lambda2);
        EXPECT_DOUBLE_EQ(p.Ratio, c.ratio);
        EXPECT_DOUBLE_EQ(p.Wdt, c.wdt);
        EXPECT_DOUBLE_EQ(p.Cthm, c.cthm);
        EXPECT_DOUBLE_EQ(p.muR, c.muR);
        EXPECT_DOUBLE_EQ(p.AsyLim, c.asyLim);
        EXPECT_DOUBLE_EQ(p.Zero, c.zero);
        EXPECT_DOUBLE_EQ(p.SyCos, c.syCos);
        EXPECT_DOUBLE_EQ(p.SySin, c.sySin);
    }
}

TEST(ControlFile, ExcludedRegions) {
    struct Case {
        const char *folder, *base;
        int pattern;
        std::vector<TExcluded> regions;
    } cases[] = {
        {"new-layout", "twopat", 0, {{0, 10}, {140, 180}}},
        {"new-layout", "twopat", 1, {{0, 5}}},
        {"old-layout", "single", 0, {{0, 15}, {120, 180}}},
        {"tof", "bank", 0, {{1000, 2500}, {19500, 21000}}},
        {"integrated", "intens", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " pattern " + std::to_string(c.pattern));
        EXPECT_EQ(Fixture(c.folder, c.base).GetPattern(c.pattern).Excluded, c.regions);
    }
}

TEST(ControlFile, PhaseValues) {
    struct Case {
        const char *folder, *base;
        int phase;
        const char* name;
        int z, jbt;
        bool pureMagnetic;
        int nvk;
        const char* spg;
        std::vector<int> contributes, profileFunction;
    } cases[] = {
        {"new-layout", "twopat", 0, "SrTiO3", 1, 0, false, 0, "P m -3 m", {1, 1}, {7, 5}},
        // "MnO  Z=4  VARY xyz": Z from the title, the name cut before it
        {"new-layout", "twopat", 1, "MnO", 4, 10, false, 1, "F m -3 m", {0, 1}, {0, 5}},
        {"old-layout", "single", 0, "BaTiO3", 1, 0, false, 0, "P 4 m m", {1}, {7}},
        {"tof", "bank", 0, "LaB6", 1, 0, false, 0, "P m -3 m", {1}, {9}},
        {"integrated", "intens", 0, "CaF2", 4, 0, false, 0, "F m -3 m", {1}, {7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " phase " + std::to_string(c.phase));
        const TPhase& p = Fixture(c.folder, c.base).GetPhase(c.phase);
        EXPECT_EQ(p.Name, c.name);
        EXPECT_EQ(p.Z, c.z);
        EXPECT_EQ(p.Jbt, c.jbt);
        EXPECT_EQ(p.PureMagnetic, c.pureMagnetic);
        EXPECT_EQ(p.Isy, 0);
        EXPECT_EQ(p.Nvk, c.nvk);
        EXPECT_EQ(p.SPG, c.spg);
        EXPECT_EQ(p.Contributes.Items, c.contributes);
        EXPECT_EQ(p.ProfileFunction.Items, c.profileFunction);
    }
}

TEST(ControlFile, ProfileValuesOfContributingPatterns) {
    struct Case {
        const char *folder, *base;
        int phase, pattern;
        double bov, shape1, u, v, w, x, y, gam0, cellA, cellC;
    } cases[] = {
        {"new-layout", "twopat", 0, 0, 0.1, 0.421, 0.0123, -0.0084, 0.0041, 0, 0.021, 0, 3.90512, 3.90512},
        {"new-layout", "twopat", 0, 1, 0.2, 0, 0, 0, 0, 0, 0, 0, 3.90512, 3.90512},
        // MnO does not contribute to pattern 1: its entries stay 0
        {"new-layout", "twopat", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"new-layout", "twopat", 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 4.4453, 4.4453},
        {"old-layout", "single", 0, 0, 0, 0.612, 0.0215, -0.0143, 0.0068, 0, 0, 0, 3.9941, 4.0338},
        // Res 1: the Sig and Gam values lie two lines below their headers
        {"tof", "bank", 0, 0, 0, 0, 1.25, 18.33, 2.01, 0, 0.412, 0.035, 4.1569, 4.1569},
        {"integrated", "intens", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5.4631, 5.4631},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " phase " + std::to_string(c.phase) + " pattern " +
                     std::to_string(c.pattern));
        const TPhase& p = Fixture(c.folder, c.base).GetPhase(c.phase);
        const int i = c.pattern;
        EXPECT_DOUBLE_EQ(p.Bov.GetValue(i), c.bov);
        EXPECT_DOUBLE_EQ(p.Shape1.GetValue(i), c.shape1);
        EXPECT_DOUBLE_EQ(p.U.GetValue(i), c.u);
        EXPECT_DOUBLE_EQ(p.V.GetValue(i), c.v);
        EXPECT_DOUBLE_EQ(p.W.GetValue(i), c.w);
        EXPECT_DOUBLE_EQ(p.X.GetValue(i), c.x);
        EXPECT_DOUBLE_EQ(p.Y.GetValue(i), c.y);
        EXPECT_DOUBLE_EQ(p.Gam0.GetValue(i), c.gam0);
        EXPECT_DOUBLE_EQ(p.CellA.GetValue(i), c.cellA);
        EXPECT_DOUBLE_EQ(p.CellC.GetValue(i), c.cellC);
        EXPECT_EQ(p.U.GetError(i), 0);
    }
}

TEST(ControlFile, IntegratedIntensitiesGiveScalesAndExtinctions) {
    const TPhase& p = Fixture("integrated", "intens").GetPhase(0);
    EXPECT_EQ(p.Scales[0][0], TErrorDouble(1.8421, 0));
    EXPECT_EQ(p.Scales[0][5], TErrorDouble(0, 0));
    EXPECT_EQ(p.Extinctions[0][0], TErrorDouble(0.0125, 0));
    EXPECT_EQ(p.Extinctions[0][6], TErrorDouble(0, 0));
}

TEST(ControlFile, PreferredOrientation) {
    struct Case {
        const char *folder, *base;
        int phase, pattern, count;
        double h, k, l, mdr, fraction;
    } cases[] = {
        {"new-layout", "twopat", 0, 0, 1, 0, 0, 1, 0.95, 0.1},
        {"new-layout", "twopat", 0, 1, 1, 1, 1, 0, 1.0, 0},
        // not contributing to pattern 1: one empty entry, and pattern 2 takes the phase's first headers
        {"new-layout", "twopat", 1, 0, 1, 0, 0, 0, 0, 0},
        {"new-layout", "twopat", 1, 1, 1, 0, 0, 1, 1.0, 0},
        {"old-layout", "single", 0, 0, 1, 0, 0, 1, 0.92, 0},
        {"tof", "bank", 0, 0, 1, 0, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " phase " + std::to_string(c.phase) + " pattern " +
                     std::to_string(c.pattern));
        const TPrefOrientation po = Fixture(c.folder, c.base).GetPhase(c.phase).GetPrefOrientation(c.pattern);
        ASSERT_EQ(po.Count(), c.count);
        EXPECT_DOUBLE_EQ(po.H[0], c.h);
        EXPECT_DOUBLE_EQ(po.K[0], c.k);
        EXPECT_DOUBLE_EQ(po.L[0], c.l);
        EXPECT_DOUBLE_EQ(po.MDr[0], c.mdr);
        EXPECT_DOUBLE_EQ(po.Fraction[0], c.fraction);
    }
}

TEST(ControlFile, PropagationVectors) {
    const TRefinement& r = Fixture("new-layout", "twopat");
    const TPhase& nuclear = r.GetPhase(0);
    ASSERT_EQ(nuclear.PropagationVectorCount(), 1);
    EXPECT_EQ(nuclear.GetPropagationVector(0), TPropagationVector{});
    // the second store holds the same zero vector, not a stray kx
    ASSERT_EQ(nuclear.PropV.Count(), 1);
    EXPECT_EQ(nuclear.PropV.GetItem(0), TPropagationVector{});
    const TPhase& magnetic = r.GetPhase(1);
    ASSERT_EQ(magnetic.PropagationVectorCount(), 1);
    EXPECT_EQ(magnetic.GetPropagationVector(0), (TPropagationVector{0.5, 0.5, 0.5}));
    EXPECT_EQ(magnetic.PropV.Count(), 0);
}

TEST(ControlFile, AtomsOfEveryFixture) {
    struct Case {
        const char *folder, *base;
        int phase, atom;
        const char *name, *mType;
        int n_t, mVec;
        bool magnetic, isotropic;
        double x, y, z, biso, occ;
    } cases[] = {
        {"new-layout", "twopat", 0, 0, "Sr1", "", 0, 0, false, true, 0.5, 0.5, 0.5, 0.61, 0.02083},
        {"new-layout", "twopat", 0, 1, "Ti1", "", 0, 0, false, true, 0, 0, 0, 0.42, 0.02083},
        // type "O-2": the charge's minus is part of the type word
        {"new-layout", "twopat", 0, 2, "O1", "", 0, 0, false, true, 0.5, 0, 0, 0.78, 0.0625},
        {"new-layout", "twopat", 1, 0, "Mn1", "MMN2", 1, 1, true, true, 0, 0, 0, 0.35, 0.02083},
        {"new-layout", "twopat", 1, 1, "O1", "", 0, 0, false, true, 0.5, 0.5, 0.5, 0.52, 0.02083},
        {"old-layout", "single", 0, 0, "Ba1", "", 0, 0, false, true, 0, 0, 0, 0.35, 0.125},
        {"old-layout", "single", 0, 1, "Ti1", "", 2, 0, false, false, 0.5, 0.5, 0.518, 0, 0.125},
        {"old-layout", "single", 0, 2, "O1", "", 0, 0, false, true, 0.5, 0.5, -0.023, 0.55, 0.125},
        {"old-layout", "single", 0, 3, "O2", "", 0, 0, false, true, 0.5, 0, 0.486, 0.6, 0.25},
        {"tof", "bank", 0, 1, "B1", "", 0, 0, false, true, 0.1996, 0.5, 0.5, 0.27, 0.125},
        {"integrated", "intens", 0, 1, "F1", "", 0, 0, false, true, 0.25, 0.25, 0.25, 0.69, 0.04167},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " atom " + c.name);
        const TAtom& a = Fixture(c.folder, c.base).GetPhase(c.phase).GetAtom(c.atom);
        EXPECT_EQ(a.Name, c.name);
        EXPECT_EQ(a.mType, c.mType);
        EXPECT_EQ(a.N_t, c.n_t);
        EXPECT_EQ(a.MVec, c.mVec);
        EXPECT_EQ(a.Magnetic, c.magnetic);
        EXPECT_EQ(a.Isotropic, c.isotropic);
        EXPECT_DOUBLE_EQ(a.Params[apX].Value, c.x);
        EXPECT_DOUBLE_EQ(a.Params[apY].Value, c.y);
        EXPECT_DOUBLE_EQ(a.Params[apZ].Value, c.z);
        EXPECT_DOUBLE_EQ(a.Params[apBiso].Value, c.biso);
        EXPECT_DOUBLE_EQ(a.Params[apOcc].Value, c.occ);
    }
}

TEST(ControlFile, MomentsAndBetasOfTheirLines) {
    const TAtom& mn = Fixture("new-layout", "twopat").GetPhase(1).GetAtom(0);
    EXPECT_DOUBLE_EQ(mn.Params[apR1].Value, 3.24);
    EXPECT_DOUBLE_EQ(mn.Params[apR2].Value, -3.24);
    EXPECT_DOUBLE_EQ(mn.Params[apR3].Value, 0);
    const TAtom& ti = Fixture("old-layout", "single").GetPhase(0).GetAtom(1);
    EXPECT_DOUBLE_EQ(ti.Params[apB11].Value, 0.0041);
    EXPECT_DOUBLE_EQ(ti.Params[apB22].Value, 0.0041);
    EXPECT_DOUBLE_EQ(ti.Params[apB33].Value, 0.0052);
    EXPECT_DOUBLE_EQ(ti.Params[apB12].Value, 0);
    // the atom after the 4-line anisotropic block is read from its own line
    EXPECT_EQ(Fixture("old-layout", "single").GetPhase(0).GetAtom(2).Name, "O1");
}

// Refusals: the file name, line counts and keyword test of the loading.
TEST(ControlFile, ShortFilesAreRefusedWithAWarning) {
    const struct {
        std::filesystem::path dir;
        const char* base;
    } cases[] = {{Data / "bad", "ten-lines"}, {Data / "empty-control-file", "empty"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        const TRead read = ReadFile(c.dir, c.base);
        EXPECT_FALSE(read.Result);
        ASSERT_EQ(read.Messages.Warnings.size(), 1U);
        EXPECT_EQ(read.Messages.Warnings[0], "File \"" + std::string(c.base) +
                                                 ".pcr\" has less than 10 lines. It is probably not good "
                                                 "structure file.");
        EXPECT_EQ(read.Refinement->StructureFile, std::string(c.base) + ".pcr");
        EXPECT_EQ(read.Refinement->PatternsCount(), 0);
    }
}

// The file stops after the wavelengths: the first block it lacks is named.
TEST(ControlFile, ElevenLinesPassTheLineCheck) {
    const TRead read = ReadFile(Data / "bad", "eleven-lines");
    EXPECT_TRUE(read.Result);
    EXPECT_EQ(read.Messages.Warnings,
              std::vector<std::string>{"The control file \"eleven-lines.pcr\" lacks the line \"! Excluded regions "
                                       "(LowT  HighT) for Pattern#  1\": what the read missed is shown as \"not read\"."});
    EXPECT_EQ(read.Refinement->Title, "BaTiO3 tetragonal, room temperature, Cu tube");
}

TEST(ControlFile, RefusalsAfterDecodingGoToTheStatusText) {
    const std::string tenDecoded = "COMM a\n1\n2\n3\n4\n5\n6\n7\n8\n9\n";
    TRefinement r;
    TUserMessages messages;
    EXPECT_FALSE(ReadPCRLines(r, TTextLines::FromText(tenDecoded), 11, "x.pcr", NoResFile, messages));
    EXPECT_EQ(messages.StatusText, "File is empty (less then 10 lines)!");

    const TTextRead noKeyword = ReadText("title\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n");
    EXPECT_FALSE(noKeyword.Result);
    EXPECT_EQ(noKeyword.Messages.StatusText, "File is not PCR (no COMM or NPATT keywords)!");
}

TEST(ControlFile, MissingFileRaises) {
    TRefinement r;
    TUserMessages messages;
    try {
        ReadPCR(r, {Data / "bad", "no-such-file"}, messages);
        ADD_FAILURE() << "no error";
    } catch (const EUnreadableFile& e) {
        EXPECT_EQ(e.what(), "File \"" + (Data / "bad" / "no-such-file.pcr").string() + "\" does not exist.");
    }
    EXPECT_EQ(r.StructureFile, "no-such-file.pcr");
}

TEST(ControlFile, TitleAndLayout) {
    const std::string body = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n";
    const struct {
        std::string text;
        const char* title;
        bool old;
    } cases[] = {
        {"  COMM  My sample \n" + body, "My sample", true},
        {"  Just a title  \n! COMM only in a comment\n" + body, "Just a title", true},
        // the layout test is case-sensitive although the searches are not
        {"COMM t\nnpatt 1\n" + body, "t", true},
        {"COMM t\nNPATT 1\n" + body, "t", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const TTextRead read = ReadText(c.text);
        EXPECT_TRUE(read.Result) << read.Error;
        EXPECT_EQ(read.Refinement->Title, c.title);
        EXPECT_EQ(read.Refinement->Old, c.old);
    }
}

// An old-layout file as Tarvik 6.30 writes it, with "!PCR-file: nodat" as
// its second line and no "DAT-file:" comment: that comment names the data
// file and no count calls for it, so the read tells nothing; the data file is
// not read, the rest is (values typed from tests/data/no-data-file-line/nodat.pcr).
TEST(ControlFile, OldLayoutWithoutTheDataFileCommentReadsWithoutWarning) {
    const TRead read = ReadFile(Data / "no-data-file-line", "nodat");
    ASSERT_TRUE(read.Result);
    EXPECT_TRUE(read.Messages.Warnings.empty());
    const TRefinement& r = *read.Refinement;
    EXPECT_TRUE(r.Old);
    EXPECT_EQ(r.Title, "BaTiO3 tetragonal, written without the data-file comment");
    EXPECT_EQ(r.GetPattern(0).DatFile, "");
    EXPECT_EQ(r.GetPhase(0).Name, "BaTiO3");
    EXPECT_DOUBLE_EQ(r.GetPhase(0).CellC.GetValue(0), 4.0338);
    EXPECT_EQ(r.GetPhase(0).GetAtom(3).Name, "O2");
}

// The old layout's data file: the name after "DAT-file:" up to its comma,
// kept when it ends in ".dat" in any letter case, else with ".dat" appended;
// its dots are part of the name. Expected values typed from each line.
TEST(ControlFile, OldLayoutDataFileNameKeepsItsDots) {
    const std::string line = "! Files => DAT-file: single.xy,  PCR-file: single";
    const std::pair<const char*, const char*> cases[] = {
        {"! Files => DAT-file: 1.0.2_URu0.96Rh0.04Si2,  PCR-file: 1.0.2_URu0.96Rh0.04Si2",
         "1.0.2_URu0.96Rh0.04Si2.dat"},
        {"! Files => DAT-file: CVOSc.dat,  PCR-file: CVOSc", "CVOSc.dat"},
        {"! Files => DAT-file: RUN.DAT,  PCR-file: RUN", "RUN.DAT"},
        {"! Files => DAT-file: run.Dat", "run.Dat"},
        {"! Files => DAT-file: run.xy,  PCR-file: run", "run.xy.dat"},
        {"! Files => DAT-file: run.dat.gz,  PCR-file: run", "run.dat.gz.dat"},
        {"! Files => DAT-file: run", "run.dat"},
    };
    for (const auto& [written, dataFile] : cases) {
        SCOPED_TRACE(written);
        const TTextRead read = ReadText(Replaced(Single(), line, written));
        ASSERT_TRUE(read.Result) << read.Error;
        EXPECT_EQ(read.Refinement->GetPattern(0).DatFile, dataFile);
    }
}

// A control file that is there but cannot be read: the error names it and
// the system's reason, as the companion files' messages do.
TEST(ControlFile, UnreadableFileRaisesItsReason) {
    velinor::testing::TTemporaryFolder folder;
    const std::filesystem::path pcr = folder.Path() / "case.pcr";
    const struct {
        const char* what;
        std::function<void()> make;
        std::string reason;
    } cases[] = {
        {"a folder", [&] { std::filesystem::create_directory(pcr); }, "it is a folder"},
        {"a link to itself", [&] { std::filesystem::create_symlink("case.pcr", pcr); },
         "Too many levels of symbolic links"},
        {"a link to a file that is gone", [&] { std::filesystem::create_symlink("gone.pcr", pcr); },
         "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(pcr);
        c.make();
        TRefinement r;
        TUserMessages messages;
        try {
            ReadPCR(r, {folder.Path(), "case"}, messages);
            ADD_FAILURE() << "no error";
        } catch (const EUnreadableFile& e) {
            EXPECT_EQ(e.what(), "File \"" + pcr.string() + "\" cannot be read: " + c.reason + ".");
        }
    }
}

// Each value that cannot be read ends the read with the text of its step.
TEST(ControlFile, UnreadableValuesRaiseTheStepText) {
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {FileText(Data / "bad/bad-number.pcr"),
         "Error when extracting first set of pattern specific parameters\r\n"
         "(Job Npr Nba Nex Nor Res Uni Int)!"},
        {Replaced(TwoPat(), "W_PAT   1.000   0.500", "W_PAT   1.000"), "Error when extracting weight of patterns!"},
        {Replaced(TwoPat(), "NPATT   2", "NPATT   100000"), "Error when extracting number of patterns!"},
        {Replaced(TwoPat(), "NPATT   2", "NPATT   -2"), "Error when extracting number of patterns!"},
        {Replaced(TwoPat(), "   2   0   0   0   0   0   1", "   99999999   0   0   0   0   0   1"),
         "Error when extracting refinement specific parameters (Cry, Nph, Mat)!"},
        // 100 patterns fit into 120 lines, but not 2 phases with a section for each of them
        {Replaced(Replaced(TwoPat(), "W_PAT   1.000   0.500\n", ""), "NPATT   2", "NPATT   100"),
         "Error when extracting refinement specific parameters (Cry, Nph, Mat)!"},
        {Replaced(TwoPat(), "   3   0   0   0   0   0   0        183", "   1000000000   0   0   0   0   0   0   183"),
         "Error when extracting atoms parameters for each phase!"},
        {Replaced(Single(), "      120.00      180.00", "      120.00      1x0.00"),
         "Error when extracting excluded regions!"},
        {Replaced(Single(), "   0   0   1   1   1   0   4", "   0   0   1   1.5   1   0   4"),
         "Error when extracting refinement specific parameters (Cry, Nph, Mat)!"},
        {Replaced(Single(), " 1.540560 1.544390", " 1.540560 1.5x"),
         "Error when extracting first set of pattern specific profile parameters\r\n"
         "(Lambda1 Lambda2 Ratio Wdt Cthm muR AsyLim Zero Dtt1 Dtt2 TwoThetaBank)!"},
        {Replaced(Single(), "   0   0   1   1   1   0   4   0   0   3", "   0   0   1   1   1   0   4   0   0   three"),
         "Error when extracting second set of pattern specific parameters\r\n(Ipr Ioc \"1\" Prf Ins Fou Ana)!"},
        {Replaced(Single(), "   4   0   0 0.0 0.0 1.0   0", "   4   0   0 0.0 0.0 1.0   J"),
         "Error when extracting phase specific parameters!"},
        {Replaced(Single(), "   3.994100   3.994100", "   3.994100   b"),
         "Error when extracting profile parameters for each phase!"},
        {Replaced(Single(), "  0.92000  0.00000  0.02100", "  0.92000  frac  0.02100"),
         "Error when extracting preffered orientation for each phase and pattern!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const TTextRead read = ReadText(c.text);
        EXPECT_EQ(read.Error, c.message);
    }
}

namespace {

std::string WithoutLine(std::string text, const std::string& line) { return Replaced(std::move(text), line + "\n", ""); }
std::string FirstLines(const std::string& text, int count) {
    std::size_t end = 0;
    for (int i = 0; i < count; ++i) end = text.find('\n', end) + 1;
    return text.substr(0, end);
}
std::string ReadMissed(const std::string& problem) {
    return "The control file \"case.pcr\" " + problem + ": what the read missed is shown as \"not read\".";
}

}  // namespace

// A block that the file's own counts call for and that it lacks, or a file
// that ends inside a block: one warning, naming the first header line not
// found or the last line, and the readers' marks for what those blocks give,
// never the record's defaults. Header lines and line numbers typed from the
// fixtures.
TEST(ControlFile, MissingBlocksGiveOneWarningAndTheMarks) {
    const std::string bank = FileText(Data / "tof/bank.pcr");
    const std::string intens = FileText(Data / "integrated/intens.pcr");
    const struct {
        const char* what;
        std::string text;
        std::string problem;
        std::function<void(const TRefinement&)> check;
    } cases[] = {
        {"excluded regions", WithoutLine(Single(), "! Excluded regions (LowT  HighT) for Pattern#  1"),
         "lacks the line \"! Excluded regions (LowT  HighT) for Pattern#  1\"",
         [](const TRefinement& r) {
             EXPECT_EQ(r.GetPattern(0).Nex, 2);
             EXPECT_EQ(r.GetPattern(0).ExcludedCount(), 0);
             EXPECT_DOUBLE_EQ(r.GetPhase(0).CellA.GetValue(0), 3.9941);  // the rest is read
         }},
        // The counts of the emptied header's line are not read, nor the regions that Nex counts.
        {"pattern flags header emptied",
         Replaced(TwoPat(), "!Job Npr Nba Nex Nsc Nor Iwg Ilo Res Ste Uni Cor Anm Int", ""),
         "lacks the line \"!Job Npr …\"",
         [](const TRefinement& r) {
             for (const TPattern& p : r.Patterns) {
                 EXPECT_EQ(p.Npr, MissingInt);
                 EXPECT_EQ(p.Nba, MissingInt);
                 EXPECT_EQ(p.Nex, MissingInt);
                 EXPECT_EQ(p.ExcludedCount(), 0);
             }
             EXPECT_EQ(r.GetPhase(1).GetAtom(0).N_t, 1);  // the atoms are read as the file has them
         }},
        {"cut in the excluded regions", FirstLines(Single(), 17), "ends early, at line 17",
         [](const TRefinement& r) {
             EXPECT_EQ(r.GetPattern(0).Excluded, (std::vector<TExcluded>{{0, 15}}));
             EXPECT_DOUBLE_EQ(r.GetPattern(0).Lambda1, 1.54056);  // above the cut
             EXPECT_EQ(r.GetPattern(0).Zero, MissingReal);
             const TPhase& phase = r.GetPhase(0);
             EXPECT_EQ(phase.Name, "-");
             EXPECT_EQ(phase.SPG, "-");
             EXPECT_EQ(phase.Contributes[0], MissingInt);
             EXPECT_EQ(phase.AtomCount(), 0);
         }},
        {"time-of-flight constants", WithoutLine(bank, "!    Zero    Code      Dtt1    Code      Dtt2    Code   2ThetaBank  -> Patt# 1"),
         "lacks the line \"! Zero … Patt# 1\"",
         [](const TRefinement& r) {
             const TPattern& p = r.GetPattern(0);
             for (double value : {p.Zero, p.Lambda1, p.Lambda2, p.Ratio, p.Wdt, p.muR}) EXPECT_EQ(value, MissingReal);
         }},
        {"contributions", WithoutLine(TwoPat(), "!Contributions (0/1) of this phase to the  2 patterns"),
         "lacks the line \"!Contributions (0/1) of this phase …\" of phase 1",
         [](const TRefinement& r) {
             EXPECT_EQ(r.GetPhase(0).Contributes.Items, (std::vector<std::int32_t>{MissingInt, MissingInt}));
             EXPECT_EQ(r.GetPhase(0).U.GetValue(0), MissingReal);
             // MnO keeps its own line, not borrowed by SrTiO3.
             EXPECT_EQ(r.GetPhase(1).Contributes.Items, (std::vector<std::int32_t>{0, 1}));
         }},
        {"space group", WithoutLine(TwoPat(), "F m -3 m                 <--Space group symbol"),
         "lacks the line \"… <--Space group symbol\" of phase 2",
         [](const TRefinement& r) {
             EXPECT_EQ(r.GetPhase(0).SPG, "P m -3 m");
             EXPECT_EQ(r.GetPhase(1).SPG, "-");
         }},
        {"atom header", WithoutLine(Single(), "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes"),
         "lacks the line \"!Atom Typ …\" of phase 1",
         [](const TRefinement& r) {
             ASSERT_EQ(r.GetPhase(0).AtomCount(), 4);
             for (const TAtom& atom : r.GetPhase(0).Atoms) {
                 EXPECT_EQ(atom.Name, "-");
                 EXPECT_EQ(atom.Params[apOcc].Value, MissingReal);
             }
         }},
        {"cut in the atoms", FileText(Data / "bad/truncated-atoms.pcr"), "ends early, at line 41",
         [](const TRefinement& r) {
             const TPhase& phase = r.GetPhase(0);
             ASSERT_EQ(phase.AtomCount(), 4);
             EXPECT_EQ(phase.GetAtom(1).Name, "Ti1");
             EXPECT_EQ(phase.GetAtom(1).Params[apB11].Value, MissingReal);  // its beta line is cut off
             EXPECT_EQ(phase.GetAtom(2).Name, "-");
         }},
        {"cell", WithoutLine(Single(), "!     a          b         c        alpha      beta       gamma      #Cell Info"),
         "lacks the line \"! a b c alpha beta gamma\" of phase 1",
         [](const TRefinement& r) {
             EXPECT_EQ(r.GetPhase(0).CellA.GetValue(0), MissingReal);
             EXPECT_DOUBLE_EQ(r.GetPhase(0).U.GetValue(0), 0.0215);
         }},
        {"scale factors", WithoutLine(intens, "!    Sc1       Sc2       Sc3       Sc4       Sc5       Sc6"),
         "lacks the line \"! Sc1 Sc2 Sc3 Sc4 Sc5 Sc6\" of phase 1",
         [](const TRefinement& r) {
             const TPhase& phase = r.GetPhase(0);
             EXPECT_EQ(phase.Scales[0][0].Value, MissingReal);
             EXPECT_EQ(phase.Extinctions[0][6].Value, MissingReal);
             EXPECT_EQ(phase.CellA.GetValue(0), MissingReal);
         }},
        {"preferred orientation", WithoutLine(Single(), "!  Pref1    Pref2      Asy1     Asy2     Asy3     Asy4      S_L      D_L"),
         "lacks the line \"! Pref1 Pref2 …\" of phase 1",
         [](const TRefinement& r) {
             const TPrefOrientation po = r.GetPhase(0).GetPrefOrientation(0);
             ASSERT_EQ(po.Count(), 1);
             EXPECT_DOUBLE_EQ(po.L[0], 1.0);
             EXPECT_EQ(po.MDr[0], MissingReal);
             EXPECT_EQ(po.Fraction[0], MissingReal);
         }},
        {"propagation vectors", WithoutLine(TwoPat(), "!-------> Propagation vectors:"),
         "lacks the line \"!-------> Propagation vectors:\" of phase 2",
         [](const TRefinement& r) {
             ASSERT_EQ(r.GetPhase(1).PropagationVectorCount(), 1);
             EXPECT_EQ(r.GetPhase(1).GetPropagationVector(0).kx.Value, MissingReal);
         }},
        // A refined block is its values line and its codes line: a block short
        // of one is not read, and the blocks around it are.
        {"cell values line", WithoutLine(Single(), "   3.994100   3.994100   4.033800  90.000000  90.000000  90.000000"),
         "has a damaged block below line 55 \"! a b c alpha beta gamma\" of phase 1",
         [](const TRefinement& r) {
             const TPhase& phase = r.GetPhase(0);
             EXPECT_EQ(phase.CellA.GetValue(0), MissingReal);
             EXPECT_EQ(phase.CellGamma.GetValue(0), MissingReal);
             EXPECT_DOUBLE_EQ(phase.U.GetValue(0), 0.0215);
             EXPECT_DOUBLE_EQ(phase.GetPrefOrientation(0).MDr[0], 0.92);
         }},
        {"U V W codes line", WithoutLine(Single(), "    151.000    161.000    171.000      0.000      0.000      0.000      0.000"),
         "has a damaged block below line 52 \"! U V W X Y …\" of phase 1",
         [](const TRefinement& r) {
             EXPECT_EQ(r.GetPhase(0).U.GetValue(0), MissingReal);
             EXPECT_EQ(r.GetPhase(0).Y.GetValue(0), MissingReal);
             EXPECT_DOUBLE_EQ(r.GetPhase(0).CellA.GetValue(0), 3.9941);
         }},
        {"scale values line of a file without codes lines",
         WithoutLine(bank, "  12.4405       0.0000   0.0000   0.0000   0.0000   0.0000       0"),
         "has a damaged block below line 52 \"! Scale …\" of phase 1",
         [](const TRefinement& r) {
             EXPECT_EQ(r.GetPhase(0).Bov.GetValue(0), MissingReal);
             EXPECT_DOUBLE_EQ(r.GetPhase(0).V.GetValue(0), 18.33);
         }},
        // A section's header is not looked for in the next pattern's section.
        {"scale header of the first pattern",
         WithoutLine(TwoPat(), "!  Scale        Shape1      Bov      Str1      Str2      Str3   Strain-Model"),
         "lacks the line \"! Scale …\" of phase 1",
         [](const TRefinement& r) {
             EXPECT_EQ(r.GetPhase(0).Bov.GetValue(0), MissingReal);
             EXPECT_DOUBLE_EQ(r.GetPhase(0).Bov.GetValue(1), 0.2);
         }},
        // An atom's block: its atom line, its codes line, and the lines its N_t
        // calls for. The next atom begins with the next atom line.
        {"atom line", WithoutLine(Single(), "Ti1    TI      0.50000  0.50000  0.51800  0.00000   0.12500   0   0   2    0"),
         "has a damaged block for atom 2 at line 40 of phase 1 (not read: atom 2)",
         [](const TRefinement& r) {
             const TPhase& phase = r.GetPhase(0);
             ASSERT_EQ(phase.AtomCount(), 4);
             EXPECT_EQ(phase.GetAtom(0).Name, "Ba1");
             EXPECT_EQ(phase.GetAtom(1).Name, "-");
             EXPECT_EQ(phase.GetAtom(1).Params[apZ].Value, MissingReal);
             EXPECT_EQ(phase.GetAtom(2).Name, "O1");
             EXPECT_DOUBLE_EQ(phase.GetAtom(2).Params[apZ].Value, -0.023);
             EXPECT_EQ(phase.GetAtom(3).Name, "O2");
         }},
        {"beta line", WithoutLine(Single(), "      0.00410  0.00410  0.00520  0.00000  0.00000   0.00000"),
         "has a damaged block for atom 2 (Ti1) at line 40 of phase 1 (not read: atom 2 (Ti1))",
         [](const TRefinement& r) {
             const TPhase& phase = r.GetPhase(0);
             EXPECT_EQ(phase.GetAtom(1).Name, "Ti1");  // the label of its line
             EXPECT_EQ(phase.GetAtom(1).Params[apOcc].Value, MissingReal);
             EXPECT_EQ(phase.GetAtom(2).Name, "O1");
             EXPECT_DOUBLE_EQ(phase.GetAtom(3).Params[apOcc].Value, 0.25);
         }},
        {"phase name", WithoutLine(Single(), "BaTiO3  VARY xyz"), "lacks the name line of phase 1",
         [](const TRefinement& r) {
             EXPECT_EQ(r.GetPhase(0).Name, "-");
             EXPECT_EQ(r.GetPhase(0).SPG, "P 4 m m");
         }},
        {"title", WithoutLine(TwoPat(), "COMM SrTiO3 with MnO, X-ray and neutron"), "lacks the line \"COMM …\"",
         [](const TRefinement& r) {
             EXPECT_EQ(r.Title, "-");
             EXPECT_EQ(r.PatternsCount(), 2);
         }},
        {"weights", WithoutLine(TwoPat(), "W_PAT   1.000   0.500"), "lacks the line \"W_PAT …\"",
         [](const TRefinement& r) {
             EXPECT_EQ(r.GetPattern(0).W_PAT, MissingReal);
             EXPECT_EQ(r.GetPattern(1).W_PAT, MissingReal);
         }},
        {"data file name", WithoutLine(TwoPat(), "xray.dat"),
         "has a damaged block below line 11 \"!File names of data(patterns) files\"",
         [](const TRefinement& r) {
             EXPECT_EQ(r.GetPattern(0).DatFile, "");  // not neutron.dat
             EXPECT_EQ(r.GetPattern(1).DatFile, "");
         }},
        {"resolution file name", WithoutLine(TwoPat(), "  twopat.irf"),
         "has a damaged block below line 15 \"! Resolution file for Pattern#   2\"",
         [](const TRefinement& r) { EXPECT_EQ(r.GetPattern(1).ResFile, ""); }},
        {"propagation vector values line",
         Replaced(Replaced(Single(), "233.1922   0   7   0", "233.1922   1   7   0"), "!  2Th1/TOF1",
                  "!-------> Propagation vectors:\n  0.000000  0.000000  0.000000\n!  2Th1/TOF1"),
         "has a damaged block below line 61 \"!-------> Propagation vectors:\" of phase 1",
         [](const TRefinement& r) {
             ASSERT_EQ(r.GetPhase(0).PropagationVectorCount(), 1);
             EXPECT_EQ(r.GetPhase(0).GetPropagationVector(0).kx.Value, MissingReal);
         }},
        // A line cut short of a word that the read takes: every value of its
        // block is not read, the blocks around it are.
        {"atom line cut inside its Biso",
         Replaced(Single(), "O1     O       0.50000  0.50000 -0.02300  0.55000   0.12500   0   0   0    0",
                  "O1     O       0.50000  0.50000 -0.02300  0.5"),
         "has a damaged block for atom 3 (O1) at line 44 of phase 1 (not read: atom 3 (O1))",
         [](const TRefinement& r) {
             const TPhase& phase = r.GetPhase(0);
             EXPECT_EQ(phase.GetAtom(2).Name, "O1");
             EXPECT_EQ(phase.GetAtom(2).Params[apBiso].Value, MissingReal);
             EXPECT_EQ(phase.GetAtom(2).Params[apZ].Value, MissingReal);
             EXPECT_EQ(phase.GetAtom(3).Name, "O2");
             EXPECT_DOUBLE_EQ(phase.GetAtom(3).Params[apOcc].Value, 0.25);
         }},
        // The type O-2 is one word, whatever its minus: N_t is the tenth.
        {"charged atom line cut before its N_t",
         Replaced(TwoPat(), "O1     O-2     0.50000  0.00000  0.00000  0.78000   0.06250   0   0   0    0",
                  "O1     O-2     0.50000  0.00000  0.00000  0.78000   0.06250   0   0"),
         "has a damaged block for atom 3 (O1) at line 66 of phase 1 (not read: atom 3 (O1))",
         [](const TRefinement& r) {
             EXPECT_EQ(r.GetPhase(0).GetAtom(2).Params[apOcc].Value, MissingReal);
             EXPECT_DOUBLE_EQ(r.GetPhase(0).GetAtom(1).Params[apOcc].Value, 0.02083);
         }},
        {"beta line cut before its beta23",
         Replaced(Single(), "      0.00410  0.00410  0.00520  0.00000  0.00000   0.00000",
                  "      0.00410  0.00410  0.00520  0.00000  0.00000"),
         "has a damaged block for atom 2 (Ti1) at line 40 of phase 1 (not read: atom 2 (Ti1))",
         [](const TRefinement& r) {
             EXPECT_EQ(r.GetPhase(0).GetAtom(1).Name, "Ti1");
             EXPECT_EQ(r.GetPhase(0).GetAtom(2).Name, "O1");
         }},
        {"moment line cut before its magnetic phase",
         Replaced(TwoPat(), "   0.00000   0.00000   0.00000   0.00000 <-MagPar", "   0.00000   0.00000   0.00000"),
         "has a damaged block for atom 1 (Mn1) at line 103 of phase 2 (not read: atom 1 (Mn1))",
         [](const TRefinement& r) {
             EXPECT_EQ(r.GetPhase(1).GetAtom(0).Name, "Mn1");
             EXPECT_EQ(r.GetPhase(1).GetAtom(1).Name, "O1");
         }},
        {"region line cut to one number", Replaced(Single(), "      120.00      180.00", "      120.00"),
         "has a damaged block below line 16 \"! Excluded regions (LowT  HighT) for Pattern#  1\"",
         [](const TRefinement& r) {
             EXPECT_EQ(r.GetPattern(0).ExcludedCount(), 0);  // not the region 120-120
             EXPECT_DOUBLE_EQ(r.GetPattern(0).Zero, -0.0241);
         }},
        {"region line doubled",
         Replaced(Single(), "        0.00       15.00\n", "        0.00       15.00\n        0.00       15.00\n"),
         "has a damaged block below line 16 \"! Excluded regions (LowT  HighT) for Pattern#  1\"",
         [](const TRefinement& r) { EXPECT_EQ(r.GetPattern(0).ExcludedCount(), 0); }},
        {"bank line cut before its angle",
         Replaced(bank, "    -1.250    0.00   144.850", "    -1.250    0.00"),
         "has a damaged block below line 29 \"! Zero … Patt# 1\"",
         [](const TRefinement& r) {
             const TPattern& p = r.GetPattern(0);
             for (double value : {p.Zero, p.Lambda1, p.Lambda2, p.Ratio}) EXPECT_EQ(value, MissingReal);
             EXPECT_DOUBLE_EQ(p.Wdt, 4.5);
         }},
        {"phase line cut before its Npr",
         Replaced(Single(), "233.1922   0   7   0", "233.1922   0"),
         "has a damaged block below line 32 \"! Npr … More\" of phase 1",
         [](const TRefinement& r) {
             EXPECT_EQ(r.GetPhase(0).ProfileFunction[0], MissingInt);
             EXPECT_EQ(r.GetPhase(0).AtomCount(), 4);
             EXPECT_DOUBLE_EQ(r.GetPhase(0).U.GetValue(0), 0.0215);
         }},
        // The codes line above the values gives 181 181 191 Å and angles of 0°: no cell.
        {"cell codes line swapped with its values line",
         Replaced(Single(), "   3.994100   3.994100   4.033800  90.000000  90.000000  90.000000\n"
                            "  181.00000  181.00000  191.00000    0.00000    0.00000    0.00000\n",
                  "  181.00000  181.00000  191.00000    0.00000    0.00000    0.00000\n"
                  "   3.994100   3.994100   4.033800  90.000000  90.000000  90.000000\n"),
         "has a damaged block below line 55 \"! a b c alpha beta gamma\" of phase 1",
         [](const TRefinement& r) {
             const TPhase& phase = r.GetPhase(0);
             for (const TErrorArray* cell : {&phase.CellA, &phase.CellB, &phase.CellC, &phase.CellAlpha,
                                             &phase.CellBeta, &phase.CellGamma})
                 EXPECT_EQ(cell->GetValue(0), MissingReal);
             EXPECT_DOUBLE_EQ(phase.U.GetValue(0), 0.0215);
             EXPECT_DOUBLE_EQ(phase.GetPrefOrientation(0).MDr[0], 0.92);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TTextRead read = ReadText(c.text);
        ASSERT_TRUE(read.Result) << read.Error;
        EXPECT_EQ(read.Messages.Warnings, std::vector<std::string>{ReadMissed(c.problem)});
        c.check(*read.Refinement);
    }
}

// A cell has lengths above 0 and angles above 0° and below 180°: one value
// outside, at the bound or beyond, leaves all six not read and is told; a
// cell inside, however odd, is read as the file gives it.
TEST(ControlFile, ACellHasLengthsAbove0AndAnglesBetween0And180) {
    const std::string cellLine = "   3.994100   3.994100   4.033800  90.000000  90.000000  90.000000";
    const struct {
        const char* line;
        bool cell;
    } cases[] = {
        {"   3.994100   3.994100   4.033800  90.000000  90.000000 180.000000", false},
        {"   3.994100   3.994100   4.033800   0.000000  90.000000  90.000000", false},
        {"   3.994100   3.994100   4.033800  90.000000 -90.000000  90.000000", false},
        {"   3.994100   0.000000   4.033800  90.000000  90.000000  90.000000", false},
        {"  -3.994100   3.994100   4.033800  90.000000  90.000000  90.000000", false},
        {"   0.000100   3.994100   4.033800   0.010000  90.000000 179.990000", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const TTextRead read = ReadText(Replaced(Single(), cellLine, c.line));
        const TPhase& phase = read.Refinement->GetPhase(0);
        if (c.cell) {
            EXPECT_EQ(read.Messages.Warnings, std::vector<std::string>{});
            EXPECT_DOUBLE_EQ(phase.CellA.GetValue(0), 0.0001);
            EXPECT_DOUBLE_EQ(phase.CellGamma.GetValue(0), 179.99);
            continue;
        }
        EXPECT_EQ(read.Messages.Warnings, std::vector<std::string>{ReadMissed(
                                              "has a damaged block below line 55 \"! a b c alpha beta gamma\" of phase 1")});
        EXPECT_EQ(phase.CellA.GetValue(0), MissingReal);
        EXPECT_EQ(phase.CellGamma.GetValue(0), MissingReal);
    }
}

TEST(ControlFile, ValuesStoredBeforeAFailureStay) {
    const TTextRead atoms = ReadText(FileText(Data / "bad/truncated-atoms.pcr"));
    const TPhase& phase = atoms.Refinement->GetPhase(0);
    ASSERT_EQ(phase.AtomCount(), 4);
    EXPECT_EQ(phase.GetAtom(0).Name, "Ba1");
    EXPECT_EQ(phase.GetAtom(1).Name, "Ti1");
    EXPECT_EQ(phase.SPG, "P 4 m m");
    // the refused count allocates nothing
    const TTextRead huge = ReadText(Replaced(TwoPat(), "NPATT   2", "NPATT   100000"));
    EXPECT_EQ(huge.Refinement->PatternsCount(), 0);
    EXPECT_EQ(huge.Refinement->Title, "SrTiO3 with MnO, X-ray and neutron");
}

TEST(ControlFile, CryOneMakesEveryPatternIntegrated) {
    const TTextRead read = ReadText(Replaced(TwoPat(), "   2   0   0   0   0   0   1", "   2   0   0   0   1   0   1"));
    EXPECT_TRUE(read.Result) << read.Error;
    EXPECT_EQ(read.Refinement->GetPattern(0).Int, 1);
    EXPECT_EQ(read.Refinement->GetPattern(1).Int, 1);
    // Cry 1 skips the instrument step: the defaults stay
    EXPECT_DOUBLE_EQ(read.Refinement->GetPattern(0).Lambda1, 1.54051);
}

TEST(ControlFile, NegativeExcludedCountReadsNone) {
    const TTextRead read = ReadText(Replaced(Single(), "   0   7   1   0   2", "   0   7   1   0  -2"));
    EXPECT_TRUE(read.Result) << read.Error;
    EXPECT_TRUE(read.Refinement->GetPattern(0).Excluded.empty());
}

TEST(ControlFile, MissingResolutionHeaderLeavesNoResolutionFile) {
    const TTextRead read = ReadText(Replaced(FileText(Data / "tof/bank.pcr"), "!Resolution file for Pattern#   1\n", ""));
    EXPECT_TRUE(read.Result) << read.Error;
    EXPECT_EQ(read.Refinement->GetPattern(0).ResFile, "");
    EXPECT_EQ(read.Messages.Warnings,
              std::vector<std::string>{ReadMissed("lacks the line \"! Resolution file for Pattern#   1\"")});
}

TEST(ControlFile, LogLinesOfARead) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "velinor-control-file-log";
    std::filesystem::create_directories(folder);
    OpenDebugLog(folder);
    SetDebugLogEnabled(true);
    ReadText(Replaced(FileText(Data / "tof/bank.pcr"), "!Resolution file for Pattern#   1\n", ""));
    ReadFile(Data / "old-layout", "single");
    const std::string log = FileText(DebugLogPath());
    SetDebugLogEnabled(false);
    CloseDebugLog();
    std::filesystem::remove_all(folder);
    for (const char* line : {"] Wrong reading the resolution file for pattern 1\n",
                             "] START -> ReadPCR: \"single.pcr\"\n",
                             "] ReadPCR -> Ipr Ioc \"1\" Prf Ins Fou Ana\n",
                             "] EXIT -> ReadPCR: \"single.pcr\"\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST(ControlFile, ResolutionReaderGetsEveryPatternWithRes) {
    const TTextLines lines = DecodeText(TwoPat());
    TRefinement r;
    TUserMessages messages;
    std::vector<int> asked;
    const TResFileReader reader = [&](TRefinement& record, int pattern) {
        asked.push_back(pattern);
        EXPECT_EQ(record.GetPattern(pattern).ResFile, "twopat.irf");
        return true;
    };
    EXPECT_TRUE(ReadPCRLines(r, lines, lines.Count(), "twopat.pcr", reader, messages));
    EXPECT_EQ(asked, std::vector<int>{1});
}

TEST(ControlFile, ResolutionErrorCarriesThePattern) {
    const TTextLines lines = DecodeText(TwoPat());
    TRefinement r;
    TUserMessages messages;
    const TResFileReader failing = [](TRefinement&, int) -> bool { throw EVelinorError("bad irf"); };
    try {
        ReadPCRLines(r, lines, lines.Count(), "twopat.pcr", failing, messages);
        ADD_FAILURE() << "no error";
    } catch (const EVelinorError& e) {
        EXPECT_STREQ(e.what(), "Wrong reading the resolution file for pattern 2");
    }
}

TEST(ControlFile, PhaseNameAboveACommandBlock) {
    const TTextRead read = ReadText(Replaced(Single(), "BaTiO3  VARY xyz\n!\n",
                                             "BaTiO3 Z=1\nCOMMANDS\nfix x_Ti1\nEND_COMMANDS\n!\n"));
    EXPECT_TRUE(read.Result) << read.Error;
    EXPECT_EQ(read.Refinement->GetPhase(0).Name, "BaTiO3");
}

TEST(ControlFile, PureMagneticJbtValues) {
    const std::pair<const char*, bool> cases[] = {{"-1", true}, {"5", true}, {"1", true}, {"0", false},
                                                  {"2", false}, {"3", false}, {"4", false}, {"10", false}};
    for (const auto& [jbt, pure] : cases) {
        SCOPED_TRACE(jbt);
        const TTextRead read = ReadText(
            Replaced(Single(), "   4   0   0 0.0 0.0 1.0   0", std::string("   4   0   0 0.0 0.0 1.0   ") + jbt));
        EXPECT_TRUE(read.Result) << read.Error;
        EXPECT_EQ(read.Refinement->GetPhase(0).PureMagnetic, pure);
    }
}

TEST(ControlFile, HallSymbolLine) {
    const TTextRead read = ReadText(Replaced(Single(), "P 4 m m                  <--Space group symbol",
                                             "HALL  P 4 -2"));
    EXPECT_TRUE(read.Result) << read.Error;
    EXPECT_EQ(read.Refinement->GetPhase(0).SPG, "P 4 -2");
}

TEST(ControlFile, MultiAxialPreferredOrientation) {
    std::string text = Replaced(Single(), "   0   7   1   0   2   0   1", "   0   7   1   0   2   0   2");
    text = Replaced(text, "!  2Th1/TOF1",
                    "! March-Dollase multi-axial preferred orientation\n   2\n"
                    "!  Pr1    Pr2    Pr3    MDr    Code   Fraction\n"
                    "  0.0  0.0  1.0  0.90  0.00  60.0\n  1.0  0.0  0.0  1.10  0.00  40.0\n!  2Th1/TOF1");
    const TTextRead read = ReadText(text);
    EXPECT_TRUE(read.Result) << read.Error;
    const TPrefOrientation po = read.Refinement->GetPhase(0).GetPrefOrientation(0);
    ASSERT_EQ(po.Count(), 2);
    EXPECT_EQ(po.L.Items, (std::vector<TReadReal>{1.0, 0.0}));
    EXPECT_EQ(po.H.Items, (std::vector<TReadReal>{0.0, 1.0}));
    EXPECT_EQ(po.MDr.Items, (std::vector<double>{0.9, 1.1}));
    EXPECT_EQ(po.Fraction.Items, (std::vector<double>{60.0, 40.0}));
}

TEST(ControlFile, MultiAxialCountBeyondTheFileIsRefused) {
    std::string text = Replaced(Single(), "   0   7   1   0   2   0   1", "   0   7   1   0   2   0   2");
    text = Replaced(text, "!  2Th1/TOF1", "! March-Dollase multi-axial\n   2000000000\n!  2Th1/TOF1");
    EXPECT_EQ(ReadText(text).Error, "Error when extracting preffered orientation for each phase and pattern!");
}

TEST(ControlFile, NegativeNvkAddsTheOppositeVector) {
    const struct {
        const char* k;
        std::vector<TPropagationVector> vectors;
    } cases[] = {
        {"0.5 0.0 0.0", {{0.5, 0, 0}, {-0.5, 0, 0}}},
        {"0.0 0.0 1.0", {{0, 0, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.k);
        std::string text = Replaced(Single(), "233.1922   0   7   0", "233.1922  -1   7   0");
        text = Replaced(text, "!  2Th1/TOF1",
                        std::string("!-------> Propagation vectors:\n  ") + c.k + "   Propagation Vector  1\n"
                        "  0.0 0.0 0.0\n!  2Th1/TOF1");
        const TTextRead read = ReadText(text);
        EXPECT_TRUE(read.Result) << read.Error;
        EXPECT_EQ(read.Refinement->GetPhase(0).Nvk, -1);
        EXPECT_EQ(read.Refinement->GetPhase(0).PropagationVectors, c.vectors);
    }
}

TEST(ControlFile, MorePhaseHeadersThanPhases) {
    const TTextRead read = ReadText(Single() + "! the donat value\n");
    EXPECT_TRUE(read.Result) << read.Error;
    const TPhase& phase = read.Refinement->GetPhase(0);
    EXPECT_EQ(phase.Name, "BaTiO3");  // names and symmetry come from the first header
    // the profile, orientation and vector steps refuse: their values are not read
    EXPECT_EQ(phase.ProfileFunction[0], MissingInt);
    EXPECT_EQ(phase.CellA.GetValue(0), MissingReal);
    EXPECT_EQ(phase.PrefOrientationCount(0), 0);
    EXPECT_EQ(phase.PropagationVectorCount(), 0);
    EXPECT_EQ(phase.AtomCount(), 4);
    EXPECT_EQ(read.Messages.Warnings,
              std::vector<std::string>{"The control file \"case.pcr\" has 2 phase header lines \"!Nat …\" for 1 "
                                       "phase(s): what the read missed is shown as \"not read\"."});
}

TEST(ControlFile, AtomBlocksByAtomCode) {
    TRefinement r;
    r.SetPatternsCount(1);
    r.SetPhasesCount(1);
    const TTextLines lines = TTextLines::FromText(
        "!Nat Dis\n   3   0\n"
        "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n"
        "Fe1    FE      0.10000  0.20000  0.30000  0.40000   0.50000   0   0   3    0\n"
        "  0.00 0.00 0.00 0.00 0.00\n"
        "  1.0 2.0 3.0 0.1 0.2 0.3 45.0\n  0.00 0.00 0.00 0.00 0.00 0.00 0.00\n"
        "  0.001 0.002 0.003 0.0004 0.0005 -0.0006\n  0.00 0.00 0.00 0.00 0.00 0.00\n"
        "O1     O       0.12500-0.02300  0.25000  0.50000   1.00000   0   0   0    0\n  0.00 0.00 0.00 0.00 0.00\n"
        "Cu1    CU      0.5 0.5 0.5 0.3 0.25 0 0 1 0\n  0.00 0.00 0.00 0.00 0.00\n  -1.5 0 0 0 0 0 0\n"
        "  0.00 0.00 0.00 0.00 0.00 0.00 0.00\n");
    TMissingBlocks missing;
    ASSERT_TRUE(GetAtomsPCR(r, lines, missing));
    const TPhase& phase = r.GetPhase(0);
    const TAtom& fe = phase.GetAtom(0);  // N_t 3: moments, then betas: 6 lines
    EXPECT_TRUE(fe.Magnetic);
    EXPECT_FALSE(fe.Isotropic);
    EXPECT_DOUBLE_EQ(fe.Params[apR3].Value, 3.0);
    EXPECT_DOUBLE_EQ(fe.Params[apMagPh].Value, 45.0);
    EXPECT_DOUBLE_EQ(fe.Params[apB23].Value, -0.0006);
    EXPECT_EQ(fe.MVec, -999);  // the atom lines of Jbt 0 hold no Vek
    const TAtom& o = phase.GetAtom(1);  // two numbers written together stay two words
    EXPECT_DOUBLE_EQ(o.Params[apX].Value, 0.125);
    EXPECT_DOUBLE_EQ(o.Params[apY].Value, -0.023);
    EXPECT_DOUBLE_EQ(o.Params[apZ].Value, 0.25);
    EXPECT_DOUBLE_EQ(o.Params[apOcc].Value, 1.0);
    const TAtom& cu = phase.GetAtom(2);  // N_t 1: 4 lines with moments
    EXPECT_TRUE(cu.Magnetic);
    EXPECT_TRUE(cu.Isotropic);
    EXPECT_DOUBLE_EQ(cu.Params[apR1].Value, -1.5);
}

// A phase of a Jbt that neither Jbt 0's nor Jbt 10's layout names reads its
// atom lines in the layout they fit. A first atom line that fits neither
// (Fe1's Y removed) leaves that atom alone not read; lines that fit no layout
// (a word added to each) leave every atom not read, and are told. Expected
// values from the lines below.
TEST(ControlFile, APhaseOfAnotherJbtReadsTheLayoutItsAtomLinesFit) {
    const std::string magnetic =
        "!Nat Dis\n   3   0\n!Atom Typ Mag Vek X Y Z Biso Occ N_type Spc /Codes\n"
        "Fe1 MFE3 1 0 0.10000 0.20000 0.30000 0.40000 0.50000 1 0\n  0.00 0.00 0.00 0.00 0.00\n"
        "  1.0 2.0 3.0 0 0 0 0\n  0.00 0.00 0.00 0.00 0.00 0.00 0.00\n"
        "Fe2 MFE3 1 0 0.60000 0.70000 0.80000 0.40000 0.50000 1 0\n  0.00 0.00 0.00 0.00 0.00\n"
        "  1.5 2.5 3.5 0 0 0 0\n  0.00 0.00 0.00 0.00 0.00 0.00 0.00\n"
        "O1 O 1 0 0.12500 0.25000 0.37500 0.50000 1.00000 0 0\n  0.00 0.00 0.00 0.00 0.00\n";
    const std::string nuclear =
        "!Nat Dis\n   2   0\n!Atom Typ X Y Z Biso Occ In Fin N_t Spc /Codes\n"
        "Ba1 BA 0.10000 0.20000 0.30000 0.40000 0.50000 0 0 0 0\n  0.00 0.00 0.00 0.00 0.00\n"
        "O1 O 0.12500 0.25000 0.37500 0.50000 1.00000 0 0 0 0\n  0.00 0.00 0.00 0.00 0.00\n";
    const std::string fe1 = "Fe1 MFE3 1 0 0.10000 0.20000 0.30000 0.40000 0.50000 1 0\n";
    const std::string ba1 = "Ba1 BA 0.10000 0.20000 0.30000 0.40000 0.50000 0 0 0 0\n";
    const struct {
        const char* What;
        int Jbt;
        std::string Text;
        std::string Problem;  // empty: no warning
        std::vector<std::string> Read;  // the labels of the atoms read, "-" for one not read
    } cases[] = {
        {"Jbt -6 in Jbt 10's layout", -6, magnetic, "", {"Fe1", "Fe2", "O1"}},
        {"Jbt 15 in Jbt 10's layout", 15, magnetic, "", {"Fe1", "Fe2", "O1"}},
        {"Jbt -6 with Fe1's Y removed", -6, Replaced(magnetic, fe1, "Fe1 MFE3 1 0 0.10000 0.30000 0.40000 0.50000 1 0\n"),
         "has a damaged block for atom 1 (Fe1) at line 4 of phase 1 (not read: atom 1 (Fe1))", {"-", "Fe2", "O1"}},
        {"Jbt -6 with a word added to every atom line", -6,
         Replaced(Replaced(Replaced(magnetic, "0.50000 1 0\n", "0.50000 1 0 7\n"), "0.50000 1 0\n", "0.50000 1 0 7\n"),
                  "1.00000 0 0\n", "1.00000 0 0 7\n"),
         "has a damaged block for atom 1 (Fe1) at line 4 of phase 1 (not read: atoms 1 (Fe1), 2 and 3)",
         {"-", "-", "-"}},
        {"Jbt 2 in Jbt 0's layout", 2, nuclear, "", {"Ba1", "O1"}},
        {"Jbt 2 with Ba1's Y removed", 2, Replaced(nuclear, ba1, "Ba1 BA 0.10000 0.30000 0.40000 0.50000 0 0 0 0\n"),
         "has a damaged block for atom 1 (Ba1) at line 4 of phase 1 (not read: atom 1 (Ba1))", {"-", "O1"}},
    };
    // The values of each atom as its line gives them.
    const std::map<std::string, std::vector<std::pair<TAtomParam, double>>> values{
        {"Fe1", {{apX, 0.1}, {apY, 0.2}, {apZ, 0.3}, {apBiso, 0.4}, {apOcc, 0.5}, {apR1, 1.0}, {apR3, 3.0}}},
        {"Fe2", {{apX, 0.6}, {apY, 0.7}, {apZ, 0.8}, {apOcc, 0.5}, {apR1, 1.5}, {apR3, 3.5}}},
        {"Ba1", {{apX, 0.1}, {apY, 0.2}, {apZ, 0.3}, {apBiso, 0.4}, {apOcc, 0.5}}},
        {"O1", {{apX, 0.125}, {apY, 0.25}, {apZ, 0.375}, {apBiso, 0.5}, {apOcc, 1.0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TRefinement r;
        r.SetPatternsCount(1);
        r.SetPhasesCount(1);
        TPhase& phase = r.GetPhase(0);
        phase.Jbt = c.Jbt;
        TMissingBlocks missing;
        ASSERT_TRUE(GetAtomsPCR(r, TTextLines::FromText(c.Text), missing));
        if (c.Problem.empty())
            EXPECT_EQ(missing.Warning("case.pcr"), "");
        else
            EXPECT_NE(missing.Warning("case.pcr").find(c.Problem), std::string::npos) << missing.Warning("case.pcr");
        ASSERT_EQ(phase.AtomCount(), static_cast<int>(c.Read.size()));
        for (int k = 0; k < phase.AtomCount(); ++k) {
            const TAtom& atom = phase.GetAtom(k);
            const std::string& label = c.Read[static_cast<std::size_t>(k)];
            EXPECT_EQ(AtomNotRead(atom), label == "-") << "atom " << k + 1;
            if (label == "-") continue;
            EXPECT_EQ(atom.Name, label);
            EXPECT_EQ(atom.Magnetic, label.starts_with("Fe")) << label;
            if (atom.Magnetic) {
                EXPECT_EQ(atom.MVec, 0) << label;
            }
            for (const auto& [param, value] : values.at(label)) EXPECT_DOUBLE_EQ(atom.Params[param].Value, value) << label;
        }
    }
}

TEST(ControlFile, PurelyMagneticAtoms) {
    const std::string text =
        "!Nat Dis\n   1   0\n!Atom Typ Mag Vek X Y Z Biso Occ Rx Ry Rz\n"
        "Mn1 MMN2 1 2 0.1 0.2 0.3 0.4 0.5 1.5 2.5 3.5\n  0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00\n"
        "  0.7 0.8 0.9 0 0 0 30.0\n  0.00 0.00 0.00 0.00 0.00 0.00 0.00\n";
    for (const int jbt : {-1, 5}) {
        SCOPED_TRACE(jbt);
        TRefinement r;
        r.SetPatternsCount(1);
        r.SetPhasesCount(1);
        TPhase& phase = r.GetPhase(0);
        phase.Jbt = jbt;
        phase.PureMagnetic = true;
        TMissingBlocks missing;
        ASSERT_TRUE(GetAtomsPCR(r, TTextLines::FromText(text), missing));
        const TAtom& mn = phase.GetAtom(0);
        EXPECT_TRUE(mn.Magnetic);
        EXPECT_EQ(mn.mType, "MMN2");
        EXPECT_EQ(mn.MVec, 2);
        EXPECT_EQ(mn.N_t, 0);
        EXPECT_DOUBLE_EQ(mn.Params[apOcc].Value, 0.5);
        EXPECT_DOUBLE_EQ(mn.Params[apR3].Value, 3.5);
        // Jbt 5 leaves the imaginary line unread
        EXPECT_DOUBLE_EQ(mn.Params[apI1].Value, jbt == 5 ? 0 : 0.7);
        EXPECT_DOUBLE_EQ(mn.Params[apMagPh].Value, jbt == 5 ? 0 : 30.0);
    }
}

// An atom line holds the 11 words of its phase's layout, a moment line 7 and
// a beta line 6, counted before the comment as signed words: a charged type
// is one word, two numbers written together are two. A codes line holds a code for each value of the line it codes,
// or more, as the place's five codes and six; one of a purely magnetic phase any count. In a purely magnetic phase the
// atom line holds at least the 12 words read and the third line at least 7.
// A line with more words or fewer leaves its atom not read and is told; the
// next atom is read as written. Expected values from the lines below.
TEST(ControlFile, AnAtomBlockLineHoldsTheWordsOfItsKind) {
    const std::string nuclearHeader = "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n";
    const std::string codes = "   0.00   0.00   0.00   0.00   0.00\n";
    const std::string momentCodes = "   0.00   0.00   0.00   0.00   0.00   0.00   0.00\n";
    const std::string betaCodes = "   0.00   0.00   0.00   0.00   0.00   0.00\n";
    const std::string o2 = "O2     O       0.50000  0.00000  0.48600  0.60000   0.25000   0   0   0    0\n" + codes;
    const std::string magneticHeader = "!Atom   Typ  Mag Vek    X    Y    Z   Biso  Occ   Mom   Phi  Theta\n";
    const std::string mn2 = "Mn2  MMN2  1  1  0.5  0.5  0.486  0.3  0.25  1.0  0.0  0.0\n" + codes +
                            "  0 0 0 0 0 0 0\n" + codes;
    const struct {
        const char* What;
        int Jbt;
        std::string Block;
        bool Told;
        std::vector<std::pair<TAtomParam, double>> Values;
    } cases[] = {
        {"eleven words", 0, "Fe1  FE  0.1  0.2  0.3  0.4  0.5  0  0  0  0\n" + codes, false, {{apX, 0.1}, {apOcc, 0.5}}},
        {"a comment after them", 0, "Fe1  FE  0.1  0.2  0.3  0.4  0.5  0  0  0  0 #color red 2\n" + codes, false,
         {{apOcc, 0.5}}},
        {"a comment glued to the last", 0, "Fe1  FE  0.1  0.2  0.3  0.4  0.5  0  0  0  0!12\n" + codes, false,
         {{apOcc, 0.5}}},
        {"twelve words", 0, "Fe1  FE  0.1  0.2  0.3  0.4  0.5  0  0  0  0  0\n" + codes, true, {}},
        {"ten words", 0, "Fe1  FE  0.2  0.3  0.4  0.5  0  0  0  0\n" + codes, true, {}},
        {"a charged type", 0, "O1  O-2  0.1  0.2  0.3  0.4  0.5  0  0  0  0\n" + codes, false, {{apX, 0.1}, {apOcc, 0.5}}},
        {"a charged type and ten words", 0, "O1  O-2  0.2  0.3  0.4  0.5  0  0  0  0\n" + codes, true, {}},
        {"two numbers written together", 0, "Fe1  FE  0.1  0.2-0.3  0.4  0.5  0  0  0  0\n" + codes, false,
         {{apY, 0.2}, {apZ, -0.3}, {apBiso, 0.4}}},
        {"two numbers written together and one more", 0, "Fe1  FE  0.1  0.2-0.3  0.4  0.5  0.6  0  0  0  0\n" + codes,
         true, {}},
        {"six codes", 0, "Fe1  FE  0.1  0.2  0.3  0.4  0.5  0  0  0  0\n   0.00   0.00   0.00   0.00   0.00   0\n",
         false, {{apX, 0.1}}},
        {"moments", 0, "Fe1  FE  0.1  0.2  0.3  0.4  0.5  0  0  1  0\n" + codes + " 1 2-3 4 5 6 7 <-MagPar\n" + momentCodes,
         false, {{apR2, 2}, {apR3, -3}, {apMagPh, 7}}},
        {"eight moment words", 0, "Fe1  FE  0.1  0.2  0.3  0.4  0.5  0  0  1  0\n" + codes + " 0.33 1 2 3 4 5 6 7\n" + momentCodes,
         true, {}},
        {"six moment words", 0, "Fe1  FE  0.1  0.2  0.3  0.4  0.5  0  0  1  0\n" + codes + " 1 2 3 4 5 6\n" + momentCodes, true,
         {}},
        {"betas", 0, "Fe1  FE  0.1  0.2  0.3  0.4  0.5  0  0  2  0\n" + codes + " 0.1 0.2 0.3 0.4-0.5 0.6\n" + betaCodes, false,
         {{apB12, 0.4}, {apB13, -0.5}, {apB23, 0.6}}},
        {"seven beta words", 0, "Fe1  FE  0.1  0.2  0.3  0.4  0.5  0  0  2  0\n" + codes + " 0.1 0.2 0.3 0.4 0.5 0.6 0.7\n" + betaCodes,
         true, {}},
        {"five beta words", 0, "Fe1  FE  0.1  0.2  0.3  0.4  0.5  0  0  2  0\n" + codes + " 0.1 0.2 0.3 0.4 0.5\n" + betaCodes,
         true, {}},
        {"a purely magnetic atom", -1, "Mn1  MMN2  1  1  0.1  0.2  0.3  0.4  0.5  1.5  2.5  3.5\n" + codes +
         "  0.7 0.8 0.9 0 0 0 30.0\n" + codes, false, {{apOcc, 0.5}, {apR3, 3.5}, {apMagPh, 30}}},
        {"a purely magnetic atom with thirteen words", -1, "Mn1  MMN2  1  1  0.1  0.2  0.3  0.4  0.5  1.5  2.5  3.5  9\n" +
         codes + "  0.7 0.8 0.9 0 0 0 30.0 9\n" + codes, false, {{apR3, 3.5}, {apMagPh, 30}}},
        {"a purely magnetic atom with eleven words", -1, "Mn1  MMN2  1  1  0.1  0.2  0.3  0.4  0.5  1.5  2.5\n" + codes +
         "  0.7 0.8 0.9 0 0 0 30.0\n" + codes, true, {}},
        {"a purely magnetic atom with six words on its third line", -1,
         "Mn1  MMN2  1  1  0.1  0.2  0.3  0.4  0.5  1.5  2.5  3.5\n" + codes + "  0.7 0.8 0.9 0 0 0\n" + codes, true, {}},
        {"a purely magnetic atom of Jbt 5", 5, "Mn1  MMN2  1  1  0.1  0.2  0.3  0.4  0.5  1.5  2.5  3.5\n" + codes +
         "  0.7\n" + codes, false, {{apR3, 3.5}, {apI1, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const bool pureMagnetic = c.Jbt != 0;
        TRefinement r;
        r.SetPatternsCount(1);
        r.SetPhasesCount(1);
        TPhase& phase = r.GetPhase(0);
        phase.Jbt = c.Jbt;
        phase.PureMagnetic = pureMagnetic;
        const std::string text = "!Nat Dis\n   2   0\n" + (pureMagnetic ? magneticHeader : nuclearHeader) + c.Block +
                                 (pureMagnetic ? mn2 : o2) + "!-------> Profile Parameters for Pattern #  1\n";
        TMissingBlocks missing;
        ASSERT_TRUE(GetAtomsPCR(r, TTextLines::FromText(text), missing));
        EXPECT_EQ(!missing.Empty(), c.Told) << missing.Warning("case.pcr");
        if (c.Told) {
            EXPECT_NE(missing.Warning("case.pcr").find("has a damaged block for atom 1 ("), std::string::npos)
                << missing.Warning("case.pcr");
            EXPECT_TRUE(AtomNotRead(phase.GetAtom(0)));
            EXPECT_EQ(phase.GetAtom(0).Name, c.Block.substr(0, c.Block.find(' ')));  // the label of its line
        }
        for (const auto& [param, value] : c.Values) EXPECT_DOUBLE_EQ(phase.GetAtom(0).Params[param].Value, value) << param;
        EXPECT_DOUBLE_EQ(phase.GetAtom(1).Params[apZ].Value, 0.486);
    }
}

TEST(ControlFile, AtomsNeedTheirHeader) {
    TRefinement r;
    r.SetPatternsCount(1);
    r.SetPhasesCount(1);
    TMissingBlocks missing;
    EXPECT_FALSE(GetAtomsPCR(r, TTextLines::FromText("!Nat Dis\n   2   0\nno header here\n"), missing));
    EXPECT_EQ(r.GetPhase(0).AtomCount(), 2);
    EXPECT_TRUE(GetAtomsPCR(r, TTextLines::FromText("!Nat Dis\n   0   0\n"), missing));  // no atoms, no header needed
    EXPECT_FALSE(GetAtomsPCR(r, TTextLines::FromText("nothing\n"), missing));
}

// The whole control files of every layout the reader takes, written by hand
// with codes lines or without, read with no warning.
TEST(ControlFile, WholeFixturesGiveNoWarning) {
    const std::filesystem::path examples = EXAMPLES_DIR;
    const std::pair<std::filesystem::path, const char*> files[] = {
        {Data / "new-layout", "twopat"}, {Data / "old-layout", "single"},   {Data / "tof", "bank"},
        {Data / "integrated", "intens"}, {Data / "letter-case", "TwoPat"},  {Data / "letter-case", "Abc_G41"},
        {Data / "unread", "no-out"},     {Data / "unread", "no-sum"},       {Data / "no-data-file-line", "nodat"},
        {examples, "single"},
    };
    for (const auto& [dir, base] : files) {
        SCOPED_TRACE(base);
        const TRead read = ReadFile(dir, base);
        EXPECT_TRUE(read.Result);
        EXPECT_EQ(read.Messages.Warnings, std::vector<std::string>{});
    }
}

// The numbers of dsmo's instrument, region, profile and cell lines written in
// the exponent forms that Tarvik reads, Fortran's "1.2D-01" among them: each
// line reads as its text says, with no warning. Expected values from the
// edited lines.
TEST(ControlFile, NumbersInExponentFormsOfARealFileReadAsWritten) {
    SKIP_WITHOUT_REAL_DATA();
    const std::string whole = FileText(Real / "dsmo-xray" / "dsmo.pcr");
    const struct {
        const char *From, *To;
        std::function<void(const TRefinement&)> Check;
    } cases[] = {
        {" 1.540560 1.544390  0.50000", " 1.54056D+00 1.54439d0  5.0E-01",
         [](const TRefinement& r) {
             EXPECT_DOUBLE_EQ(r.GetPattern(0).Lambda1, 1.54056);
             EXPECT_DOUBLE_EQ(r.GetPattern(0).Lambda2, 1.54439);
             EXPECT_DOUBLE_EQ(r.GetPattern(0).Ratio, 0.5);
         }},
        {"      100.00      160.00", "      1.0D+02      1.6e+02",
         [](const TRefinement& r) {
             ASSERT_EQ(r.GetPattern(0).Excluded.size(), 2U);
             EXPECT_DOUBLE_EQ(r.GetPattern(0).Excluded[1].Low, 100);
             EXPECT_DOUBLE_EQ(r.GetPattern(0).Excluded[1].High, 160);
         }},
        {" 0.10000E-02   0.00000   0.00000", " 0.10000E-02   0.0D+00   1.5d-01",
         [](const TRefinement& r) { EXPECT_DOUBLE_EQ(r.GetPhase(0).Bov.GetValue(0), 0.15); }},
        {"   0.004133  -0.007618   0.006255   0.018961", "   4.133D-03  -7.618E-03   6.255d-3   1.8961e-2",
         [](const TRefinement& r) {
             const TPhase& phase = r.GetPhase(0);
             EXPECT_DOUBLE_EQ(phase.U.GetValue(0), 0.004133);
             EXPECT_DOUBLE_EQ(phase.V.GetValue(0), -0.007618);
             EXPECT_DOUBLE_EQ(phase.W.GetValue(0), 0.006255);
             EXPECT_DOUBLE_EQ(phase.X.GetValue(0), 0.018961);
         }},
        {"   5.402010   5.414940   7.628320  90.000000", "   5.402010D+00   5.41494E0   7.628320  9.0D+01",
         [](const TRefinement& r) {
             const TPhase& phase = r.GetPhase(0);
             EXPECT_DOUBLE_EQ(phase.CellA.GetValue(0), 5.40201);
             EXPECT_DOUBLE_EQ(phase.CellB.GetValue(0), 5.41494);
             EXPECT_DOUBLE_EQ(phase.CellAlpha.GetValue(0), 90);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.To);
        const TTextRead read = ReadText(Replaced(whole, c.From, c.To), "dsmo.pcr", NoResFile);
        ASSERT_EQ(read.Error, "");
        EXPECT_EQ(read.Messages.Warnings, std::vector<std::string>{});
        c.Check(*read.Refinement);
    }
}

// Every real control file reads; a few values per folder as the files show them.
TEST(ControlFile, RealFolders) {
    SKIP_WITHOUT_REAL_DATA();
    const struct {
        const char *folder, *base;
        std::function<void(const TRefinement&)> check;
    } cases[] = {
        {"y2o3-xray-new-layout", "Y2O3",
         [](const TRefinement& r) {
             EXPECT_FALSE(r.Old);
             EXPECT_EQ(r.Title, "O3 Y2");
             EXPECT_EQ(r.GetPattern(0).DatFile, "Y2O3.dat");
             EXPECT_EQ(r.GetPattern(0).Excluded, (std::vector<TExcluded>{{1, 20}, {100, 160}}));
             EXPECT_EQ(r.GetPhase(0).SPG, "I a -3");
             EXPECT_DOUBLE_EQ(r.GetPhase(0).CellA.GetValue(0), 10.607961);
             EXPECT_EQ(r.GetPhase(0).AtomCount(), 3);
         }},
        {"dsmo-xray", "dsmo",
         [](const TRefinement& r) {
             EXPECT_TRUE(r.Old);
             EXPECT_EQ(r.GetPattern(0).Npr, 7);
             EXPECT_EQ(r.GetPhase(0).SPG, "P b n m");
             EXPECT_EQ(r.GetPhase(0).ProfileFunction[0], 7);
             EXPECT_DOUBLE_EQ(r.GetPhase(0).GetAtom(0).Params[apB11].Value, -0.00135);
             EXPECT_EQ(r.GetPhase(0).GetAtom(4).Name, "O2");
         }},
        {"pbso4-neutron-crlf-nul", "pbso4",
         [](const TRefinement& r) {
             EXPECT_EQ(r.GetPattern(0).Job, 1);
             EXPECT_EQ(r.GetPattern(0).Prf, 1);
             EXPECT_EQ(r.GetPattern(0).Ana, 1);
             EXPECT_EQ(r.GetPattern(0).DatFile, ".dat");  // only NULs stood before the comma
             EXPECT_DOUBLE_EQ(r.GetPattern(0).Lambda1, 1.912);
             EXPECT_EQ(r.GetPhase(0).Name, "PbSO4");
             EXPECT_EQ(r.GetPhase(0).SPG, "P n m a");
             EXPECT_DOUBLE_EQ(r.GetPhase(0).GetAtom(0).Params[apX].Value, 0.19749);
         }},
        {"cvo-xray-prf-minus3", "CVOSc",
         [](const TRefinement& r) {
             EXPECT_EQ(r.GetPattern(0).Prf, -3);
             EXPECT_EQ(r.GetPhase(0).Name, "CVO-Sc-x=0");
             EXPECT_EQ(r.GetPhase(0).AtomCount(), 7);
             EXPECT_DOUBLE_EQ(r.GetPhase(0).GetAtom(1).Params[apX].Value, -0.10419);
         }},
        {"cecual-tof", "cecual",
         [](const TRefinement& r) {
             const TPattern& p = r.GetPattern(0);
             EXPECT_EQ(p.Job, -1);
             EXPECT_EQ(p.Uni, 1);
             EXPECT_DOUBLE_EQ(p.Zero, 2.921);
             EXPECT_DOUBLE_EQ(p.Lambda1, 6167.247);
             EXPECT_DOUBLE_EQ(p.Ratio, 145.0);
             EXPECT_DOUBLE_EQ(p.Wdt, 3.2);
             EXPECT_DOUBLE_EQ(r.GetPhase(0).V.GetValue(0), 61.676);
             EXPECT_DOUBLE_EQ(r.GetPhase(0).Y.GetValue(0), 0.604);
             EXPECT_EQ(r.GetPhase(0).SPG, "I 4 m m");
             EXPECT_FALSE(r.GetPhase(0).SPGNumberFromControlFile);
         }},
        {"uru2si2-magnetic", "1.0.2_URu0.96Rh0.04Si2",
         [](const TRefinement& r) {
             const TPhase& p = r.GetPhase(0);
             EXPECT_EQ(p.Jbt, 10);
             EXPECT_EQ(p.Isy, 2);
             EXPECT_EQ(p.SPG, "Im'm'm");
             EXPECT_EQ(p.BNSNumber, "71.536");
             EXPECT_EQ(p.SPGNumber, 139);
             EXPECT_TRUE(p.SPGNumberFromControlFile);  // the parent group's number needs no listing
             EXPECT_EQ(p.ParentSPG, "");
             EXPECT_EQ(p.TransformToStandard, "");
             EXPECT_EQ(p.Name, "Nuclear and Magnetic Structure of: /srv/www/bcs_branch_www_copy/bcs/www/tmp//1.0");
             ASSERT_EQ(p.AtomCount(), 8);
             EXPECT_TRUE(p.GetAtom(0).Magnetic);
             EXPECT_EQ(p.GetAtom(0).mType, "MU3");
             EXPECT_DOUBLE_EQ(p.GetAtom(0).Params[apR3].Value, -0.6);
             EXPECT_FALSE(p.GetAtom(2).Magnetic);
             EXPECT_EQ(p.GetAtom(7).Name, "Si1_2");
             // line 2: "DAT-file: 1.0.2_URu0.96Rh0.04Si2,"
             EXPECT_EQ(r.GetPattern(0).DatFile, "1.0.2_URu0.96Rh0.04Si2.dat");
         }},
        {"two-phases-sub-list", "full",
         [](const TRefinement& r) {
             ASSERT_EQ(r.PhasesCount(), 2);
             EXPECT_EQ(r.GetPhase(0).Name, "PbSO4");
             EXPECT_EQ(r.GetPhase(1).SPG, "I 21 3");
             EXPECT_EQ(r.GetPhase(1).AtomCount(), 6);
             EXPECT_EQ(r.GetPhase(1).GetAtom(5).Name, "F3");
             EXPECT_DOUBLE_EQ(r.GetPhase(1).CellA.GetValue(0), 10.250222);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const TRead read = ReadFile(Real / c.folder, c.base);
        ASSERT_TRUE(read.Result);
        EXPECT_TRUE(read.Messages.Warnings.empty());  // every block the file's counts call for is there
        c.check(*read.Refinement);
    }
}

namespace {

// A read that tells the user something: a refusal, a warning or an error.
struct TToldRead {
    std::string Dump;
    bool Told = false;
};

TToldRead ReadAndTell(const std::filesystem::path& dir, const std::string& base) {
    TToldRead read;
    TRefinement refinement;
    TUserMessages messages;
    try {
        read.Told = !ReadPCR(refinement, {dir, base}, messages);
    } catch (const EVelinorError&) {
        read.Told = true;
    }
    read.Told = read.Told || !messages.Warnings.empty() || !messages.StatusText.empty();
    read.Dump = DumpRefinement(refinement);
    return read;
}

// A real control file and its whole read, which damaged copies of it, written
// beside it in a folder of their own, are held to.
class TRealControlFile {
public:
    explicit TRealControlFile(const std::filesystem::path& file)
        : base_(file.stem().string()),
          lines_(velinor::testing::LinesWithEnds(FileText(file))),
          whole_(ReadAndTell(file.parent_path(), base_)),
          copy_(folder_.Path() / file.filename()) {
        EXPECT_FALSE(whole_.Told) << base_;
    }
    const std::string& Base() const { return base_; }
    const std::vector<std::string>& Lines() const { return lines_; }

    // The read of a damaged copy tells the user, or every field of the record
    // that differs from the whole file's holds the "not read" mark. Answers
    // whether the read differs at all. what: the damage, for the failure.
    bool ExpectToldOrNotRead(const std::string& text, const std::string& what) {
        velinor::testing::WriteText(copy_, text);
        ++reads_;
        const TToldRead damaged = ReadAndTell(folder_.Path(), base_);
        if (damaged.Told) return true;
        if (damaged.Dump == whole_.Dump) return false;
        std::string fields;
        for (const std::string& field : ChangedFieldsNotMarked(whole_.Dump, damaged.Dump)) fields += "\n  " + field;
        EXPECT_TRUE(fields.empty()) << base_ << ".pcr " << what << fields;
        return true;
    }
    int Reads() const { return reads_; }

private:
    std::string base_;
    std::vector<std::string> lines_;
    TToldRead whole_;
    velinor::testing::TTemporaryFolder folder_;
    std::filesystem::path copy_;
    int reads_ = 0;
};

// Runs damage on every real control file; answers the number of damaged copies read.
int DamageEveryRealControlFile(const std::function<void(TRealControlFile&)>& damage) {
    int reads = 0;
    for (const std::filesystem::path& file : velinor::testing::RealControlFiles()) {
        TRealControlFile real(file);
        damage(real);
        reads += real.Reads();
    }
    return reads;
}

}  // namespace

// Every single-line deletion of every real control file, as a slip in the
// editor makes it: the read tells the user, or every field of the record that
// differs from the whole file's read holds the "not read" mark. The whole
// files' values are those of RealFolders, typed from their text.
TEST(ControlFile, EveryLineDeletedFromARealFileIsToldOrNotRead) {
    SKIP_WITHOUT_REAL_DATA();
    const int deletions = DamageEveryRealControlFile([](TRealControlFile& real) {
        const std::vector<std::string>& lines = real.Lines();
        for (std::size_t deleted = 0; deleted < lines.size(); ++deleted)
            real.ExpectToldOrNotRead(velinor::testing::WithoutLineAt(lines, deleted),
                                     "without line " + std::to_string(deleted + 1) + ": " + lines[deleted]);
    });
    EXPECT_GE(deletions, 580);  // the lines of the seven files
}

namespace {

// The lines that the read takes whole, as texts, whose cut no shape can tell:
// the title, the data file named in a comment, and each phase's name, the
// last line above its "!Nat" header that is no comment.
std::vector<bool> TextLines(const std::vector<std::string>& lines) {
    std::vector<bool> text(lines.size(), false);
    text[0] = true;
    std::size_t name = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("DAT-file:") != std::string::npos) text[i] = true;
        if (!lines[i].starts_with('!'))
            name = i;
        else if (lines[i].starts_with("!Nat "))
            text[name] = true;
    }
    return text;
}

}  // namespace

// Every line of every real control file cut short, as a hand edit or a run
// stopped while writing leaves it: after each of its words, and inside each
// word after which the cut changes the read (a word the read needs comes
// later). The read tells the user, or what differs is "not read". A cut
// inside the last word the read needs cannot be told, nor one of a text.
TEST(ControlFile, EveryLineCutInARealFileIsToldOrNotRead) {
    SKIP_WITHOUT_REAL_DATA();
    using velinor::testing::CutLine;
    const int cuts = DamageEveryRealControlFile([](TRealControlFile& real) {
        const std::vector<std::string>& lines = real.Lines();
        const std::vector<bool> texts = TextLines(lines);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (texts[i]) continue;
            const auto cut = [&](std::size_t kept) {
                const std::string line = CutLine(lines[i], kept);
                return real.ExpectToldOrNotRead(velinor::testing::WithLineAt(lines, i, line),
                                                "with line " + std::to_string(i + 1) + " cut to: " + line);
            };
            const std::vector<velinor::testing::TWordSpan> words = velinor::testing::WordSpans(lines[i]);
            for (std::size_t kept = words.size(); kept-- > 0;) {
                const bool needsMore = cut(kept == 0 ? 0 : words[kept - 1].End);
                // The last word kept is one the read needs more after: it is cut inside too.
                if (needsMore && kept > 0 && words[kept - 1].End - words[kept - 1].Begin > 1)
                    cut((words[kept - 1].Begin + words[kept - 1].End) / 2);
            }
        }
    });
    EXPECT_GE(cuts, 5000);  // the cuts of the seven files
}

// Every excluded-region line of every real control file doubled (the cut
// table takes each to one number): one region more than Nex calls for, which
// either copy may be, is told.
TEST(ControlFile, EveryRegionLineDoubledInARealFileIsTold) {
    SKIP_WITHOUT_REAL_DATA();
    const int doubled = DamageEveryRealControlFile([](TRealControlFile& real) {
        const std::vector<std::string>& lines = real.Lines();
        for (std::size_t header = 0; header < lines.size(); ++header) {
            if (lines[header].find("Excluded regions") == std::string::npos) continue;
            for (std::size_t i = header + 1; i < lines.size() && !lines[i].starts_with('!'); ++i)
                EXPECT_TRUE(real.ExpectToldOrNotRead(velinor::testing::WithLineAt(lines, i, lines[i] + lines[i]),
                                                     "with line " + std::to_string(i + 1) + " doubled"))
                    << real.Base() << ".pcr line " << i + 1 << " doubled is not told";
        }
    });
    EXPECT_EQ(doubled, 10);  // two regions in each of five files
}

namespace {

// A control-file text read as ReadPCR reads the file, with the resolution
// files of its folder: the record and the texts for the user, whole.
struct TDumpedRead {
    bool Result = false;
    std::string Error, Record, Messages;
    bool operator==(const TDumpedRead&) const = default;
};

// A control-file text read as ReadPCR reads the file, with the resolution
// files of its folder.
TTextRead ReadTextBeside(const std::string& text, const std::filesystem::path& file) {
    const TRefinementFiles files{file.parent_path(), file.stem().string()};
    return ReadText(text, files.ControlFileName(),
                    [&files](TRefinement& r, int pattern) { return ReadResFile(r, pattern, files); });
}

TDumpedRead DumpedReadBeside(const std::string& text, const std::filesystem::path& file) {
    const TTextRead read = ReadTextBeside(text, file);
    return {read.Result, read.Error, DumpRefinement(*read.Refinement), DumpMessages(read.Messages)};
}

// What a read tells and holds that the other's lacks; empty when they are the same.
std::string Difference(const TDumpedRead& read, const TDumpedRead& expected) {
    const auto linesNotIn = [](const std::string& dump, const std::string& other) {
        std::istringstream lines(dump);
        std::string missing;
        for (std::string line; std::getline(lines, line);)
            if (other.find(line + "\n") == std::string::npos) missing += "\n  " + line;
        return missing;
    };
    if (read == expected) return {};
    return read.Error + linesNotIn(read.Messages, expected.Messages) + linesNotIn(read.Record, expected.Record);
}

}  // namespace

// A tab for any one blank of a real control file, and for every blank, reads
// the same record and tells the same as the file itself: Tarvik and a hand
// edit take a tab for a blank. Texts read whole hold a blank for the tab.
TEST(ControlFile, ATabForABlankInARealFileReadsTheSame) {
    SKIP_WITHOUT_REAL_DATA();
    int reads = 0;
    for (const std::filesystem::path& file : velinor::testing::RealControlFiles()) {
        const std::string text = FileText(file);
        const TDumpedRead whole = DumpedReadBeside(text, file);
        ASSERT_TRUE(whole.Result) << file;
        std::string everyBlank = text;
        bool told = false;  // one failure a file shows what is wrong
        for (std::size_t at = text.find(' '); at != std::string::npos; at = text.find(' ', at + 1)) {
            std::string tabbed = text;
            tabbed[at] = everyBlank[at] = '\t';
            ++reads;
            const std::string difference = Difference(DumpedReadBeside(tabbed, file), whole);
            if (difference.empty() || told) continue;
            told = true;
            const std::size_t lineStart = text.rfind('\n', at) + 1;
            ADD_FAILURE() << file.filename() << " with a tab for the blank at byte " << at << " of line \""
                          << velinor::testing::LineText(text.substr(lineStart)) << "\"" << difference;
        }
        EXPECT_EQ(Difference(DumpedReadBeside(everyBlank, file), whole), "") << file.filename() << " with every blank a tab";
    }
    EXPECT_GE(reads, 17000);  // the blanks of the seven files
}

// A region line is two numbers and a bank line no more words than its header
// names; a comment after them, also one glued to the last number, is no
// value. Expected values from tof/bank.pcr.
TEST(ControlFile, ALineHoldsWhatItsShapeSays) {
    const std::string bank = FileText(Data / "tof/bank.pcr");
    const std::string region = "     1000.00     2500.00";
    const std::string angle = "    -3.512   21.00  7456.120    0.00    -1.250    0.00   144.850";
    const struct {
        std::string from, to;
        bool told;
        std::vector<TExcluded> regions;
        double bankAngle;
    } cases[] = {
        {region, region + "   0.5000", true, {}, 144.85},
        {region, region + "   ! from the sample can", false, {{1000, 2500}, {19500, 21000}}, 144.85},
        {region, region + "   # can", false, {{1000, 2500}, {19500, 21000}}, 144.85},
        {region, region + "   can", false, {{1000, 2500}, {19500, 21000}}, 144.85},
        {angle, angle + "   0.5", true, {{1000, 2500}, {19500, 21000}}, MissingReal},
        {angle, angle + "   # bank 2", false, {{1000, 2500}, {19500, 21000}}, 144.85},
        {angle, angle + "  <-Bank", false, {{1000, 2500}, {19500, 21000}}, 144.85},
        // a comment glued to the last number is a comment too
        {region, region + "!0.5", false, {{1000, 2500}, {19500, 21000}}, 144.85},
        {region, region + "#5", false, {{1000, 2500}, {19500, 21000}}, 144.85},
        {angle, angle + "<-0.5", false, {{1000, 2500}, {19500, 21000}}, 144.85},
        {angle, angle + "!bank 2", false, {{1000, 2500}, {19500, 21000}}, 144.85},
        // the angle is the word below "2ThetaBank", wherever the header names it
        {"Code   2ThetaBank", "2ThetaBank  Code", false, {{1000, 2500}, {19500, 21000}}, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        const TTextRead read = ReadText(Replaced(bank, c.from, c.to));
        ASSERT_TRUE(read.Result) << read.Error;
        EXPECT_EQ(read.Messages.Warnings.size(), c.told ? 1U : 0U);
        EXPECT_EQ(read.Refinement->GetPattern(0).Excluded, c.regions);
        EXPECT_DOUBLE_EQ(read.Refinement->GetPattern(0).Ratio, c.bankAngle);
    }
}

// The header keys of the control file are found whatever runs of blanks or
// tabs separate their words, as a hand edit leaves them. Expected values from
// old-layout/single.pcr: the regions 0-15 and 120-180, the group P 4 m m.
TEST(ControlFile, AHeaderKeyIsFoundWhateverBlanksSeparateItsWords) {
    const std::string regions = "! Excluded regions (LowT  HighT) for Pattern#  1";
    const std::string group = "P 4 m m                  <--Space group symbol";
    const std::pair<std::string, std::string> cases[] = {
        {regions, "! Excluded regions (LowT\tHighT) for Pattern#  1"},
        {regions, "! Excluded regions (LowT HighT) for Pattern#  1"},
        {regions, "!\tExcluded \t regions   (LowT    HighT)\tfor Pattern#\t1"},
        {group, "P 4 m m\t<--Space\tgroup   symbol"},
    };
    for (const auto& [from, to] : cases) {
        SCOPED_TRACE(to);
        const TTextRead read = ReadText(Replaced(Single(), from, to));
        ASSERT_TRUE(read.Result) << read.Error;
        EXPECT_EQ(read.Messages.Warnings, std::vector<std::string>{});
        EXPECT_EQ(read.Refinement->GetPattern(0).Excluded, (std::vector<TExcluded>{{0, 15}, {120, 180}}));
        EXPECT_EQ(read.Refinement->GetPhase(0).SPG, "P 4 m m");
    }
}

// Every run of blanks of every header line of every real control file (a
// comment line, or one that holds "<-") made one tab, each run alone and all
// of the line's runs at once: the read is the file's own.
TEST(ControlFile, ATabForEachRunOfBlanksOfARealHeaderReadsTheSame) {
    SKIP_WITHOUT_REAL_DATA();
    int reads = 0;
    for (const std::filesystem::path& file : velinor::testing::RealControlFiles()) {
        const std::vector<std::string> lines = velinor::testing::LinesWithEnds(FileText(file));
        const TDumpedRead whole = DumpedReadBeside(FileText(file), file);
        ASSERT_TRUE(whole.Result) << file;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string text = velinor::testing::LineText(lines[i]);
            if (!text.starts_with('!') && text.find("<-") == std::string::npos) continue;
            const std::string end = lines[i].substr(text.size());
            std::vector<std::pair<std::size_t, std::size_t>> runs;  // where each run begins, and its length
            for (std::size_t at = text.find(' '); at != std::string::npos; at = text.find(' ', runs.back().first + runs.back().second))
                runs.emplace_back(at, std::min(text.find_first_not_of(' ', at), text.size()) - at);
            const auto tabbed = [&](const std::vector<std::pair<std::size_t, std::size_t>>& which) {
                std::string line = text;
                for (auto run = which.rbegin(); run != which.rend(); ++run) line.replace(run->first, run->second, "\t");
                ++reads;
                EXPECT_EQ(Difference(DumpedReadBeside(velinor::testing::WithLineAt(lines, i, line + end), file), whole), "")
                    << file.filename() << " with line " << i + 1 << " as \"" << line << "\"";
            };
            for (const auto& run : runs) tabbed({run});
            if (runs.size() > 1) tabbed(runs);
        }
    }
    EXPECT_GE(reads, 1680);  // the header lines' runs of the seven files
}

namespace {

bool IsNumberText(const std::string& word) {
    char* end = nullptr;
    std::strtod(word.c_str(), &end);
    return !word.empty() && end == word.c_str() + word.size();
}

}  // namespace

// A comment glued to the last number of every line of every real control
// file that ends in a number ("16.00!0.5", as a hand edit leaves it), in each
// of the three forms a comment takes: the read is the file's own. The lines
// read whole as texts (title, names, space-group symbols) are left out.
TEST(ControlFile, ACommentGluedToTheLastNumberOfARealLineReadsTheSame) {
    SKIP_WITHOUT_REAL_DATA();
    int reads = 0;
    for (const std::filesystem::path& file : velinor::testing::RealControlFiles()) {
        const std::vector<std::string> lines = velinor::testing::LinesWithEnds(FileText(file));
        const std::vector<bool> texts = TextLines(lines);
        const TDumpedRead whole = DumpedReadBeside(FileText(file), file);
        ASSERT_TRUE(whole.Result) << file;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string text = velinor::testing::LineText(lines[i]);
            // A space-group symbol is a text too ("I 21 3").
            if (texts[i] || text.starts_with('!') || text.find("Space group symbol") != std::string::npos) continue;
            // The last word before the line's own comment.
            const std::size_t comment = std::min({text.find('!'), text.find('#'), text.find("<-"), text.size()});
            const std::size_t end = text.find_last_not_of(' ', comment == 0 ? 0 : comment - 1) + 1;
            const std::size_t begin = text.find_last_of(' ', end - 1) + 1;
            if (end == 0 || !IsNumberText(text.substr(begin, end - begin))) continue;
            for (const char* glued : {"!0.5", "#5", "<-0.5"}) {
                ++reads;
                const std::string line = text.substr(0, end) + glued + lines[i].substr(end);
                EXPECT_EQ(Difference(DumpedReadBeside(velinor::testing::WithLineAt(lines, i, line), file), whole), "")
                    << file.filename() << " with line " << i + 1 << " as \"" << velinor::testing::LineText(line) << "\"";
            }
        }
    }
    EXPECT_GE(reads, 880);  // 297 lines of the seven files, three times
}

// A number appended to any region line or bank-angle line of a real control
// file is told; a comment appended to one changes nothing.
TEST(ControlFile, ANumberAppendedToARealRegionOrBankLineIsTold) {
    SKIP_WITHOUT_REAL_DATA();
    const int reads = DamageEveryRealControlFile([](TRealControlFile& real) {
        const std::vector<std::string>& lines = real.Lines();
        for (std::size_t header = 0; header < lines.size(); ++header) {
            const bool regions = lines[header].find("Excluded regions") != std::string::npos;
            const bool bank = lines[header].find("2ThetaBank") != std::string::npos;
            if (!regions && !bank) continue;
            for (std::size_t i = header + 1; i < lines.size() && !lines[i].starts_with('!') && (regions || i == header + 1);
                 ++i) {
                const std::string text = velinor::testing::LineText(lines[i]);
                const std::string end = lines[i].substr(text.size());
                const std::string where = real.Base() + ".pcr line " + std::to_string(i + 1);
                EXPECT_TRUE(real.ExpectToldOrNotRead(velinor::testing::WithLineAt(lines, i, text + "   0.5000" + end),
                                                     "with 0.5000 after line " + std::to_string(i + 1)))
                    << where << " with a number appended is read as the whole file";
                EXPECT_FALSE(real.ExpectToldOrNotRead(velinor::testing::WithLineAt(lines, i, text + " # 0.5" + end),
                                                      "with a comment after line " + std::to_string(i + 1)))
                    << where << " with a comment appended does not read as the whole file";
            }
        }
    });
    EXPECT_EQ(reads, 22);  // two regions in each of five files and one bank line, twice
}

// After a damaged atom block each atom from it on is found by the shape of
// the blocks from the phase's end back: a line doubled, deleted or with an N_t
// that is no number moves no atom, and the warning names every atom not read;
// the damaged block's atom, when it is not read, keeps the label of its line.
// Names and values from old-layout/single.pcr: Ba1, Ti1 (four lines), O1, O2.
TEST(ControlFile, ADamagedAtomBlockMovesNoLaterAtom) {
    const std::string ba1 = "Ba1    BA+2    0.00000  0.00000  0.00000  0.35000   0.12500   0   0   0    0\n";
    const std::string ba1Codes = "                  0.00     0.00     0.00    51.00      0.00\n";
    const std::string ti1 = "Ti1    TI      0.50000  0.50000  0.51800  0.00000   0.12500   0   0   2    0\n";
    const std::string o1 = "O1     O       0.50000  0.50000 -0.02300  0.55000   0.12500   0   0   0    0\n";
    const std::string o2 = "O2     O       0.50000  0.00000  0.48600  0.60000   0.25000   0   0   0    0\n";
    using TEdits = std::vector<std::pair<std::string, std::string>>;  // each line replaced by its edit
    const struct {
        const char* damage;
        TEdits edits;
        const char* problem;
        std::vector<std::string> names;
        std::vector<bool> read;
    } cases[] = {
        // a doubled line leaves a copy of the atom's own below its first line
        {"Ba1's line doubled", {{ba1, ba1 + ba1}}, "atom 1 (Ba1) at line 38 of phase 1", {"Ba1", "Ti1", "O1", "O2"},
         {true, true, true, true}},
        {"Ba1's codes doubled", {{ba1Codes, ba1Codes + ba1Codes}}, "atom 2 at line 40 of phase 1",
         {"Ba1", "Ti1", "O1", "O2"}, {true, true, true, true}},
        {"Ba1's codes deleted", {{ba1Codes, ""}}, "atom 1 (Ba1) at line 38 of phase 1 (not read: atom 1 (Ba1))",
         {"Ba1", "Ti1", "O1", "O2"}, {false, true, true, true}},
        {"O1's line doubled", {{o1, o1 + o1}}, "atom 3 (O1) at line 44 of phase 1", {"Ba1", "Ti1", "O1", "O2"},
         {true, true, true, true}},
        {"Ti1's N_t no number", {{ti1, Replaced(ti1, "0   2    0", "0   x    0")}},
         "atom 2 (Ti1) at line 40 of phase 1 (not read: atom 2 (Ti1))", {"Ba1", "Ti1", "O1", "O2"},
         {true, false, true, true}},
        // the last atom's line doubled leaves the blocks before it unknown
        {"Ba1's codes deleted, O2's line doubled", {{ba1Codes, ""}, {o2, o2 + o2}},
         "atom 1 (Ba1) at line 38 of phase 1 (not read: atoms 1 (Ba1), 2 and 3)", {"Ba1", "-", "-", "O2"},
         {false, false, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        std::string text = Single();
        for (const auto& [from, to] : c.edits) text = Replaced(text, from, to);
        const TTextRead read = ReadText(text);
        ASSERT_TRUE(read.Result) << read.Error;
        EXPECT_EQ(read.Messages.Warnings,
                  std::vector<std::string>{ReadMissed(std::string("has a damaged block for ") + c.problem)});
        const TPhase& phase = read.Refinement->GetPhase(0);
        ASSERT_EQ(phase.AtomCount(), 4);
        for (int k = 0; k < 4; ++k) {
            const TAtom& atom = phase.GetAtom(k);
            EXPECT_EQ(atom.Name, c.names[static_cast<std::size_t>(k)]) << "atom " << k + 1;
            EXPECT_EQ(AtomNotRead(atom), !c.read[static_cast<std::size_t>(k)]) << atom.Name;
            if (AtomNotRead(atom)) {
                EXPECT_EQ(atom.Mult, MissingInt) << atom.Name;
            }
        }
        if (c.read[3]) {
            EXPECT_DOUBLE_EQ(phase.GetAtom(3).Params[apZ].Value, 0.486);
        }
        if (c.read[1]) {
            EXPECT_DOUBLE_EQ(phase.GetAtom(1).Params[apB33].Value, 0.0052);
        }
    }
}

// Every line of every real control file doubled, and deleted: each atom read
// is the atom the whole file has in that place, with all its values, and one
// not read keeps at most that atom's label; a damaged block moves none of them. The whole files' atoms
// are those of RealFolders, typed from their text.
TEST(ControlFile, EveryAtomReadFromADamagedRealFileIsItsOwn) {
    SKIP_WITHOUT_REAL_DATA();
    int reads = 0, atomsRead = 0;
    for (const std::filesystem::path& file : velinor::testing::RealControlFiles()) {
        const std::vector<std::string> lines = velinor::testing::LinesWithEnds(FileText(file));
        const TTextRead wholeRead = ReadTextBeside(FileText(file), file);
        ASSERT_EQ(wholeRead.Error, "") << file;
        const std::unique_ptr<TRefinement>& whole = wholeRead.Refinement;
        for (std::size_t i = 0; i < lines.size(); ++i)
            for (const bool doubled : {true, false}) {
                const TTextRead damaged = ReadTextBeside(
                    velinor::testing::WithLineAt(lines, i, doubled ? lines[i] + lines[i] : ""), file);
                const std::unique_ptr<TRefinement>& read = damaged.Refinement;
                ++reads;
                const int phases = std::min(read->PhasesCount(), whole->PhasesCount());
                for (int p = 0; p < phases; ++p) {
                    const TPhase& phase = read->GetPhase(p);
                    if (phase.AtomCount() != whole->GetPhase(p).AtomCount()) continue;
                    for (int k = 0; k < phase.AtomCount(); ++k) {
                        if (AtomNotRead(phase.GetAtom(k))) {
                            const std::string& name = phase.GetAtom(k).Name;
                            EXPECT_TRUE(IsNotRead(name) || name == whole->GetPhase(p).GetAtom(k).Name)
                                << file.filename() << " with line " << i + 1 << (doubled ? " doubled" : " deleted")
                                << ": atom " << k + 1 << " of phase " << p + 1 << " not read as " << name;
                            continue;
                        }
                        ++atomsRead;
                        // A doubled line of values that passes for a codes line reads other codes.
                        EXPECT_EQ(velinor::testing::WithoutCodes({phase.GetAtom(k)}),
                                  velinor::testing::WithoutCodes({whole->GetPhase(p).GetAtom(k)}))
                            << file.filename() << " with line " << i + 1 << (doubled ? " doubled" : " deleted")
                            << ": atom " << k + 1 << " of phase " << p + 1 << " read as "
                            << phase.GetAtom(k).Name << ", in the file " << whole->GetPhase(p).GetAtom(k).Name;
                    }
                }
            }
    }
    EXPECT_GE(reads, 1160);  // the lines of the seven files, twice
    EXPECT_GT(atomsRead, 0);
}
