// The tool configuration dialogs scripted through the test driver: App
// Settings on the editor configuration dialog's command copies (and, behind
// its button, the settings the configuration dialog then writes), Configure
// Tools over the program's tool interface table with the rows written at
// program end read back by crudini, and Translators on a design's pairs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "schematic/design/schematic.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/dialogs/editor_config_dialogs.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/dialogs/tool_config_dialogs.h"
#include "schematic/shell/editor_settings.h"

namespace {
namespace tool_config_dialogs_test {

namespace td = kstv::testdriver;
using dialog_test_support::Click;
using dialog_test_support::ComboLines;
using dialog_test_support::IsChecked;
using dialog_test_support::ListLines;
using dialog_test_support::Notify;
using dialog_test_support::Text;

void ChooseCombo(HWND h, int id, int index) {
  SendDlgItemMessage(h, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  Notify(h, id, CBN_SELCHANGE);
}

// ---------------------------------------------------------------------------
// App Settings

std::vector<std::string> SomeCommands() {
  return {"sorvan.exe", "sorvanad.exe", "SorvanAD", "raroz.uvo", "tivak.exe", "zuvud.ave", "kavro.exe",
          "sendrik.exe /FT/RC", "sendtran.exe", "grenvale.exe", "xnf2sv.exe", "noxlume.exe", "", ""};
}

using AppSettingsTest = dialog_test_support::DialogTest;

TEST_F(AppSettingsTest, OpensOnTheChosenSimulatorAndListsTheProgramsInTheirOrder) {
  std::vector<std::string> commands = SomeCommands();
  commands[kAppInkvaretCmd] = "ed %f";
  CAppSettingsDlg dlg(&commands);
  std::vector<std::string> lines;
  std::string simulator, row, ini;
  bool sorvanAd = false, defaultIni = false;
  td::QueueDialogScript([&](HWND h) {
    lines = ListLines(h, 401);
    simulator = Text(h, 301);
    row = Text(h, 302);
    sorvanAd = IsChecked(h, 104) && !IsChecked(h, 103);
    defaultIni = IsChecked(h, 101) && !IsChecked(h, 102);
    ini = Text(h, 303);
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
  // "SorvanAD" is not "SORVAN": the analog/digital simulator is chosen.
  EXPECT_TRUE(sorvanAd);
  EXPECT_EQ(simulator, "sorvanad.exe");
  EXPECT_EQ(lines, (std::vector<std::string>{"Zovad\traroz.uvo", "Tivak\ttivak.exe", "Varad\tzuvud.ave",
                                             "Sendrik\tsendrik.exe /FT/RC", "SendTran\tsendtran.exe",
                                             "Kavro\tkavro.exe", "Devuzerev\tgrenvale.exe", "XNF2SV\txnf2sv.exe",
                                             "Text Editor\ted %f", "Noxlume\tnoxlume.exe"}));
  EXPECT_EQ(row, "raroz.uvo");
  EXPECT_TRUE(defaultIni);
  EXPECT_EQ(ini, "");
  EXPECT_EQ(commands, [] {
    std::vector<std::string> c = SomeCommands();
    c[kAppInkvaretCmd] = "ed %f";
    return c;
  }()) << "Cancel hands nothing back";
}

// Rows keep their edits when the user moves on; the row still selected at
// OK keeps its edit too; switching the simulator drops an unsaved edit of
// the other one's command; "Use default" empties the ini file whatever 303
// holds.
TEST_F(AppSettingsTest, OkStoresTheEditedRowsTheChosenSimulatorAndClearsTheIniFile) {
  std::vector<std::string> commands = SomeCommands();
  commands[kAppIniFile] = "C:\\mine.ini";
  CAppSettingsDlg dlg(&commands);
  bool otherIni = false;
  std::string iniShown, sorvanShown, firstLine;
  td::QueueDialogScript([&](HWND h) {
    otherIni = IsChecked(h, 102);
    iniShown = Text(h, 303);
    SetDlgItemText(h, 301, "dropped.exe");
    Click(h, 103);
    sorvanShown = Text(h, 301);
    SetDlgItemText(h, 301, "sorvan2.exe");
    SetDlgItemText(h, 302, "zovad2.exe");
    dialog_test_support::ChooseLine(h, 401, 3);
    firstLine = ListLines(h, 401)[0];
    SetDlgItemText(h, 302, "sendrik2.exe");
    Click(h, 101);
    Click(h, IDOK);
  });
  EXPECT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_TRUE(otherIni);
  EXPECT_EQ(iniShown, "C:\\mine.ini");
  EXPECT_EQ(sorvanShown, "sorvan.exe");
  EXPECT_EQ(firstLine, "Zovad\tzovad2.exe");
  std::vector<std::string> expected = SomeCommands();
  expected[kAppSorvanCmd] = "sorvan2.exe";
  expected[kAppSimulator] = "SORVAN";
  expected[kAppViewerCmd] = "zovad2.exe";
  expected[kAppSendrikCmd] = "sendrik2.exe";
  expected[kAppIniFile] = "";
  EXPECT_EQ(commands, expected);
}

// Behind the editor configuration dialog's "App Settings..." button: what
// App Settings confirmed is what that dialog's OK stores.
class AppSettingsServices : public CEditorConfigServices {
 public:
  int AutoSaveMinutes() override { return 10; }
  int RestartAutoSave(int) override { return 0; }
  void LibraryConfigurationChanged() override {}
  bool RunAppSettings(CDlgBase* owner, std::vector<std::string>* commands) override {
    return RunAppSettingsDialog(owner, commands);
  }
};

TEST_F(AppSettingsTest, TheConfigurationDialogStoresWhatAppSettingsConfirmed) {
  const std::string libs = dir.win("libs");
  dir.write("libs/keep", "");
  UseIni("[KESTRAVA]\nLIBPATH=" + libs + "\nNOXLUMECMD=noxlume.exe\n[Tornvik]\ninifile=C:\\mine.ini\n");
  CStringSetting* ini = &g_iniFile;
  CStringSetting* noxlume = &g_noxlumeCmd;
  ASSERT_STREQ(ini->m_value, "C:\\mine.ini");
  AppSettingsServices services;
  CEditorConfigDlg config(nullptr, nullptr, &services);
  td::QueueDialogScript([&](HWND h) {
    Click(h, 503);  // App Settings..., scripted below
    Click(h, IDOK);
  });
  td::QueueDialogScript([&](HWND h) {
    dialog_test_support::ChooseLine(h, 401, 9);
    SetDlgItemText(h, 302, "noxlume2.exe");
    Click(h, 101);
    Click(h, IDOK);
  });
  EXPECT_EQ(config.Run(nullptr), IDOK);
  EXPECT_STREQ(ini->m_value, "");
  EXPECT_STREQ(noxlume->m_value, "noxlume2.exe");
  const std::string written = dir.read("windows/kstv.ini");
  // The writer quotes every value.
  EXPECT_NE(written.find("NOXLUMECMD=\"noxlume2.exe\""), std::string::npos) << written;
  EXPECT_NE(written.find("inifile=\"\""), std::string::npos) << written;
}

// ---------------------------------------------------------------------------
// Configure Tools

class ConfigureToolsTest : public dialog_test_support::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    savedCmd = g_layoutCmd.m_value;
    savedFormat = g_layoutFormat.m_value;
  }
  void TearDown() override {
    SaveToolTables();
    g_layoutCmd.Set(savedCmd.c_str());
    g_layoutCmd.m_changed = 0;
    g_layoutFormat.Set(savedFormat.c_str());
    g_layoutFormat.m_changed = 0;
    DialogTest::TearDown();
  }
  std::string Crudini(const std::string& key) { return dialog_test_support::CrudiniValue(dir, "INTERFACES", key); }
  std::string savedCmd, savedFormat;
  std::string crudini = kstv::testing::FindTool("crudini");
};

TEST_F(ConfigureToolsTest, ListsTheLayoutFormatsAndShowsTheCurrentOne) {
  UseIni("[INTERFACES]\nTRAZELON=EXT:.pcb ECOEXT:.bco\nPADS=EXT:.asc ECOEXT:.eco\n");
  BuildToolTables();
  g_layoutFormat.Set("pads");
  g_layoutCmd.Set("trazelon.exe");
  std::vector<std::string> formats;
  std::string ext, eco, command;
  td::QueueDialogScript([&](HWND h) {
    formats = ComboLines(h, 401);
    ext = Text(h, 301);
    eco = Text(h, 302);
    command = Text(h, 303);
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(ConfigureLayoutTools(GetToolInterfaceList(), nullptr), IDCANCEL);
  // In table order (the suite's keys in byte order); the simulator, FPGA
  // and signal-integrity rows are no layout formats.
  EXPECT_EQ(formats, (std::vector<std::string>{"PADS", "TRAZELON"}));
  EXPECT_EQ(ext, ".asc");
  EXPECT_EQ(eco, ".eco");
  EXPECT_EQ(command, "trazelon.exe");
}

// An edit of one format is dropped when another is chosen; OK changes the
// second format only, with the texts shown. Written at program end, crudini
// reads the edited row unchanged and the other as changed.
TEST_F(ConfigureToolsTest, OnlyTheFormatSelectedAtOkTakesTheFields) {
  ASSERT_FALSE(crudini.empty()) << "crudini is not installed (scripts/install-deps)";
  UseIni("[INTERFACES]\nTRAZELON=EXT:.pcb ECOEXT:.bco\nPADS=EXT:.asc ECOEXT:.eco\n[KESTRAVA]\nLAYOUTFORMAT=TRAZELON\n");
  BuildToolTables();
  g_layoutFormat.Set("TRAZELON");
  g_layoutCmd.Set("trazelon.exe");
  std::string shown;
  td::QueueDialogScript([&](HWND h) {
    SetDlgItemText(h, 301, ".edited");
    ChooseCombo(h, 401, 0);  // PADS
    shown = Text(h, 301);
    SetDlgItemText(h, 302, ".eco2");
    SetDlgItemText(h, 303, "pads.exe %f");
    Click(h, IDOK);
  });
  EXPECT_EQ(ConfigureLayoutTools(GetToolInterfaceList(), nullptr), IDOK);
  EXPECT_EQ(shown, ".asc");
  EXPECT_STREQ(g_layoutFormat.m_value, "PADS");
  EXPECT_STREQ(g_layoutCmd.m_value, "pads.exe %f");
  SaveToolTables();
  EXPECT_EQ(Crudini("TRAZELON"), "EXT:.pcb ECOEXT:.bco");
  EXPECT_EQ(Crudini("PADS"), "EXT:.asc ECOEXT:.eco2");
}

// Extensions and a command typed with another letter case only change
// nothing: no row is marked, no setting is set, nothing is written.
TEST_F(ConfigureToolsTest, LetterCaseOnlyEditsWriteNothing) {
  UseIni("[INTERFACES]\nTRAZELON=EXT:.pcb ECOEXT:.bco\nPADS=EXT:.asc ECOEXT:.eco\n");
  BuildToolTables();
  g_layoutFormat.Set("TRAZELON");
  g_layoutCmd.Set("trazelon.exe");
  g_layoutFormat.m_changed = 0;
  g_layoutCmd.m_changed = 0;
  const std::string before = dir.read("windows/kstv.ini");
  td::QueueDialogScript([&](HWND h) {
    SetDlgItemText(h, 301, ".PCB");
    SetDlgItemText(h, 302, ".BCO");
    SetDlgItemText(h, 303, "TRAZELON.EXE");
    Click(h, IDOK);
  });
  EXPECT_EQ(ConfigureLayoutTools(GetToolInterfaceList(), nullptr), IDOK);
  EXPECT_EQ(GetToolInterfaceList()->FindByName("TRAZELON")->modified, 0);
  EXPECT_EQ(g_layoutCmd.m_changed, 0);
  EXPECT_STREQ(g_layoutCmd.m_value, "trazelon.exe");
  SaveToolTables();
  EXPECT_EQ(dir.read("windows/kstv.ini"), before);
}

// ---------------------------------------------------------------------------
// Translators

class TranslatorsTest : public dialog_test_support::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    pairs.AddTail(new CDesignAttr("SPICE", "schematic", 0));
    pairs.AddTail(new CDesignAttr("PCB", "layout", 0));
  }
  const char* Value(const char* name) { return pairs.Find(name)->value; }
  CDesignAttrList pairs;
};

TEST_F(TranslatorsTest, ApplyStoresTheViewAndAChosenEntryDropsUnappliedEdits) {
  std::vector<std::string> names;
  std::string first, second;
  td::QueueDialogScript([&](HWND h) {
    names = ComboLines(h, 401);
    first = Text(h, 301);
    SetDlgItemText(h, 301, "unapplied");
    ChooseCombo(h, 401, 1);
    second = Text(h, 301);
    SetDlgItemText(h, 301, "board");
    Click(h, 501);
    ChooseCombo(h, 401, 0);
    Click(h, IDOK);
  });
  EXPECT_EQ(RunTranslatorsDialog(&pairs), IDOK);
  EXPECT_EQ(names, (std::vector<std::string>{"SPICE", "PCB"}));
  EXPECT_EQ(first, "schematic");
  EXPECT_EQ(second, "layout");
  EXPECT_STREQ(Value("SPICE"), "schematic");
  EXPECT_STREQ(Value("PCB"), "board");
  EXPECT_TRUE(td::MessageBoxLog().empty()) << "nothing was pending at OK";
}

// OK with an unapplied edit asks: Cancel keeps the dialog open with the
// edit, Yes applies it, No closes without it; the same text in another
// letter case is no edit.
TEST_F(TranslatorsTest, OkWithAnUnappliedEditAsksWhetherToSaveIt) {
  struct Case {
    int answer;
    const char* typed;
    const char* stored;
    bool asked;
  };
  const Case cases[] = {
      {IDYES, "sim", "sim", true},
      {IDNO, "sim", "schematic", true},
      {IDYES, "SCHEMATIC", "schematic", false},
  };
  for (const Case& c : cases) {
    CDesignAttrList list;
    list.AddTail(new CDesignAttr("SPICE", "schematic", 0));
    td::ClearMessageBoxLog();
    if (c.asked) td::QueueMessageBoxAnswer(c.answer);
    td::QueueDialogScript([&](HWND h) {
      SetDlgItemText(h, 301, c.typed);
      Click(h, IDOK);
    });
    EXPECT_EQ(RunTranslatorsDialog(&list), IDOK) << c.typed;
    EXPECT_STREQ(list.Find("SPICE")->value, c.stored) << c.answer;
    const bool asked = !td::MessageBoxLog().empty();
    EXPECT_EQ(asked, c.asked) << c.typed;
    if (asked) {
      EXPECT_EQ(td::MessageBoxLog().back(), "Save|Save changes to current attribute?");
    }
    td::ClearDialogScripts();
  }

  std::string kept;
  bool open = false;
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDCANCEL);
  td::QueueDialogScript([&](HWND h) {
    SetDlgItemText(h, 301, "pending");
    Click(h, IDOK);
    open = IsWindow(h) != FALSE;
    kept = Text(h, 301);
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(RunTranslatorsDialog(&pairs), IDCANCEL);
  EXPECT_TRUE(open);
  EXPECT_EQ(kept, "pending");
  EXPECT_STREQ(Value("SPICE"), "schematic");
}

}  // namespace tool_config_dialogs_test
}  // namespace
