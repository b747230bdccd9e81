// The signal-integrity set-up, crosstalk and signal selection dialogs,
// driven through their templates, and the signal control file they write.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/settings.h"
#include "platform/window/testdriver.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/dialogs/sendrik_setup_dialogs.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/signal_integrity/sendrik_settings.h"

namespace {
namespace sendrik_setup_dialogs_test {

namespace td = kstv::testdriver;
using dialog_test_support::ChooseLine;
using dialog_test_support::Click;
using dialog_test_support::IsChecked;
using dialog_test_support::IsEnabled;
using dialog_test_support::ListLines;
using dialog_test_support::Text;
// A test that builds the program's tool interface table frees it again:
// a table left behind would seed the translators of every design made by
// a later test in the same process.
class SendrikDialogTest : public dialog_test_support::DialogTest {
 protected:
  void TearDown() override {
    SaveToolTables();
    DialogTest::TearDown();
  }
};

// The main dialog with just the controls the set-up changes.
struct TestMainDlg : CSendrikDlg {
  explicit TestMainDlg(CSendrikDlgData* data) : CSendrikDlg(data, nullptr) { SetTemplate("SENDRIKTESTMAIN"); }
  int OnInitDialog() override { return CSchDialog::OnInitDialog(); }
  int OnCommand(int, WPARAM) override { return -1; }
};

std::string Selected(HWND h, int id) {
  char buf[256] = "";
  const LRESULT sel = SendDlgItemMessage(h, id, LB_GETCURSEL, 0, 0);
  if (sel >= 0) SendDlgItemMessage(h, id, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(buf));
  return buf;
}

// ---- the signal control file ----

TEST_F(SendrikDialogTest, TheControlFileTakesItsNetsAndRadiiFromTheIni) {
  struct Case {
    const char* ini;
    int external;
    const char* expected;
  };
  const Case cases[] = {
      // Nothing set: the four lines of the defaults.
      {"", 0, ".IGN\n0\n.VIA_RADIUS 40\n.PIN_RADIUS 60\n"},
      // NET2 missing ends the list after NET1.
      {"[SENDRIK EXCLUDENETS]\nNET1=GND\nNET3=VCC\n[SENDRIK]\nVIA_RADIUS=25\nUSEPDIFAPN=on\n", 1,
       ".NOC\nGND\n.VIA_RADIUS 25\n.PIN_RADIUS 60\n.PDIF\nUSEAPN\n"},
  };
  for (const Case& c : cases) {
    UseIni(c.ini);
    CSendrikDlgData data;
    data.external = c.external;
    CSendrikDlg dlg(&data, nullptr);
    EXPECT_EQ(dlg.WriteSignalControlFile(dir.win("work/board.snf").c_str()), 1);
    EXPECT_EQ(dir.read("work/board.snf"), c.expected);
  }
  // A file that cannot be made: the warning, nothing written.
  CSendrikDlgData data;
  CSendrikDlg dlg(&data, nullptr);
  td::ClearMessageBoxLog();
  const std::string bad = dir.win("missing/dir/board.snf");
  EXPECT_EQ(dlg.WriteSignalControlFile(bad.c_str()), 0);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Invalid nameCannot open Sendrik input file: " + bad), std::string::npos)
      << td::MessageBoxLog()[0];
}

// ---- the set-up dialog ----

TEST_F(SendrikDialogTest, SetUpStoresTheBoardAndAStackOfTheSix) {
  UseIni("");
  dir.write("work/board.asc", "routed\n");
  CSendrikDlgData data;
  data.minDelay = "250mils";
  data.boardStack = "XYZ";  // not one of the six
  CSendrikSetupDlg dlg(&data);
  std::vector<std::string> stacks;
  std::string shown;
  td::QueueDialogScript([&](HWND h) {
    stacks = ListLines(h, 401);
    shown = Selected(h, 401);
    SetDlgItemText(h, 301, "abc");
    Click(h, IDOK);  // refused: stays open
    SetDlgItemText(h, 301, "10MILS");
    SetDlgItemText(h, 302, dir.win("work/board.asc").c_str());
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(stacks, (std::vector<std::string>{"PADS1LYR", "PADS2LYR", "PADS4LYR", "PCAD1LYR", "PCAD2LYR", "PCAD4LYR"}));
  EXPECT_EQ(shown, "PADS1LYR");
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Incorrect number format abc"), std::string::npos) << td::MessageBoxLog()[0];
  EXPECT_EQ(data.minDelay, "10MILS");
  EXPECT_EQ(data.pcbFile, dir.win("work/board.asc"));
  EXPECT_EQ(PathGetFileName(data.boardStack.c_str()), "PADS1LYR");

  // Opened again, the stored stack is the one shown.
  data.boardStack = "PCAD2LYR";
  CSendrikSetupDlg again(&data);
  td::QueueDialogScript([&](HWND h) {
    shown = Selected(h, 401);
    Click(h, IDCANCEL);
  });
  again.Run(nullptr);
  EXPECT_EQ(shown, "PCAD2LYR");

  // A stack chosen here is stored as a path and found again by its name.
  CSendrikSetupDlg choose(&data);
  td::QueueDialogScript([&](HWND h) {
    SendDlgItemMessage(h, 401, LB_SETCURSEL, 5, 0);
    Click(h, IDOK);
  });
  ASSERT_EQ(choose.Run(nullptr), IDOK);
  EXPECT_EQ(PathGetFileName(data.boardStack.c_str()), "PCAD4LYR");
  EXPECT_NE(data.boardStack, "PCAD4LYR");
  CSendrikSetupDlg third(&data);
  td::QueueDialogScript([&](HWND h) {
    shown = Selected(h, 401);
    Click(h, IDCANCEL);
  });
  third.Run(nullptr);
  EXPECT_EQ(shown, "PCAD4LYR");
}

// A name above 260 characters is refused; an empty one asks, and Yes
// stores it.
TEST_F(SendrikDialogTest, AnEmptyBoardNameAsksAndYesStoresIt) {
  UseIni("");
  CSendrikDlgData data;
  data.minDelay = "1";
  data.pcbFile = "C:\\old.asc";
  CSendrikSetupDlg dlg(&data);
  bool stayedAfterNo = false;
  const std::string longName = "C:\\" + std::string(258, 'a');  // 261 characters
  td::QueueDialogScript([&](HWND h) {
    SetDlgItemText(h, 302, longName.c_str());
    Click(h, IDOK);  // refused: stays open
    SetDlgItemText(h, 302, "");
    td::QueueMessageBoxAnswer(IDOK);
    td::QueueMessageBoxAnswer(IDNO);
    Click(h, IDOK);
    stayedAfterNo = IsWindow(h) != FALSE;
    td::QueueMessageBoxAnswer(IDOK);
    td::QueueMessageBoxAnswer(IDYES);
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_TRUE(stayedAfterNo);
  ASSERT_EQ(td::MessageBoxLog().size(), 5u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Path and file name are to long: " + longName), std::string::npos);
  EXPECT_NE(td::MessageBoxLog()[1].find("No routed PCB file found"), std::string::npos);
  EXPECT_NE(td::MessageBoxLog()[2].find("Continue exiting dialog?"), std::string::npos);
  EXPECT_EQ(data.pcbFile, "");
}

// RunSetup over the main dialog: Cancel changes nothing; OK commits the
// copy, writes the control file and sets the main dialog's controls.
TEST_F(SendrikDialogTest, RunSetupCommitsOnOkOnly) {
  UseIni("");
  dir.write("work/board.asc", "routed\n");
  dir.write("work/board.tln", "*A\n");
  CSendrikDlgData data;
  data.minDelay = "250mils";
  data.external = 1;
  data.selectByPin = 0;
  TestMainDlg main(&data);
  main.Signals() = {"S1"};
  bool extractAfter = false, selectAfter = false, doneBox = false;
  std::string routedText;
  td::QueueDialogScript([&](HWND h) {
    // 1: Cancel after typing.
    td::QueueDialogScript([&](HWND s) {
      SetDlgItemText(s, 301, "5mils");
      Click(s, IDCANCEL);
    });
    main.RunSetup();
    // 2: OK with the board.
    td::QueueDialogScript([&](HWND s) {
      SetDlgItemText(s, 302, dir.win("work/board.asc").c_str());
      Click(s, IDOK);
    });
    main.RunSetup();
    extractAfter = IsEnabled(h, 501);
    selectAfter = IsEnabled(h, 506);
    doneBox = IsChecked(h, 203);
    routedText = Text(h, 602);
    Click(h, IDCANCEL);
  });
  // Between the two runs nothing may have changed: checked by the first
  // script's absence of effects below (minDelay kept).
  main.Run(nullptr);
  EXPECT_EQ(data.minDelay, "250mils");
  EXPECT_EQ(data.pcbFile, dir.win("work/board.asc"));
  EXPECT_EQ(data.setupDone, 1);
  EXPECT_EQ(data.tlineFile, dir.win("work/board.tln"));
  EXPECT_EQ(data.signalNames, std::vector<std::string>{"S1"});
  EXPECT_EQ(main.Signals(), std::vector<std::string>{"S1"});
  EXPECT_TRUE(extractAfter);
  EXPECT_TRUE(selectAfter);
  EXPECT_TRUE(doneBox);
  EXPECT_EQ(routedText, "Routed PCB Layout File: board.asc");
  EXPECT_EQ(dir.read("work/board.snf"), ".NOC\n0\n.VIA_RADIUS 40\n.PIN_RADIUS 60\n");
}

TEST_F(SendrikDialogTest, RunSetupCancelLeavesTheRecord) {
  UseIni("");
  CSendrikDlgData data;
  data.minDelay = "250mils";
  data.boardStack = "PADS2LYR";
  TestMainDlg main(&data);
  td::QueueDialogScript([&](HWND h) {
    td::QueueDialogScript([&](HWND s) {
      SetDlgItemText(s, 301, "5mils");
      ChooseLine(s, 401, 5);
      Click(s, IDCANCEL);
    });
    main.RunSetup();
    Click(h, IDCANCEL);
  });
  main.Run(nullptr);
  EXPECT_EQ(data.minDelay, "250mils");
  EXPECT_EQ(data.boardStack, "PADS2LYR");
  EXPECT_EQ(data.setupDone, 0);
  EXPECT_FALSE(dir.exists("work/board.snf"));
}

// Native mode, OK without a routed board: set-up not done, Extract off
// though the layout netlist exists; with the board both come on.
TEST_F(SendrikDialogTest, RunSetupInNativeModeNeedsTheBoardForExtract) {
  UseIni("");
  dir.write("work/board.asc", "routed\n");
  CSendrikDlgData data;
  data.minDelay = "250mils";
  data.setupDone = 1;
  data.layoutNetlist = dir.win("work/d.asc");
  TestMainDlg main(&data);
  bool extractWithout = true, boxWithout = true, extractWith = false;
  td::QueueDialogScript([&](HWND h) {
    CheckDlgButton(h, 203, BST_CHECKED);
    td::QueueDialogScript([&](HWND s) {
      SetDlgItemText(s, 302, "");
      td::QueueMessageBoxAnswer(IDOK);
      td::QueueMessageBoxAnswer(IDYES);
      Click(s, IDOK);
    });
    main.RunSetup();
    extractWithout = IsEnabled(h, 501);
    boxWithout = IsChecked(h, 203);
    td::QueueDialogScript([&](HWND s) {
      SetDlgItemText(s, 302, dir.win("work/board.asc").c_str());
      Click(s, IDOK);
    });
    main.RunSetup();
    extractWith = IsEnabled(h, 501);
    Click(h, IDCANCEL);
  });
  main.Run(nullptr);
  EXPECT_FALSE(extractWithout);
  EXPECT_FALSE(boxWithout);
  EXPECT_TRUE(extractWith);
  EXPECT_EQ(data.setupDone, 1);
  EXPECT_EQ(dir.read("work/board.snf"), ".IGN\n0\n.VIA_RADIUS 40\n.PIN_RADIUS 60\n");
}

// ---- the crosstalk dialog ----

TEST_F(SendrikDialogTest, CrosstalkNeighboursArePlainDecimalNumbers) {
  struct Case {
    const char* neighbours;
    int taken;  // -1: refused with 13006
  };
  // Ten or more digits would overflow the count: refused like a non-number.
  const Case cases[] = {{" 12", 12}, {"", 0}, {"12a", -1}, {"1.5", -1}, {"12345678901", -1}};
  for (const Case& c : cases) {
    CSendrikDlgData record;
    record.maxConductors = 8;
    record.maxSearchRadius = "20mils";
    record.minParallelLength = "500mils";
    record.crosstalkMode = 1;
    CSendrikCrosstalkDlg dlg(&record, 0);
    td::ClearMessageBoxLog();
    td::QueueDialogScript([&](HWND h) {
      SetDlgItemText(h, 301, c.neighbours);
      SetDlgItemText(h, 302, "  30mils");
      Click(h, IDOK);
      if (!td::MessageBoxLog().empty()) Click(h, IDCANCEL);
    });
    const int end = dlg.Run(nullptr);
    if (c.taken < 0) {
      EXPECT_EQ(end, IDCANCEL) << c.neighbours;
      ASSERT_EQ(td::MessageBoxLog().size(), 1u);
      EXPECT_NE(td::MessageBoxLog()[0].find(std::string("Improper number") + c.neighbours), std::string::npos);
      EXPECT_EQ(record.maxConductors, 8);
    } else {
      EXPECT_EQ(end, IDOK) << c.neighbours;
      EXPECT_EQ(record.maxConductors, c.taken);
      EXPECT_EQ(record.maxSearchRadius, "30mils");
      EXPECT_EQ(record.crosstalkMode, 1);
    }
  }
}

TEST_F(SendrikDialogTest, ExternalModeDisablesTheCrosstalkModes) {
  CSendrikDlgData record;
  record.crosstalkMode = 2;
  record.maxSearchRadius = "1";
  record.minParallelLength = "1";
  CSendrikCrosstalkDlg dlg(&record, 1);
  bool anyEnabled = true, allChecked = false;
  td::QueueDialogScript([&](HWND h) {
    anyEnabled = IsEnabled(h, 101) || IsEnabled(h, 102) || IsEnabled(h, 103);
    allChecked = IsChecked(h, 103);
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_FALSE(anyEnabled);
  EXPECT_TRUE(allChecked);
  EXPECT_EQ(record.crosstalkMode, 2);
}

// ---- the signal selections ----

TEST_F(SendrikDialogTest, SelectAllTwiceListsEverySignalTwiceAndDeleteOnEmptyDoesNothing) {
  std::vector<std::string> list;
  CSelectSignalsDlg dlg(&list, {"A", "B"});
  std::vector<std::string> afterDelete;
  td::QueueDialogScript([&](HWND h) {
    Click(h, 503);  // nothing to delete
    afterDelete = ListLines(h, 402);
    Click(h, 501);
    Click(h, 501);
    ChooseLine(h, 401, 1);
    Click(h, 502);  // Add B
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_TRUE(afterDelete.empty());
  EXPECT_EQ(list, (std::vector<std::string>{"A", "B", "A", "B", "B"}));
}

TEST_F(SendrikDialogTest, DevicePinsComeFromThePackagesPinCount) {
  std::vector<std::string> pins;
  std::vector<CLayoutPinCount> packages(2);
  packages[0].name = "U1";
  packages[0].pinCount = 3;
  packages[1].name = "R7";
  packages[1].pinCount = 2;
  CSelectSignalPinsDlg dlg(&pins, packages);
  std::vector<std::string> afterEmptyDelete;
  td::QueueDialogScript([&](HWND h) {
    Click(h, 502);
    afterEmptyDelete = ListLines(h, 402);
    Click(h, 503);  // All of U1
    ChooseLine(h, 401, 1);
    // Select on R7: the package's pins picked in the nested dialog.
    td::QueueDialogScript([&](HWND p) {
      ChooseLine(p, 401, 1);
      Click(p, 501);
      ChooseLine(p, 401, 0);
      Click(p, 501);
      Click(p, IDOK);
    });
    Click(h, 501);
    ChooseLine(h, 402, 1);
    Click(h, 502);  // U1:2 goes
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_TRUE(afterEmptyDelete.empty());
  EXPECT_EQ(pins, (std::vector<std::string>{"U1:1", "U1:3", "R7:2", "R7:1"}));
}

TEST_F(SendrikDialogTest, PackagePinDeleteRemovesTheNameAndKeepsSingleBlanks) {
  CSelectPackagePinsDlg dlg({"U1:1", "U1:2", "U1:3"});
  std::string text;
  td::QueueDialogScript([&](HWND h) {
    SetDlgItemText(h, 301, "U1:1  U1:2 u1:2 U1:3");
    ChooseLine(h, 401, 1);
    Click(h, 502);
    text = Text(h, 301);
    // Full: the addition is refused with the error box.
    SetDlgItemText(h, 301, std::string(1020, 'x').c_str());
    td::ClearMessageBoxLog();
    Click(h, 501);
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(text, "U1:1 U1:3");
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0], "Error|Cannot add any more pin names");
  EXPECT_EQ(dlg.Result(), std::string(1020, 'x'));
}

// Four signals: N1 coupled to N2, N3 and N4 alone (N4 shortest).
constexpr char kLines[] =
    "*N1\nT_A a 0 b 0 LEN=100m R=2 L=250n G=0 C=100p\n*N2\nT_C d 0 e 0 LEN=50m R=4 L=400n G=0 C=64p\n"
    "*N3\nT_D f 0 g 0 LEN=10m R=1 L=1u G=0 C=1p\n*N4\nT_E h 0 i 0 LEN=1m R=1 L=1n G=0 C=1p\n"
    "K1 T_A T_C LM=25n CM=5p\n";

// The rows of the transmission-line dialog with the selected ones marked
// '*', the heading, and what the design keeps after OK.
struct SimSignalsRun {
  std::vector<std::string> opened;
  std::string heading;
  std::vector<std::string> kept;
};

// SelectSimSignals over a design whose saved list is saved; script acts in
// the open dialog before OK.
SimSignalsRun RunSimSignals(const kstv::testing::TestDir& dir, int external, int crosstalkMode,
                            const std::vector<CSendrikSettings::SignalChoice>& saved, int coupled,
                            const std::function<void(HWND)>& script) {
  dir.write("work/si.tln", kLines);
  TestSchematic design;
  design.extractionSettings->SetSimulateSignals(static_cast<int>(saved.size()), saved.data());
  CSendrikDlgData data;
  data.design = &design;
  data.external = external;
  data.crosstalkMode = crosstalkMode;
  data.coupled = coupled;
  data.tlineFile = dir.win("work/si.tln");
  TestMainDlg main(&data);
  SimSignalsRun run;
  int count = -1;
  td::QueueDialogScript([&](HWND h) {
    td::QueueDialogScript([&](HWND s) {
      run.heading = Text(s, 601);
      const std::vector<std::string> rows = ListLines(s, 401);
      for (std::size_t i = 0; i < rows.size(); ++i)
        run.opened.push_back((SendDlgItemMessage(s, 401, LB_GETSEL, i, 0) > 0 ? "*" : " ") + rows[i].substr(0, 2));
      if (script) script(s);
      Click(s, IDOK);
    });
    count = main.SelectSimSignals();
    Click(h, IDCANCEL);
  });
  main.Run(nullptr);
  for (const auto& signal : design.extractionSettings->SimulateSignals()) run.kept.push_back(signal.name);
  EXPECT_EQ(count, static_cast<int>(run.kept.size()));
  return run;
}

TEST_F(SendrikDialogTest, SimulateSignalsStartSelectedUnlessNativeAllNets) {
  // The rows come longest first; N1 and N2 share K1.
  const SimSignalsRun all = RunSimSignals(dir, 0, 0, {}, 1, nullptr);
  EXPECT_EQ(all.opened, (std::vector<std::string>{"*N1", "*N2", "*N3", "*N4"}));
  EXPECT_EQ(all.heading,
            "Name        Coupling   Length   L (nH)  R         C (pF)  C_via   Z0      Tpd (ns)");
  EXPECT_EQ(all.kept, (std::vector<std::string>{"N1", "N2", "N3", "N4"}));
  const SimSignalsRun none = RunSimSignals(dir, 0, 2, {}, 1, nullptr);
  EXPECT_EQ(none.opened, (std::vector<std::string>{" N1", " N2", " N3", " N4"}));
  EXPECT_TRUE(none.kept.empty());
  // A saved list marks its chosen names alone.
  const SimSignalsRun saved = RunSimSignals(dir, 0, 2, {{"n3", 1}}, 1, nullptr);
  EXPECT_EQ(saved.opened, (std::vector<std::string>{" N1", " N2", "*N3", " N4"}));
}

TEST_F(SendrikDialogTest, CoupledClicksTakeTheCoupledRowsAndClearOneRowAlone) {
  const auto click = [](HWND s, int row) {
    SendDlgItemMessage(s, 401, LB_SETCARETINDEX, static_cast<WPARAM>(row), 0);
    dialog_test_support::Notify(s, 401, LBN_SELCHANGE);
  };
  // Coupled mode: N1 brings N2; clicking N2 again clears it alone.
  const SimSignalsRun coupled = RunSimSignals(dir, 0, 2, {}, 1, [&](HWND s) {
    click(s, 0);
    click(s, 1);
  });
  EXPECT_EQ(coupled.kept, std::vector<std::string>{"N1"});
  // Singly: N1 alone; the mode the dialog ends in is kept.
  const SimSignalsRun singly = RunSimSignals(dir, 0, 2, {}, 1, [&](HWND s) {
    Click(s, 101);
    click(s, 0);
  });
  EXPECT_EQ(singly.kept, std::vector<std::string>{"N1"});
  // Select All, then Clear.
  const SimSignalsRun cleared = RunSimSignals(dir, 0, 2, {}, 0, [&](HWND s) {
    Click(s, 502);
    Click(s, 501);
  });
  EXPECT_TRUE(cleared.kept.empty());
}

// External mode: the board's routed signals or its packages' pins offered,
// the chosen ones kept on OK; a format without a reader, or a board the
// reader stops on, warns and changes nothing.
TEST_F(SendrikDialogTest, ExtractSignalsOfTheBoardByNameOrPin) {
  UseIni("[INTERFACES]\nPADS=EXT:.asc\nPROTEL=EXT:.net\nTANGO=EXT:.net\n");
  BuildToolTables();
  const std::string savedFormat = g_layoutFormat.m_value;
  g_layoutFormat.Set("PADS");
  dir.write("work/board.asc", "*SIGNAL* CLK\nU1 1 R\n*SIGNAL* D0\nU1 2 R\n*PART*\nU1 DIP14\n");
  CSendrikDlgData data;
  data.external = 1;
  data.pcbFile = dir.win("work/board.asc");
  data.signalNames = {"OLD"};
  CSendrikSetupDlg setup(&data);
  std::vector<std::string> offered;
  td::QueueDialogScript([&](HWND h) {
    td::QueueDialogScript([&](HWND s) {
      offered = ListLines(s, 401);
      ChooseLine(s, 401, 1);
      Click(s, 502);
      Click(s, IDOK);
    });
    Click(h, 505);
    Click(h, IDCANCEL);
  });
  setup.Run(nullptr);
  EXPECT_EQ(offered, (std::vector<std::string>{"CLK", "D0"}));
  EXPECT_EQ(data.signalNames, (std::vector<std::string>{"OLD", "D0"}));

  g_layoutFormat.Set("PROTEL");
  td::ClearMessageBoxLog();
  EXPECT_EQ(setup.SelectLayoutSignals(), -1);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Undefined layout format chosen: PROTEL"), std::string::npos);
  EXPECT_EQ(data.signalNames, (std::vector<std::string>{"OLD", "D0"}));

  // By device pin: a Tango board's DIP14 gives U1:1 to U1:14 with "&All".
  g_layoutFormat.Set("TANGO");
  data.selectByPin = 1;
  dir.write("work/board.asc", ".part U1 74LS00 DIP14\n");
  std::vector<std::string> packages;
  td::QueueDialogScript([&](HWND s) {
    packages = ListLines(s, 401);
    Click(s, 503);
    Click(s, IDOK);
  });
  CSendrikSetupDlg byPin(&data);  // not shown: the choice opens on its own
  EXPECT_EQ(byPin.SelectLayoutSignals(), 0);
  EXPECT_EQ(packages, std::vector<std::string>{"U1"});
  ASSERT_EQ(data.signalPins.size(), 14u);
  EXPECT_EQ(data.signalPins.front(), "U1:1");
  EXPECT_EQ(data.signalPins.back(), "U1:14");
  // A board the reader stops on: its code comes back, the pins stay.
  dir.write("work/board.asc", ".part U1 x DIP72\n.part U2 x QFP100\n");
  td::ClearMessageBoxLog();
  EXPECT_EQ(byPin.SelectLayoutSignals(), 1);
  EXPECT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(data.signalPins.size(), 14u);
  g_layoutFormat.Set(savedFormat.c_str());
}

// Native mode: the marked nets are listed for information (none on a
// design without pages).
TEST_F(SendrikDialogTest, MarkedSignalsAreShownUnderTheirTitle) {
  UseIni("");
  BuildToolTables();
  TestSchematic design;
  CSendrikDlgData data;
  data.design = &design;
  data.markedNets = {"stale"};
  CSendrikSetupDlg setup(&data);
  std::string title, label;
  std::vector<std::string> lines{"x"};
  td::QueueDialogScript([&](HWND h) {
    title = dialog_test_support::Title(h);
    label = Text(h, 601);
    lines = ListLines(h, 401);
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(setup.ShowMarkedSignals(), 0);
  EXPECT_EQ(title, "View signals");
  EXPECT_EQ(label, "Signal names:");
  EXPECT_TRUE(lines.empty());
  EXPECT_TRUE(data.markedNets.empty());
}

// "Delete" of the signals to extract takes the list's current line: with
// no line current (on opening, and after the current line was deleted, as
// a list box leaves it) nothing is removed.
TEST_F(SendrikDialogTest, SelectSignalsDeleteTakesTheCurrentLine) {
  std::vector<std::string> list{"A", "B", "C"};
  CSelectSignalsDlg dlg(&list, {"A"});
  std::vector<std::string> afterFirst, afterSecond, afterThird;
  td::QueueDialogScript([&](HWND h) {
    Click(h, 503);  // no current line yet
    afterFirst = ListLines(h, 402);
    ChooseLine(h, 402, 1);
    Click(h, 503);  // B
    afterSecond = ListLines(h, 402);
    Click(h, 503);  // no current line any more
    afterThird = ListLines(h, 402);
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(afterFirst, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(afterSecond, (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(afterThird, (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(list, (std::vector<std::string>{"A", "C"}));
}

// The mode radios show the mode the clicks follow: starting singly,
// "Select &singly" (101) is checked and "Select cou&pled" (102) is not.
TEST_F(SendrikDialogTest, TheSelectionRadiosShowTheStartingMode) {
  for (int coupled : {0, 1}) {
    bool singly = false, pairs = false;
    RunSimSignals(dir, 0, 0, {}, coupled, [&](HWND s) {
      singly = IsChecked(s, 101);
      pairs = IsChecked(s, 102);
    });
    EXPECT_EQ(singly, coupled == 0) << coupled;
    EXPECT_EQ(pairs, coupled == 1) << coupled;
  }
}

}  // namespace sendrik_setup_dialogs_test
}  // namespace
