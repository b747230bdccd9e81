// The analysis set: editing its records through their dialogs (scripted),
// the typed accessors, and a design whose every record was edited going
// through the design file, the tool's resave and the independent section
// reader tests/analysis.py.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/analysis/analysis_dialog_seam.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/design/design_file.h"
#include "schematic/design/schematic.h"
#include "schematic/library/design_library_files.h"
#include "schematic/objects/tests/support/test_objects.h"

namespace {
namespace analysis_set_test {

using kstv::testing::TestDir;

// One dialog run: the template it must be, what it does to the copy and
// what it answers.
struct DialogStep {
  // Compared with the name the record passes to the seam, which ties each step to its place in the
  // sequence.
  std::string templateName;
  // Gets the record under edit and the second record that some dialogs take. A null function
  // stands for a user who changes nothing.
  std::function<void(CAnalysis*, CAnalysis*)> edit;
  // In the scripts below 1 is OK, 2 is Cancel and kAnalysisDialogSwitch is the button that leads
  // to the partner dialog.
  int answer;
};

// Runs the steps in order as the dialogs come, installed behind the
// records' dialog seam for its life; a dialog nobody expected fails the
// test and cancels.
class ScriptedDialogs : public IAnalysisDialogs {
 public:
  // SetAnalysisDialogs answers the dialogs installed before, which are kept for the destructor.
  // m_steps is declared ahead of m_previous and so is filled before this object is installed.
  explicit ScriptedDialogs(std::vector<DialogStep> steps)
      : m_steps(steps.begin(), steps.end()), m_previous(SetAnalysisDialogs(this)) {}
  // The former dialogs are put back first, then steps left over fail the test. The tests therefore
  // keep the script in a block of its own: its closing brace is where a dialog that never came is
  // noticed.
  ~ScriptedDialogs() override {
    SetAnalysisDialogs(m_previous);
    EXPECT_TRUE(m_steps.empty()) << m_steps.size() << " dialogs did not come";
  }
  // Steps are used strictly first in, first out. A wrong template name is recorded as a failure,
  // but the step still makes its edit and gives its answer, so the test runs on.
  int EditAnalysis(const char* name, CAnalysis* record, CAnalysis* second, HWND) override {
    if (m_steps.empty()) {
      ADD_FAILURE() << "unexpected dialog " << name;
      // Cancel, so that a record that loops between two dialogs is not kept going by an unexpected
      // one.
      return 2;
    }
    // Copied out before the pop, which destroys the front element.
    DialogStep step = m_steps.front();
    m_steps.pop_front();
    EXPECT_EQ(step.templateName, name);
    if (step.edit) step.edit(record, second);
    return step.answer;
  }

 private:
  std::deque<DialogStep> m_steps;
  IAnalysisDialogs* m_previous;
};

// Turns a change to one concrete record type into the untyped function a step holds. The second
// record is ignored, so a dialog that edits two records needs a lambda of its own.
template <class Record>
std::function<void(CAnalysis*, CAnalysis*)> Edit(std::function<void(Record&)> change) {
  return [change](CAnalysis* record, CAnalysis*) {
    auto* typed = dynamic_cast<Record*>(record);
    // A failed ASSERT returns from this lambda only: the change is not run on a null pointer, but
    // the step still gives its answer.
    ASSERT_NE(typed, nullptr);
    change(*typed);
  };
}

// This change and the next touch different blocks of the same record, so the two names afterwards
// tell which block was committed.
void MainChange(CDcAnalysis& r) { r.primary.texts[CSweepBlock::kName] = "V2"; }
void NestedChange(CDcAnalysis& r) { r.nested.texts[CSweepBlock::kName] = "I7"; }

// The main and nested DC dialogs take turns through their switch buttons;
// OK in either commits both blocks, Cancel in the main one drops all, and
// a cancelled nested run only drops what it changed.
TEST(AnalysisSetEdit, DcSweepDialogPair) {
  const int kSwitch = kAnalysisDialogSwitch;
  const struct {
    const char* what;
    // For "nested cancel, then main OK" the main run sets V2 and switches, the nested run sets I7
    // and cancels, and the second main run changes nothing and answers OK. V2 must survive the
    // switch and I7 must not.
    std::vector<DialogStep> steps;
    // What Edit answers: 1 when the changes were committed, 0 when they were dropped. The defined
    // and changed flags are checked against the same number.
    int result;
    const char* mainName;
    const char* nestedName;
  } cases[] = {
      {"main OK", {{"DLGDC", Edit<CDcAnalysis>(MainChange), 1}}, 1, "V2", ""},
      {"main cancel", {{"DLGDC", Edit<CDcAnalysis>(MainChange), 2}}, 0, "V1", ""},
      {"nested cancel, then main OK",
       {{"DLGDC", Edit<CDcAnalysis>(MainChange), kSwitch},
        {"DLGNEST", Edit<CDcAnalysis>(NestedChange), 2},
        {"DLGDC", nullptr, 1}},
       1, "V2", ""},
      {"nested OK commits both",
       {{"DLGDC", Edit<CDcAnalysis>(MainChange), kSwitch}, {"DLGNEST", Edit<CDcAnalysis>(NestedChange), 1}}, 1,
       "V2", "I7"},
      {"back to main keeps the nested change, main cancel drops all",
       {{"DLGDC", Edit<CDcAnalysis>(MainChange), kSwitch},
        {"DLGNEST", Edit<CDcAnalysis>(NestedChange), kSwitch},
        {"DLGDC", nullptr, 2}},
       0, "V1", ""},
      {"back to main keeps the nested change, main OK commits it",
       {{"DLGDC", nullptr, kSwitch}, {"DLGNEST", Edit<CDcAnalysis>(NestedChange), kSwitch}, {"DLGDC", nullptr, 1}},
       1, "V1", "I7"},
  };
  for (const auto& c : cases) {
    CAnalysisSet set;
    // Set directly and not through Edit, so this starting name leaves the record undefined and the
    // set unchanged; the flags checked below come from the dialogs alone.
    set.dc.primary.texts[CSweepBlock::kName] = "V1";
    {
      // The script ends with this block, before the names are compared, so a missing dialog is
      // reported for the case it belongs to.
      ScriptedDialogs dialogs(c.steps);
      EXPECT_EQ(set.Edit(CAnalysisSet::kDc, nullptr), c.result) << c.what;
    }
    EXPECT_EQ(set.dc.primary.texts[CSweepBlock::kName], c.mainName) << c.what;
    EXPECT_EQ(set.dc.nested.texts[CSweepBlock::kName], c.nestedName) << c.what;
    EXPECT_EQ(set.dc.defined, c.result) << c.what;
    EXPECT_EQ(set.IsChanged(), c.result != 0) << c.what;
  }
}

TEST(AnalysisSetEdit, ViewerSetUpOnlyConfirmedWhenAValueChanged) {
  CAnalysisSet set;
  // The settings' defaults: auto-run on, all markers shown, no monitoring.
  EXPECT_EQ(set.GetZovadAutoRun(), 1);
  EXPECT_EQ(set.GetZovadStartupShow(), 2);
  EXPECT_EQ(set.GetZovadAutoUpdate(), 0);
  {
    ScriptedDialogs dialogs({{"DLGPROBE", nullptr, 1}});
    // OK is answered but nothing was edited, so the result is 0 and the record must become neither
    // defined nor changed.
    EXPECT_EQ(set.Edit(CAnalysisSet::kZovad, nullptr), 0);
  }
  EXPECT_EQ(set.zovad.defined, 0);
  EXPECT_FALSE(set.IsChanged());
  {
    ScriptedDialogs dialogs({{"DLGPROBE", Edit<CZovadSetup>([](CZovadSetup& z) { z.collection = 2; }), 1}});
    EXPECT_EQ(set.Edit(CAnalysisSet::kZovad, nullptr), 1);
  }
  EXPECT_EQ(set.GetZovadCollection(), 2);
  EXPECT_TRUE(set.IsChanged());
  // Cleared so that the next check sees the effect of SetZovadOptions and not that of the dialog
  // before it.
  set.SetChanged(false);
  set.SetZovadOptions(1, 0, 0, 0, 3, 1);
  EXPECT_TRUE(set.IsChanged());
  // Packs three settings into one number, a decimal digit each: text format 1, startup show 3 and
  // auto update 1 give 100 + 30 + 1 = 131. A wrong setting shows in its own digit.
  EXPECT_EQ(set.GetZovadTextFormat() * 100 + set.GetZovadStartupShow() * 10 + set.GetZovadAutoUpdate(), 131);
}

// The digital set-up edits the options and the implementation record
// together; the digital parametric dialog the sweep.
TEST(AnalysisSetEdit, DigitalForms) {
  CAnalysisSet set;
  {
    ScriptedDialogs dialogs({{"DLGDOPTS",
                              [](CAnalysis* options, CAnalysis* impl) {
                                // A cast to a reference throws std::bad_cast when the record has
                                // another type, so a mismatch cannot pass unnoticed as a null
                                // pointer would.
                                dynamic_cast<COptionsAnalysis&>(*options).values[8] = "0";  // DIGINITSTATE
                                // This dialog must be given the implementation record as its
                                // second one; the check comes before the pointer is dereferenced.
                                ASSERT_NE(impl, nullptr);
                                dynamic_cast<CImplSetup&>(*impl).capture = 1;
                              },
                              1},
                             {"DLGDPARA", Edit<CStepAnalysis>([](CStepAnalysis& s) { s.sweep.sweepType = 3; }), 1}});
    // The two calls take their steps from one script, so they must stay in the order in which the
    // steps are listed.
    EXPECT_EQ(set.EditDigital(CAnalysisSet::kOptions, nullptr), 1);
    EXPECT_EQ(set.EditDigital(CAnalysisSet::kStep, nullptr), 1);
  }
  EXPECT_EQ(set.options.values[8], "0");
  EXPECT_EQ(set.impl.capture, 1);
  // The call named only the options, yet the implementation record must become defined too: one OK
  // commits both.
  EXPECT_EQ(set.impl.defined, 1);
  EXPECT_EQ(set.step.sweep.sweepType, 3);
  // The script is gone by now, so this call and the next must find their answer without a scripted
  // dialog. They differ: 0 for a record without a digital form, 1 for the parameter switch.
  EXPECT_EQ(set.EditDigital(CAnalysisSet::kAc, nullptr), 0);  // no digital form
  EXPECT_EQ(set.Edit(CAnalysisSet::kOptParam, nullptr), 1);   // nothing to show
}

TEST(AnalysisSetAccessors, TypedValues) {
  CAnalysisSet set;
  struct Enabled {
    int index;
    int value;
  };
  // Records whose state is fixed; the bias point detail starts enabled.
  for (Enabled e : {Enabled{CAnalysisSet::kOptions, 0}, Enabled{CAnalysisSet::kZovad, 0},
                    Enabled{CAnalysisSet::kLibrary, 0}, Enabled{CAnalysisSet::kImpl, 1},
                    Enabled{CAnalysisSet::kOptParam, 1}, Enabled{CAnalysisSet::kXilinx, 1},
                    Enabled{CAnalysisSet::kOp, 1}, Enabled{CAnalysisSet::kAc, 0}}) {
    EXPECT_EQ(set.IsEnabled(e.index), e.value) << e.index;
    // Tries to turn the state round. The checks after the loop show who obeys: AC goes from 0 to
    // 1, while the options stay 0 and the implementation record stays 1.
    set.SetEnabled(e.index, 1 - e.value);
  }
  EXPECT_EQ(set.IsEnabled(CAnalysisSet::kImpl), 1);
  EXPECT_EQ(set.IsEnabled(CAnalysisSet::kOptions), 0);
  EXPECT_EQ(set.IsEnabled(CAnalysisSet::kAc), 1);
  // The refused attempt must not mark the options as defined either, or they would be written to
  // the design file.
  EXPECT_EQ(set.options.defined, 0);

  char text[100];
  // With a null print step the final time serves for both, so the step reads "5us"; the second
  // call gives a step of its own, which then wins.
  set.SetTranTimes("5us", nullptr);
  EXPECT_STREQ(set.GetTranFinalTime(text, sizeof text), "5us");
  EXPECT_EQ(set.tran.texts[CTranAnalysis::kPrintStep], "5us");
  set.SetTranTimes("6us", "1ns");
  EXPECT_EQ(set.tran.texts[CTranAnalysis::kPrintStep], "1ns");
  EXPECT_EQ(set.tran.defined, 1);

  EXPECT_STREQ(set.GetOptionValue(31825, text, sizeof text), "20K");  // DIGDRVZ's default
  // Putting the value the option already has answers 0 and leaves its set flag clear. "10K"
  // differs from the default "20K", so it answers 1 and raises the flag at index 12.
  EXPECT_EQ(set.PutOptionValue(31825, "20K"), 0);
  EXPECT_EQ(set.options.setFlags[12], 0);
  EXPECT_EQ(set.PutOptionValue(31825, "10K"), 1);
  EXPECT_EQ(set.options.setFlags[12], 1);

  int enabled = 0;
  // Without a sample window the answer is null rather than an empty text, but the enabled state is
  // still delivered: it starts as 0 here and must come back as 1.
  EXPECT_EQ(set.GetImplSampleWindow(text, sizeof text, &enabled), nullptr);
  EXPECT_EQ(enabled, 1);
  set.SetImplCapture("2ns", 1);
  EXPECT_STREQ(set.GetImplSampleWindow(text, sizeof text, &enabled), "2ns");
  char power[16], ground[16], level[12], timing[12];
  set.GetImplSupplyNodes(power, sizeof power, ground, sizeof ground);
  EXPECT_STREQ(power, "$G_DPWR");
  EXPECT_STREQ(ground, "$G_DGND");
  // Set in the record itself; GetImplLevels has to render it as decimal text, while the untouched
  // timing mode comes out as "0".
  set.impl.adLevel = 3;
  set.GetImplLevels(level, timing);
  EXPECT_STREQ(level, "3");
  EXPECT_STREQ(timing, "0");

  EXPECT_EQ(set.IsOptParamOn(), 0);
  set.ToggleOptParam();
  // The switch counts as on at -1, not 1, and a second toggle brings it back to 0.
  EXPECT_EQ(set.IsOptParamOn(), -1);
  set.ToggleOptParam();
  EXPECT_EQ(set.IsOptParamOn(), 0);

  EXPECT_TRUE(set.IsXilinxFunctional());
  EXPECT_EQ(set.GetXilinxXnfFile(), nullptr);
  CXilinxSetupData data;
  // The file name is answered for kind 3. After the change to kind 4 the data still holds
  // "core.xnf", yet the getter must answer null.
  data.kind = 3;
  data.xnfFile = "core.xnf";
  // Has no bearing on the kind chosen; it shows that the set-up carries fields along that the kind
  // does not use.
  data.pair[0] = "kept";
  set.SetXilinxSetup(data);
  EXPECT_STREQ(set.GetXilinxXnfFile(), "core.xnf");
  EXPECT_EQ(set.GetXilinxSetup().pair[0], "kept");
  data.kind = 4;
  set.SetXilinxSetup(data);
  EXPECT_TRUE(set.IsXilinxXblox());
  EXPECT_EQ(set.GetXilinxXnfFile(), nullptr);
}

// Every record edited through its dialog, the design saved, read and saved
// again by the tool: the two files are the same byte for byte, and the
// independent reader finds every value in the section.
TEST(AnalysisSetDesign, EveryRecordEditedSurvivesTheDesignFile) {
  TestDir dir;
  const std::string examples = kstv::testing::SourceDir() + "/examples/designs/";
  // The design and its local libraries are copied into the test directory, so the example files
  // themselves stay untouched.
  for (const char* name : {"demo.sch", "local.slb", "local.plb"})
    std::filesystem::copy_file(examples + name, dir.host(std::string("work/") + name));
  CDesignFile design;
  CDesignLibraryFiles files(&design.Design());
  design.libraries.SetFiles(&files);
  ASSERT_EQ(design.Read(CPathName(dir.win("work/demo.sch").c_str())), 0);
  // A reference into the design, not a copy: what the dialogs change here is what design.Save
  // writes.
  CAnalysisSet& set = *design.Design().analyses;
  {
    // The steps must follow the order of the record indexes, because the loop below edits by index
    // and each dialog takes the front step. DC alone uses two steps, the main dialog and the
    // nested one.
    ScriptedDialogs dialogs({
        {"DLGACNOI", Edit<CAcAnalysis>([](CAcAnalysis& r) {
           r.enabled = r.noiseEnabled = 1;
           r.sweepType = 3;
           const char* t[] = {"201", "1", "1meg", "V(OUT)", "V1", "10"};
           // Filled by position; the reader prints the same positions as text0 to text5, so two
           // texts swapped in the file would show.
           for (int i = 0; i < 6; ++i) r.texts[i] = t[i];
         }),
         1},
        {"DLGDC", Edit<CDcAnalysis>([](CDcAnalysis& r) {
           // The sweep and variable types of the main block are left alone, and the reader must
           // report both as 0.
           r.primary.enabled = 1;
           r.primary.texts[CSweepBlock::kName] = "V1";
           r.primary.texts[CSweepBlock::kStart] = "0";
           r.primary.texts[CSweepBlock::kEnd] = "5";
           r.primary.texts[CSweepBlock::kIncrement] = "0.1";
         }),
         kAnalysisDialogSwitch},
        {"DLGNEST", Edit<CDcAnalysis>([](CDcAnalysis& r) {
           // Unlike the main block, the nested one is a value list: it has a name and values but
           // no start, end or increment, and the reader prints no lines for those.
           r.nested.enabled = 1;
           r.nested.sweepType = 3;
           r.nested.variableType = 4;
           r.nested.texts[CSweepBlock::kName] = "CVAL";
           r.nested.valueList = "1 2 3";
         }),
         1},
        {"DLGTRAN", Edit<CTranAnalysis>([](CTranAnalysis& r) {
           r.enabled = r.biasDetail = r.fourierEnabled = 1;
           // The empty third text leaves a gap: the reader goes from text1 to text3. The last one,
           // "9", is reported as the harmonics.
           const char* t[] = {"10ns", "2us", "", "1ns", "1meg", "9"};
           for (int i = 0; i < 6; ++i) r.texts[i] = t[i];
           r.fourierVariables = "V(OUT) I(R1)";
         }),
         1},
        {"DLGMONTE", Edit<CMonteCarloAnalysis>([](CMonteCarloAnalysis& r) {
           r.enabled = r.mcList = r.wcOutputAll = r.wcList = 1;
           r.kind = 1;
           r.analysis = 2;
           r.function = 4;
           r.mcOutput = 3;
           r.wcVariation = 2;
           r.wcDirection = 0;
           // Nine texts with the eighth empty, so text7 is absent from the reader's output while
           // "RQ" must still come back as text8 and not move up.
           const char* t[] = {"20", "V(OUT)", "1", "2", "0.5", "3", "4", "", "RQ"};
           for (int i = 0; i < 9; ++i) r.texts[i] = t[i];
         }),
         1},
        {"DLGBIAS", Edit<CSaveBiasAnalysis>([](CSaveBiasAnalysis& r) {
           // The operating point's own flag is left out on purpose of contrast: the reader must
           // show opNoSubckt as 0 between two flags that are 1.
           r.enabled = r.dcNoSubckt = r.tranNoSubckt = r.tranRepeat = 1;
           r.texts[CSaveBiasAnalysis::kDcFile] = "dc.bsp";
           r.texts[CSaveBiasAnalysis::kOpFile] = "op.bsp";
           r.texts[CSaveBiasAnalysis::kTranFile] = "tr.bsp";
           r.texts[CSaveBiasAnalysis::kTranTime] = "10n";
         }),
         1},
        {"DLGEDIT1", Edit<CLoadBiasAnalysis>([](CLoadBiasAnalysis& r) {
           r.enabled = 1;
           r.fileName = "start.bsp";
         }),
         1},
        {"DLGOPT", Edit<COptionsAnalysis>([](COptionsAnalysis& r) {
           // Flag 2 is LIBRARY and flag 14 is STEPGMIN, the last one the reader lists; the
           // thirteen others must come back as 0.
           r.flags[2] = r.flags[14] = 1;
           r.values[25] = "0.01";  // RELTOL
           // The value alone is not enough: the set flag marks it as given. ITL4, set after
           // RELTOL, has the lower index, 19 against 25, and so comes first in the reader's
           // output.
           r.setFlags[25] = 1;
           r.values[19] = "40";    // ITL4
           r.setFlags[19] = 1;
         }),
         1},
        {"DLGPARAM", Edit<CStepAnalysis>([](CStepAnalysis& r) {
           CSweepBlock& b = r.sweep;
           b.enabled = 1;
           b.sweepType = 2;
           b.variableType = 3;
           // The first text is empty, so the reader's list starts at text1; the remaining six must
           // keep their positions.
           const char* t[] = {"", "RES", "RMOD", "R", "1", "2", "5"};
           for (int i = 0; i < 7; ++i) b.texts[i] = t[i];
         }),
         1},
        {"DLGTEMP", Edit<CTempAnalysis>([](CTempAnalysis& r) {
           r.enabled = 1;
           r.temperatures = "0 27 50";
         }),
         1},
        {"DLGTF", Edit<CTfAnalysis>([](CTfAnalysis& r) {
           r.enabled = 1;
           // A source without an output variable is the awkward case: on one line of words, V1
           // would be taken for the variable.
           r.inputSource = "V1";  // the output variable left empty
         }),
         1},
        {"DLGOP", Edit<COpAnalysis>([](COpAnalysis& r) { r.enabled = 0; }), 1},
        {"DLGPROBE", Edit<CZovadSetup>([](CZovadSetup& r) {
           r.textFormat = r.collection = r.autoUpdate = 1;
           r.allData = r.autoRun = 0;
           r.startupShow = 3;
         }),
         1},
        {"DLGSENS", Edit<CSensAnalysis>([](CSensAnalysis& r) {
           r.enabled = 1;
           r.outputVariables = "V(OUT) I(R1)";
         }),
         1},
        {"DLGINCL", Edit<CLibrarySetup>([](CLibrarySetup& r) {
           // Each name stands in double quotes with a blank after it. The quotes keep "my lib.lib"
           // one name in spite of the blank inside.
           r.lists[CLibrarySetup::kLibraries] = "\"my lib.lib\" \"b.lib\" ";
           r.lists[CLibrarySetup::kIncludes] = "\"p.inc\" ";
           r.lists[CLibrarySetup::kStimuli] = "\"s.stl\" ";
         }),
         1},
        {"DLGLEVER", Edit<CImplSetup>([](CImplSetup& r) {
           r.capture = 1;
           r.adLevel = 2;
           r.timingMode = 4;
           r.texts[0] = "5ns";
           r.texts[1] = "VCC";
           r.texts[2] = "GND";
         }),
         1},
        {"DLGFPGASETTINGS", Edit<CXilinxSetup>([](CXilinxSetup& r) {
           r.data.kind = 3;
           r.data.xnfFile = "core.xnf";
         }),
         1},
    });
    for (int index = 0; index < CAnalysisSet::kRecordCount; ++index) {
      // This record has no dialog and so no step in the script; the toggle after the loop edits it
      // instead.
      if (index == CAnalysisSet::kOptParam) continue;
      EXPECT_EQ(set.Edit(index, nullptr), 1) << index;
    }
  }
  set.ToggleOptParam();
  // Fatal on failure, since the tool, the comparison and the reader below all work from this file.
  ASSERT_EQ(design.Save(CPathName(dir.win("work/a.sch").c_str())), 0);

  const std::string tool = kstv::testing::BinaryDir() + "/bin/kstv-schtool";
  std::string out;
  // A separate process reads a.sch and writes what it understood to b.sch, so a value that the
  // reading drops is missing from the second file.
  ASSERT_EQ(kstv::testing::RunCapture({tool, "resave", dir.win("work/a.sch"), dir.win("work/b.sch")}, &out, true), 0)
      << out;
  const std::string cmp = kstv::testing::FindTool("cmp");
  KSTV_REQUIRE_TOOL(!cmp.empty(), "cmp (diffutils)");
  // cmp exits with 0 only for identical files. It gets host paths, while the tool above was given
  // the paths of dir.win.
  EXPECT_EQ(kstv::testing::RunCapture({cmp, dir.host("work/a.sch"), dir.host("work/b.sch")}, &out, true), 0) << out;

  const std::string python = kstv::testing::FindTool("python3");
  KSTV_REQUIRE_TOOL(!python.empty(), "python3");
  const std::string reader = kstv::testing::SourceDir() + "/schematic/analysis/tests/analysis.py";
  // Run on the resaved file, so the values have passed through two writings and one reading before
  // the script sees them.
  ASSERT_EQ(kstv::testing::RunCapture({python, reader, dir.host("work/b.sch")}, &out, true), 0) << out;
  // What the dialogs entered, field by field, in the section's order.
  EXPECT_EQ(out,
            "AC enabled 1\nAC sweep 3\nAC noise 1\nAC text0 201\nAC text1 1\nAC text2 1meg\nAC text3 V(OUT)\n"
            "AC text4 V1\nAC text5 10\n"
            "DC primary.enabled 1\nDC nested.enabled 1\nDC primary.sweep 0\nDC primary.variable 0\n"
            "DC nested.sweep 3\nDC nested.variable 4\nDC primary.text0 V1\nDC primary.text4 0\nDC primary.text5 5\n"
            "DC primary.text6 0.1\nDC nested.text0 CVAL\nDC nested.values 1 2 3\n"
            "TRAN enabled 1\nTRAN biasDetail 1\nTRAN skipBiasPoint 0\nTRAN fourier 1\nTRAN text0 10ns\n"
            "TRAN text1 2us\nTRAN text3 1ns\nTRAN text4 1meg\nTRAN fourierVariables V(OUT) I(R1)\n"
            "TRAN harmonics 9\n"
            "MC enabled 1\nMC kind 1\nMC analysis 2\nMC function 4\nMC mcList 1\nMC mcOutput 3\n"
            "MC wcOutputAll 1\nMC wcVariation 2\nMC wcDirection 0\nMC wcList 1\nMC text0 20\nMC text1 V(OUT)\n"
            "MC text2 1\nMC text3 2\nMC text4 0.5\nMC text5 3\nMC text6 4\nMC text8 RQ\n"
            "SAVEBIAS enabled 1\nSAVEBIAS dcNoSubckt 1\nSAVEBIAS opNoSubckt 0\nSAVEBIAS tranNoSubckt 1\n"
            "SAVEBIAS repeat 1\nSAVEBIAS text1 dc.bsp\nSAVEBIAS text8 op.bsp\nSAVEBIAS text12 tr.bsp\n"
            "SAVEBIAS text16 10n\n"
            "LOADBIAS enabled 1\nLOADBIAS file start.bsp\n"
            "OPTIONS ACCT 0\nOPTIONS EXPAND 0\nOPTIONS LIBRARY 1\nOPTIONS LIST 0\nOPTIONS OPTS 0\nOPTIONS NOBIAS 0\n"
            "OPTIONS NODE 0\nOPTIONS NOECHO 0\nOPTIONS NOMOD 0\nOPTIONS NOPAGE 0\nOPTIONS NOREUSE 0\n"
            "OPTIONS NOOUTMSG 0\nOPTIONS NOPRBMSG 0\nOPTIONS NOICTRANSLATE 0\nOPTIONS STEPGMIN 1\n"
            "OPTIONS ITL4 40\nOPTIONS RELTOL 0.01\n"
            "STEP enabled 1\nSTEP sweep 2\nSTEP variable 3\nSTEP text1 RES\nSTEP text2 RMOD\nSTEP text3 R\n"
            "STEP text4 1\nSTEP text5 2\nSTEP text6 5\n"
            "TEMP enabled 1\nTEMP temperatures 0 27 50\n"
            "TF enabled 1\nTF source V1\n"
            "OP enabled 0\n"
            "ZOVAD textFormat 1\nZOVAD collection 1\nZOVAD allData 0\nZOVAD autoRun 0\nZOVAD autoUpdate 1\n"
            "ZOVAD startupShow 3\n"
            "SENS enabled 1\nSENS outputs V(OUT) I(R1)\n"
            "LIB library my lib.lib\nLIB library b.lib\nLIB include p.inc\nLIB stimulus s.stl\n"
            "IMPL capture 1\nIMPL adLevel 2\nIMPL timing 4\nIMPL text0 5ns\nIMPL text1 VCC\nIMPL text2 GND\n"
            "OPT_PARAM switch -1\n"
            "XILINX kind 3\nXILINX xnf core.xnf\n");

  // Read back, the set is the one the dialogs left.
  CDesignFile again;
  // A second design with library files of its own, so nothing compared below can come from the set
  // edited above.
  CDesignLibraryFiles againFiles(&again.Design());
  again.libraries.SetFiles(&againFiles);
  ASSERT_EQ(again.Read(CPathName(dir.win("work/b.sch").c_str())), 0);
  const CAnalysisSet& back = *again.Design().analyses;
  // The empty variable must stay empty and V1 must stay the source, not slip into the variable's
  // place.
  EXPECT_EQ(back.tf.outputVariable, "");
  EXPECT_EQ(back.tf.inputSource, "V1");
  EXPECT_EQ(back.library.lists[CLibrarySetup::kLibraries], "\"my lib.lib\" \"b.lib\" ");
  // Runs over the parameter switch as well, which the dialog loop skipped: its toggle must have
  // defined it too.
  for (int index = 0; index < CAnalysisSet::kRecordCount; ++index) EXPECT_EQ(back.Record(index)->defined, 1) << index;
}

}  // namespace analysis_set_test
}  // namespace
