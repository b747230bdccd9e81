// Edit > Stimulus against the real hub, a listener registered as the
// stimulus editor ("Tivak") and real design files: d.sch places two parts
// of a stimulus symbol VSTIM (STIMULUS empty by default), V1 without a
// stimulus name and V2 with "CLK", which lib.stl defines; c.sch, opened
// as a root design of its own, holds two unlabelled interface ports (an
// interface port of a root schematic is a stimulus object; under a parent
// the block's pin drives it). The texts expected are the
// stimulus editor scripts written out by hand from their formats
// ("File New|Open\n<library>\nOK", then "Stimulus New|Get\n<name> <kind>\nOK"),
// with the test's paths; dialogs and questions are answered by the test
// driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/app/app.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/flow/tests/simulate_fixture.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol_library.h"
#include "schematic/links/tests/links_hub.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/sch_object.h"
#include "schematic/objects/tests/support/app_shell.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_lists.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/tools/sch_edit_controller.h"
#include "schematic/view/page_edit_context.h"
#include "schematic/objects/tests/support/editor_seams.h"

namespace {
namespace stimulus_commands_test {

namespace td = kstv::testdriver;

class EditStimulus : public links_hub::LinksHubTest {
 protected:
  void SetUp() override {
    links_hub::LinksHubTest::SetUp();
    td::ClearDialogScripts();
    dir_.write("work/parts.slb",
               LibraryText({{"VSTIM", "*symbol VSTIM\nd stimulus\n@type p 8.0\n@attributes\n"
                                      "a 0 u 13 0 10 14 hln 100 STIMULUS=\na 0 u 0 0 0 0 hln 100 PART=VSTIM\n"
                                      "@pins\np 2 0 0 hln 100 1 n 0 0 h\na 0 u 0 0 0 10 hln 100 ERC=o\n"
                                      "@graphics 40 10 0 0 10\n"},
                            {"IF_i", PortSymbol("IF_i", 'i')}}));
    dir_.write("work/d.sch", DesignFileText({"*page 1 0 0 0 iA\n@ports\n@parts\npart 1 VSTIM 100 60 h\n"
                                             "a 0 u 13 0 0 0 hln 100 REFDES=V1\npart 2 VSTIM 200 60 h\n"
                                             "a 0 u 13 0 0 0 hln 100 REFDES=V2\n"
                                             "a 0 u 13 0 0 0 hln 100 STIMULUS=CLK\n"},
                                            100, {"\"parts\" [.slb]"}, {}));
    dir_.write("work/c.sch", DesignFileText({PortPage(1, PortRecord(1, "IF_i", 100, 10, nullptr) +
                                                             PortRecord(2, "IF_i", 100, 40, nullptr))},
                                            100, {"\"parts\" [.slb]"}, {}));
    dir_.write("work/lib.stl", ".stimulus CLK STIM(1, 0)\n");
    ASSERT_EQ(GetSchematicList()->Open(dir_.win("work/d.sch").c_str(), nullptr, nullptr, nullptr, &design_, 0), 0);
    if (!design_->analyses) design_->analyses = new CAnalysisSet;
    design_->analyses->AddLibraryFile(dir_.win("work/lib.stl").c_str(), 1);
    tools_ = &StartHubAndTools();
    app_.GetContents()->launchTools = tools_;
    if (!WithEditor()) return;
    editor_ = StartListener("Tivak");
    ASSERT_NE(editor_, 0u);
    td::ClearMessageBoxLog();
  }
  void TearDown() override {
    td::ClearDialogScripts();
    context_.selection.objects.RemoveAll();
    context_.shownSchematic = nullptr;
    context_.currentPage = nullptr;
    if (child_) GetSchematicList()->Release(&child_, 0);
    DestroySchematicList();
    DestroySymbolLibraryRegistry();
    links_hub::LinksHubTest::TearDown();
  }
  // Whether a stimulus editor listener runs.
  virtual bool WithEditor() const { return true; }
  // The design's page 1 shown, the objects of the list that the page
  // shows selected.
  void Show(CSchematic* design, CPageObjList* (CSchPage::*list)()) {
    ASSERT_EQ(design->GetPage(1, &page_, 0), 0);
    context_.shownSchematic = design;
    context_.currentPage = page_;
    context_.selection.objects.RemoveAll();
    CObjFilterIter it((page_->*list)(), 1);
    for (CSchObject* o = it.First(); o; o = it.Next()) context_.selection.objects.AddTail(o);
  }
  // c.sch opened as a root design (under parent, when given), its ports
  // shown and selected.
  void ShowChild(CSchematic* parent = nullptr) {
    ASSERT_EQ(GetSchematicList()->Open(dir_.win("work/c.sch").c_str(), parent, nullptr, nullptr, &child_, 0), 0);
    Show(child_, &CSchPage::GetPortList);
  }
  CSchObject* Selected(int i) {
    CPtrDListNode* n = context_.selection.objects.GetHead();
    while (n && i-- > 0) n = n->next;
    return n ? static_cast<CSchObject*>(n->data) : nullptr;
  }
  static std::string Value(CSchObject* o, int index) {
    const char* v = o ? GetAttrValueById(o->GetAttributes(), index) : nullptr;
    return v ? v : "<none>";
  }
  // The texts received since the last look.
  std::vector<std::string> Since() {
    const std::vector<links_hub::Received> got = AllBefore("Tivak", editor_);
    std::size_t start = 0;
    for (std::size_t i = 0; i < got.size(); ++i)
      if (got[i].text == "end-of-test-texts") start = i + 1;
    std::vector<std::string> out;
    for (std::size_t i = start; i < got.size(); ++i) out.push_back(got[i].text);
    return out;
  }
  // The next label question (the Change Attribute dialog) answered with
  // the value typed, or cancelled with none; each one shown is counted.
  void AnswerLabel(const char* value) {
    const bool ok = value != nullptr;
    const std::string typed = ok ? value : "";
    td::QueueDialogScript([this, ok, typed](HWND dlg) {
      ++labelQuestions_;
      if (ok) SetDlgItemText(dlg, 302, typed.c_str());
      dialog_test_support::Click(dlg, ok ? IDOK : IDCANCEL);
    });
  }
  static std::string Script(const std::string& verb, const std::string& library) {
    return "File " + verb + "\n" + library + "\nOK";
  }

  CDrevnaApp app_;
  CSchematicCommands commands_{nullptr};
  CPageEditContext context_;
  CLaunchTools* tools_ = nullptr;
  CSchematic* design_ = nullptr;
  CSchematic* child_ = nullptr;
  CSchPage* page_ = nullptr;
  DWORD editor_ = 0;
  int labelQuestions_ = 0;
};

// V1, unlabelled, is asked for its label first (answered SRC), then takes
// its designator as STIMULUS (one undo step, which undo takes back); both
// go to the stimulus editor: V1 new in d.stl (not there yet: "New"), V2's
// CLK got from lib.stl, where the search finds it. Each library not held
// by the editor is registered with it first; one the editor holds (after
// its request for the file) is not.
TEST_F(EditStimulus, APartIsNamedByItsDesignatorAndEachStimulusGoesToTheEditor) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  Show(design_, &CSchPage::GetPartList);
  ASSERT_EQ(Value(Selected(0), CAttribute::WK_STIMULUS), "");
  ASSERT_EQ(context_.selection.CanEditStimulus(), 1) << "an empty STIMULUS makes a stimulus part";
  const int level = page_->GetEditLevel();
  AnswerLabel("SRC");
  EXPECT_EQ(commands_.OnEditStimulus(&context_), 0);
  EXPECT_EQ(labelQuestions_, 1) << "V1's label is asked for, V2 has its stimulus";
  EXPECT_EQ(Value(Selected(0), CAttribute::WK_LABEL), "SRC");
  EXPECT_EQ(Value(Selected(0), CAttribute::WK_STIMULUS), "V1");
  EXPECT_EQ(Value(Selected(1), CAttribute::WK_STIMULUS), "CLK");
  EXPECT_EQ(page_->GetEditLevel(), level + 1) << "one undo step";
  EXPECT_TRUE(page_->IsModified());
  EXPECT_NE(design_->analyses->library.lists[CLibrarySetup::kStimuli].find("d.stl"), std::string::npos);
  const std::string stl = dir_.win("work/d.stl"), lib = dir_.win("work/lib.stl");
  EXPECT_EQ(Since(), (std::vector<std::string>{Script("New", stl), Script("Open", lib),
                                               Script("New", stl) + "\nStimulus New\nV1 ANALOG\nOK",
                                               Script("Open", lib) + "\nStimulus Get\nCLK ANALOG\nOK"}));

  // The editor holds lib.stl now: only the stimulus is sent for CLK.
  EXPECT_EQ(ListenerSends("Tivak", editor_, 0, 20, "\"" + lib + "\" 3").substr(0, 6), "SENT 0");
  CSchObject* v2 = Selected(1);
  context_.selection.objects.RemoveAll();
  context_.selection.objects.AddTail(v2);
  EXPECT_EQ(commands_.OnEditStimulus(&context_), 0);
  EXPECT_EQ(Since(), (std::vector<std::string>{Script("Open", lib) + "\nStimulus Get\nCLK ANALOG\nOK"}));

  // Undo gives V1 its empty STIMULUS back and takes the label off.
  Show(design_, &CSchPage::GetPartList);
  EXPECT_EQ(commands_.OnUndo(&context_, 0), 0);
  Show(design_, &CSchPage::GetPartList);
  EXPECT_EQ(Value(Selected(0), CAttribute::WK_STIMULUS), "");
  EXPECT_EQ(Value(Selected(0), CAttribute::WK_LABEL), "<none>");
}

// A part whose designator is empty is named by the label it is given;
// given an empty one it has nothing to be named by: it is left as it is
// and no stimulus without a name goes to the editor.
TEST_F(EditStimulus, APartWithAnEmptyDesignatorSendsNoNamelessStimulus) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  // e.sch: d.sch with V1's designator empty in the file.
  dir_.write("work/e.sch", DesignFileText({"*page 1 0 0 0 iA\n@ports\n@parts\npart 1 VSTIM 100 60 h\n"
                                           "a 0 u 13 0 0 0 hln 100 REFDES=\npart 2 VSTIM 200 60 h\n"
                                           "a 0 u 13 0 0 0 hln 100 REFDES=V2\n"
                                           "a 0 u 13 0 0 0 hln 100 STIMULUS=CLK\n"},
                                          100, {"\"parts\" [.slb]"}, {}));
  CSchematic* design = nullptr;
  ASSERT_EQ(GetSchematicList()->Open(dir_.win("work/e.sch").c_str(), nullptr, nullptr, nullptr, &design, 0), 0);
  if (!design->analyses) design->analyses = new CAnalysisSet;
  design->analyses->AddLibraryFile(dir_.win("work/lib.stl").c_str(), 1);
  Show(design, &CSchPage::GetPartList);
  ASSERT_EQ(Value(Selected(0), CAttribute::WK_REFDES), "");
  AnswerLabel("");
  EXPECT_EQ(commands_.OnEditStimulus(&context_), 0);
  EXPECT_EQ(labelQuestions_, 1) << "the label was asked for";
  EXPECT_TRUE(td::MessageBoxLog().empty()) << "an empty label is no cancel";
  EXPECT_EQ(Value(Selected(0), CAttribute::WK_STIMULUS), "");
  const std::vector<std::string> sent = Since();
  for (const std::string& text : sent) EXPECT_EQ(text.find("Stimulus New"), std::string::npos) << text;
  // V2's own stimulus still goes.
  EXPECT_NE(std::find_if(sent.begin(), sent.end(),
                         [](const std::string& text) { return text.find("Stimulus Get\nCLK") != std::string::npos; }),
            sent.end());

  // The label typed names the stimulus; the empty designator leaves
  // STIMULUS as it is.
  AnswerLabel("SRC");
  EXPECT_EQ(commands_.OnEditStimulus(&context_), 0);
  EXPECT_EQ(labelQuestions_, 2);
  EXPECT_EQ(Value(Selected(0), CAttribute::WK_LABEL), "SRC");
  EXPECT_EQ(Value(Selected(0), CAttribute::WK_STIMULUS), "");
  const std::vector<std::string> named = Since();
  EXPECT_NE(std::find_if(named.begin(), named.end(),
                         [](const std::string& text) { return text.find("Stimulus New\nSRC ANALOG\nOK") != std::string::npos; }),
            named.end());
}

// Unlabelled ports are asked for a label; with two stimulus objects
// selected a cancel asks 29074, whose Cancel ends the command with nothing
// changed and nothing sent. A label typed becomes the port's stimulus
// name (a new one in the placed schematic's c.stl); a cancel on the
// second port answered OK goes on without it.
TEST_F(EditStimulus, AnUnlabelledPortAsksForALabelAndACancelAsksWhetherToGoOn) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  ShowChild();
  ASSERT_TRUE(child_->IsTopLevel());
  ASSERT_EQ(context_.selection.objects.GetCount(), 2);
  const int level = page_->GetEditLevel();

  dialog_test_support::QueueAttributeCancel();
  td::QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(commands_.OnEditStimulus(&context_), 0);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0], "Tornvik|Continue editing selected items?    ");
  EXPECT_EQ(Value(Selected(0), CAttribute::WK_LABEL), "<none>");
  EXPECT_EQ(page_->GetEditLevel(), level) << "no undo step";
  EXPECT_FALSE(page_->IsModified());
  EXPECT_TRUE(Since().empty());

  td::ClearMessageBoxLog();
  dialog_test_support::QueueAttributeValue("IN1");
  dialog_test_support::QueueAttributeCancel();
  td::QueueMessageBoxAnswer(IDOK);
  EXPECT_EQ(commands_.OnEditStimulus(&context_), 0);
  EXPECT_EQ(td::MessageBoxLog().size(), 1u) << "the question after the second cancel";
  EXPECT_EQ(Value(Selected(0), CAttribute::WK_LABEL), "IN1");
  EXPECT_EQ(Value(Selected(1), CAttribute::WK_LABEL), "<none>");
  EXPECT_EQ(page_->GetEditLevel(), level + 1);
  const std::string stl = dir_.win("work/c.stl");
  EXPECT_EQ(Since(), (std::vector<std::string>{Script("New", stl),
                                               Script("New", stl) + "\nStimulus New\nIN1 DIGITAL\nOK"}));
}

// A port whose label question is cancelled while another port of the same
// command gets its label stays as it was: its working copy is dropped, so
// the page and the selection keep the port itself and the undo step holds
// only the labelled port.
TEST_F(EditStimulus, ACancelledPortKeepsItselfWhileAnotherIsNamed) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  ShowChild();
  CSchObject* first = Selected(0);
  CSchObject* second = Selected(1);
  dialog_test_support::QueueAttributeValue("IN1");
  dialog_test_support::QueueAttributeCancel();
  td::QueueMessageBoxAnswer(IDOK);
  EXPECT_EQ(commands_.OnEditStimulus(&context_), 0);
  EXPECT_NE(Selected(0), first) << "the labelled port's copy replaced it";
  EXPECT_EQ(Selected(1), second) << "the cancelled port is still the one selected";
  EXPECT_EQ(second->GetFlags() & SCHOBJ_SUPERSEDED, 0u) << "no copy stands for the cancelled port";
  EXPECT_EQ(page_->FindObjectById(second->GetId()), second);
  EXPECT_EQ(Value(second, CAttribute::WK_LABEL), "<none>");
}

// One object given (the double click) is worked on alone, selected or
// not, and with no question after a cancel.
TEST_F(EditStimulus, AGivenObjectIsEditedAlone) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  ShowChild();
  dialog_test_support::QueueAttributeCancel();
  EXPECT_EQ(commands_.OnEditStimulus(&context_, Selected(1)), 0);
  EXPECT_TRUE(td::MessageBoxLog().empty());
  dialog_test_support::QueueAttributeValue("B[1:0]");
  EXPECT_EQ(commands_.OnEditStimulus(&context_, Selected(1)), 0);
  EXPECT_EQ(Value(Selected(1), CAttribute::WK_LABEL), "B[1:0]");
  EXPECT_EQ(Value(Selected(0), CAttribute::WK_LABEL), "<none>");
  // A bus label names a bus stimulus of its width (brackets taken out,
  // ':' made '-').
  const std::string stl = dir_.win("work/c.stl");
  EXPECT_EQ(Since(), (std::vector<std::string>{Script("New", stl),
                                               Script("New", stl) + "\nStimulus New\nB1-0[2] bus\nOK\n"}));
}

// A double click with one stimulus object selected edits that object's
// stimulus (its label asked for); the page's working copies are released.
TEST_F(EditStimulus, ADoubleClickOnOneStimulusObjectEditsItsStimulus) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  ShowChild();
  CSchObject* second = Selected(1);
  context_.selection.objects.RemoveAll();
  context_.selection.objects.AddTail(second);
  app_.schematicCommands = &commands_;
  CSchEditController controller(nullptr);
  dialog_test_support::QueueAttributeValue("EN");
  const CSchPoint at(100, 40);
  EXPECT_EQ(controller.EditAt(&context_, &at), 0);
  app_.schematicCommands = nullptr;
  EXPECT_EQ(Value(Selected(0), CAttribute::WK_LABEL), "EN");
  const std::string stl = dir_.win("work/c.stl");
  EXPECT_EQ(Since(), (std::vector<std::string>{Script("New", stl),
                                               Script("New", stl) + "\nStimulus New\nEN DIGITAL\nOK"}));
}

// A design that was never saved: 29124 titled "Edit Stimulus"; Cancel
// ends the command, and so does OK followed by a cancelled Save As.
TEST_F(EditStimulus, ANeverSavedDesignAsksAndARefusalEnds) {
  Show(design_, &CSchPage::GetPartList);
  CSchematic untitled;
  context_.shownSchematic = &untitled;
  td::QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(commands_.OnEditStimulus(&context_), 1);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0],
            "Edit Stimulus|New schematics must be saved so that a stimulus library can be created");
  td::QueueMessageBoxAnswer(IDOK);
  td::CommonDialogAnswer cancel;
  cancel.ok = false;
  td::QueueCommonDialogAnswer(cancel);
  EXPECT_EQ(commands_.OnEditStimulus(&context_), 1);
  EXPECT_EQ(td::MessageBoxLog().size(), 2u);
  context_.shownSchematic = design_;
  EXPECT_EQ(Value(Selected(0), CAttribute::WK_STIMULUS), "");
  EXPECT_TRUE(Since().empty());
}

// No stimulus editor runs and none is configured: the launcher's warning
// (2695 with the tool's name); the part is still named, nothing is sent.
class EditStimulusWithoutEditor : public EditStimulus {
 protected:
  bool WithEditor() const override { return false; }
};

TEST_F(EditStimulusWithoutEditor, AStimulusEditorThatCannotStartIsReported) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  Show(design_, &CSchPage::GetPartList);
  simulate_fixture::KeptText command(g_tivakCmd);
  command.Set("");
  AnswerLabel("SRC");
  EXPECT_EQ(commands_.OnEditStimulus(&context_), 0);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("No command line is configured for Tivak"), std::string::npos)
      << td::MessageBoxLog()[0];
  EXPECT_EQ(Value(Selected(0), CAttribute::WK_STIMULUS), "V1");
  EXPECT_FALSE(tools_->HasBatch());
}

// An unlabelled stimulus part is asked for its label before anything
// else, a labelled one is not; a cancel with two stimulus parts selected
// asks 29074 (title 29073): Cancel ends the command with nothing changed
// and nothing sent, OK goes on without the cancelled part (V2's CLK
// still goes).
TEST_F(EditStimulus, AnUnlabelledPartAsksForItsLabelFirstAndACancelAsksWhetherToGoOn) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  Show(design_, &CSchPage::GetPartList);
  CSchObject* v1 = Selected(0);
  const int level = page_->GetEditLevel();
  struct Case {
    int answer;                       // to 29074
    std::vector<std::string> sent;    // what the editor gets
  };
  const std::string lib = dir_.win("work/lib.stl");
  const Case cases[] = {{IDCANCEL, {}},
                        {IDOK, {Script("Open", lib), Script("Open", lib) + "\nStimulus Get\nCLK ANALOG\nOK"}}};
  for (const Case& c : cases) {
    td::ClearMessageBoxLog();
    const int asked = labelQuestions_;
    AnswerLabel(nullptr);
    td::QueueMessageBoxAnswer(c.answer);
    EXPECT_EQ(commands_.OnEditStimulus(&context_), 0);
    EXPECT_EQ(labelQuestions_, asked + 1) << "the label was asked for";
    ASSERT_EQ(td::MessageBoxLog().size(), 1u);
    EXPECT_EQ(td::MessageBoxLog()[0], "Tornvik|Continue editing selected items?    ");
    EXPECT_EQ(Selected(0), v1) << "the cancelled part stays itself";
    EXPECT_EQ(Value(v1, CAttribute::WK_LABEL), "<none>");
    EXPECT_EQ(Value(v1, CAttribute::WK_STIMULUS), "");
    EXPECT_EQ(page_->GetEditLevel(), level) << "no undo step";
    EXPECT_FALSE(page_->IsModified());
    EXPECT_EQ(Since(), c.sent);
  }

  // A part with a label is not asked: it takes its designator.
  td::ClearMessageBoxLog();
  Append(v1->GetAttributes(), new CAttribute(CAttribute::WK_LABEL, "SRC", DE_ATTRIBUTES));
  const int asked = labelQuestions_;
  AnswerLabel("OTHER");
  EXPECT_EQ(commands_.OnEditStimulus(&context_), 0);
  EXPECT_EQ(labelQuestions_, asked) << "no label question";
  td::ClearDialogScripts();
  EXPECT_TRUE(td::MessageBoxLog().empty());
  EXPECT_EQ(Value(Selected(0), CAttribute::WK_LABEL), "SRC");
  EXPECT_EQ(Value(Selected(0), CAttribute::WK_STIMULUS), "V1");
}

// Edit > Stimulus is open for the interface ports of a root schematic
// without a STIMULUS (the block simulated on its own needs one), closed for
// the same ports below a parent, whose block pin drives them.
TEST_F(EditStimulus, InterfacePortsAreStimulusObjectsOnlyOnARootSchematic) {
  ShowChild();
  ASSERT_EQ(context_.selection.objects.GetCount(), 2);
  EXPECT_EQ(context_.selection.CanEditStimulus(), 1) << "root";
  context_.selection.objects.RemoveAll();
  GetSchematicList()->Release(&child_, 0);
  ShowChild(design_);
  ASSERT_FALSE(child_->IsTopLevel());
  ASSERT_EQ(context_.selection.objects.GetCount(), 2);
  EXPECT_EQ(context_.selection.CanEditStimulus(), 0) << "below d.sch";
}

}  // namespace stimulus_commands_test
}  // namespace
