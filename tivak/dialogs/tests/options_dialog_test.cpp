// The options dialog over settings read from an ini file of the test's
// own: shown (driven through its window) and replayed from command-file
// lines. Expected settings follow the dialog's rules; what reached the file
// is read back with crudini, an independent ini reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/settings.h"
#include "parts/dialogs/tests/support/dialog_lines.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/namespace.h"
#include "platform/testing/processes.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "tivak/dialogs/options_dialog.h"
#include "tivak/model/stim_options.h"

namespace {
namespace options_dialog_test {

namespace td = kstv::testdriver;

// Settings that differ from the defaults in every option of the dialog and
// in keys it does not show.
constexpr char kIni[] =
    "[Stimulus Editor]\r\nshowRepeats=OFF\r\nautoFitX=OFF\r\nautoFitY=OFF\r\nbusRadixDefault=OCT\r\n"
    "defaultBusWidth=16\r\niterationsForInfiniteLoops=7\r\ndefaultXMax=2e-05\r\ndefaultYMin=-2\r\n"
    "defaultYMax=5\r\nminXresolution=1e-10\r\nsyntacticRepeats=ON\r\ntracesymbols=ALWAYS\r\n";

class OptionsDialog : public partdialogtest::DialogLines {
 protected:
  void SetUp() override {
    DialogLines::SetUp();
    KernelSetModuleFileName(dir.win("pkg/tivak").c_str());
    Start(kIni);
  }
  void TearDown() override {
    Stop();
    KernelSetModuleFileName(nullptr);
    DialogLines::TearDown();
  }
  void Start(const std::string& ini) {
    dir.write("windows/kstv.ini", ini);
    ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Stimulus Editor", 25, nullptr, nullptr));
    options = std::make_unique<stimOptions>();
    setStimEditorOptions(options.get());
  }
  void Stop() {
    setStimEditorOptions(nullptr);
    options.reset();
  }
  // The whole file as crudini lists it, one "[section] key = value" a line.
  std::string Crudini() {
    std::string out;
    EXPECT_EQ(kstv::testing::RunCapture(
                  {kstv::testing::FindTool("crudini"), "--get", "--format=lines", dir.host("windows/kstv.ini")}, &out),
              0);
    return out;
  }
  static void Click(HWND dlg, int id) { SendMessage(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }
  static std::string Text(HWND dlg, int id) {
    char text[200] = "";
    GetDlgItemText(dlg, id, text, sizeof text);
    return text;
  }
  // The radix combo's rows.
  static std::vector<std::string> Rows(HWND dlg) {
    std::vector<std::string> rows;
    const int n = static_cast<int>(SendDlgItemMessage(dlg, 801, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[64] = "";
      SendDlgItemMessage(dlg, 801, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      rows.push_back(text);
    }
    return rows;
  }

  std::unique_ptr<stimOptions> options;
};

// The acceptance case: Reset returns every setting to its default, and a
// Cancel afterwards puts every one back, those the dialog does not show
// included; the file then reads as before, key for key, and as a run
// without the dialog leaves it at the end (the options write some keys as
// they go whether or not they changed).
TEST_F(OptionsDialog, ResetThenCancelRestoresEverySetting) {
  Stop();
  const std::string atExit = Crudini();
  Start(kIni);
  const std::string before = Crudini();
  StartLog();
  optionsDialog dialog;
  std::string widthAfterReset;
  int syntacticAfterReset = -1;
  td::QueueDialogScript([&](HWND dlg) {
    Click(dlg, 501);
    widthAfterReset = Text(dlg, 301);
    syntacticAfterReset = options->syntacticRepeats.m_value;
    Click(dlg, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  EXPECT_EQ(widthAfterReset, "8");
  EXPECT_EQ(syntacticAfterReset, 0);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Reset", "Cancel"}));
  EXPECT_EQ(options->showRepeats.m_value, 0);
  EXPECT_EQ(options->busRadixDefault.m_value, kRadixOct);
  EXPECT_EQ(options->minXresolution.m_value, 1e-10);
  EXPECT_EQ(options->syntacticRepeats.m_value, 1);
  EXPECT_EQ(options->defaultXMax.m_value, 2e-5);
  EXPECT_EQ(Crudini(), before);
  Stop();
  EXPECT_EQ(Crudini(), atExit);
}

// Reset then OK keeps the defaults and writes them (the values written are
// the defaults of the editor's settings).
TEST_F(OptionsDialog, ResetThenOkKeepsTheDefaults) {
  optionsDialog dialog;
  td::QueueDialogScript([&](HWND dlg) {
    Click(dlg, 501);
    Click(dlg, IDOK);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  const std::string ini = Crudini();
  for (const char* line : {"[ Stimulus Editor ] showRepeats = ON", "[ Stimulus Editor ] defaultBusWidth = 8",
                           "[ Stimulus Editor ] iterationsForInfiniteLoops = 3", "[ Stimulus Editor ] busRadixDefault = HEX",
                           "[ Stimulus Editor ] defaultXMax = 1e-06", "[ Stimulus Editor ] syntacticRepeats = OFF"})
    EXPECT_NE(ini.find(line), std::string::npos) << line << "\n" << ini;
}

// OK without a change records only the answer word; switching the repeat
// bars and the symbols records their lines (width and iterations are
// stored, not recorded).
TEST_F(OptionsDialog, OkRecordsOnlyTheChangedSwitchesAndChoices) {
  StartLog();
  {
    optionsDialog dialog;
    td::QueueDialogScript([&](HWND dlg) { Click(dlg, IDOK); });
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  }
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"OK"}));
  StartLog();
  optionsDialog dialog;
  td::QueueDialogScript([&](HWND dlg) {
    Click(dlg, 203);
    Click(dlg, 102);
    SetDlgItemText(dlg, 302, "12");
    Click(dlg, IDOK);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Repeat Bars On", "Trace Symbols Never", "OK"}));
  EXPECT_EQ(options->showRepeats.m_value, 1);
  EXPECT_EQ(options->traceSymbols.m_value, kChoiceNever);
  EXPECT_EQ(options->iterationsForInfiniteLoops.m_value, 12);
}

// Loop iterations outside 1..100 are refused with the range message
// naming the field; the dialog stays open and nothing is stored.
TEST_F(OptionsDialog, LoopIterationsOutOfRangeAreRefused) {
  for (const char* text : {"0", "101"}) {
    optionsDialog dialog;
    bool open = false;
    td::QueueDialogScript([&](HWND dlg) {
      SetDlgItemText(dlg, 302, text);
      Click(dlg, IDOK);
      open = IsWindow(dlg) && IsWindowVisible(dlg);
      Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
    EXPECT_TRUE(open) << text;
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u) << text;
    EXPECT_NE(boxes[0].find("The value of Loop Iterations must be between 1 and 100"), std::string::npos) << boxes[0];
    EXPECT_EQ(options->iterationsForInfiniteLoops.m_value, 7);
  }
}

// The radix list follows the width: 16 bits Decimal, Hexadecimal, Octal
// and Binary; 40 bits no Decimal; one bit Binary and Display as Signal.
TEST_F(OptionsDialog, TheRadixListFollowsTheWidthClass) {
  optionsDialog dialog;
  std::vector<std::vector<std::string>> lists;
  td::QueueDialogScript([&](HWND dlg) {
    // To look at the dialog: KSTV_OPTIONS_PNG names a file for its picture.
    if (const char* png = std::getenv("KSTV_OPTIONS_PNG")) SaveWindowPng(dlg, png);
    lists.push_back(Rows(dlg));
    for (const char* width : {"40", "1"}) {
      SetDlgItemText(dlg, 301, width);
      lists.push_back(Rows(dlg));
    }
    Click(dlg, IDCANCEL);
  });
  dialog.DoModal(nullptr);
  ASSERT_EQ(lists.size(), 3u);
  EXPECT_EQ(lists[0], (std::vector<std::string>{"Decimal", "Hexadecimal", "Octal", "Binary"}));
  EXPECT_EQ(lists[1], (std::vector<std::string>{"Hexadecimal", "Octal", "Binary"}));
  EXPECT_EQ(lists[2], (std::vector<std::string>{"Binary", "Display as Signal"}));
}

// Each keyword replays (any letter case); a replayed OK applies the values
// unchecked by the fields and, while recording, records the switches and
// choices that changed.
TEST_F(OptionsDialog, TheKeywordsReplay) {
  StartLog();
  Lines("repeat bars on\nAutoFit X On\nAUTOFIT Y on\nTrace Symbols Auto\nBus Radix Binary 4\n"
        "Loop Iterations 9\nX Range 0 3u\nY Range -1 2.5\nOK\nnext\n");
  optionsDialog dialog;
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(Next(), "next");
  EXPECT_EQ(options->showRepeats.m_value, 1);
  EXPECT_EQ(options->autoFitX.m_value, 1);
  EXPECT_EQ(options->autoFitY.m_value, 1);
  EXPECT_EQ(options->traceSymbols.m_value, kChoiceAuto);
  EXPECT_EQ(options->busRadixDefault.m_value, kRadixBin);
  EXPECT_EQ(options->defaultBusWidth.m_value, 4);
  EXPECT_EQ(options->iterationsForInfiniteLoops.m_value, 9);
  EXPECT_DOUBLE_EQ(options->defaultXMax.m_value, 3e-6);
  EXPECT_EQ(options->defaultYMin.m_value, -1);
  EXPECT_EQ(options->defaultYMax.m_value, 2.5);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Repeat Bars On", "AutoFit X On", "AutoFit Y On",
                                                  "Trace Symbols Auto", "OK"}));
  EXPECT_NE(Crudini().find("[ Stimulus Editor ] busRadixDefault = BIN"), std::string::npos);
}

// Replayed Reset then Cancel restores; a line of no keyword and a word no
// choice knows are passed over; a number that cannot be read is out of
// step: the warning names it and nothing is applied.
TEST_F(OptionsDialog, ReplayedResetCancelAndALineOutOfStep) {
  Lines("Reset\nCancel\n");
  {
    optionsDialog dialog;
    EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  }
  EXPECT_EQ(options->defaultBusWidth.m_value, 16);
  EXPECT_EQ(options->syntacticRepeats.m_value, 1);
  {
    Lines("Bus Width 12\nColour Red\nTrace Symbols Sometimes\nOK\n");
    optionsDialog dialog;
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  }
  EXPECT_EQ(options->defaultBusWidth.m_value, 12);
  EXPECT_EQ(options->traceSymbols.m_value, kChoiceAlways);
  EXPECT_TRUE(Boxes().empty());
  td::QueueMessageBoxAnswer(IDCANCEL);
  Lines("Bus Width 20\nLoop Iterations many\nOK\n");
  optionsDialog dialog;
  EXPECT_EQ(dialog.DoModal(nullptr), 0);
  EXPECT_EQ(options->defaultBusWidth.m_value, 12);
  const std::vector<std::string> boxes = Boxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_NE(boxes.back().find("Command file has gotten out of sync on:\nLoop Iterations many"), std::string::npos)
      << boxes.back();
}

// With the editor offering digital stimuli only the dialog has no Y range,
// no fitting of Y and no symbols, and the time range's name is the
// digital one.
TEST_F(OptionsDialog, DigitalOnlyHasItsOwnFormAndNames) {
  Stop();
  Start(std::string(kIni) + "allowAD=Digital\r\n");
  optionsDialog dialog;
  bool missing = false;
  td::QueueDialogScript([&](HWND dlg) {
    missing = !GetDlgItem(dlg, 305) && !GetDlgItem(dlg, 306) && !GetDlgItem(dlg, 205) && !GetDlgItem(dlg, 101);
    SetDlgItemText(dlg, 304, "x");
    Click(dlg, IDOK);
    Click(dlg, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  EXPECT_TRUE(missing);
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("Invalid number 'x' in Time Display Data Range"), std::string::npos) << boxes[0];
}

}  // namespace options_dialog_test
}  // namespace
