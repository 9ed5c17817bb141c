#include "velinor/mainwindow/settings_file.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ctime>
#include <map>

#include "denied_folders.hpp"
#include "temporary_folder.hpp"
#include "velinor/mainwindow/ini_file.hpp"

namespace velinor {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::TTemporaryFolder;
using testing::WriteText;

TEST(ColourText, NamesAndNumbersBothWays) {
    // Names and "$00BBGGRR" numbers of the component library.
    struct TCase {
        std::string_view Text;
        TColor Colour;
    };
    const TCase cases[] = {
        {"clRed", {255, 0, 0}},       {"clSilver", {192, 192, 192}}, {"clInfoBk", {255, 255, 225}},
        {"clBlack", {0, 0, 0}},       {"clMoneyGreen", {192, 220, 192}},
        {"$00B4771F", {31, 119, 180}}, {"$007E3BEB", {235, 59, 126}},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(ColourToText(c.Colour), c.Text);
        EXPECT_EQ(ColourFromText(c.Text), c.Colour) << c.Text;
    }
    EXPECT_EQ(ColourFromText("CLRED"), clRed);
    EXPECT_EQ(ColourFromText("255"), clRed);  // a decimal number is read too
    EXPECT_EQ(ColourFromText("$FF"), clRed);
}

TEST(ColourText, AnythingElseIsNoColour) {
    for (std::string_view text : {"", "red", "$", "$80000018", "$1000000", "#FF0000", "-1", "12x"})
        EXPECT_EQ(ColourFromText(text), std::nullopt) << text;
}

TEST(IconSize, MetricsOfBarsAndMenus) {
    // Image width, button height and width, bar thickness per IconSize.
    EXPECT_EQ(IconSizeMetrics(0), (TIconMetrics{16, 22, 23, 26}));
    EXPECT_EQ(IconSizeMetrics(1), (TIconMetrics{20, 24, 25, 28}));
    EXPECT_EQ(IconSizeMetrics(2), (TIconMetrics{24, 26, 27, 30}));
    for (std::int32_t other : {16, 3, -1}) EXPECT_EQ(IconSizeMetrics(other), IconSizeMetrics(0)) << other;
}

TEST(ConfigDir, FromTheEnvironment) {
    struct TCase {
        std::map<std::string, std::string> Environment;
        fs::path Expected;
    };
    const TCase cases[] = {
        {{{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", "/home/u"}}, "/cfg/Velinor"},
        {{{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/u"}}, "/home/u/.config/Velinor"},
        {{{"HOME", "/home/u/"}}, "/home/u/.config/Velinor"},
        {{}, ""},
    };
    for (const TCase& c : cases) {
        const auto lookup = [&](const std::string& name) {
            const auto found = c.Environment.find(name);
            return found == c.Environment.end() ? std::string() : found->second;
        };
        EXPECT_EQ(GetConfigDir(lookup), c.Expected);
    }
}

TEST(ScreenPixels, StoredInUnitsOfA96PixelsPerInchScreen) {
    struct TCase {
        int Pixels, PixelsPerInch, Stored;
    };
    // 1600 pixels at 192 pixels per inch are 800 units; at 144, 1000 pixels are 666.67 units.
    const TCase cases[] = {{1600, 192, 800}, {800, 96, 800}, {1000, 144, 666}, {580, 120, 464}};
    for (const TCase& c : cases)
        EXPECT_EQ(ScreenToStoredPixels(c.Pixels, c.PixelsPerInch), c.Stored) << c.Pixels;
    EXPECT_EQ(StoredToScreenPixels(800, 192), 1600);
    EXPECT_EQ(StoredToScreenPixels(666, 144), 999);
    EXPECT_EQ(StoredToScreenPixels(667, 144), 1001);  // 1000.5 rounded
    EXPECT_EQ(StoredToScreenPixels(464, 120), 580);
}

class SettingsFile : public ::testing::Test {
protected:
    SettingsFile() { BuildCleanUpTable(settings_.CleanUpTable); }
    fs::path File() const { return folder_.Path() / "Velinor.cfg"; }
    bool Read() { return ReadSettingsFile(folder_.Path(), "/opt/velinor/", settings_, failure_); }
    bool Write() { return WriteSettingsFile(folder_.Path(), settings_, failure_); }
    bool Save(std::string_view form, const TFormState& state, bool saveWindowsPosition) {
        return SaveFormPlacement(folder_.Path(), form, state, saveWindowsPosition, 96, failure_);
    }
    std::optional<std::string> Stored(std::string_view section, std::string_view key) const {
        std::string failure;
        return TIniFile::Load(File(), failure).Value(section, key);
    }

    TTemporaryFolder folder_;
    TSettings settings_;
    std::string failure_;
};

// The file of a first start, key by key from the defaults of every setting.
std::string FirstStartFile(const TSuppFilesGroups& table) {
    std::string text =
        "[GeneralSetup]\nCheckForUpdate=1\nSaveWindowsPosition=1\nSaveSettings=1\nApplyScor=0\n"
        "BackupRename=0\nShowExclude=1\nSaveExcluded=0\nLastPath=/opt/velinor/\nTVKPath=\nDysPath=\n"
        "CIFAppName=\nEditorAppName=\nExcludeColor=clSilver\nErrorLength=2\nSaveBragg=0\n"
        "ShowTVKHints=1\nIconSize=16\nHintSize=10\nDoColorBackground=1\nUpdateAddress=\nTarvikWebPage=\nDysnomiaWebPage=\nProgramWebPage=\nShowTitle=1\nShowLegend=1\n"
        "LeftAxisFontSize=9\nLeftAxisLabelSize=9\nBottomAxisFontSize=9\nBottomAxisLabelSize=9\n"
        "TitleFontSize=9\nLegendFontSize=9\nShowBraggHL=1\nBraggHLWidth=2\nBraggHLColour=clRed\n"
        "MICShowTitle=1\nMICLeftAxisFontSize=9\nMICLeftAxisLabelSize=9\nMICBottomAxisFontSize=9\n"
        "MICBottomAxisLabelSize=9\nMICTitleFontSize=9\nMarksFontSize=9\nShowMarks=1\n"
        "ShowMarksFrame=1\nMarksColor=clInfoBk\nWriteDebugLog=0\n\n"
        // The default phase colours, #1f77b4 to #eb3b7e, as blue-green-red numbers.
        "[ColourSchema]\nColour1=$00B4771F\nColour2=$002CA02C\nColour3=$000E7FFF\n"
        "Colour4=$002827D6\nColour5=$00BD6794\nColour6=$004B568C\nColour7=$00C277E3\n"
        "Colour8=$007F7F7F\nColour9=$0022BDBC\nColour10=$00CFBE17\nColour11=$001C807F\n"
        "Colour12=$00807E4F\nColour13=$007E1A76\nColour14=$00D36E6F\nColour15=$007E3BEB\n\n"
        "[CleanUpTVK]\n";
    // Without the section every group is unchosen.
    for (const TSuppFilesGroup& group : table)
        text += "Clean_" + group.Mask + "=0\nDelete_" + group.Mask + "=0\n";
    text += "\n[RecentDirs]\n";
    for (int slot = 1; slot <= 10; ++slot) text += fmt::format("Dir-{}=-\n", slot);
    return text;
}

TEST_F(SettingsFile, AFirstStartGivesEveryDefaultAndWritesThemInOrder) {
    ASSERT_TRUE(Read()) << failure_;
    EXPECT_EQ(settings_.Preferences.IconSize, 16);
    EXPECT_EQ(IconSizeMetrics(settings_.Preferences.IconSize).ImageWidth, 16);
    EXPECT_EQ(settings_.RecentDirs[0], "-");
    EXPECT_EQ(settings_.Preferences.LastPath, "/opt/velinor/");
    EXPECT_FALSE(settings_.WriteDebugLog);
    ASSERT_TRUE(Write()) << failure_;
    EXPECT_EQ(ReadText(File()), FirstStartFile(settings_.CleanUpTable));
}

TEST_F(SettingsFile, StoredValuesComeBack) {
    WriteText(File(),
              "[generalsetup]\ncheckforupdate=0\nLastPath=/data/\nErrorLength=3\nIconSize=2\n"
              "ExcludeColor=$00FF8000\nMarksColor=clYellow\nBraggHLWidth=x\nTVKPath=/opt/tvk\n"
              "WriteDebugLog=1\nSplitterPosition=300\n"
              "[ColourSchema]\nColour3=clRed\nColour5=$00FF0000\nColour6=nonsense\n"
              "[CleanUpTVK]\nClean_*.out=1\nDelete_*.sum=1\n"
              "[RecentDirs]\nDir-1=/data/\nDir-2=/old/\n");
    ASSERT_TRUE(Read()) << failure_;
    const TPreferences& p = settings_.Preferences;
    EXPECT_FALSE(p.CheckForUpdate);
    EXPECT_EQ(p.LastPath, "/data/");
    EXPECT_EQ(p.TVKPath, "/opt/tvk");
    EXPECT_EQ(p.ErrorLength, 3);
    EXPECT_EQ(p.IconSize, 2);
    EXPECT_EQ(p.ExcludeColor, (TColor{0, 128, 255}));
    EXPECT_EQ(p.MarksColor, (TColor{255, 255, 0}));
    EXPECT_EQ(p.BraggHLWidth, 2);  // unreadable: the default
    EXPECT_TRUE(settings_.WriteDebugLog);
    const TSubColors defaults = DefaultPhaseColours();
    EXPECT_EQ(settings_.PhaseColours.Entry(3), clRed);
    EXPECT_EQ(settings_.PhaseColours.Entry(5), (TColor{0, 0, 255}));
    EXPECT_EQ(settings_.PhaseColours.Entry(6), defaults.Entry(6));
    EXPECT_EQ(settings_.PhaseColours.Entry(1), defaults.Entry(1));
    EXPECT_TRUE(settings_.CleanUpTable[1].Clean);    // *.out
    EXPECT_FALSE(settings_.CleanUpTable[1].Delete);
    EXPECT_TRUE(settings_.CleanUpTable[2].Delete);   // *.sum
    EXPECT_FALSE(settings_.CleanUpTable[0].Clean);   // *.new
    EXPECT_EQ(settings_.RecentDirs[1], "/old/");
    EXPECT_EQ(settings_.RecentDirs[2], "-");
    EXPECT_EQ(LoadSplitterPosition(folder_.Path()), 300);
}

TEST_F(SettingsFile, WritingAndReadingAgainGivesTheSameSettings) {
    ASSERT_TRUE(Read());
    settings_.Preferences.EditorAppName = "/usr/bin/editor";
    settings_.Preferences.MarksColor = TColor{1, 2, 3};
    settings_.Preferences.HintSize = 12;
    settings_.PhaseColours.Entry(15) = clSilver;
    settings_.CleanUpTable[31].Clean = true;
    settings_.RecentDirs[0] = "/data/run 1/";
    settings_.WriteDebugLog = true;
    ASSERT_TRUE(Write()) << failure_;
    TSettings again;
    BuildCleanUpTable(again.CleanUpTable);
    ASSERT_TRUE(ReadSettingsFile(folder_.Path(), "/elsewhere/", again, failure_));
    EXPECT_EQ(again.Preferences, settings_.Preferences);
    EXPECT_EQ(again.PhaseColours, settings_.PhaseColours);
    EXPECT_EQ(again.CleanUpTable, settings_.CleanUpTable);
    EXPECT_EQ(again.RecentDirs, settings_.RecentDirs);
    EXPECT_TRUE(again.WriteDebugLog);
}

TEST_F(SettingsFile, WithSaveSettingsOffTheChartKeysAreNeitherReadNorWritten) {
    WriteText(File(), "[GeneralSetup]\nSaveSettings=0\nShowTitle=0\nTitleFontSize=20\nWriteDebugLog=1\n");
    settings_.Preferences.TitleFontSize = 14;  // set earlier in the run
    ASSERT_TRUE(Read());
    EXPECT_TRUE(settings_.Preferences.ShowTitle);
    EXPECT_EQ(settings_.Preferences.TitleFontSize, 14);
    EXPECT_TRUE(settings_.WriteDebugLog);  // read all the same
    settings_.WriteDebugLog = false;
    settings_.Preferences.ShowLegend = false;
    ASSERT_TRUE(Write());
    EXPECT_EQ(Stored("GeneralSetup", "ShowTitle"), "0");
    EXPECT_EQ(Stored("GeneralSetup", "TitleFontSize"), "20");
    EXPECT_EQ(Stored("GeneralSetup", "ShowLegend"), std::nullopt);
    EXPECT_EQ(Stored("GeneralSetup", "WriteDebugLog"), "1");
    EXPECT_EQ(Stored("RecentDirs", "Dir-10"), "-");
}

// Editors that save in UTF-8 may put a byte-order mark before the first section.
TEST_F(SettingsFile, AByteOrderMarkBeforeTheFirstSectionKeepsItsKeys) {
    WriteText(File(), "\xEF\xBB\xBF[GeneralSetup]\nCheckForUpdate=0\nErrorLength=3\nTVKPath=/opt/tvk\n");
    ASSERT_TRUE(Read()) << failure_;
    EXPECT_FALSE(settings_.Preferences.CheckForUpdate);
    EXPECT_EQ(settings_.Preferences.ErrorLength, 3);
    EXPECT_EQ(settings_.Preferences.TVKPath, "/opt/tvk");
    ASSERT_TRUE(Write()) << failure_;
    const std::string written = ReadText(File());
    EXPECT_TRUE(written.starts_with("[GeneralSetup]\nCheckForUpdate=0\n")) << written.substr(0, 40);
    EXPECT_NE(written.find("\nTVKPath=/opt/tvk\n"), std::string::npos);
}

// The ranges of the preferences window's spin boxes: error length 1-3, hint
// size 6-12, Bragg line width 1-10, every font size 3-50.
TEST_F(SettingsFile, ValuesOutsideTheRangesOfThePreferencesWindowAreBroughtIntoThem) {
    const struct {
        std::string Key;
        std::string Stored;
        std::int32_t TPreferences::*Field;
        std::int32_t Read;
    } cases[] = {
        {"HintSize", "-5", &TPreferences::HintSize, 6},
        {"HintSize", "13", &TPreferences::HintSize, 12},
        {"HintSize", "7", &TPreferences::HintSize, 7},
        {"ErrorLength", "1000000000", &TPreferences::ErrorLength, 3},
        {"ErrorLength", "0", &TPreferences::ErrorLength, 1},
        {"BraggHLWidth", "11", &TPreferences::BraggHLWidth, 10},
        {"BraggHLWidth", "0", &TPreferences::BraggHLWidth, 1},
        {"TitleFontSize", "100000", &TPreferences::TitleFontSize, 50},
        {"LegendFontSize", "2", &TPreferences::LegendFontSize, 3},
        {"LeftAxisFontSize", "-2147483648", &TPreferences::LeftAxisFontSize, 3},
        {"LeftAxisLabelSize", "51", &TPreferences::LeftAxisLabelSize, 50},
        {"BottomAxisFontSize", "0", &TPreferences::BottomAxisFontSize, 3},
        {"BottomAxisLabelSize", "2147483647", &TPreferences::BottomAxisLabelSize, 50},
        {"MICLeftAxisFontSize", "1", &TPreferences::MICLeftAxisFontSize, 3},
        {"MICLeftAxisLabelSize", "99", &TPreferences::MICLeftAxisLabelSize, 50},
        {"MICBottomAxisFontSize", "-1", &TPreferences::MICBottomAxisFontSize, 3},
        {"MICBottomAxisLabelSize", "60", &TPreferences::MICBottomAxisLabelSize, 50},
        {"MICTitleFontSize", "0", &TPreferences::MICTitleFontSize, 3},
        {"MarksFontSize", "500", &TPreferences::MarksFontSize, 50},
        {"MarksFontSize", "50", &TPreferences::MarksFontSize, 50},
    };
    for (const auto& c : cases) {
        WriteText(File(), "[GeneralSetup]\n" + c.Key + "=" + c.Stored + "\n");
        TSettings settings;
        ASSERT_TRUE(ReadSettingsFile(folder_.Path(), "/opt/velinor/", settings, failure_)) << failure_;
        EXPECT_EQ(settings.Preferences.*c.Field, c.Read) << c.Key << "=" << c.Stored;
    }
}

// Any IconSize other than 0, 1 and 2 acts as 0 where it is used; the file keeps it.
TEST_F(SettingsFile, IconSizeAndSaveBraggAreReadAsTheyStand) {
    WriteText(File(), "[GeneralSetup]\nIconSize=16\nSaveBragg=7\nSplitterPosition=-40\n");
    ASSERT_TRUE(Read()) << failure_;
    EXPECT_EQ(settings_.Preferences.IconSize, 16);
    EXPECT_EQ(settings_.Preferences.SaveBragg, 7);
    ASSERT_TRUE(Write()) << failure_;
    EXPECT_EQ(Stored("GeneralSetup", "IconSize"), "16");
    EXPECT_EQ(Stored("GeneralSetup", "SaveBragg"), "7");
    EXPECT_EQ(LoadSplitterPosition(folder_.Path()), -40);
}

TEST_F(SettingsFile, WritingKeepsTheWindowKeysAndTheSplitter) {
    WriteText(File(), "[WindowPosition]\nfrmMain_x=10\n[GeneralSetup]\nSplitterPosition=200\n");
    ASSERT_TRUE(Read());
    ASSERT_TRUE(Write());
    EXPECT_EQ(Stored("WindowPosition", "frmMain_x"), "10");
    EXPECT_EQ(LoadSplitterPosition(folder_.Path()), 200);
}

TEST_F(SettingsFile, TheEarlierHiddenFileIsTakenOver) {
    WriteText(folder_.Path() / ".Velinor.cfg", "[GeneralSetup]\nErrorLength=1\n");
    WriteText(File(), "[GeneralSetup]\nErrorLength=3\n");
    ASSERT_TRUE(Read());
    EXPECT_EQ(settings_.Preferences.ErrorLength, 1);
    EXPECT_FALSE(fs::exists(folder_.Path() / ".Velinor.cfg"));
    EXPECT_EQ(ReadText(File()), "[GeneralSetup]\nErrorLength=1\n");
}

TEST_F(SettingsFile, AnUnreadableFileIsReportedAndNotReplaced) {
    fs::create_directory(File());
    settings_.Preferences.ErrorLength = 3;
    EXPECT_FALSE(Read());
    EXPECT_FALSE(failure_.empty());
    EXPECT_EQ(settings_.Preferences.ErrorLength, 2);
    failure_.clear();
    EXPECT_FALSE(Write());
    EXPECT_FALSE(failure_.empty());
    EXPECT_TRUE(fs::is_directory(File()));
}

// A start at 23:59:58 local time on 29 February 2024.
std::chrono::system_clock::time_point LeapDayStart() {
    std::tm local{};
    local.tm_year = 2024 - 1900;
    local.tm_mon = 1;
    local.tm_mday = 29;
    local.tm_hour = 23;
    local.tm_min = 59;
    local.tm_sec = 58;
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}
constexpr std::string_view LeapDayAside = "Velinor.cfg.unread-20240229-235958";

std::string RandomBytes() { return testing::RandomBytes(55); }

std::string KeptAsideWarning(const fs::path& dir, std::string_view aside) {
    return fmt::format("The settings file \"{}/Velinor.cfg\" could not be read; Velinor starts with its default "
                       "settings and keeps that file as \"{}/{}\".",
                       dir.string(), dir.string(), aside);
}

// "[GeneralSetup]" and "ErrorLength=3" in other forms than UTF-8 and UTF-16,
// and what is no settings file at all.
TEST_F(SettingsFile, AFileWithNoneOfItsSectionsIsKeptAsideByteForByteWithAWarning) {
    using namespace std::string_view_literals;
    const struct {
        const char* What;
        std::string Bytes;
    } cases[] = {
        {"random bytes", RandomBytes()},
        {"UTF-32 LE with its mark",
         std::string("\xFF\xFE\0\0[\0\0\0G\0\0\0e\0\0\0n\0\0\0e\0\0\0r\0\0\0a\0\0\0l\0\0\0S\0\0\0e\0\0\0t\0\0\0u\0\0\0"
                     "p\0\0\0]\0\0\0\n\0\0\0E\0\0\0r\0\0\0r\0\0\0o\0\0\0r\0\0\0L\0\0\0e\0\0\0n\0\0\0g\0\0\0t\0\0\0"
                     "h\0\0\0=\0\0\0"
                     "3\0\0\0\n\0\0\0"sv)},
        {"UTF-32 BE with its mark",
         std::string("\0\0\xFE\xFF\0\0\0[\0\0\0G\0\0\0e\0\0\0n\0\0\0e\0\0\0r\0\0\0a\0\0\0l\0\0\0S\0\0\0e\0\0\0t\0\0\0u"
                     "\0\0\0p\0\0\0]\0\0\0\n\0\0\0E\0\0\0r\0\0\0r\0\0\0o\0\0\0r\0\0\0L\0\0\0e\0\0\0n\0\0\0g\0\0\0t"
                     "\0\0\0h\0\0\0=\0\0\0"
                     "3\0\0\0\n"sv)},
        {"UTF-16 LE that lost a byte", std::string("\xFF\xFE[\0G\0e\0n\0e\0r\0a\0l\0S\0e\0t\0u\0p\0]\0\n"sv)},
        {"another program's INI file", "[Display]\nErrorLength=3\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TTemporaryFolder dir;
        WriteText(dir.Path() / "Velinor.cfg", c.Bytes);
        TSettings settings;
        BuildCleanUpTable(settings.CleanUpTable);
        settings.Preferences.ErrorLength = 1;
        EXPECT_FALSE(ReadSettingsFile(dir.Path(), "/opt/velinor/", settings, failure_, LeapDayStart()));
        EXPECT_EQ(failure_, KeptAsideWarning(dir.Path(), LeapDayAside));
        EXPECT_EQ(settings.Preferences.ErrorLength, 2);
        EXPECT_EQ(testing::FolderBytes(dir.Path()),
                  (std::map<std::string, std::string>{{std::string(LeapDayAside), c.Bytes}}));
        // The settings of this run go to a new file; the one kept aside stays.
        ASSERT_TRUE(WriteSettingsFile(dir.Path(), settings, failure_)) << failure_;
        ASSERT_TRUE(SaveSplitterPosition(dir.Path(), 200, failure_)) << failure_;
        EXPECT_EQ(ReadText(dir.Path() / LeapDayAside), c.Bytes);
        EXPECT_TRUE(ReadText(dir.Path() / "Velinor.cfg").starts_with("[GeneralSetup]\nCheckForUpdate=1\n"));
    }
}

// Every later start keeps its own file, and no name is taken twice.
TEST_F(SettingsFile, StartsWithinTheSameSecondKeepTheirFilesUnderNewNames) {
    const std::string names[] = {std::string(LeapDayAside), std::string(LeapDayAside) + "-2",
                                 std::string(LeapDayAside) + "-3"};
    std::map<std::string, std::string> kept;
    for (const std::string& name : names) {
        const std::string bytes = "not a settings file, start " + name;
        WriteText(File(), bytes);
        EXPECT_FALSE(ReadSettingsFile(folder_.Path(), "/opt/velinor/", settings_, failure_, LeapDayStart()));
        EXPECT_EQ(failure_, KeptAsideWarning(folder_.Path(), name));
        kept[name] = bytes;
        EXPECT_EQ(testing::FolderBytes(folder_.Path()), kept);
    }
}

// The first bytes of a file that Windows' Notepad saved as "Unicode"
// (UTF-16 LE) and of one saved as "Unicode big endian", byte by byte.
TEST_F(SettingsFile, AReadableUtf16FileIsReadNotRenamedAndWrittenBackInUtf8WithLineFeeds) {
    using namespace std::string_view_literals;
    const std::string_view cases[] = {
        "\xFF\xFE[\0G\0e\0n\0e\0r\0a\0l\0S\0e\0t\0u\0p\0]\0\r\0\n\0E\0r\0r\0o\0r\0L\0e\0n\0g\0t\0h\0=\0"
        "3\0\r\0\n\0T\0V\0K\0P\0a\0t\0h\0=\0/\0t\0v\0k\0-\0\xFC\0\r\0\n\0"
        "[\0W\0i\0n\0d\0o\0w\0S\0t\0a\0t\0e\0]\0\r\0\n\0f\0r\0m\0M\0a\0i\0n\0_\0m\0a\0x\0i\0m\0i\0z\0e\0d\0=\0"
        "1\0\r\0\n\0"sv,
        "\xFE\xFF\0[\0G\0e\0n\0e\0r\0a\0l\0S\0e\0t\0u\0p\0]\0\r\0\n\0E\0r\0r\0o\0r\0L\0e\0n\0g\0t\0h\0="
        "\0"
        "3\0\r\0\n\0T\0V\0K\0P\0a\0t\0h\0=\0/\0t\0v\0k\0-\0\xFC\0\r\0\n"
        "\0[\0W\0i\0n\0d\0o\0w\0S\0t\0a\0t\0e\0]\0\r\0\n\0f\0r\0m\0M\0a\0i\0n\0_\0m\0a\0x\0i\0m\0i\0z\0e\0d\0="
        "\0"
        "1\0\r\0\n"sv,
    };
    for (const std::string_view bytes : cases) {
        SCOPED_TRACE(bytes.substr(0, 2) == "\xFF\xFE" ? "LE" : "BE");
        WriteText(File(), bytes);
        TSettings settings;
        BuildCleanUpTable(settings.CleanUpTable);
        ASSERT_TRUE(ReadSettingsFile(folder_.Path(), "/opt/velinor/", settings, failure_)) << failure_;
        EXPECT_EQ(settings.Preferences.ErrorLength, 3);
        EXPECT_EQ(settings.Preferences.TVKPath, "/tvk-\xC3\xBC");
        EXPECT_TRUE(LoadFormPlacement(folder_.Path(), "frmMain", true, 96).Maximized);
        EXPECT_EQ(testing::FolderBytes(folder_.Path()),
                  (std::map<std::string, std::string>{{"Velinor.cfg", std::string(bytes)}}));
        ASSERT_TRUE(WriteSettingsFile(folder_.Path(), settings, failure_)) << failure_;
        const std::string written = ReadText(File());
        // The keys of the file keep their places, in UTF-8 without a mark.
        EXPECT_TRUE(written.starts_with("[GeneralSetup]\nErrorLength=3\nTVKPath=/tvk-\xC3\xBC\nCheckForUpdate=1\n"))
            << written.substr(0, 60);
        EXPECT_NE(written.find("\n\n[WindowState]\nfrmMain_maximized=1\n\n"), std::string::npos);
        EXPECT_EQ(written.find_first_of("\r"sv), std::string::npos);
        EXPECT_EQ(written.find('\0'), std::string::npos);
    }
}

TEST_F(SettingsFile, AnEmptyFileIsAFirstStart) {
    WriteText(File(), "");
    ASSERT_TRUE(Read()) << failure_;
    EXPECT_EQ(testing::FolderBytes(folder_.Path()), (std::map<std::string, std::string>{{"Velinor.cfg", ""}}));
}

// A read-only configuration folder: the file cannot be put aside, so no
// writer of the run may replace it, and each of them says it did its part.
TEST_F(SettingsFile, AFileThatCannotBePutAsideIsNeverWrittenInThatRun) {
    const fs::path dir = folder_.Path() / "config";
    fs::create_directory(dir);
    const std::string bytes = RandomBytes();
    WriteText(dir / "Velinor.cfg", bytes);
    ::chmod((dir / "Velinor.cfg").c_str(), 0644);
    EXPECT_WHERE_FOLDERS_ARE_DENIED(std::vector<fs::path>{dir}, testing::WritingDenied, [&] {
        TSettings settings;
        BuildCleanUpTable(settings.CleanUpTable);
        EXPECT_FALSE(ReadSettingsFile(dir, "/opt/velinor/", settings, failure_, LeapDayStart()));
        EXPECT_EQ(failure_, fmt::format("The settings file \"{0}/Velinor.cfg\" could not be read; Velinor starts with "
                                        "its default settings. It cannot be kept as \"{0}/{1}\" (Permission denied), "
                                        "so Velinor leaves it as it is and writes no settings in this run.",
                                        dir.string(), LeapDayAside));
        EXPECT_TRUE(WriteSettingsFile(dir, settings, failure_)) << failure_;
        EXPECT_TRUE(SaveFormPlacement(dir, "frmMain", {{5, 6}, {900, 700}, false}, true, 96, failure_)) << failure_;
        EXPECT_TRUE(SaveSplitterPosition(dir, 240, failure_)) << failure_;
        EXPECT_TRUE(EraseFormPositions(dir, failure_)) << failure_;
    });
    EXPECT_EQ(testing::FolderBytes(dir), (std::map<std::string, std::string>{{"Velinor.cfg", bytes}}));
}

// An earlier hidden file that holds none of the settings' sections replaces
// no settings file, which would then be lost: both stay as they were, and
// the settings file is read.
TEST_F(SettingsFile, AnEarlierHiddenFileWithoutSettingsReplacesNoSettingsFile) {
    const std::string settings = "[GeneralSetup]\nErrorLength=3\n";
    for (const std::string& hidden : {RandomBytes(), std::string()}) {
        SCOPED_TRACE(hidden.empty() ? "empty" : "random bytes");
        WriteText(folder_.Path() / ".Velinor.cfg", hidden);
        WriteText(File(), settings);
        ASSERT_TRUE(Read()) << failure_;
        EXPECT_EQ(settings_.Preferences.ErrorLength, 3);
        EXPECT_EQ(testing::FolderBytes(folder_.Path()),
                  (std::map<std::string, std::string>{{".Velinor.cfg", hidden}, {"Velinor.cfg", settings}}));
    }
}

TEST_F(SettingsFile, AMissingConfigurationFolderIsReported) {
    EXPECT_FALSE(WriteSettingsFile(folder_.Path() / "missing", settings_, failure_));
    EXPECT_FALSE(failure_.empty());
    failure_.clear();
    EXPECT_FALSE(WriteSettingsFile("", settings_, failure_));
    EXPECT_FALSE(failure_.empty());
    EXPECT_TRUE(ReadSettingsFile("", "/opt/velinor/", settings_, failure_));
    EXPECT_EQ(settings_.Preferences.LastPath, "/opt/velinor/");
}

TEST_F(SettingsFile, AWindowComesBackWhereAndAsLargeAsItClosed) {
    const TFormState closed{{120, 80}, {1600, 1000}, false};
    ASSERT_TRUE(SaveFormPlacement(folder_.Path(), "frmEditor", closed, true, 192, failure_));
    EXPECT_EQ(Stored("WindowPosition", "frmEditor_w"), "800");
    EXPECT_EQ(Stored("WindowPosition", "frmEditor_h"), "500");
    EXPECT_EQ(Stored("WindowState", "frmEditor_maximized"), "0");
    EXPECT_EQ(LoadFormPlacement(folder_.Path(), "frmEditor", true, 192),
              (TFormPlacement{false, TFormPosition{120, 80}, TFormSize{1600, 1000}}));
    EXPECT_EQ(LoadFormPlacement(folder_.Path(), "frmEditor", false, 192), TFormPlacement{});
    EXPECT_EQ(LoadFormPlacement(folder_.Path(), "frmOther", true, 192), TFormPlacement{});
}

TEST_F(SettingsFile, AMaximisedWindowOpensMaximisedWithoutItsStoredPlace) {
    ASSERT_TRUE(Save("frmMain", {{5, 6}, {900, 700}, false}, true));
    ASSERT_TRUE(Save("frmMain", {{0, 0}, {1920, 1080}, true}, true));
    // The size of a maximised window is not stored.
    EXPECT_EQ(Stored("WindowPosition", "frmMain_w"), "900");
    EXPECT_EQ(Stored("WindowPosition", "frmMain_x"), "0");
    EXPECT_EQ(LoadFormPlacement(folder_.Path(), "frmMain", false, 96), (TFormPlacement{true, {}, {}}));
    EXPECT_EQ(LoadFormPlacement(folder_.Path(), "frmMain", true, 96), (TFormPlacement{true, {}, {}}));
}

TEST_F(SettingsFile, NothingIsStoredWhileWindowPositionsAreNotKept) {
    ASSERT_TRUE(Save("frmMain", {{5, 6}, {900, 700}, true}, false));
    EXPECT_FALSE(fs::exists(File()));
}

TEST_F(SettingsFile, ResettingForgetsEveryWindow) {
    ASSERT_TRUE(Save("frmMain", {{5, 6}, {900, 700}, false}, true));
    ASSERT_TRUE(SaveSplitterPosition(folder_.Path(), 240, failure_));
    ASSERT_TRUE(EraseFormPositions(folder_.Path(), failure_));
    EXPECT_EQ(LoadFormPlacement(folder_.Path(), "frmMain", true, 96), TFormPlacement{});
    EXPECT_EQ(ReadText(File()), "[GeneralSetup]\nSplitterPosition=240\n");
}

TEST_F(SettingsFile, TheSplitterStartsAt165) {
    EXPECT_EQ(LoadSplitterPosition(folder_.Path()), 165);
    EXPECT_EQ(LoadSplitterPosition(""), 165);
}

}  // namespace
}  // namespace velinor
