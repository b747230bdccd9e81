// The editor configuration and library settings dialogs on a suite ini file
// of the test's own: the library path check against real directories, the
// all-or-nothing OK (cmp of the ini file), the [PART LIBS] keys read back
// with Python's configparser, and the list editing of the library lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/settings.h"
#include "platform/controls/controls.h"
#include "platform/kernel/namespace.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "schematic/commands/options_commands.h"
#include "schematic/design/design_file.h"
#include "schematic/design/schematic.h"
#include "schematic/dialogs/editor_config_dialogs.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/dialogs/tests/library_lines_fuzz.h"
#include "schematic/objects/display_attrs.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_border.h"
#include "schematic/sheets/sheet_sizes.h"
#include "schematic/shell/editor_settings.h"

namespace {
namespace editor_config_dialogs_test {

namespace td = kstv::testdriver;
using dialog_test_support::ChooseLine;
using dialog_test_support::Click;
using dialog_test_support::IsChecked;
using dialog_test_support::IsEnabled;
using dialog_test_support::ListLines;
using dialog_test_support::Text;

// Answers the configuration dialog's requests and records them, so a test can see which services
// were used and with what values.
class FakeServices : public CEditorConfigServices {
 public:
  int AutoSaveMinutes() override { return minutes; }
  // Notes the interval and adopts it, then returns the prepared answer; a non-zero answer is a
  // string-table id that the dialog shows as a message.
  int RestartAutoSave(int m) override {
    restarts.push_back(m);
    minutes = m;
    return restartAnswer;
  }
  void LibraryConfigurationChanged() override { ++notices; }
  bool RunAppSettings(CDlgBase*, std::vector<std::string>* commands) override {
    // The dialog is expected to pass 14 command strings. With another size nothing is written and
    // the call fails, so index 13 below is in range.
    if (commands->size() != 14) return false;
    (*commands)[13] = appSettingsIniFile;
    return true;
  }
  // Initial interval, shown in the dialog's minutes field.
  int minutes = 10;
  int restartAnswer = 0;
  // One entry per restart; an empty list proves that a refused OK did not get as far as the
  // auto-save.
  std::vector<int> restarts;
  int notices = 0;
  std::string appSettingsIniFile;
};

// The settings touched here are globals, so their values are taken before each test and put back
// after it.
class EditorConfigTest : public dialog_test_support::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // Copied into strings of the fixture, since the settings' own buffers are overwritten by the
    // tests.
    savedPath = g_libPath.m_value;
    savedMono = g_forceMono.m_value;
    savedTitle = DefaultTitleSymbolSetting().m_value;
  }
  void TearDown() override {
    g_libPath.Set(savedPath.c_str());
    // The change mark is cleared after the old value is back, so that restoring it does not leave
    // the setting marked as edited.
    g_libPath.m_changed = 0;
    g_forceMono.m_value = savedMono;
    g_forceMono.m_changed = 0;
    DefaultTitleSymbolSetting().Set(savedTitle.c_str());
    DefaultTitleSymbolSetting().m_changed = 0;
    DialogTest::TearDown();
  }
  // A directory below work/, made on the host; its Windows form.
  std::string Directory(const std::string& name) {
    // The empty file is there to make the directory exist; its content does not matter.
    dir.write("work/" + name + "/keep", "");
    return dir.win("work/" + name);
  }
  std::string savedPath, savedTitle;
  int savedMono = 0;
  FakeServices services;
};

// ---------------------------------------------------------------------------
// The library path

TEST(LibraryPathSplit, SemicolonsInsideQuotesStayInTheirElement) {
  struct Case {
    const char* path;
    std::vector<std::string> elements;
  };
  // Blank elements are dropped and quotes are kept as part of their element. A quote that is not
  // closed runs to the end, so "open;quote stays one element.
  const Case cases[] = {
      {"", {}},
      {" ; ;", {}},
      {"a;b", {"a", "b"}},
      {"a;\"b;c\";d", {"a", "\"b;c\"", "d"}},
      {"a;;b;", {"a", "b"}},
      {"\"open;quote", {"\"open;quote"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitLibraryPath(c.path), c.elements) << c.path;
}

TEST(LibraryLinesFuzz, SeedCorpusRunsThrough) {
  // Passes the stored inputs through the fuzz function in the ordinary test run; there is no
  // expectation on results here.
  kstv::testing::ReplayFuzzCorpus("schematic/dialogs/tests/library_lines_corpus", 6, LibraryLinesFuzzOne);
}

TEST_F(EditorConfigTest, APathOfDirectoriesIsCheckedElementByElement) {
  // Real directories are needed because the check asks the file system whether each element
  // exists.
  const std::string one = Directory("one");
  const std::string semi = Directory("semi;colon");  // "semi" alone is no directory
  const std::string blank = Directory("with blank");
  struct Case {
    std::string typed;
    std::vector<int> answers;  // to the questions, in order
    bool accepted;
    std::string stored;  // when accepted
    std::vector<std::string> questions;
  };
  const std::string missingQuestion =
      "Directory specified in library path does not exist: \nmissing\nDo you want to change it?";
  const std::string semiQuestion =
      "The library path contains a directory requiring double quotes: \n" + semi + "\nInsert double quotes?";
  // Yes to the missing directory means the user wants to correct it, so the path is refused; No
  // keeps it as typed. For the missing quotes Yes stores the quoted form, No stores the text as
  // typed and Cancel refuses.
  const Case cases[] = {
      {one, {}, true, one, {}},
      {"", {}, false, "", {}},
      {one + ";missing", {IDNO}, true, one + ";missing", {missingQuestion}},
      {one + ";missing", {IDYES}, false, "", {missingQuestion}},
      // The second directory's own name holds the ";".
      {one + ";" + semi, {IDYES}, true, one + ";\"" + semi + "\"", {semiQuestion}},
      {one + ";" + semi, {IDNO}, true, one + ";" + semi, {semiQuestion}},
      {one + ";" + semi, {IDCANCEL}, false, "", {semiQuestion}},
      {one + ";\"" + blank + "\"", {}, true, one + ";\"" + blank + "\"", {}},
  };
  for (const Case& c : cases) {
    td::ClearMessageBoxLog();
    // As many answers are queued as the case expects questions, in the order in which they come
    // up.
    for (int answer : c.answers) td::QueueMessageBoxAnswer(answer);
    std::string stored;
    EXPECT_EQ(ValidateLibraryPath(c.typed.c_str(), nullptr, &stored), c.accepted) << c.typed;
    if (c.accepted) {
      EXPECT_EQ(stored, c.stored) << c.typed;
    }
    std::vector<std::string> questions;
    // Removes the caption. If an entry had no "|", find gives npos, npos + 1 wraps to 0 and the
    // whole entry is kept.
    for (const std::string& box : td::MessageBoxLog()) questions.push_back(box.substr(box.find('|') + 1));
    // An empty path leads to a plain message and not to a question, so its text is checked here
    // and the table lists none for it.
    if (c.typed.empty()) {
      ASSERT_EQ(questions.size(), 1u);
      EXPECT_EQ(questions[0], "You must specify least one directory for the library path.");
    } else {
      EXPECT_EQ(questions, c.questions) << c.typed;
    }
  }
}

// ---------------------------------------------------------------------------
// The configuration dialog

TEST_F(EditorConfigTest, OpeningListsTheDesignsLibrariesThenTheGlobalOnes) {
  // LIB3 is absent on purpose: reading stops at the gap, so LIB4 must not turn up in the list.
  UseIni("[PART LIBS]\nLIB1=\"g1\" [.slb]\nLIB2=\"g2\" [.slb,.plb]\nLIB4=\"after gap\"\n");
  g_libPath.Set("C:\\libs");
  g_forceMono.m_value = 1;
  services.minutes = 7;
  CDesignFile file(true);
  // The design holds its names without a mark. The list puts a blank in front of local lines and
  // "*" in front of global ones.
  const std::vector<std::string> local = {"\"mine\" [.slb]"};
  file.SetLibraryNames(&local);
  CEditorConfigDlg dlg(&file.Design(), nullptr, &services);
  std::vector<std::string> lines;
  std::string path, minutes;
  bool mono = false;
  td::QueueDialogScript([&](HWND h) {
    lines = ListLines(h, 401);
    path = Text(h, 301);
    minutes = Text(h, 304);
    mono = IsChecked(h, 201);
    // The values were read while the dialog was open; Cancel just ends the modal loop so that Run
    // returns.
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
  EXPECT_EQ(lines, (std::vector<std::string>{" \"mine\" [.slb]", "*\"g1\" [.slb]", "*\"g2\" [.slb,.plb]"}));
  EXPECT_EQ(path, "C:\\libs");
  EXPECT_EQ(minutes, "7");
  EXPECT_TRUE(mono);
}

// A refusal of a later field must not leave the earlier ones written: the
// path is only stored once the interval has passed its check too.
TEST_F(EditorConfigTest, AFractionalIntervalRefusesOkWithTheIniUntouched) {
  const std::string libs = Directory("libs");
  UseIni("[KESTRAVA]\nLIBPATH=C:\\old\n[PART LIBS]\nLIB1=\"g1\" [.slb]\n");
  // The complete text is kept, so the comparison at the end notices any byte written during the
  // refused OK.
  const std::string before = dir.read("windows/kstv.ini");
  CEditorConfigDlg dlg(nullptr, nullptr, &services);
  std::string box;
  td::QueueDialogScript([&](HWND h) {
    SetDlgItemText(h, 301, libs.c_str());
    // The path typed above is valid, which leaves the fraction as the reason for the refusal.
    SetDlgItemText(h, 304, "2.5");
    Click(h, IDOK);
    box = td::MessageBoxLog().empty() ? "" : td::MessageBoxLog().back();
    // The refused OK leaves the dialog open, so the script has to close it itself or Run would not
    // return.
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
  EXPECT_NE(box.find("Fractions of a minute are not allowed"), std::string::npos) << box;
  EXPECT_EQ(dir.read("windows/kstv.ini"), before);
  EXPECT_STREQ(g_libPath.m_value, "C:\\old");
  EXPECT_TRUE(services.restarts.empty());
  EXPECT_EQ(dlg.librariesChanged, 0);
}

TEST_F(EditorConfigTest, OkStoresANewPathAndANegativeIntervalAsNothing) {
  const std::string libs = Directory("libs");
  UseIni("[KESTRAVA]\nLIBPATH=C:\\old\n");
  // The id stands for a failed restart; here its text happens to be the one about the path length.
  services.restartAnswer = 13058;  // any string-table id is shown
  CEditorConfigDlg dlg(nullptr, nullptr, &services);
  td::QueueDialogScript([&](HWND h) {
    SetDlgItemText(h, 301, libs.c_str());
    SetDlgItemText(h, 304, "-3");
    SetDlgItemText(h, 303, "MYTITLE");
    Click(h, 201);
    Click(h, 503);  // the application settings change the ini file command
    Click(h, IDOK);
  });
  // Set after the script was queued but before Run, which is when the script presses the
  // application settings button.
  services.appSettingsIniFile = "other.ini";
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_STREQ(g_libPath.m_value, libs.c_str());
  EXPECT_EQ(dlg.librariesChanged, 1);
  // -3 is passed on as 0, in a single restart.
  EXPECT_EQ(services.restarts, (std::vector<int>{0}));
  // This box comes from the id the fake returned, not from the path check: the path was accepted
  // and stored.
  EXPECT_NE(LastBox().find("Library Search path must be less than 255 characters"), std::string::npos) << LastBox();
  EXPECT_EQ(services.notices, 1);
  EXPECT_STREQ(DefaultTitleSymbolSetting().m_value, "MYTITLE");
  // The script clicked the box once, so the setting has to be the opposite of its earlier value.
  EXPECT_EQ(g_forceMono.m_value, savedMono ? 0 : 1);
  // LIBPATH was written at once.
  EXPECT_NE(dir.read("windows/kstv.ini").find("LIBPATH=\"" + libs + "\""), std::string::npos) << dir.read("windows/kstv.ini");
  // The name the fake put at index 13 has reached the ini file setting.
  EXPECT_STREQ(g_iniFile.m_value, "other.ini");
  // TearDown does not cover this setting, so it is emptied here; otherwise later tests would see
  // other.ini.
  g_iniFile.Set("");
  g_iniFile.m_changed = 0;
}

// Five global libraries, two removed in the library settings: LIB1 to LIB3
// hold the rest and LIB4, LIB5 are emptied, so a reader that stops at the
// first empty value sees three. Read back with Python's configparser.
TEST_F(EditorConfigTest, RemovedGlobalLibrariesLeaveEmptyKeysBehindTheRest) {
  const std::string python = kstv::testing::FindTool("python3");
  KSTV_REQUIRE_TOOL(!python.empty(), "python3");
  const std::string libs = Directory("libs");
  UseIni("[KESTRAVA]\nLIBPATH=" + libs +
         "\n[PART LIBS]\nLIB1=\"l1\" [.slb]\nLIB2=\"l2\" [.slb]\nLIB3=\"l3\" [.slb]\nLIB4=\"l4\" [.slb]\n"
         "LIB5=\"l5\" [,.plb]\n");
  CDesignFile file(true);
  CEditorConfigDlg dlg(&file.Design(), nullptr, &services);
  // This script serves the configuration dialog. Its first click opens the library settings, which
  // take the next script in the queue, and it returns once they have closed.
  td::QueueDialogScript([&](HWND h) {
    Click(h, 501);
    Click(h, IDOK);
  });
  td::QueueDialogScript([&](HWND h) {
    ChooseLine(h, 401, 1);  // l2
    Click(h, 504);
    // With l2 gone the rows are l1, l3, l4, l5, so l4 is now at index 2 and not 3.
    ChooseLine(h, 401, 2);  // l4
    Click(h, 504);
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(dlg.librariesChanged, 1);
  EXPECT_EQ(services.notices, 1);
  std::string out;
  // Interpolation is off so that a "%" would be taken literally, and optionxform keeps the key
  // names in capitals, which configparser would otherwise turn to lower case.
  const char* script =
      "import configparser, sys\n"
      "c = configparser.ConfigParser(interpolation=None)\n"
      "c.optionxform = str\n"
      "c.read(sys.argv[1])\n"
      "for k in ['LIB1', 'LIB2', 'LIB3', 'LIB4', 'LIB5']:\n"
      "    print(k + '=' + c.get('PART LIBS', k, fallback='<none>'))\n";
  ASSERT_EQ(kstv::testing::RunCapture({python, "-c", script, dir.host("windows/kstv.ini")}, &out), 0) << out;
  EXPECT_EQ(out, "LIB1=\"l1\" [.slb]\nLIB2=\"l3\" [.slb]\nLIB3=\"l5\" [,.plb]\nLIB4=\nLIB5=\n");
  std::vector<std::string> local;
  file.CopyLibraryNames(&local);
  // Removing global lines must not turn them into libraries of the design.
  EXPECT_TRUE(local.empty());
}

TEST_F(EditorConfigTest, ConfirmedLibrarySettingsMoveLocalLinesIntoTheDesign) {
  const std::string libs = Directory("libs");
  UseIni("[KESTRAVA]\nLIBPATH=" + libs + "\n[PART LIBS]\nLIB1=\"g1\" [.slb]\n");
  CDesignFile file(true);
  CEditorConfigDlg dlg(&file.Design(), nullptr, &services);
  td::QueueDialogScript([&](HWND h) {
    Click(h, 501);
    Click(h, IDOK);
  });
  td::QueueDialogScript([&](HWND h) {
    SetDlgItemText(h, 301, "part lib");
    // The name contains a blank; the line made from it encloses it in quotes and takes the default
    // extension.
    Click(h, 502);  // Add Local
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  std::vector<std::string> local;
  file.CopyLibraryNames(&local);
  // The blank that marks a local line in the list is not stored with the design.
  EXPECT_EQ(local, (std::vector<std::string>{"\"part lib\" [.slb]"}));
  // The global library stays in the ini file, since the new line belongs to the design alone.
  EXPECT_NE(dir.read("windows/kstv.ini").find("LIB1=\"g1\" [.slb]"), std::string::npos);
}

// A path longer than the setting keeps is refused, not cut.
TEST_F(EditorConfigTest, APathLongerThanTheSettingKeepsIsRefused) {
  const std::string one = Directory("one");
  UseIni("[KESTRAVA]\nLIBPATH=C:\\old\n");
  const std::string before = dir.read("windows/kstv.ini");
  // The path is lengthened by repeating one existing directory, so every element passes the
  // directory check and the length remains the only ground for refusal.
  std::string typed = one;
  while (typed.size() <= static_cast<size_t>(CStringSetting::kMaxLength)) typed += ";" + one;
  CEditorConfigDlg dlg(nullptr, nullptr, &services);
  std::string box;
  td::QueueDialogScript([&](HWND h) {
    SetDlgItemText(h, 301, typed.c_str());
    Click(h, IDOK);
    box = LastBox();
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
  EXPECT_NE(box.find("Library Search path must be less than 255 characters"), std::string::npos) << box;
  // Nothing was written, not even a shortened path.
  EXPECT_EQ(dir.read("windows/kstv.ini"), before);
}

// The page settings run nested; the same dialog object comes back on the
// second press with the edits confirmed in the first, and the table is
// written back only by the configuration's OK.
TEST_F(EditorConfigTest, PageSettingsConfirmedAreWrittenBackOnOk) {
  const std::string libs = Directory("libs");
  UseIni("[KESTRAVA]\nLIBPATH=" + libs + "\n");
  int savedWidth = 0, savedHeight = 0, savedPin = 0;
  // The table of page sizes is shared, so the entry for size C is saved here and put back in the
  // last line of the test.
  PageSizeExtent('C', &savedWidth, &savedHeight, &savedPin, nullptr);
  SetPageSizeExtent('C', 2020, 1520, 10);
  CSchPage page(nullptr, nullptr);
  // The page has the same extent as the table entry, in hundredths: 2020 is 20.20 in.
  page.SetSize(2020, 1520, 'C', 'i');
  CEditorConfigDlg dlg(nullptr, &page, &services);
  std::string shownSecond, nameShown;
  int widthBeforeOk = 0;
  td::QueueDialogScript([&](HWND h) {
    Click(h, 502);
    // Each press runs a nested dialog with its own script: the first enters 21.00, the second
    // reads what the field shows.
    Click(h, 502);
    // Both nested dialogs have been confirmed by now, yet the table must still hold 2020.
    PageSizeExtent('C', &widthBeforeOk, nullptr, nullptr, nullptr);
    Click(h, IDOK);
  });
  td::QueueDialogScript([&](HWND h) {
    nameShown = Text(h, 401);
    SetDlgItemText(h, 301, "21.00");
    Click(h, IDOK);
  });
  td::QueueDialogScript([&](HWND h) {
    shownSecond = Text(h, 301);
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(nameShown, "C");
  EXPECT_EQ(shownSecond, "21.00");
  EXPECT_EQ(widthBeforeOk, 2020);
  EXPECT_TRUE(dlg.PageSettingsApplied());
  int width = 0;
  PageSizeExtent('C', &width, nullptr, nullptr, nullptr);
  // 21.00 in hundredths is 2100, written when the outer dialog was confirmed.
  EXPECT_EQ(width, 2100);
  SetPageSizeExtent('C', savedWidth, savedHeight, savedPin);
}

// The Options commands' dialogs on the commands' records; a record of
// another dialog, or no services, is a Cancel.
TEST_F(EditorConfigTest, TheCommandsRecordsRunThePageSizeAndConfigurationDialogs) {
  const std::string libs = Directory("libs");
  UseIni("[KESTRAVA]\nLIBPATH=" + libs + "\n");
  CPageSizeRecord size;
  // The record's letter decides which size button is checked when the dialog opens, here 102.
  size.sizeLetter = 'B';
  std::string shownChecked;
  td::QueueDialogScript([&](HWND h) {
    shownChecked = IsChecked(h, 102) ? "B" : "?";
    // Selects the size whose letter is X, for which the width and height typed next are used:
    // 12.50 gives 1250 and 9 gives 900.
    Click(h, 106);
    SetDlgItemText(h, 301, "12.50");
    SetDlgItemText(h, 302, "9");
    Click(h, IDOK);
  });
  ASSERT_EQ(RunPageSizeDialog(&size), IDOK);
  EXPECT_EQ(shownChecked, "B");
  EXPECT_EQ(size.sizeLetter, 'X');
  EXPECT_EQ(size.unitLetter, 'i');
  EXPECT_EQ(size.width, 1250);
  EXPECT_EQ(size.height, 900);

  CEditorConfigRecord config;
  // No script is queued for this call, because without services no dialog may open.
  EXPECT_EQ(RunEditorConfigDialog(&config), IDCANCEL);  // no services
  SetEditorConfigServices(&services);
  td::QueueDialogScript([&](HWND h) {
    Click(h, 501);
    Click(h, IDOK);
  });
  // For the library settings opened by button 501; nothing is edited there before OK.
  td::QueueDialogScript([&](HWND h) { Click(h, IDOK); });
  const int answer = RunEditorConfigDialog(&config);
  // Unregistered before the assertion, so that a failed check cannot leave a pointer to the
  // fixture's member behind.
  SetEditorConfigServices(nullptr);
  ASSERT_EQ(answer, IDOK);
  // Confirming the library settings unchanged still asks for a reload.
  EXPECT_EQ(config.librariesChanged, 1);
  EXPECT_EQ(config.pageSettingsChanged, 0);

  // A record of a different kind must be recognised and turned down before any dialog runs.
  CAutoRepeatRecord other;
  EXPECT_EQ(RunPageSizeDialog(&other), IDCANCEL);
  EXPECT_EQ(RunEditorConfigDialog(&other), IDCANCEL);
}

// ---------------------------------------------------------------------------
// The library settings dialog

using LibSettingsTest = EditorConfigTest;

// The fields of the library settings as one text: the name, each
// extension with its box ("[x]" checked), and whether Change and Delete
// are enabled.
std::string Fields(HWND h) {
  // The box mark stands in front of its extension, so a result reads like "glob | [x].slb |
  // [x].plb | change delete".
  auto box = [h](int id) { return IsChecked(h, id) ? "[x]" : "[ ]"; };
  return Text(h, 301) + " | " + box(201) + Text(h, 302) + " | " + box(202) + Text(h, 303) + " | " +
         (IsEnabled(h, 503) ? "change" : "-") + " " + (IsEnabled(h, 504) ? "delete" : "-");
}

TEST_F(LibSettingsTest, OpeningSelectsTheEmptyLastLineWithTheDefaults) {
  CLibSettingsDlg dlg({" \"loc\" [.slb]", "*\"glob\" [.slb]"});
  std::vector<std::string> lines;
  std::string fields;
  int selected = -1;
  td::QueueDialogScript([&](HWND h) {
    lines = ListLines(h, 401);
    selected = static_cast<int>(SendDlgItemMessage(h, 401, LB_GETCURSEL, 0, 0));
    // The last line is empty and stands for a new library, so the name is blank, .slb is
    // preselected, and Change and Delete have nothing to work on.
    fields = Fields(h);
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
  EXPECT_EQ(lines, (std::vector<std::string>{" \"loc\" [.slb]", "*\"glob\" [.slb]", ""}));
  EXPECT_EQ(selected, 2);
  EXPECT_EQ(fields, " | [x].slb | [ ].plb | - -");
}

TEST_F(LibSettingsTest, ALineSelectedShowsItsNameAndExtensions) {
  struct Case {
    const char* line;
    const char* fields;
  };
  // The mark and the quotes do not appear in the name field, and a known extension is cut off:
  // C:\libs\x.slb shows as C:\libs\x. In "[,.pkx]" the first place is empty, so its box is off and
  // .pkx fills the second. A line without quotes or brackets is taken as a name with both boxes
  // off.
  const Case cases[] = {
      {"*\"glob\" [.slb,.plb]", "glob | [x].slb | [x].plb | change delete"},
      {" \"C:\\libs\\x.slb\" [.slb]", "C:\\libs\\x | [x].slb | [ ].plb | change delete"},
      {" \"pk\" [,.pkx]", "pk | [ ].slb | [x].pkx | change delete"},
      {"bare name", "bare name | [ ].slb | [ ].plb | change delete"},
  };
  for (const Case& c : cases) {
    CLibSettingsDlg dlg({c.line});
    std::string fields;
    td::QueueDialogScript([&](HWND h) {
      ChooseLine(h, 401, 0);
      fields = Fields(h);
      Click(h, IDCANCEL);
    });
    EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
    EXPECT_EQ(fields, c.fields) << c.line;
  }
}

TEST_F(LibSettingsTest, AddChangeAndDeleteKeepLocalLinesInFront) {
  CLibSettingsDlg dlg({" \"loc\" [.slb]", "*\"glob\" [.slb]"});
  std::vector<std::string> afterLocal, afterGlobal, afterChange, afterDelete;
  std::string emptyAddBox;
  td::QueueDialogScript([&](HWND h) {
    // The name field is still empty, so this has to end in a message and leave the list as it was.
    Click(h, 501);  // no name
    emptyAddBox = LastBox();
    SetDlgItemText(h, 301, "new");
    // The empty line at index 2 is selected, yet the new one goes to index 1: local lines stay
    // ahead of the global ones.
    Click(h, 502);  // Add Local on the empty line: before the first global one
    afterLocal = ListLines(h, 401);
    SetDlgItemText(h, 301, "both");
    // Turns the second extension on for the next line added, which therefore ends in [.slb,.plb].
    Click(h, 202);
    Click(h, 501);  // Add* before the selected line ("*glob", after the new one)
    afterGlobal = ListLines(h, 401);
    // Selecting a line refills the fields from it, so the second extension is off again and the
    // renamed line has .slb alone.
    ChooseLine(h, 401, 0);
    SetDlgItemText(h, 301, "renamed");
    Click(h, 503);
    afterChange = ListLines(h, 401);
    // The rows are now renamed, new, both, glob and the empty one, so index 3 is "glob".
    ChooseLine(h, 401, 3);  // the last real line
    Click(h, 504);
    afterDelete = ListLines(h, 401);
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_NE(emptyAddBox.find("Enter a library name before choosing ADD or CHANGE"), std::string::npos);
  EXPECT_EQ(afterLocal, (std::vector<std::string>{" \"loc\" [.slb]", " \"new\" [.slb]", "*\"glob\" [.slb]", ""}));
  EXPECT_EQ(afterGlobal, (std::vector<std::string>{" \"loc\" [.slb]", " \"new\" [.slb]", "*\"both\" [.slb,.plb]",
                                                   "*\"glob\" [.slb]", ""}));
  EXPECT_EQ(afterChange[0], " \"renamed\" [.slb]");
  EXPECT_EQ(afterDelete, (std::vector<std::string>{" \"renamed\" [.slb]", " \"new\" [.slb]",
                                                   "*\"both\" [.slb,.plb]", ""}));
  // Lines() leaves out the empty last line that the list shows.
  EXPECT_EQ(dlg.Lines(), (std::vector<std::string>{" \"renamed\" [.slb]", " \"new\" [.slb]", "*\"both\" [.slb,.plb]"}));
}

// Browse puts the chosen file without its extension into the name field
// and leaves the current directory as it was.
TEST_F(LibSettingsTest, BrowseTakesTheChosenFileWithoutItsExtension) {
  const std::string libs = Directory("libs");
  g_libPath.Set(libs.c_str());
  dir.write("work/libs/parts.slb", "");
  char before[MAX_PATH] = "", after[MAX_PATH] = "";
  // Taken before the file dialog opens, because such dialogs can change the current directory of
  // the process.
  GetCurrentDirectory(sizeof before, before);
  CLibSettingsDlg dlg({});
  td::CommonDialogAnswer answer;
  // The chosen file really exists in the library directory; the result is the same full path
  // without ".slb".
  answer.files = {dir.win("work/libs/parts.slb")};
  td::QueueCommonDialogAnswer(answer);
  std::string name;
  td::QueueDialogScript([&](HWND h) {
    Click(h, 505);
    name = Text(h, 301);
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
  GetCurrentDirectory(sizeof after, after);
  EXPECT_EQ(name, dir.win("work/libs/parts"));
  EXPECT_STREQ(after, before);
}

// One library may be global and local at once; the same line twice is
// refused, and a name typed but never added is asked about.
TEST_F(LibSettingsTest, OkRefusesRepeatedLinesAndAsksAboutAnUnaddedName) {
  // Rows 0 and 1 share a name but differ in their mark, which is allowed. Rows 1 and 2 are both
  // global and match when case is ignored.
  CLibSettingsDlg dlg({" \"same\" [.slb]", "*\"same\" [.slb]", "*\"SAME\" [.SLB]"});
  std::vector<std::string> boxes;
  td::QueueDialogScript([&](HWND h) {
    // Refused because of rows 1 and 2, so the dialog is still open for the steps that follow.
    Click(h, IDOK);  // the two global lines differ in case only
    ChooseLine(h, 401, 2);
    Click(h, 504);
    SetDlgItemText(h, 301, "typed");
    // Queued right before the click that raises the question, so that the earlier message about
    // the repeated line is not involved.
    td::QueueMessageBoxAnswer(IDNO);
    Click(h, IDOK);  // No: stays open
    td::QueueMessageBoxAnswer(IDYES);
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  for (const std::string& box : td::MessageBoxLog()) boxes.push_back(box.substr(box.find('|') + 1));
  // One message about the repeated line and the question about the unadded name asked twice, once
  // for No and once for Yes.
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0], "Library appears more than once:  *\"same\" [.slb]");
  EXPECT_EQ(boxes[1], "Add* or Add Local was not done to add a new library.  Continue exiting without adding?");
  // Going on with Yes discards the typed name; just the two lines that were in the list remain.
  EXPECT_EQ(dlg.Lines(), (std::vector<std::string>{" \"same\" [.slb]", "*\"same\" [.slb]"}));
}

}  // namespace editor_config_dialogs_test
}  // namespace
