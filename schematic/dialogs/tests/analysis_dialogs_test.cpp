// The analysis set-up dialogs driven through their templates: the hub over
// an edit window on a copied examples design (the transient dialog's
// checks, the design saved and read back by the independent section reader
// tests/analysis.py), a cancelled nested dialog, the hub refusing to close
// under a nested dialog, the sweep dialogs and the DC pair, the numbers
// with suffixes against ngspice's reading, Monte Carlo and worst case, save
// bias point, the digital set-up and stored values out of range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "common/pathname.h"
#include "platform/controls/controls.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/app/edit_window.h"
#include "schematic/design/design_file.h"
#include "schematic/design/schematic.h"
#include "schematic/dialogs/analysis_dialogs.h"
#include "schematic/dialogs/analysis_setup_dialogs.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/library/design_library_files.h"
#include "schematic/objects/tests/support/edit_window_shell.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/view/page_edit_context.h"
#include "schematic/objects/tests/support/editor_seams.h"

namespace {
namespace analysis_dialogs_test {

namespace td = kstv::testdriver;

using dialog_test_support::Click;
using dialog_test_support::IsChecked;
using dialog_test_support::Text;
using dialog_test_support::Title;
using AnalysisDialogTest = dialog_test_support::DialogTest;

// The text of the message boxes shown so far, without their captions.
std::vector<std::string> Boxes() {
  std::vector<std::string> texts;
  for (const std::string& entry : td::MessageBoxLog()) texts.push_back(entry.substr(entry.find('|') + 1));
  return texts;
}
std::string LastBoxText() {
  const std::vector<std::string> texts = Boxes();
  return texts.empty() ? "" : texts.back();
}
bool Enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }
bool Focused(HWND dlg, int id) { return GetFocus() == GetDlgItem(dlg, id); }
void Type(HWND dlg, int id, const std::string& text) { SetDlgItemText(dlg, id, text.c_str()); }

// An edit window whose page context shows design.
struct WindowOn {
  explicit WindowOn(CSchematic* design) : window(kEditWindowSchematicPage, nullptr, nullptr, nullptr) {
    auto* context = new CPageEditContext(&window);
    context->shownSchematic = design;
    window.SetController(new CRecordingController(&window, context));
  }
  CEditWindow window;
};

// A copy of the examples design read into a design file object.
class ExampleDesign {
 public:
  explicit ExampleDesign(kstv::testing::TestDir* dir) : m_dir(dir), m_files(&m_file.Design()) {
    const std::string examples = kstv::testing::SourceDir() + "/examples/designs/";
    for (const char* name : {"demo.sch", "local.slb", "local.plb"})
      std::filesystem::copy_file(examples + name, dir->host(std::string("work/") + name));
    m_file.libraries.SetFiles(&m_files);
    EXPECT_EQ(m_file.Read(CPathName(dir->win("work/demo.sch").c_str())), 0);
  }
  CSchematic* Design() { return &m_file.Design(); }
  CAnalysisSet& Set() { return *m_file.Design().analyses; }
  // Saves under name in the work folder: 0 or the error.
  int Save(const char* name) { return m_file.Save(CPathName(m_dir->win(std::string("work/") + name).c_str())); }

 private:
  kstv::testing::TestDir* m_dir;
  CDesignFile m_file;
  CDesignLibraryFiles m_files;
};

// ---- the hub and the transient dialog ----

// The Analysis Setup hub over a window on the examples design: Transient
// refuses an empty print step (the message, the focus, still open), asks
// about a no-print delay that is no number and takes it on Yes; the box is
// ticked, the design modified, and the saved file's analysis section holds
// what was typed (read by tests/analysis.py, written from the section's
// format, and as the lines themselves).
TEST_F(AnalysisDialogTest, TheHubRunsTheTransientDialogAndTheDesignKeepsWhatWasTyped) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  ExampleDesign example(&dir);
  ASSERT_FALSE(example.Design()->NeedsSave());
  ASSERT_EQ(example.Set().IsEnabled(CAnalysisSet::kTran), 0);
  WindowOn on(example.Design());
  CAnalysisSetupDlg hub(&on.window);

  std::string caption, refusal, question;
  bool focusOnPrintStep = false, stayedOpen = false, ticked = false, tickedBefore = true;
  int transientResult = -1;
  td::QueueDialogScript([&](HWND h) {
    caption = Title(h);
    tickedBefore = IsChecked(h, 212);
    Click(h, 512);
    ticked = IsChecked(h, 212);
    transientResult = example.Set().IsEnabled(CAnalysisSet::kTran);
    Click(h, IDOK);
  });
  td::QueueDialogScript([&](HWND t) {
    Type(t, 301, "");
    SetFocus(GetDlgItem(t, 302));
    Click(t, IDOK);
    refusal = LastBoxText();
    focusOnPrintStep = Focused(t, 301);
    stayedOpen = IsWindow(t) != FALSE;
    Type(t, 301, "10ns");
    Type(t, 302, "2us");
    Type(t, 303, "abc");
    td::QueueMessageBoxAnswer(IDYES);
    Click(t, IDOK);
    question = LastBoxText();
  });
  EXPECT_EQ(hub.Run(nullptr), 1);
  EXPECT_EQ(caption, "Analysis Setup");
  EXPECT_FALSE(tickedBefore);
  EXPECT_EQ(refusal, "Warning: data is required for field 'Print Step'.");
  EXPECT_TRUE(focusOnPrintStep);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(question, "Incorrect number format  'abc'. Continue exiting dialog?");
  EXPECT_TRUE(ticked);
  EXPECT_EQ(transientResult, 1);
  EXPECT_TRUE(example.Design()->NeedsSave());
  EXPECT_EQ(example.Set().tran.texts[CTranAnalysis::kNoPrintDelay], "abc");

  ASSERT_EQ(example.Save("a.sch"), 0);
  const std::string saved = dir.read("work/a.sch");
  for (const char* line : {"\n.TRAN 1 0 0 0\n", "\n+0 10ns\n", "\n+1 2us\n", "\n+2 abc\n"})
    EXPECT_NE(saved.find(line), std::string::npos) << line;
  const std::string python = kstv::testing::FindTool("python3");
  KSTV_REQUIRE_TOOL(!python.empty(), "python3");
  const std::string reader = kstv::testing::SourceDir() + "/schematic/analysis/tests/analysis.py";
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({python, reader, dir.host("work/a.sch")}, &out, true), 0) << out;
  EXPECT_NE(out.find("TRAN enabled 1\nTRAN biasDetail 0\nTRAN skipBiasPoint 0\nTRAN fourier 0\nTRAN text0 10ns\n"
                     "TRAN text1 2us\nTRAN text2 abc\n"),
            std::string::npos)
      << out;
}

// A cancelled AC dialog leaves AC off and its box clear; Close while the AC
// dialog is open is refused with 13051 and the hub stays; confirming the AC
// dialog unchanged ticks the box and enables AC; Bias Point Detail enables
// its analysis without a dialog; a box click switches its analysis.
TEST_F(AnalysisDialogTest, TheHubChangesTheAnalysisSetClickByClick) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  CSchematic design;
  design.analyses->op.enabled = 0;
  WindowOn on(&design);
  CAnalysisSetupDlg hub(&on.window);
  HWND hubWindow = nullptr;
  bool acAfterCancel = true, boxAfterCancel = true, hubOpenAfterRefusal = false, acAfterOk = false;
  bool opBox = false;
  std::string refusal;
  td::QueueDialogScript([&](HWND h) {
    hubWindow = h;
    Click(h, 501);
    acAfterCancel = design.analyses->IsEnabled(CAnalysisSet::kAc);
    boxAfterCancel = IsChecked(h, 201);
    Click(h, 501);
    acAfterOk = design.analyses->IsEnabled(CAnalysisSet::kAc);
    Click(h, 506);
    opBox = IsChecked(h, 206);
    Click(h, 210);  // the temperature box
    Click(h, IDOK);
  });
  td::QueueDialogScript([](HWND ac) { Click(ac, IDCANCEL); });
  td::QueueDialogScript([&](HWND ac) {
    SendMessage(hubWindow, WM_COMMAND, IDOK, 0);
    refusal = LastBoxText();
    hubOpenAfterRefusal = IsWindow(hubWindow) != FALSE;
    Click(ac, IDOK);
  });
  EXPECT_EQ(hub.Run(nullptr), 1);
  EXPECT_FALSE(acAfterCancel);
  EXPECT_FALSE(boxAfterCancel);
  EXPECT_EQ(refusal, "Nested dialog must be closed before you can do this.");
  EXPECT_TRUE(hubOpenAfterRefusal);
  EXPECT_TRUE(acAfterOk);
  EXPECT_TRUE(opBox);
  EXPECT_EQ(design.analyses->IsEnabled(CAnalysisSet::kOp), 1);
  EXPECT_EQ(design.analyses->IsEnabled(CAnalysisSet::kTemp), 1);
  EXPECT_TRUE(design.NeedsSave());
}

// Bias Point Detail alone still leaves the design asking to be saved (the
// analysis switched on would otherwise be lost on closing).
TEST_F(AnalysisDialogTest, BiasPointDetailAloneIsKeptOnSaving) {
  ExampleDesign example(&dir);
  example.Set().op.enabled = 0;
  ASSERT_FALSE(example.Design()->NeedsSave());
  WindowOn on(example.Design());
  CAnalysisSetupDlg hub(&on.window);
  td::QueueDialogScript([](HWND h) {
    Click(h, 506);
    Click(h, IDOK);
  });
  EXPECT_EQ(hub.Run(nullptr), 1);
  EXPECT_EQ(example.Set().IsEnabled(CAnalysisSet::kOp), 1);
  EXPECT_TRUE(example.Design()->NeedsSave());
}

// A child of a hierarchy edits the analysis set of its top.
TEST_F(AnalysisDialogTest, AChildEditsItsTopsAnalysisSet) {
  CSchematic top;
  CSchematic child(nullptr, &top);
  WindowOn on(&child);
  EXPECT_EQ(AnalysisDesignOf(&on.window), &top);
  CAnalysisSetupDlg hub(&on.window);
  td::QueueDialogScript([](HWND h) {
    Click(h, 212);
    Click(h, IDOK);
  });
  EXPECT_EQ(hub.Run(nullptr), 1);
  EXPECT_EQ(top.analyses->IsEnabled(CAnalysisSet::kTran), 1);
  EXPECT_EQ(child.analyses->IsEnabled(CAnalysisSet::kTran), 0);
}

// ---- the transient checks ----

TEST_F(AnalysisDialogTest, TransientChecksFollowTheFourierSwitch) {
  struct Case {
    const char* what;
    int fourier;
    std::vector<std::pair<int, std::string>> typed;
    int answer;                // the number question's answer (0: no question comes)
    const char* box;           // "" when none
    int focus;                 // after a refusal
    int result;                // 1 closed with OK, 0 still open
  };
  const Case cases[] = {
      {"Fourier off accepts empty Fourier fields", 0, {}, 0, "", 0, 1},
      {"Fourier off still asks about the centre frequency", 0, {{305, "x1"}}, IDNO,
       "Incorrect number format  'x1'. Continue exiting dialog?", 305, 0},
      {"Fourier on needs the centre frequency", 1, {}, 0, "Warning: data is required for field 'Center Frequency'.",
       305, 0},
      {"then the output variables", 1, {{305, "1meg"}}, 0,
       "Warning: data is required for field 'Output Vars.'.", 307, 0},
      {"harmonics read with suffixes", 1, {{305, "1meg"}, {307, "V(OUT)"}, {306, "1k"}}, 0, "", 0, 1},
      {"an empty final time", 0, {{302, ""}}, 0, "Warning: data is required for field 'Final Time'.", 302, 0},
  };
  for (const Case& c : cases) {
    td::ClearMessageBoxLog();
    CTranAnalysis values;
    values.fourierEnabled = c.fourier;
    CTransientDlg dlg(values);
    bool open = false;
    int focus = 0;
    td::QueueDialogScript([&](HWND t) {
      for (const auto& [id, text] : c.typed) Type(t, id, text);
      if (c.answer) td::QueueMessageBoxAnswer(c.answer);
      Click(t, IDOK);
      open = IsWindow(t) && !Boxes().empty();
      if (open) focus = GetDlgCtrlID(GetFocus());
      if (open) Click(t, IDCANCEL);
    });
    const int result = dlg.Run(nullptr);
    EXPECT_EQ(result == IDOK ? 1 : 0, c.result) << c.what;
    EXPECT_EQ(LastBoxText(), c.box) << c.what;
    if (c.focus) {
      EXPECT_EQ(focus, c.focus) << c.what;
    }
  }
}

// A stored text longer than its field is cut at the field's size; the
// output variables take up to 1023 characters.
TEST_F(AnalysisDialogTest, LongTextsAreCutAtTheirFieldsSize) {
  CTranAnalysis values;
  values.texts[CTranAnalysis::kPrintStep] = std::string(150, '1');
  values.fourierVariables = std::string(1500, 'v');
  CTransientDlg dlg(values);
  td::QueueDialogScript([](HWND t) { Click(t, IDOK); });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(dlg.GetValues().texts[CTranAnalysis::kPrintStep], std::string(99, '1'));
  EXPECT_EQ(dlg.GetValues().fourierVariables, std::string(1023, 'v'));
}

// ---- sweeps ----

// Octave relabels the points field, and an empty points field is then
// named by that label without its colon.
TEST_F(AnalysisDialogTest, AcOctaveRelabelsThePointsField) {
  CAcAnalysis values;
  CAcNoiseDlg dlg(values);
  std::string linear, octave;
  td::QueueDialogScript([&](HWND a) {
    linear = Text(a, 601);
    Click(a, 102);
    octave = Text(a, 601);
    Type(a, 301, "");
    Click(a, IDOK);
    Click(a, IDCANCEL);
  });
  EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
  EXPECT_EQ(linear, "Total Pts.:");
  EXPECT_EQ(octave, "Pts/Octave:");
  EXPECT_EQ(LastBoxText(), "Warning: data is required for field 'Pts/Octave'.");
}

// The AC checks in their order: numbers (Yes keeps a text that is none and
// the checks go on), then the noise fields only while noise is on, the
// interval never.
TEST_F(AnalysisDialogTest, AcChecksInOrder) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::string>> typed;
    bool noise;
    const char* lastBox;
    int result;
    bool asks = false;  // the number question comes (answered Yes)
  };
  const Case cases[] = {
      {"noise off takes empty noise fields", {}, false, "", IDOK},
      {"noise on needs the output", {}, true, "Warning: data is required for field 'Output Voltage'.", IDCANCEL},
      {"then the source", {{304, "V(OUT)"}}, true, "Warning: data is required for field 'I/V Source'.", IDCANCEL},
      {"the interval may stay empty", {{304, "V(OUT)"}, {305, "V1"}}, true, "", IDOK},
      {"Yes keeps abc and the end is checked next", {{302, "abc"}, {303, ""}}, false,
       "Warning: data is required for field 'End Freq.'.", IDCANCEL, true},
  };
  for (const Case& c : cases) {
    td::ClearMessageBoxLog();
    CAcAnalysis values;
    CAcNoiseDlg dlg(values);
    td::QueueDialogScript([&](HWND a) {
      for (const auto& [id, text] : c.typed) Type(a, id, text);
      if (c.noise) Click(a, 201);
      if (c.asks) td::QueueMessageBoxAnswer(IDYES);
      Click(a, IDOK);
      if (c.result == IDCANCEL) Click(a, IDCANCEL);
    });
    EXPECT_EQ(dlg.Run(nullptr), c.result) << c.what;
    EXPECT_EQ(LastBoxText(), c.lastBox) << c.what;
    EXPECT_EQ(Boxes().size(), (c.lastBox[0] ? 1u : 0u) + (c.asks ? 1u : 0u)) << c.what;
  }
}

// The numbers typed with engineering suffixes pass the number check, and
// ParseEngNumber reads each as ngspice does (ngspice, run here on resistors
// of those values, is the independent reading).
TEST_F(AnalysisDialogTest, SuffixedNumbersReadAsNgspiceReadsThem) {
  const std::vector<std::string> texts = {"1.00K", "20ns", "1meg", "2mil", "10x"};
  for (const std::string& text : texts) {
    td::ClearMessageBoxLog();
    CAcAnalysis values;
    CAcNoiseDlg dlg(values);
    td::QueueDialogScript([&](HWND a) {
      Type(a, 302, text);
      Click(a, IDOK);
    });
    EXPECT_EQ(dlg.Run(nullptr), IDOK) << text;
    EXPECT_TRUE(Boxes().empty()) << text << ": " << LastBoxText();
    EXPECT_EQ(dlg.GetValues().texts[CAcAnalysis::kStart], text) << "stored as typed";
  }

  const std::string ngspice = kstv::testing::FindTool("ngspice");
  KSTV_REQUIRE_TOOL(!ngspice.empty(), "ngspice");
  std::string netlist = "suffixes\nV1 1 0 1\n";
  std::string print = "print";
  for (size_t i = 0; i < texts.size(); ++i) {
    netlist += "R" + std::to_string(i + 1) + " 1 0 " + texts[i] + "\n";
    print += " @r" + std::to_string(i + 1) + "[resistance]";
  }
  netlist += ".control\nset numdgt=12\nop\n" + print + "\n.endc\n.end\n";
  dir.write("eng.cir", netlist);
  std::string out;
  // ngspice answers 1 for a run without plots or prints in the netlist;
  // the values printed are what counts.
  kstv::testing::RunCapture({ngspice, "-b", dir.host("eng.cir")}, &out, true);
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string key = "@r" + std::to_string(i + 1) + "[resistance] = ";
    const size_t at = out.find(key);
    ASSERT_NE(at, std::string::npos) << out;
    const double theirs = std::strtod(out.c_str() + at + key.size(), nullptr);
    double ours = 0.0;
    ASSERT_EQ(ParseEngNumber(texts[i].c_str(), &ours), 0) << texts[i];
    EXPECT_NEAR(ours, theirs, std::fabs(theirs) * 1e-9) << texts[i];
  }
}

// Model Parameter needs the model type (named by its label) and ignores
// the name; the fields follow the variable type and the scale.
TEST_F(AnalysisDialogTest, DcModelParameterNeedsTheModelType) {
  CSweepBlock block;
  CSweepDlg dlg(block, 'd');
  bool nameOn = true, modelOn = false, valuesOnForList = false, startOffForList = true;
  std::string stepLabel;
  td::QueueDialogScript([&](HWND d) {
    Click(d, 104);
    nameOn = Enabled(d, 301);
    modelOn = Enabled(d, 302) && Enabled(d, 602);
    Click(d, 109);
    valuesOnForList = Enabled(d, 308);
    startOffForList = !Enabled(d, 305);
    Click(d, 108);
    stepLabel = Text(d, 607);
    Type(d, 305, "1");
    Type(d, 306, "2");
    Type(d, 307, "3");
    Click(d, IDOK);
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
  EXPECT_FALSE(nameOn);
  EXPECT_TRUE(modelOn);
  EXPECT_TRUE(valuesOnForList);
  EXPECT_TRUE(startOffForList);
  EXPECT_EQ(stepLabel, "Pts/Decade:");
  EXPECT_EQ(LastBoxText(), "Warning: data is required for field 'Model Type'.");
}

// A new parametric record opens with Octave and Temperature selected, the
// name and model fields off and the increment labelled per octave.
TEST_F(AnalysisDialogTest, ANewParametricRecordOpensWithOctaveAndTemperature) {
  CSweepDlg dlg(CStepAnalysis().sweep, 'p');
  bool octave = false, temperature = false, fieldsOff = false;
  std::string stepLabel;
  td::QueueDialogScript([&](HWND d) {
    octave = IsChecked(d, 107);
    temperature = IsChecked(d, 102);
    fieldsOff = !Enabled(d, 301) && !Enabled(d, 302) && !Enabled(d, 308);
    stepLabel = Text(d, 607);
    Click(d, IDCANCEL);
  });
  dlg.Run(nullptr);
  EXPECT_TRUE(octave);
  EXPECT_TRUE(temperature);
  EXPECT_TRUE(fieldsOff);
  EXPECT_EQ(stepLabel, "Pts/Octave:");
}

// A stored variable type or scale outside the tables selects no button.
TEST_F(AnalysisDialogTest, StoredSweepValuesOutsideTheTablesSelectNothing) {
  CSweepBlock block;
  block.variableType = 9;
  block.sweepType = -1;
  CSweepDlg dlg(block, 'p');
  int selected = 0;
  td::QueueDialogScript([&](HWND d) {
    for (int id = 101; id <= 109; ++id) selected += IsChecked(d, id) ? 1 : 0;
    Click(d, IDCANCEL);
  });
  dlg.Run(nullptr);
  EXPECT_EQ(selected, 0);
}

// The DC pair through the record's edit with the real dialogs: Nested, a
// change there, Cancel, back in the main dialog OK keeps the nested sweep
// as it was; Nested, a change, OK commits both at once.
TEST_F(AnalysisDialogTest, DcMainAndNestedDialogsTakeTurns) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  auto fillMain = [](HWND d, const char* name) {
    Type(d, 301, name);
    Type(d, 305, "0");
    Type(d, 306, "5");
    Type(d, 307, "0.1");
  };
  for (bool nestedOk : {false, true}) {
    CAnalysisSet set;
    set.dc.nested.texts[CSweepBlock::kName] = "old";
    td::QueueDialogScript([&](HWND d) {
      fillMain(d, "V1");
      Click(d, 501);
    });
    td::QueueDialogScript([&](HWND n) {
      Click(n, 103);  // current source
      Type(n, 301, "I7");
      Type(n, 305, "1");
      Type(n, 306, "2");
      Type(n, 307, "3");
      Click(n, 201);
      Click(n, nestedOk ? IDOK : IDCANCEL);
    });
    if (!nestedOk) td::QueueDialogScript([](HWND d) { Click(d, IDOK); });
    EXPECT_EQ(set.Edit(CAnalysisSet::kDc, nullptr), 1) << nestedOk;
    EXPECT_EQ(set.dc.primary.texts[CSweepBlock::kName], "V1") << nestedOk;
    EXPECT_EQ(set.dc.nested.texts[CSweepBlock::kName], nestedOk ? "I7" : "old") << nestedOk;
    EXPECT_EQ(set.dc.nested.enabled, nestedOk ? 1 : 0) << nestedOk;
    EXPECT_EQ(set.dc.nested.variableType, nestedOk ? 2 : 1) << nestedOk;
  }
}

// A dialog whose window cannot be made answers 0 like the switch button,
// but only the switch button marks it switched, so the DC pair takes it as
// Cancel instead of turning to the other dialog for ever.
TEST_F(AnalysisDialogTest, AMissingTemplateIsNoSwitch) {
  CSweepDlg dlg(CSweepBlock(), 'd');
  dlg.SetTemplate("DLGNOSUCHTEMPLATE");
  EXPECT_EQ(dlg.Run(nullptr), 0);
  EXPECT_FALSE(dlg.Switched());
  CSweepDlg switched(CSweepBlock(), 'n');
  td::QueueDialogScript([](HWND n) {
    Click(n, 102);  // temperature, nothing to name
    Click(n, 109);
    Type(n, 308, "1 2");
    Click(n, 501);
  });
  EXPECT_EQ(switched.Run(nullptr), kAnalysisDialogSwitch);
  EXPECT_TRUE(switched.Switched());
  EXPECT_EQ(switched.GetBlock().valueList, "1 2");
}

// A value list left empty asks 13012; Yes goes on and closes with the
// empty list.
TEST_F(AnalysisDialogTest, AnEmptyValueListIsAskedAbout) {
  CSweepBlock block;
  block.sweepType = 3;
  block.variableType = 1;  // temperature: no name needed
  CSweepDlg dlg(block, 'p');
  td::QueueDialogScript([](HWND d) {
    td::QueueMessageBoxAnswer(IDYES);
    Click(d, IDOK);
  });
  EXPECT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(LastBoxText(), "You must specify at least one value to sweep ''. Continue exiting dialog?");
}

// ---- Monte Carlo, worst case, save bias point ----

TEST_F(AnalysisDialogTest, MonteCarloRunsMustBeBetweenTwoAndAThousand) {
  const struct {
    const char* runs;
    bool taken;
  } cases[] = {{"1", false}, {"1001", false}, {"abc", false}, {"2", true}, {"1000", true}};
  for (const auto& c : cases) {
    td::ClearMessageBoxLog();
    CMonteCarloAnalysis values;
    values.texts[CMonteCarloAnalysis::kOutput] = "V(OUT)";
    CMonteCarloDlg dlg(values);
    bool open = false;
    td::QueueDialogScript([&](HWND m) {
      Type(m, 301, c.runs);
      Click(m, IDOK);
      open = IsWindow(m) && !Boxes().empty();
      if (open) Click(m, IDCANCEL);
    });
    EXPECT_EQ(dlg.Run(nullptr) == IDOK, c.taken) << c.runs;
    EXPECT_EQ(open, !c.taken) << c.runs;
    EXPECT_EQ(LastBoxText(), c.taken ? "" : "Monte Carlo runs must be between 2 and 1000") << c.runs;
  }
}

TEST_F(AnalysisDialogTest, WorstCaseDirectionFollowsTheFunction) {
  CMonteCarloAnalysis values;
  values.function = 2;     // MAX
  values.wcDirection = 2;  // LO
  CMonteCarloDlg dlg(values);
  bool runsOffInWorstCase = false, hiAfterSwitch = false, loAfterMin = false, hiAfterMax = false;
  bool riseFallOff = false, riseFallOn = false;
  td::QueueDialogScript([&](HWND m) {
    riseFallOff = !Enabled(m, 305);
    Click(m, 101);
    runsOffInWorstCase = !Enabled(m, 301) && Enabled(m, 309);
    hiAfterSwitch = IsChecked(m, 119) && !IsChecked(m, 120);
    Click(m, 108);
    loAfterMin = IsChecked(m, 120) && !IsChecked(m, 119);
    Click(m, 107);
    hiAfterMax = IsChecked(m, 119) && !IsChecked(m, 120);
    Click(m, 109);
    riseFallOn = Enabled(m, 305);
    Type(m, 302, "V(OUT)");
    Click(m, IDOK);  // worst case: any runs text, an empty rise/fall value
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_TRUE(riseFallOff);
  EXPECT_TRUE(runsOffInWorstCase);
  EXPECT_TRUE(hiAfterSwitch);
  EXPECT_TRUE(loAfterMin);
  EXPECT_TRUE(hiAfterMax);
  EXPECT_TRUE(riseFallOn);
  EXPECT_EQ(dlg.GetValues().kind, 1);
  EXPECT_EQ(dlg.GetValues().function, 4);
  EXPECT_EQ(dlg.GetValues().wcDirection, 2);  // RISE moved it to LO
}

TEST_F(AnalysisDialogTest, SaveBiasNeedsOneFileName) {
  CSaveBiasAnalysis values;
  {
    CSaveBiasDlg dlg(values);
    td::QueueDialogScript([](HWND b) {
      Type(b, 302, "1");
      Type(b, 312, "2");
      Click(b, IDOK);
      Click(b, IDCANCEL);
    });
    EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
    EXPECT_EQ(LastBoxText(), "Please specify a valid file name");
  }
  td::ClearMessageBoxLog();
  CSaveBiasDlg dlg(values);
  td::QueueDialogScript([](HWND b) {
    Type(b, 311, "tr.bsp");
    Click(b, 204);
    Click(b, IDOK);
  });
  EXPECT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(dlg.GetValues().texts[CSaveBiasAnalysis::kTranFile], "tr.bsp");
  EXPECT_EQ(dlg.GetValues().tranRepeat, 1);
}

// A disabled sensitivity record takes an empty list; an enabled one asks
// for output variables.
TEST_F(AnalysisDialogTest, SensitivityNeedsVariablesOnlyWhenEnabled) {
  for (int enabled : {0, 1}) {
    td::ClearMessageBoxLog();
    CSensAnalysis values;
    values.enabled = enabled;
    CSensitivityDlg dlg(values);
    td::QueueDialogScript([](HWND s) {
      Click(s, IDOK);
      if (!Boxes().empty()) Click(s, IDCANCEL);
    });
    EXPECT_EQ(dlg.Run(nullptr), enabled ? IDCANCEL : IDOK);
    EXPECT_EQ(LastBoxText(), enabled ? "Please enter one or more output variables" : "");
  }
}

// The single-value dialogs through the records' edits: the values typed
// come back into the records; bias point detail confirms unchanged.
TEST_F(AnalysisDialogTest, TheRecordsTakeTheSingleValueDialogsValues) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  CAnalysisSet set;
  const struct {
    int record;
    std::vector<std::pair<int, std::string>> typed;
  } runs[] = {
      {CAnalysisSet::kLoadBias, {{301, "start.bsp"}}},
      {CAnalysisSet::kTemp, {{301, "0 27 50"}}},
      {CAnalysisSet::kTf, {{301, "V(OUT)"}, {302, "V1"}}},
      {CAnalysisSet::kSens, {{301, "V(OUT) I(R1)"}}},
      {CAnalysisSet::kOp, {}},
  };
  for (const auto& run : runs) {
    td::QueueDialogScript([&](HWND d) {
      for (const auto& [id, text] : run.typed) Type(d, id, text);
      Click(d, IDOK);
    });
    EXPECT_EQ(set.Edit(run.record, nullptr), 1) << run.record;
  }
  EXPECT_EQ(set.loadBias.fileName, "start.bsp");
  EXPECT_EQ(set.temp.temperatures, "0 27 50");
  EXPECT_EQ(set.tf.outputVariable, "V(OUT)");
  EXPECT_EQ(set.tf.inputSource, "V1");
  EXPECT_EQ(set.sens.outputVariables, "V(OUT) I(R1)");
  EXPECT_EQ(set.op.enabled, 1);
  EXPECT_TRUE(set.IsChanged());
  // A template without a dialog here answers Cancel.
  EXPECT_EQ(RunBuiltInAnalysisDialog("DLGNOSUCH", &set.temp, nullptr, nullptr), IDCANCEL);
  // A record of another kind than the template's is refused.
  EXPECT_EQ(RunBuiltInAnalysisDialog("DLGTRAN", &set.temp, nullptr, nullptr), IDCANCEL);
}

// ---- the digital set-up ----

// Stored timing modes and flip-flop values outside their ranges select the
// nearest button (a text that is no number reads as 0); with capture off
// the sample window shows "0".
TEST_F(AnalysisDialogTest, DigitalSetupSelectsStoredValuesOutOfRange) {
  const struct {
    const char* timing;
    const char* flipFlop;
    int timingButton;
    int flipFlopButton;
  } cases[] = {{"0", "0", 101, 105}, {"-3", "1", 101, 106}, {"9", "5", 104, 107},
               {"abc", "-2", 101, 105}, {"3", "x", 103, 105}};
  for (const auto& c : cases) {
    CSchematic design;
    CDigitalSetupData values;
    values.timingMode = c.timing;
    values.flipFlopInit = c.flipFlop;
    CDigitalAnalysisSetupDlg dlg(&design, values);
    int timing = 0, flipFlop = 0;
    std::string window;
    bool help = true;
    td::QueueDialogScript([&](HWND g) {
      for (int id = 101; id <= 104; ++id)
        if (IsChecked(g, id)) timing = id;
      for (int id = 105; id <= 107; ++id)
        if (IsChecked(g, id)) flipFlop = id;
      window = Text(g, 302);
      help = Enabled(g, 599);
      Click(g, IDCANCEL);
    });
    dlg.Run(nullptr);
    EXPECT_EQ(timing, c.timingButton) << c.timing;
    EXPECT_EQ(flipFlop, c.flipFlopButton) << c.flipFlop;
    EXPECT_EQ(window, "0");
    EXPECT_FALSE(help);
  }
}

// The command with the programmable-logic simulator: the digital set-up
// over the design's values, written back on OK.
TEST_F(AnalysisDialogTest, TheCommandRunsTheDigitalSetUpForTheLogicSimulator) {
  std::string saved = g_simulator.m_value;
  std::snprintf(g_simulator.m_value, sizeof g_simulator.m_value, "%s", "MIRTEL");
  CSchematic design;
  WindowOn on(&design);
  std::string refusal;
  td::QueueDialogScript([&](HWND g) {
    Type(g, 301, "");
    Click(g, IDOK);
    refusal = LastBoxText();
    Type(g, 301, "5us");
    Click(g, 104);
    Click(g, 105);
    Click(g, 201);
    Type(g, 302, "2ns");
    Click(g, IDOK);
  });
  EXPECT_EQ(AnalysisSetupCommand(&on.window), IDOK);
  std::snprintf(g_simulator.m_value, sizeof g_simulator.m_value, "%s", saved.c_str());
  EXPECT_EQ(refusal, "Warning: data is required for field 'Simulation Duration'.");
  CAnalysisSet& set = *design.analyses;
  EXPECT_EQ(set.IsEnabled(CAnalysisSet::kTran), 1);
  EXPECT_EQ(set.tran.texts[CTranAnalysis::kFinalTime], "5us");
  EXPECT_EQ(set.tran.texts[CTranAnalysis::kPrintStep], "5us");
  char text[100];
  EXPECT_STREQ(set.GetOptionValue(COptionsAnalysis::kFirstValueNameId + 20, text, sizeof text), "4");  // DIGMNTYMX
  EXPECT_STREQ(set.GetOptionValue(COptionsAnalysis::kFirstValueNameId + 16, text, sizeof text), "0");  // DIGINITSTATE
  int enabled = 0;
  EXPECT_STREQ(set.GetImplSampleWindow(text, sizeof text, &enabled), "2ns");
  EXPECT_TRUE(design.NeedsSave());
}

// Advanced Setup from the digital set-up: its boxes switch the parametric
// and temperature analyses; its Parametric button runs the digital
// parametric dialog (linear needs the three numbers, a value list does
// not), and commands reaching Advanced Setup meanwhile are refused.
TEST_F(AnalysisDialogTest, AdvancedSetupRunsTheDigitalParametricSweep) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  CSchematic design;
  CDigitalAnalysisSetupDlg setup(&design, CDigitalSetupData());
  HWND advancedWindow = nullptr;
  bool startOff = false, startOnAfterLinear = false, advancedOpen = false;
  std::string nameRefusal, busyRefusal, setupBusy;
  td::QueueDialogScript([&](HWND g) {
    Click(g, 501);
    Click(g, IDCANCEL);
  });
  td::QueueDialogScript([&](HWND a) {
    advancedWindow = a;
    Click(a, 202);  // temperature on
    Click(a, 502);
    Click(a, IDOK);
  });
  td::QueueDialogScript([&](HWND p) {
    startOff = !Enabled(p, 305) && Enabled(p, 308);  // a new record: octave, shown as a value list
    SendMessage(advancedWindow, WM_COMMAND, 503, 0);
    busyRefusal = LastBoxText();
    advancedOpen = IsWindow(advancedWindow) != FALSE;
    Click(p, 106);
    startOnAfterLinear = Enabled(p, 305) && !Enabled(p, 308);
    Click(p, IDOK);
    nameRefusal = LastBoxText();
    Type(p, 301, "CVAL");
    Type(p, 305, "1");
    Type(p, 306, "2");
    Type(p, 307, "0.5");
    Click(p, IDOK);
  });
  EXPECT_EQ(setup.Run(nullptr), IDCANCEL);
  EXPECT_TRUE(startOff);
  EXPECT_TRUE(startOnAfterLinear);
  EXPECT_EQ(busyRefusal, "Nested dialog must be closed before you can do this.");
  EXPECT_TRUE(advancedOpen);
  EXPECT_EQ(nameRefusal, "Warning: data is required for field 'Global Parameter Name'.");
  const CAnalysisSet& set = *design.analyses;
  EXPECT_EQ(set.IsEnabled(CAnalysisSet::kTemp), 1);
  EXPECT_EQ(set.step.sweep.sweepType, 0);
  EXPECT_EQ(set.step.sweep.variableType, 1) << "the digital dialog leaves the variable type";
  EXPECT_EQ(set.step.sweep.texts[CSweepBlock::kName], "CVAL");
  EXPECT_EQ(set.step.sweep.texts[CSweepBlock::kIncrement], "0.5");
  EXPECT_EQ(set.IsEnabled(CAnalysisSet::kStep), 0) << "Advanced Setup does not switch it on";
  EXPECT_TRUE(design.NeedsSave());
}

}  // namespace analysis_dialogs_test
}  // namespace
