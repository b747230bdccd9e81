// The footprint window's command table: which commands are enabled when,
// the clipboard's pins coming back as footprint pins with their numbers
// (and none from a board's clipboard), and New Layout Window opening a
// board from the footprint editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "board/commands/footprint_library_commands.h"
#include "board/document/clipboard.h"
#include "board/document/pcb_doc.h"
#include "board/footprint/fp_command_table.h"
#include "board/footprint/tests/support/fp_window.h"
#include "board/model/footprint_save.h"
#include "board/model/fp_library.h"
#include "board/model/graphic_items.h"
#include "board/model/fp_pin.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/render/window_canvas.h"
#include "board/tools/fp_feature_tools.h"
#include "board/tools/graphic_tools.h"
#include "board/tools/paste_tool.h"
#include "board/view/pcb_view.h"
#include "board/view/select_tool.h"
#include "board/view/status_bar.h"
#include "board/view/view_core.h"
#include "common/command_dialogs.h"
#include "common/file_choice_record.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "schematic/libfiles/lib_index.h"
#include "platform/framework/doctemplate.h"
#include "platform/framework/mdi_frame.h"

namespace {

using fp_window::FootprintWindowTest;

constexpr UINT kGetFootprint = 32788, kNewFootprint = 32860, kCopyFootprint = 32861, kImportFootprint = 32865, kRotate = 32870, kUndo = 57643, kSave = 57603, kCut = 57635, kCopy = 57634, kPaste = 57637,
               kNewLayoutWindow = 32877, kDrawPins = 32858, kPrint = 57607, kTypeNameTemplate = 32885, kDrawLine = 32785,
               kRepeat = 32878;

// A menu item's state as the view answers it.
class ItemState : public CCmdUI {
 public:
  void Enable(BOOL on) override { enabled = on != FALSE; }
  bool enabled = false;
};

// The board document type, as the program registers it before the
// footprint libraries' (its filter extension ".TZA").
CMultiDocTemplate* BoardTemplate() {
  static CMultiDocTemplate* type = [] {
    auto* made = new CMultiDocTemplate(129, RUNTIME_CLASS(PCBDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(PCBView));
    fp_window::SharedApp()->AddDocTemplate(made);
    return made;
  }();
  return type;
}

// A live footprint pin's number and position.
struct PinAt {
  std::string number;
  double x, y;
};

class FootprintCommands : public FootprintWindowTest {
 protected:
  bool Enabled(FPView* view, UINT id) {
    ItemState state;
    state.m_nID = id;
    EXPECT_TRUE(view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr)) << id;
    return state.enabled;
  }
  void Run(FPView* view, UINT id) { view->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); }
  // The live footprint pins of the view's design, in item order.
  static std::vector<PinAt> Pins(FPView* view) {
    std::vector<PinAt> pins;
    PCBLiveWalk walk(*view->GetDesign());
    for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
      if (auto* pin = dynamic_cast<FPPin*>(item); pin != nullptr && !item->IsFlagged())
        pins.push_back({pin->GetPinNumber(), pin->GetX(), pin->GetY()});
    return pins;
  }
  static std::vector<std::string> Numbers(const std::vector<PinAt>& pins) {
    std::vector<std::string> numbers;
    for (const PinAt& pin : pins) numbers.push_back(pin.number);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
  }
  // The example library's DIP4 fetched into the window (pins 1-4 at
  // x = 0, 0.1, 0.2, 0.3 on y = 0, as its record says).
  FPView* OpenDip4() {
    FPView* view = ViewOf(Open(CopyExample("footprints_board.flb", "lib.flb")));
    if (view == nullptr) return nullptr;
    PCBFootprintGetCommand get(view->GetCanvas(), "DIP4");
    view->GetCore()->StartTool(&get);
    return view;
  }
  void SelectPins(FPView* view) {
    PCBWindowCanvas* canvas = view->GetCanvas();
    view->GetCore()->PushTool(new PCBSelectTool(canvas));
    PCBLiveWalk walk(*view->GetDesign());
    for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
      if (dynamic_cast<FPPin*>(item) != nullptr && !item->IsFlagged()) {
        item->SetSelected(1);
        canvas->selection->AddTail(item);
      }
  }
  // The main window's prompt line (the status bar's second pane).
  static std::string PromptLine() {
    HWND bar = ::GetDlgItem(fp_window::SharedMainFrame()->m_hWnd, AFX_IDW_STATUS_BAR);
    auto* ctrl = dynamic_cast<PCBStatusBarCtrl*>(CWnd::FromHandlePermanent(bar));
    return ctrl != nullptr ? ctrl->GetPaneText(1).str() : std::string("(no status bar)");
  }
  void Click(FPView* view, double x, double y) {
    PCBWindowCanvas* canvas = view->GetCanvas();
    view->GetCore()->OnLButtonDown(canvas->ToPixelX(x), canvas->ToPixelY(y));
    view->GetCore()->OnLButtonUp(canvas->ToPixelX(x), canvas->ToPixelY(y));
  }

  PCBClipboardService clipboard;
};

// Get needs a footprint in the library; Rotate a selection; Undo an edit;
// Save and the pin tools are always there, and so is Print, the board
// window's command.
TEST_F(FootprintCommands, CommandsAreEnabledByTheirRules) {
  FPView* empty = ViewOf(Open(""));
  ASSERT_NE(empty, nullptr);
  FPView* full = ViewOf(Open(CopyExample("footprints_board.flb", "lib.flb")));
  ASSERT_NE(full, nullptr);
  const struct {
    FPView* view;
    UINT id;
    bool enabled;
  } cases[] = {
      {empty, kGetFootprint, false}, {full, kGetFootprint, true}, {empty, kRotate, false}, {empty, kUndo, false},
      {empty, kSave, true},          {empty, kDrawPins, true},    {empty, kPrint, true},
      {empty, kRepeat, true},  // nothing recorded yet: Space then does nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "command " << c.id << (c.view == empty ? " (empty)" : " (example)"));
    EXPECT_EQ(Enabled(c.view, c.id), c.enabled);
  }
  // Ctrl+G through the route does nothing while greyed: no footprint asked
  // for, no tool left.
  Run(empty, kGetFootprint);
  EXPECT_EQ(empty->GetCore()->HasTool(), 0);
  // A command both windows have runs the board's row: Draw Line stacks the
  // board's line tool in the footprint window.
  Run(empty, kDrawLine);
  EXPECT_NE(dynamic_cast<PCBLineTool*>(empty->GetCore()->TopTool()), nullptr);
}

// Cut then Paste in the footprint window brings the pins back as footprint
// pins with their numbers, the row's spacing kept: the paste holds the
// group's lower left corner, pin 1 at (0, 0), and the click at (1, 1)
// puts it there.
TEST_F(FootprintCommands, CutThenPasteBringsThePinsBackWithTheirNumbers) {
  FPView* view = OpenDip4();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(Numbers(Pins(view)), (std::vector<std::string>{"1", "2", "3", "4"}));
  SelectPins(view);
  ASSERT_TRUE(Enabled(view, kCut));
  Run(view, kCut);
  EXPECT_TRUE(Pins(view).empty());
  ASSERT_TRUE(Enabled(view, kPaste));
  // Pins are picked (and give the paste its datum) on a layer of their
  // span: the copper top, as when they were placed.
  PCBLayerTable* layers = view->GetDesign()->GetLayerTable();
  layers->SetCurrent(layers->GetTop());
  PasteDatumIndex = kPasteDatumAtStart;
  Run(view, kPaste);
  ASSERT_NE(dynamic_cast<PCBPasteTool*>(view->GetCore()->TopTool()), nullptr);
  Click(view, 1, 1);
  const std::vector<PinAt> pins = Pins(view);
  ASSERT_EQ(Numbers(pins), (std::vector<std::string>{"1", "2", "3", "4"}));
  for (const PinAt& pin : pins) {
    SCOPED_TRACE(pin.number);
    const int k = std::stoi(pin.number);
    EXPECT_NEAR(pin.x, 1 + 0.1 * (k - 1), 1e-9);
    EXPECT_NEAR(pin.y, 1, 1e-9);
  }
}

// An edit is unsaved work: closing the window or fetching another
// footprint asks first; the fetched footprint itself is not an edit, and
// undoing the edit leaves nothing to save.
TEST_F(FootprintCommands, AnEditIsAskedAboutBeforeTheFootprintGoes) {
  FPView* view = OpenDip4();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->ViewHasUnsavedEdits(), 0);
  SelectPins(view);
  Run(view, kCut);
  EXPECT_EQ(view->ViewHasUnsavedEdits(), 1);
  kstv::testdriver::ClearMessageBoxLog();
  kstv::testdriver::QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(view->CanSwitchFootprint(), 0);
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  EXPECT_EQ(kstv::testdriver::MessageBoxLog()[0], "Kestrava Trazelon - Footprint Editor|Save all changes to DIP4?");
  Run(view, kUndo);
  EXPECT_EQ(view->ViewHasUnsavedEdits(), 0);
}

// The footprint name entry's answer.
class NameAnswer : public CCommandDialogs {
 public:
  int RunDialog(const char*, CDialogRecord* record) override {
    auto* entry = dynamic_cast<CTextEntryRecord*>(record);
    if (entry == nullptr) return 2;
    entry->text = name;
    return 1;
  }
  std::string name;
};

// A new footprint drawn in one step (two lines, as one tool run makes
// them) is an edit like any other: closing asks "Save new footprint?", and
// Yes stores it under the name asked for, which the library file's index
// then holds.
TEST_F(FootprintCommands, ANewFootprintDrawnInOneStepIsStoredByTheQuestionsYes) {
  FPView* view = OpenDip4();
  ASSERT_NE(view, nullptr);
  Run(view, kNewFootprint);
  ASSERT_EQ(view->ViewHasUnsavedEdits(), 0);
  PCBWindowCanvas* canvas = view->GetCanvas();
  PCBDesign* design = view->GetDesign();
  canvas->DiscardNewerSteps();
  canvas->BeginEditStep();
  for (double y : {0.1, 0.2}) {
    auto* line = new PCBGraphicLine(0, y, 0.3, y, 0.01, design->GetLayerTable()->GetSilkTop());
    canvas->StampItem(line);
    design->AddToHistory(line);
  }
  NameAnswer dialogs;
  dialogs.name = "TWOLINES";
  view->GetCore()->SetDialogs(&dialogs);
  kstv::testdriver::ClearMessageBoxLog();
  kstv::testdriver::QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(view->CanClose(), 1);
  view->GetCore()->SetDialogs(nullptr);
  ASSERT_FALSE(kstv::testdriver::MessageBoxLog().empty());
  EXPECT_EQ(kstv::testdriver::MessageBoxLog()[0], "Kestrava Trazelon - Footprint Editor|Save new footprint?");
  FPLibrary reread;
  ASSERT_EQ(reread.Read(CPathName(dir.win("work/lib.flb").c_str())), 0);
  EXPECT_NE(reread.GetIndex()->FindEntry("TWOLINES"), nullptr);
}

// Copy and Import answered: DIP4 copied as DIP4C, then DIP4's record (cut
// out of the library file) imported from a footprint file as DIP4I.
class CopyAndImportAnswers : public CCommandDialogs {
 public:
  int RunDialog(const char*, CDialogRecord* record) override {
    if (auto* copy = dynamic_cast<CLibraryCopyRecord*>(record); copy != nullptr && !copied) {
      copied = true;
      copy->newName = "DIP4C";
      copy->existingName = "DIP4";
      return 1;
    }
    if (auto* import = dynamic_cast<CLibraryImportRecord*>(record); import != nullptr && !imported) {
      imported = true;
      import->path = file;
      import->name = "DIP4I";
      return 1;
    }
    return 2;
  }
  bool copied = false, imported = false;
  std::string file;
};

// What the window did itself leaves nothing to ask about when it closes:
// a fetched footprint, a name the library lacks (an empty footprint), and
// a Copy or an Import, which save the library at once.
TEST_F(FootprintCommands, NoSaveQuestionAfterGetCopyOrImport) {
  FPView* view = OpenDip4();
  ASSERT_NE(view, nullptr);
  auto closesWithoutAQuestion = [&] {
    kstv::testdriver::ClearMessageBoxLog();
    kstv::testdriver::QueueMessageBoxAnswer(IDCANCEL);
    const bool closes = view->CanClose() != 0;
    const bool asked = !kstv::testdriver::MessageBoxLog().empty();
    kstv::testdriver::ClearMessageBoxLog();
    kstv::testdriver::ClearMessageBoxAnswers();
    return closes && !asked;
  };
  EXPECT_TRUE(closesWithoutAQuestion()) << "after Get";
  PCBFootprintGetCommand unknown(view->GetCanvas(), "NOSUCH");
  view->GetCore()->StartTool(&unknown);
  EXPECT_TRUE(closesWithoutAQuestion()) << "after Get of an unknown name";

  CopyAndImportAnswers dialogs;
  const std::string library = fp_window::FileBytes(dir.host("work/lib.flb"));
  const std::size_t from = library.find("*footprint DIP4 ");
  ASSERT_NE(from, std::string::npos);
  dir.write("work/dip4.fpd", library.substr(from, library.find("*footprint ", from + 1) - from));
  dialogs.file = dir.win("work/dip4.fpd");
  view->GetCore()->SetDialogs(&dialogs);
  Run(view, kCopyFootprint);
  kstv::testdriver::RunUntilIdle();
  EXPECT_EQ(view->GetDesign()->GetFootprintName(), "DIP4C");
  EXPECT_TRUE(closesWithoutAQuestion()) << "after Copy";
  Run(view, kImportFootprint);
  kstv::testdriver::RunUntilIdle();
  EXPECT_EQ(view->GetDesign()->GetFootprintName(), "DIP4I");
  EXPECT_TRUE(closesWithoutAQuestion()) << "after Import";
  view->GetCore()->SetDialogs(nullptr);
}

// A board's clipboard (examples/boards/two-layer.tza's R1 with its
// footprint) names the board's own layers (BoardOutline, BoardSigKeepin)
// that a footprint library lacks: the paste refuses it with 27026, and no
// pin, no item comes from the board (the footprint keeps its own four).
TEST_F(FootprintCommands, ABoardsClipboardBringsNoPins) {
  PCBDesign board;
  {
    PCBItemContext ctx;
    ctx.design = &board;
    ctx.layers = board.GetLayerTable();
    CManagedFile in(CPathName((kstv::testing::SourceDir() + "/examples/boards/two-layer.tza").c_str()), "rb");
    ASSERT_EQ(board.ReadBoardFile(&ctx, &in), 0);
  }
  // A Copy in the footprint window makes Paste possible (for every window
  // of the program); then the board's copy takes the clipboard's place.
  FPView* view = OpenDip4();
  ASSERT_NE(view, nullptr);
  SelectPins(view);
  Run(view, kCopy);
  view->GetCore()->EndTool();
  // The board's copy goes through the footprint window's clipboard owner.
  PCBWindowCanvas boardCanvas(&board, nullptr);
  boardCanvas.window = view->m_hWnd;
  PCBItem* part = board.FindComponentByRefdes("R1");
  ASSERT_NE(part, nullptr);
  PCBItemList items;
  items.AddTail(part);
  ASSERT_EQ(clipboard.PutItems(&boardCanvas, &items), 0);
  items.RemoveAll();

  const std::int32_t level = view->GetDesign()->GetEditLevel();
  kstv::testdriver::ClearMessageBoxLog();
  Run(view, kPaste);
  const std::vector<std::string> said = kstv::testdriver::MessageBoxLog();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("Can't paste; Layer definitions of source and destination are mismatched."),
            std::string::npos)
      << said[0];
  EXPECT_EQ(view->GetCore()->HasTool(), 0);
  EXPECT_FALSE(Enabled(view, kPaste));
  EXPECT_EQ(view->GetDesign()->GetEditLevel(), level);
  EXPECT_EQ(Numbers(Pins(view)), (std::vector<std::string>{"1", "2", "3", "4"}));
}

// TYPE_NAME Template: the first places the template text where it is
// clicked; the second finds it, says "TYPE_NAME Template already exists."
// in the prompt line and leaves no template tool running.
TEST_F(FootprintCommands, ASecondTypeNameTemplateIsRefused) {
  FPView* view = ViewOf(Open(""));
  ASSERT_NE(view, nullptr);
  Run(view, kTypeNameTemplate);
  ASSERT_NE(dynamic_cast<PCBTypeNameTemplateTool*>(view->GetCore()->TopTool()), nullptr);
  const std::int32_t level = view->GetDesign()->GetEditLevel();
  Click(view, 0.5, 0.5);
  EXPECT_EQ(view->GetDesign()->GetEditLevel(), level + 1);
  EXPECT_EQ(dynamic_cast<PCBTypeNameTemplateTool*>(view->GetCore()->TopTool()), nullptr);

  Run(view, kTypeNameTemplate);
  EXPECT_EQ(PromptLine(), "TYPE_NAME Template already exists.");
  EXPECT_EQ(dynamic_cast<PCBTypeNameTemplateTool*>(view->GetCore()->TopTool()), nullptr);
  EXPECT_EQ(view->GetCore()->ToolCount(), 1);  // the selection tool, the template selected
  EXPECT_EQ(view->GetDesign()->GetEditLevel(), level + 1);
}

// Every dialog cancelled.
class CancelEverything : public CCommandDialogs {
 public:
  int RunDialog(const char* templateName, CDialogRecord*) override {
    asked.emplace_back(templateName);
    return 2;
  }
  std::vector<std::string> asked;
};

// With a line being drawn, the settings dialogs end it first (they run
// once, as every one-shot command of this window); Set Name and Save To
// Library run over it and the line tool stays. The dialogs are cancelled,
// so only the tools tell the difference.
TEST_F(FootprintCommands, SettingsDialogsEndTheRunningToolSetNameAndSaveToLibraryKeepIt) {
  FPView* view = ViewOf(Open(""));
  ASSERT_NE(view, nullptr);
  CancelEverything dialogs;
  view->GetCore()->SetDialogs(&dialogs);
  const struct {
    UINT id;
    bool keeps;
  } cases[] = {
      {32798, false}, {32799, false}, {32792, false}, {32807, false},  // styles, snap grid, layer display
      {32863, true},  {32864, true},                                   // Set Name, Save To Library
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    Run(view, kDrawLine);
    ASSERT_NE(dynamic_cast<PCBLineTool*>(view->GetCore()->TopTool()), nullptr);
    const std::size_t asked = dialogs.asked.size();
    Run(view, c.id);
    EXPECT_EQ(dialogs.asked.size(), asked + 1);  // the command ran: its dialog was asked for
    EXPECT_EQ(dynamic_cast<PCBLineTool*>(view->GetCore()->TopTool()) != nullptr, c.keeps);
    view->GetCore()->EndTool();
  }
  view->GetCore()->SetDialogs(nullptr);
}

// A changed footprint is asked about before a footprint command replaces,
// clears or leaves it (Cancel: nothing more happens, the footprint stays);
// Set Name and Save To Library work on it and ask nothing.
TEST_F(FootprintCommands, FootprintCommandsAskAboutAChangedFootprintFirstExceptSetNameAndSaveToLibrary) {
  FPView* view = OpenDip4();
  ASSERT_NE(view, nullptr);
  CancelEverything dialogs;
  view->GetCore()->SetDialogs(&dialogs);
  const struct {
    UINT id;
    bool asks;
  } cases[] = {
      {32860, true}, {32861, true}, {kGetFootprint, true}, {32862, true}, {32865, true}, {32866, true},
      {32863, false}, {32864, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    view->GetDesign()->MarkModified();
    kstv::testdriver::ClearMessageBoxLog();
    if (c.asks) kstv::testdriver::QueueMessageBoxAnswer(MSGBOX_CANCEL);
    const std::size_t asked = dialogs.asked.size();
    Run(view, c.id);
    const std::vector<std::string> said = kstv::testdriver::MessageBoxLog();
    if (c.asks) {
      ASSERT_EQ(said.size(), 1u);
      EXPECT_EQ(said[0], "Kestrava Trazelon - Footprint Editor|Save all changes to DIP4?");
      EXPECT_EQ(dialogs.asked.size(), asked);  // the command itself did not run
    } else {
      EXPECT_TRUE(said.empty()) << said.front();
      EXPECT_EQ(dialogs.asked.size(), asked + 1);
    }
    EXPECT_EQ(view->GetDesign()->GetFootprintName(), "DIP4");
    EXPECT_EQ(Numbers(Pins(view)), (std::vector<std::string>{"1", "2", "3", "4"}));
  }
  view->GetCore()->SetDialogs(nullptr);
}

// The file dialog the window's save asks for: the name given ("" cancels).
class SaveAsAnswer : public CCommandDialogs {
 public:
  int RunDialog(const char* templateName, CDialogRecord* record) override {
    if (std::string(templateName) != CFileChoiceRecord::kTemplate) return 2;
    ++asked;
    static_cast<CFileChoiceRecord*>(record)->path = answer;
    return answer.empty() ? 2 : 1;
  }
  std::string answer;
  int asked = 0;
};

// File Save of a new library goes to Save As; the document then takes the
// library's new file as its path. A second Save writes that file in place,
// the footprint under edit stored into it first.
TEST_F(FootprintCommands, SaveOfANewLibraryAsksForItsNameAndTheDocumentFollows) {
  FPDoc* doc = Open("");
  FPView* view = ViewOf(doc);
  ASSERT_NE(view, nullptr);
  SaveAsAnswer dialogs;
  dialogs.answer = dir.win("work/mine");
  view->GetCore()->SetDialogs(&dialogs);
  Run(view, kSave);
  EXPECT_EQ(dialogs.asked, 1);
  ASSERT_TRUE(dir.exists("work/mine.flb"));
  EXPECT_EQ(doc->GetPathName().str(), dir.win("work/mine.flb"));

  view->GetDesign()->SetFootprintName("NEW1");
  view->GetDesign()->MarkModified();
  Run(view, kSave);
  EXPECT_EQ(dialogs.asked, 1);
  FPLibrary reread;
  ASSERT_EQ(reread.Read(CPathName(dir.win("work/mine.flb").c_str())), 0);
  EXPECT_NE(reread.GetIndex()->FindEntry("NEW1"), nullptr);
  view->GetCore()->SetDialogs(nullptr);
}

// The board documents' template opens a new, empty board while the
// footprint window is the active one.
TEST_F(FootprintCommands, NewLayoutWindowOpensABoard) {
  CMultiDocTemplate* boards = BoardTemplate();
  FPView* view = ViewOf(Open(""));
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(boards->GetFirstDocPosition(), nullptr);
  Run(view, kNewLayoutWindow);
  kstv::testdriver::RunUntilIdle();
  POSITION p = boards->GetFirstDocPosition();
  ASSERT_NE(p, nullptr);
  auto* board = dynamic_cast<PCBDoc*>(boards->GetNextDoc(p));
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(board->GetDesign()->IsFootprintLibrary(), 0);
  board->OnCloseDocument();
}

}  // namespace
