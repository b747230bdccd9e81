// The model chooser and the model text editor on model libraries of the
// test's own: what the editor shows, what it writes (byte for byte, and
// through ngspice, an independent simulator, for the currents a circuit
// draws with the library before and after), the questions and refusals.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/dialogs/model_dialogs.h"
#include "schematic/dialogs/tests/dialog_test_support.h"

namespace {
namespace model_dialogs_test {

namespace td = kstv::testdriver;
using dialog_test_support::Click;
using dialog_test_support::IsEnabled;

// Gives the control's text up to its first NUL. GetDlgItemText cuts at the buffer size and
// terminates what it copies, so at most 29999 characters come back; a longer definition would
// arrive shortened without an error. The zeroed buffer makes an empty control yield "".
std::string FullText(HWND dlg, int id) {
  std::vector<char> buf(30000);
  GetDlgItemText(dlg, id, buf.data(), static_cast<int>(buf.size()));
  return buf.data();
}

class ModelDialogTest : public dialog_test_support::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    UseIni("");
  }
  // Writes a library into the test's work folder and returns its Windows path, the form the
  // dialogs take. Read uses the same bare name, while Bias wants a host path because ngspice runs
  // as a host program.
  std::string Lib(const std::string& name, const std::string& text) {
    dir.write("work/" + name, text);
    return dir.win("work/" + name);
  }
  std::string Read(const std::string& name) { return dir.read("work/" + name); }
  // The supply current and collector voltage ngspice gives for a biased
  // transistor of model Q1 from library (host path).
  bool Bias(const std::string& library, double* current, double* collector) {
    // The tool is not checked here, so a test calling this must first require ngspice. False means
    // that the run failed or a value was not printed; the current may already be stored when the
    // voltage is missing.
    const std::string ngspice = kstv::testing::FindTool("ngspice");
    // The 5 V supply feeds the collector (node 1) through 1k and the base (node 3) through 200k,
    // with the emitter grounded. The transistor asks for Q1 by name, so the included library must
    // define a model of exactly that name.
    dir.write("work/bias.cir", "bias\n.include " + library +
                                   "\nVCC 2 0 5\nRC 2 1 1k\nRB 2 3 200k\nQA 1 3 0 Q1\n.control\nop\n"
                                   "print i(vcc) v(1)\n.endc\n.end\n");
    std::string out;
    // ngspice -b answers 1 after a control block without ".print" lines.
    if (kstv::testing::RunCapture({ngspice, "-b", dir.host("work/bias.cir")}, &out, true) < 0) return false;
    // The match holds iterators into the output string, not copies, so the output must stay alive
    // and unchanged until the last number is converted.
    std::smatch m;
    if (!std::regex_search(out, m, std::regex(R"(i\(vcc\)\s*=\s*(\S+))"))) return false;
    *current = std::stod(m[1].str());
    if (!std::regex_search(out, m, std::regex(R"(v\(1\)\s*=\s*(\S+))"))) return false;
    *collector = std::stod(m[1].str());
    return true;
  }
};

const char kQ1Library[] =
    "* Small-signal transistors\n*$\n* Q1: general purpose\n.model Q1 NPN(IS=1e-14\n+ BF=100\n+ VAF=50)\n*$\n"
    ".model Q9 PNP(BF=80)\n";

TEST_F(ModelDialogTest, TheChooserEndsWithThePressedButtonAndNeedsAModelToEdit) {
  struct Case {
    const char* name;
    // 1 opens the chooser as the symbol editor does, and then the change-reference button does not
    // exist at all, rather than being disabled.
    int symbolEditor;
    int press;
    bool editEnabled;
  } cases[] = {
      {"Q1", 0, kChangeModelReferenceId, true},
      {"Q1", 0, kEditModelTextId, true},
      {"Q1", 1, kEditModelProgramId, true},
      {"", 0, IDCANCEL, false},
  };
  for (const Case& c : cases) {
    CEditModelDlg dlg(c.name, c.symbolEditor);
    std::string shown;
    bool textEnabled = false, programEnabled = false, referenceThere = false;
    // The script is queued before Run, which plays it while the dialog is open. It writes to
    // locals by reference, so they must outlive Run, and the controls are read before the click
    // that ends the dialog.
    td::QueueDialogScript([&](HWND h) {
      shown = dialog_test_support::Text(h, 601);
      textEnabled = IsEnabled(h, kEditModelTextId);
      programEnabled = IsEnabled(h, kEditModelProgramId);
      referenceThere = GetDlgItem(h, kChangeModelReferenceId) != nullptr;
      Click(h, c.press);
    });
    EXPECT_EQ(dlg.Run(nullptr), c.press) << c.name << c.symbolEditor;
    EXPECT_EQ(shown, c.name);
    EXPECT_EQ(textEnabled, c.editEnabled);
    EXPECT_EQ(programEnabled, c.editEnabled);
    EXPECT_EQ(referenceThere, c.symbolEditor == 0);
  }
}

TEST_F(ModelDialogTest, AModelIsShownOneParameterPerLineAndSavedAsOneStatement) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("ngspice").empty(), "ngspice");
  const std::string lib = Lib("q.lib", kQ1Library);
  // Saving overwrites q.lib, so the unedited text is kept in a second file for the simulation to
  // compare against.
  dir.write("work/original.lib", kQ1Library);
  // Source and target are the same path here, which makes the save a replacement in place.
  CModelEditorDlg dlg("Q1", lib.c_str(), 4, 0, lib.c_str(), 0, nullptr);
  std::vector<std::string> shown;
  td::QueueDialogScript([&](HWND h) {
    shown = ModelTextLines(FullText(h, 302));
    Click(h, 502);
  });
  ASSERT_EQ(dlg.Run(nullptr), 1);
  EXPECT_EQ(shown, (std::vector<std::string>{"* Q1: general purpose", ".model Q1 NPN(", "IS=1e-14", "BF=100", "VAF=50",
                                             ")", "*$"}));
  EXPECT_EQ(dlg.GetParsedName(), "Q1");
  // Replaced in place: the header and the next definition as they were.
  EXPECT_EQ(Read("q.lib"),
            "* Small-signal transistors\n*$\n* Q1: general purpose\n.model Q1 NPN( IS=1e-14 BF=100 VAF=50 ) \n*$\n"
            ".model Q9 PNP(BF=80)\n");
  double before = 0, after = 0, vBefore = 0, vAfter = 0;
  ASSERT_TRUE(Bias(dir.host("work/original.lib"), &before, &vBefore));
  ASSERT_TRUE(Bias(dir.host("work/q.lib"), &after, &vAfter));
  // 5 V over 200k gives a base current near 21.5 uA; with BF = 100 and the
  // Early voltage the collector draws some 2.2 mA: a supply current of a
  // few mA, the same from both libraries.
  EXPECT_LT(before, -1e-3);
  // SPICE counts current entering a source's positive terminal as positive, so a supply that
  // delivers current reads negative. The accepted window is therefore -5 mA to -1 mA.
  EXPECT_GT(before, -5e-3);
  EXPECT_NEAR(after, before, 1e-12);
  EXPECT_NEAR(vAfter, vBefore, 1e-9);
}

TEST_F(ModelDialogTest, AnInstanceCopyIsRenamedAppendedToTheDesignLibraryAndJoinsItsLibraries) {
  const std::string lib = Lib("q.lib", kQ1Library);
  // Only the path is made; the file does not exist yet, and saving creates it. That is why the
  // expected text holds the copy and nothing else.
  const std::string design = dir.win("work/design.lib");
  CAnalysisSet analyses;
  CModelEditorDlg dlg("Q1-X", lib.c_str(), 4, 1, design.c_str(), 0, &analyses);
  std::string first;
  td::QueueDialogScript([&](HWND h) {
    // Index 0 is the comment line above the model, so the statement is at 1.
    first = ModelTextLines(FullText(h, 302)).at(1);
    Click(h, 502);
  });
  ASSERT_EQ(dlg.Run(nullptr), 1);
  EXPECT_EQ(first, ".model Q1-X NPN(");
  EXPECT_EQ(dlg.GetParsedName(), "Q1-X");
  EXPECT_EQ(Read("design.lib"), "* Q1: general purpose\n.model Q1-X NPN( IS=1e-14 BF=100 VAF=50 ) \n*$\n");
  EXPECT_EQ(Read("q.lib"), kQ1Library);
  EXPECT_NE(analyses.library.lists[CLibrarySetup::kLibraries].find("design.lib"), std::string::npos);

  // Saving the copy again where it came from, unchanged, is refused: the
  // base model is the symbol editor's to change.
  CModelEditorDlg same("Q1", lib.c_str(), 4, 1, lib.c_str(), 0, &analyses);
  td::QueueDialogScript([&](HWND h) {
    Click(h, 502);
    // A refused save leaves the dialog open, so the script has to cancel it or Run would not
    // return.
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(same.Run(nullptr), IDCANCEL);
  EXPECT_NE(LastBox().find("Can not change base model definition, use symbol editor instead"), std::string::npos);
  EXPECT_EQ(Read("q.lib"), kQ1Library);
}

TEST_F(ModelDialogTest, AnExistingNameIsReplacedOnlyAfterOk) {
  const std::string source = Lib("q.lib", kQ1Library);
  const char target[] = "* other\n.model Q1-X NPN(BF=1)\n*$\n.model KEEP D\n";
  const std::string lib = Lib("target.lib", target);
  // The order matters: the cancelled round must leave the file untouched for the OK round to start
  // from the same text. Reversed, the first round would already have replaced Q1-X.
  for (int answer : {IDCANCEL, IDOK}) {
    CModelEditorDlg dlg("Q1-X", source.c_str(), 4, 1, lib.c_str(), 0, nullptr);
    td::QueueMessageBoxAnswer(answer);
    td::QueueDialogScript([&](HWND h) {
      Click(h, 502);
      // Declining the question returns to the open editor, which then needs its own Cancel. After
      // OK the dialog has already ended.
      if (answer == IDCANCEL) Click(h, IDCANCEL);
    });
    const int result = dlg.Run(nullptr);
    EXPECT_NE(LastBox().find("Model: Q1-X exists, replace it?"), std::string::npos);
    // The log stores a box as caption, "|", text, so position 0 proves that "Model Exists" is the
    // caption.
    EXPECT_EQ(LastBox().find("Model Exists|"), 0u) << LastBox();
    if (answer == IDCANCEL) {
      EXPECT_EQ(result, IDCANCEL);
      EXPECT_EQ(Read("target.lib"), target);
    } else {
      EXPECT_EQ(result, 1);
      // The comment directly above the old definition goes with it: "* other" is replaced by the
      // source's comment, while KEEP after the "*$" stays.
      EXPECT_EQ(Read("target.lib"),
                "* Q1: general purpose\n.model Q1-X NPN( IS=1e-14 BF=100 VAF=50 ) \n*$\n.model KEEP D\n");
    }
  }
}

TEST_F(ModelDialogTest, ExpandingAkoAddsOnlyTheBasesMissingParameters) {
  const std::string lib = Lib("ako.lib",
                              ".model Q1 NPN(IS=1e-14 BF=100 VAF=50)\n*$\n.model Q2 ako:Q1 NPN(BF=200)\n*$\n"
                              ".model Q3 NPN(BF=1) ; ako:Q1\n");
  CAnalysisSet analyses;
  analyses.AddLibraryFile(lib.c_str(), 0);
  CModelEditorDlg dlg("Q2", lib.c_str(), 3, 0, lib.c_str(), 0, &analyses);
  std::vector<std::string> expanded;
  bool expandEnabled = true;
  td::QueueDialogScript([&](HWND h) {
    Click(h, 501);
    expanded = ModelTextLines(FullText(h, 302));
    expandEnabled = IsEnabled(h, 501);
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
  // Q2 sets BF=200 itself, so the base's BF=100 is left out and only IS and VAF are taken over.
  // They go in right after the ako:Q1 reference, ahead of NPN, and Q2's own values follow.
  EXPECT_EQ(expanded, (std::vector<std::string>{".model Q2 ako:Q1", "IS=1e-14", "VAF=50 NPN(", "BF=200", ")", "*$"}));
  EXPECT_FALSE(expandEnabled);

  // The only reference follows a ";": none to expand.
  CModelEditorDlg comment("Q3", lib.c_str(), 5, 0, lib.c_str(), 0, &analyses);
  std::string text;
  td::QueueDialogScript([&](HWND h) {
    Click(h, 501);
    text = FullText(h, 302);
    Click(h, IDCANCEL);
  });
  comment.Run(nullptr);
  // The message must start right after the caption's separator. If neither were found, the sides
  // would be npos and 0, so the check still fails.
  EXPECT_EQ(LastBox().find("Definition does not have an AKO reference in it."), LastBox().find('|') + 1);
  EXPECT_EQ(ModelTextLines(text).at(0), ".model Q3 NPN(");
}

TEST_F(ModelDialogTest, BadDefinitionsKeepOkDisabledOrTheDialogOpen) {
  // Past the editor's room: 13068 and no OK.
  std::string big;
  for (int i = 0; i < 40; ++i) big += "*" + std::string(998, 'x') + "\n";
  const std::string lib = Lib("big.lib", big + ".model D1 D(IS=1n)\n");
  CModelEditorDlg tooLarge("D1", lib.c_str(), 41, 0, lib.c_str(), 0, nullptr);
  bool okEnabled = true;
  td::QueueDialogScript([&](HWND h) {
    okEnabled = IsEnabled(h, 502);
    Click(h, IDCANCEL);
  });
  tooLarge.Run(nullptr);
  EXPECT_FALSE(okEnabled);
  EXPECT_NE(LastBox().find("Model definition is too large for editor, lines truncated  "), std::string::npos);

  // A library that is not there: 2808 with its path.
  CModelEditorDlg missing("D1", dir.win("work/none.lib").c_str(), 1, 0, lib.c_str(), 0, nullptr);
  td::QueueDialogScript([&](HWND h) {
    okEnabled = IsEnabled(h, 502);
    Click(h, IDCANCEL);
  });
  missing.Run(nullptr);
  EXPECT_FALSE(okEnabled);
  EXPECT_NE(LastBox().find("Cannot open file: "), std::string::npos);
  EXPECT_NE(LastBox().find("none.lib"), std::string::npos);

  // No statement left in the text: 13047, the dialog stays, nothing written.
  const std::string small = Lib("d.lib", ".model D1 D(IS=1n)\n");
  CModelEditorDlg empty("D1", small.c_str(), 1, 0, small.c_str(), 0, nullptr);
  td::QueueDialogScript([&](HWND h) {
    // Neither line counts as a definition: the first is a comment, and the second has .model
    // indented instead of at the start of the line. The \r\n pairs are the line ends a multi-line
    // edit control expects.
    SetDlgItemText(h, 302, "* nothing but a comment\r\n  .model indented\r\n");
    Click(h, 502);
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(empty.Run(nullptr), IDCANCEL);
  EXPECT_NE(LastBox().find("Can not find a valid model or subcircuit name."), std::string::npos);
  EXPECT_EQ(Read("d.lib"), ".model D1 D(IS=1n)\n");
}

}  // namespace model_dialogs_test
}  // namespace
