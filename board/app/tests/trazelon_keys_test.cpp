// The board window's shortcut keys through the program's own message loop
// (the main frame's shortcut table, the menu's item states, the board
// view's command table): Ctrl+R turns the selection or, with nothing
// selected, gives the tool on top its rotate event; Space runs the
// recorded command again, and Save is never the one recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "board/app/tests/trazelon_program.h"
#include "board/app/window_lookup.h"
#include "common/command_dialogs.h"
#include "common/msgbox.h"
#include "board/commands/edit_commands.h"
#include "board/commands/find_commands.h"
#include "board/commands/layer_commands.h"
#include "board/commands/footprint_library_commands.h"
#include "board/commands/footprint_problem_command.h"
#include "board/commands/package_dialog_records.h"
#include "board/dialogs/design_rules_dialog.h"
#include "board/dialogs/drill_dialogs.h"
#include "board/dialogs/dxf_dialogs.h"
#include "board/dialogs/net_class_dialog.h"
#include "board/dialogs/padstack_dialogs.h"
#include "board/dialogs/reports_dialog.h"
#include "board/dialogs/router_rule_frame.h"
#include "board/model/environment.h"
#include "board/model/net_rules.h"
#include "board/model/footprint_save.h"
#include "board/model/fp_library.h"
#include "common/pathname.h"
#include "board/commands/settings_commands.h"
#include "board/commands/style_commands.h"
#include "board/commands/tool_event_mask.h"
#include "board/document/pcb_doc.h"
#include "board/model/component.h"
#include "board/model/cam_settings.h"
#include "board/model/pcb_attribute.h"
#include "board/model/drc_error.h"
#include "board/model/layer.h"
#include "board/model/layer_name_map.h"
#include "board/output/dxf_device.h"
#include "board/tools/dxf_import_tool.h"
#include "board/model/pcb_design.h"
#include "board/render/window_canvas.h"
#include "board/view/pcb_view.h"
#include "board/tools/rotate_command.h"
#include "board/view/select_tool.h"
#include "board/view/view_core.h"
#include "platform/kernel/namespace.h"
#include "platform/window/menu.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"

using namespace trazelon_program;

namespace {

constexpr UINT kRepeat = 32878;
constexpr UINT kPackaging = 32938;
constexpr UINT kSave = 57603;

// A tool placing something, as the component placer does: R turns what it
// places (the rotate command made with it as its target).
class PlacingTool : public PCBTool {
 public:
  explicit PlacingTool(PCBWindowCanvas* canvas) : PCBTool(canvas) {
    eventMask.flags = PCBToolEventMask::kAllFlags;
    EnterState(1);
  }
  void HandleState1() override {
    events.push_back(GetCanvas()->eventCode);
    if (GetCanvas()->eventCode == PCB_TOOL_EVENT_ROTATE) PCBRotateCommand turn(GetCanvas(), this);
  }
  int IsEditTool() override { return 1; }
  std::vector<int> events;
};

class TrazelonKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DISPLAY", "headless", 1);
    PrepareDesktop(dir_);
    dir_.write("work/two-layer.tza", BoardText());
    board_ = dir_.win("work/two-layer.tza");
    bool started = false;
    app_ = StartProgram({board_}, &started);
    ASSERT_TRUE(started);
    view_ = GetActiveBoardView();
    ASSERT_NE(view_, nullptr);
    core_ = view_->GetCore();
    ASSERT_NE(core_, nullptr);
    canvas_ = core_->GetCanvas();
    ASSERT_NE(canvas_, nullptr);
    design_ = core_->GetDesign();
    ASSERT_NE(design_, nullptr);
  }
  void TearDown() override { ReleaseDesktop(app_); }
  // The board the program opens.
  virtual std::string BoardText() { return ExampleBoardText("two-layer.tza"); }

  // The program's loop until the queue is empty: each message offered to
  // the windows' pre-translation (the shortcut table) first. A command the
  // core posts to the main frame (lParam 0) is taken out and kept in
  // *posted instead of run, when posted is given.
  void Pump(std::vector<UINT>* posted = nullptr) {
    MSG msg{};
    const HWND main = app_->MainFrame()->m_hWnd;
    for (int i = 0; i < 100000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
      if (posted && msg.message == WM_COMMAND && msg.hwnd == main && msg.lParam == 0) {
        posted->push_back(static_cast<UINT>(msg.wParam & 0xFFFF));
        continue;
      }
      if (!app_->PreTranslateMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
  }
  void Press(UINT key, char ch, BYTE modifiers, std::vector<UINT>* posted = nullptr) {
    kstv::testdriver::SendKeyChord(view_->m_hWnd, key, ch, modifiers);
    Pump(posted);
  }

  // The selection tool on top of the window, R1 selected through it.
  PCBComponent* SelectR1() {
    if (!core_->TopTool() || !core_->TopTool()->IsSelectTool()) core_->PushTool(new PCBSelectTool(canvas_));
    auto* select = dynamic_cast<PCBSelectTool*>(core_->TopTool());
    auto* r1 = dynamic_cast<PCBComponent*>(design_->FindComponentByRefdes("R1"));
    if (!select || !r1) return nullptr;
    select->foundItems.AddTail(r1);
    select->ApplyBoxSelection(0);
    return r1;
  }

  // The live R1's angle (-1 when the board has none).
  double R1Angle() {
    auto* r1 = dynamic_cast<PCBComponent*>(design_->FindComponentByRefdes("R1"));
    return r1 ? r1->GetAngle() : -1.0;
  }

  kstv::testing::TestDir dir_;
  std::string board_;
  PCBApp* app_ = nullptr;
  PCBView* view_ = nullptr;
  PCBViewCore* core_ = nullptr;
  PCBWindowCanvas* canvas_ = nullptr;
  PCBDesign* design_ = nullptr;
};

}  // namespace

// R1 stands at 0 degrees on the example board; the board's rotation step
// is 90 degrees ("options ... 2 90 0.015"): one Ctrl+R stands it at 90 in
// one undo step, and Ctrl+Z brings it back to 0. (An edit keeps the item
// as it was and makes the live one anew: R1 is looked up after each.)
TEST_F(TrazelonKeys, CtrlRTurnsTheSelectionInOneStep) {
  ASSERT_NE(SelectR1(), nullptr);
  ASSERT_EQ(core_->HasSelection(), 1);
  ASSERT_DOUBLE_EQ(R1Angle(), 0.0);
  ASSERT_FALSE(canvas_->CanUndo());
  Press('R', 0, FCONTROL);
  EXPECT_DOUBLE_EQ(R1Angle(), 90.0);
  EXPECT_TRUE(canvas_->CanUndo());
  EXPECT_FALSE(MessageBoxShown("no objects currently selected"));
  // The selection tool stays on top for the next command.
  ASSERT_NE(core_->TopTool(), nullptr);
  EXPECT_TRUE(core_->TopTool()->IsSelectTool());
  Press('Z', 0, FCONTROL);
  EXPECT_DOUBLE_EQ(R1Angle(), 0.0);
  EXPECT_FALSE(canvas_->CanUndo());
  EXPECT_TRUE(canvas_->CanRedo());
}

// R1 at (0.5, 0.5) on the example board, whose unit is the mil and whose
// grid is 0.05 in. Ctrl+D opens "Move Delta" at 0 and 0 every time: 0, 0
// is no step; 100 mil and -2.54 mm move R1 to (0.6, 0.4) in one step; the
// up arrow then moves it one grid step up, to (0.6, 0.45).
TEST_F(TrazelonKeys, CtrlDMovesTheSelectionByTheTypedDeltaAndTheArrowsByTheGrid) {
  ASSERT_NE(SelectR1(), nullptr);
  auto r1At = [this] {
    auto* r1 = dynamic_cast<PCBComponent*>(design_->FindComponentByRefdes("R1"));
    return r1 ? std::vector<double>{r1->GetX(), r1->GetY()} : std::vector<double>{};
  };
  const std::int32_t level = design_->GetEditLevel();
  std::vector<std::string> shown;
  auto answer = [&shown](const char* x, const char* y) {
    kstv::testdriver::QueueDialogScript([&shown, x, y](HWND dialog) {
      char a[64] = "", b[64] = "", title[64] = "";
      GetDlgItemText(dialog, 301, a, sizeof a);
      GetDlgItemText(dialog, 302, b, sizeof b);
      GetWindowText(dialog, title, sizeof title);
      shown.push_back(std::string(title) + ": " + a + ", " + b);
      SetDlgItemText(dialog, 301, x);
      SetDlgItemText(dialog, 302, y);
      PostMessage(dialog, WM_COMMAND, IDOK, 0);
    });
  };
  answer("0", "0");
  Press('D', 0, FCONTROL);
  EXPECT_EQ(design_->GetEditLevel(), level);
  answer("100mil", "-2.54mm");
  Press('D', 0, FCONTROL);
  EXPECT_EQ(design_->GetEditLevel(), level + 1);
  ASSERT_EQ(r1At().size(), 2u);
  EXPECT_NEAR(r1At()[0], 0.6, 1e-9);
  EXPECT_NEAR(r1At()[1], 0.4, 1e-9);
  EXPECT_EQ(shown, (std::vector<std::string>{"Move Delta: 0mil, 0mil", "Move Delta: 0mil, 0mil"}));
  Press(VK_UP, 0, 0);
  EXPECT_EQ(design_->GetEditLevel(), level + 2);
  EXPECT_NEAR(r1At()[0], 0.6, 1e-9);
  EXPECT_NEAR(r1At()[1], 0.45, 1e-9);
  EXPECT_FALSE(MessageBoxShown("no objects currently selected"));
}

// Nothing selected, another tool on top: Ctrl+R reaches it as event 8,
// and what it places turns by the step; the board itself is not edited.
TEST_F(TrazelonKeys, CtrlROverAnotherToolGivesItTheRotateEvent) {
  core_->EndTool();
  auto* placing = new PlacingTool(canvas_);
  core_->PushTool(placing);
  ASSERT_EQ(core_->HasSelection(), 0);
  Press('R', 0, FCONTROL);
  ASSERT_EQ(core_->TopTool(), placing);
  EXPECT_EQ(placing->events, std::vector<int>{PCB_TOOL_EVENT_ROTATE});
  EXPECT_DOUBLE_EQ(placing->placement.a, 90.0);
  Press('R', 0, FCONTROL);
  EXPECT_EQ(placing->events, (std::vector<int>{PCB_TOOL_EVENT_ROTATE, PCB_TOOL_EVENT_ROTATE}));
  EXPECT_DOUBLE_EQ(placing->placement.a, 180.0);
  EXPECT_FALSE(canvas_->CanUndo());
  EXPECT_FALSE(MessageBoxShown("no objects currently selected"));
}

// Save records nothing: with nothing recorded Space sends nothing after
// Ctrl+S; with Library Packaging recorded and then Ctrl+S, Space sends
// Packaging again, never Save.
TEST_F(TrazelonKeys, SpaceRepeatsTheLastRecordedCommandNeverSave) {
  std::vector<UINT> posted;
  Press('S', 0, FCONTROL);
  EXPECT_EQ(core_->GetLastCommand(), 0);
  EXPECT_FALSE(design_->IsModified());
  Press(VK_SPACE, ' ', 0, &posted);
  EXPECT_TRUE(posted.empty());

  // A repeatable command recorded as its row records it (no row of the
  // window's menu that records is live yet).
  core_->RecordCommand(kPackaging);
  ASSERT_EQ(core_->GetLastCommand(), kPackaging);

  Press('S', 0, FCONTROL);
  EXPECT_EQ(core_->GetLastCommand(), kPackaging);
  Press(VK_SPACE, ' ', 0, &posted);
  EXPECT_EQ(posted, std::vector<UINT>{kPackaging});
  EXPECT_EQ(std::count(posted.begin(), posted.end(), kSave), 0);
  EXPECT_EQ(std::count(posted.begin(), posted.end(), kRepeat), 0);
}

namespace {

std::string FirstLine(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  std::getline(in, line);
  return line;
}

}  // namespace

// A new, untitled board: Ctrl+S goes to Save As, whose file dialog asks
// for the name; the board is written there (its first line the board
// file's heading) and the window's document takes that name.
TEST_F(TrazelonKeys, CtrlSOnAnUntitledBoardAsksForItsNameAndWritesIt) {
  app_->OnFileNew();
  Pump();
  PCBView* fresh = GetActiveBoardView();
  ASSERT_NE(fresh, nullptr);
  ASSERT_NE(fresh, view_);
  view_ = fresh;
  ASSERT_TRUE(fresh->GetDocument()->GetPathName().IsEmpty());
  kstv::testdriver::CommonDialogAnswer answer;
  answer.files = {dir_.win("work/fresh.tza")};
  kstv::testdriver::QueueCommonDialogAnswer(answer);
  Press('S', 0, FCONTROL);
  EXPECT_EQ(FirstLine(dir_.host("work/fresh.tza")).rfind("*Trazelon ASCII File", 0), 0u);
  EXPECT_EQ(std::string(fresh->GetDocument()->GetPathName().c_str()), dir_.win("work/fresh.tza"));
  EXPECT_FALSE(MessageBoxShown("no board window"));
}

namespace {

// A menu item's state as the route answers it, greyed without a handler
// as the menu is prepared.
class ItemState : public CCmdUI {
 public:
  void Enable(BOOL on) override {
    enabled = on != FALSE;
    m_bEnableChanged = true;
  }
  void SetCheck(int) override {}
  bool enabled = true;
};

// The Window menu's list of open windows starts here.
constexpr UINT kFirstWindowItem = 0xFF00;

// The command items of menu and its popups (the window list left out).
void CommandsOf(HMENU menu, std::vector<UINT>* ids) {
  for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
    if (HMENU sub = GetSubMenu(menu, i)) {
      CommandsOf(sub, ids);
    } else if (UINT id = GetMenuItemID(menu, i); id != 0 && id < kFirstWindowItem) {
      ids->push_back(id);
    }
  }
}

}  // namespace

// The board window's menu as the board was opened: the items enabled are
// exactly those whose command has its work (each with a handler on the
// route); every other item is greyed.
TEST_F(TrazelonKeys, TheBoardMenuEnablesOnlyCommandsThatHaveTheirWork) {
  PCBMain* frame = app_->MainFrame();
  HMENU bar = GetMenu(frame->m_hWnd);
  ASSERT_NE(bar, nullptr);
  std::vector<UINT> ids;
  CommandsOf(bar, &ids);
  ASSERT_EQ(ids.size(), 121u);
  std::vector<UINT> enabled;
  for (UINT id : ids) {
    ItemState state;
    state.m_nID = id;
    state.DoUpdate(frame, TRUE);
    if (!state.enabled) continue;
    enabled.push_back(id);
    CmdHandlerInfo info;
    EXPECT_TRUE(frame->OnCmdMsg(id, CN_COMMAND, nullptr, &info)) << id << " is enabled without a handler";
  }
  // File: New, Open (the application's), Close (the class library's), Save,
  // Save As, Job Setup, Print, Photoplot Plot, Apertures, Format and Import Graphics, NC Drill Output, Tools and Format, Export DXF, Import DXF, Netlist Load, Import PADS, Browse, Write, Reports, View Messages, the recent file (the board just opened), Exit; Edit: Find, Move by RefDes, Rotate,
  // Flip Sides (both pass their key to the tool on top without a
  // selection; Paste waits for a Cut or Copy); Draw: Arc, Circle, Line, Polyline, Rectangle, Text and the
  // seven of More Graphics, Component, Connection, Trace, Hole, Via, Areafill, Void; View: Redraw, Fit, In, Out, Previous, Area, Pan - New Center,
  // Highlight Net(s), Clear Highlights, the
  // toolbar, the combo bar, the status bar; Configure: the three styles, Snap Grid, the three
  // trace modes, Mfg Minimum Rules, Layers, Layer Pairs, Layer Display, Padstacks, Drill
  // Symbols, Ratsnest Display, Selection Filter; Tools:
  // Compare to Netlist, Browse Forward ECO Log, Check Component Footprints, Run Tornvik, QDT: Setup, QDT: Net Rules, QDT: Edit Do File, QDT: Autoroute, QDT: Read Routes, Reannotate, DRC, Optimize Rats, Measure, Edit PADS Mapping File, Cross Zovad Schematic, Options;
  // Library: Setup, Update Packaging, Footprint Editor, Update Footprints, Load Padstacks, Export Padstacks (the board has two
  // padstacks); Window: Cascade, Tile Horizontal, Tile Vertical; Help: the five help commands and About.
  const std::vector<UINT> expected = {57600, 57601, 57602, 57603, 57604, 32896, 57607, 32897, 32898, 32899, 32900, 32901, 32902, 32903, 32904, 32794, 32802, 32803, 32804, 32805, 32867, 32868, 57616, 57665, 57636, 32905, 32870, 32906, 32853, 32879, 32785, 32852, 32880, 32911, 32881,
                                      32890, 32891, 32892, 32893, 32894, 32895, 32909, 32910, 32786, 32886, 32835, 32912, 32913, 32914, 32915, 32854, 32851,
                                      32848, 32849, 32856, 32850, 32857, 32916, 32917, 59392, 32811, 59393, 32798, 32799, 32800, 32792,
                                      32918, 32919, 32920, 32921, 32791, 32922, 32807, 32808, 32923, 32924, 32806, 32925, 32926, 32927, 32836, 32928, 32929, 32930, 32933, 32932, 32934, 32935, 32936, 32874, 32875, 32812, 32837,
                                      32937, 32939, 32773, 32940, 32872, 32873, 57650, 57651, 57652, 32844, 30000, 60000, 40000, 32845, 57664};
  EXPECT_EQ(enabled, expected);
}

// F4 opens Configure Padstacks over copies of the board's two padstacks:
// Cancel keeps them and the board unmodified; Delete then OK leaves the
// board one and marks it changed. A dialog the program does not have yet
// is said under its caption (the program's name for a template no command
// of the table names), and the command ends as cancelled.
TEST_F(TrazelonKeys, F4EditsPadstacksAndADialogTheProgramLacksIsSaidUnderItsCaption) {
  const int before = design_->GetPadstackDefinitions().Count();
  ASSERT_EQ(before, 2);
  const int modified = design_->GetModifiedState();
  kstv::testdriver::ClearMessageBoxLog();
  std::string caption;
  int lines = 0;
  kstv::testdriver::QueueDialogScript([&](HWND dialog) {
    char text[100] = "";
    GetWindowText(dialog, text, sizeof text);
    caption = text;
    lines = static_cast<int>(SendDlgItemMessage(dialog, PadstackListDialog::kListId, LB_GETCOUNT, 0, 0));
    PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  Press(VK_F4, 0, 0);
  EXPECT_EQ(caption, "Configure Padstacks");
  EXPECT_EQ(lines, before);
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
  EXPECT_EQ(design_->GetPadstackDefinitions().Count(), before);
  EXPECT_EQ(design_->GetModifiedState(), modified);

  kstv::testdriver::QueueDialogScript([](HWND dialog) {
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(PadstackListDialog::kDeleteId, BN_CLICKED), 0);
    PostMessage(dialog, WM_COMMAND, IDOK, 0);
  });
  Press(VK_F4, 0, 0);
  EXPECT_EQ(design_->GetPadstackDefinitions().Count(), before - 1);
  EXPECT_NE(design_->GetModifiedState(), 0);

  // The one left (VIA40, SMD sorting first was deleted) renamed "my via":
  // the saved board holds it as "myvia" and neither old name.
  kstv::testdriver::QueueDialogScript([](HWND dialog) {
    kstv::testdriver::QueueDialogScript([](HWND definition) {
      SetDlgItemText(definition, PadstackDialog::kNameId, "my via");
      PostMessage(definition, WM_COMMAND, IDOK, 0);
    });
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(PadstackListDialog::kEditId, BN_CLICKED), 0);
    PostMessage(dialog, WM_COMMAND, IDOK, 0);
  });
  Press(VK_F4, 0, 0);
  SendMessage(app_->MainFrame()->m_hWnd, WM_COMMAND, kSave, 0);
  Pump();
  const std::string saved = dir_.read("work/two-layer.tza");
  EXPECT_NE(saved.find("@padStack myvia "), std::string::npos);
  EXPECT_EQ(saved.find("@padStack SMD "), std::string::npos);
  EXPECT_EQ(saved.find("@padStack VIA40 "), std::string::npos);

  // Configure's Drill Symbols opens its dialog over a copy of the board's
  // output settings: Cancel keeps them and the board unmodified; OK with
  // a scale of 2 stores it and marks the board changed.
  const int changed = design_->GetModifiedState();
  ASSERT_EQ(changed, 0);  // just saved
  const PCBCamSettings cam = design_->GetCamSettings();
  kstv::testdriver::ClearMessageBoxLog();
  std::string symbolCaption;
  kstv::testdriver::QueueDialogScript([&symbolCaption](HWND dialog) {
    char text[128] = "";
    GetWindowText(dialog, text, sizeof text);
    symbolCaption = text;
    PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  SendMessage(app_->MainFrame()->m_hWnd, WM_COMMAND, 32923, 0);
  Pump();
  EXPECT_EQ(symbolCaption, "Drill Symbol Display Format");
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
  EXPECT_TRUE(design_->GetCamSettings() == cam);
  EXPECT_EQ(design_->GetModifiedState(), changed);
  kstv::testdriver::QueueDialogScript([](HWND dialog) {
    SetDlgItemText(dialog, DrillSymbolStyleDialog::kScaleId, "2");
    PostMessage(dialog, WM_COMMAND, IDOK, 0);
  });
  SendMessage(app_->MainFrame()->m_hWnd, WM_COMMAND, 32923, 0);
  Pump();
  EXPECT_EQ(design_->GetCamSettings().symbolSize, 2.0);
  EXPECT_NE(design_->GetModifiedState(), 0);

  // The output set-up dialogs whose commands come later open in the
  // program under their own captions.
  CDrillToolsRecord tools;
  tools.design = design_;
  PCBDxfDevice writer(nullptr);
  writer.design = design_;
  DxfOutputOptionsRecord dxfOptions;
  dxfOptions.writer = &writer;
  LayerNameMap names;
  DxfLayerAssignRecord assign;
  assign.design = design_;
  assign.layers = &names;
  const struct {
    const char* templateName;
    CDialogRecord* record;
    const char* caption;
  } outputs[] = {{CDrillToolsRecord::kTemplate, &tools, "NCD Tool Definitions"},
                 {DxfOutputOptionsRecord::kTemplate, &dxfOptions, "DXF Output Options"},
                 {DxfLayerAssignRecord::kTemplate, &assign, "DXF Layer Assignment"}};
  for (const auto& output : outputs) {
    SCOPED_TRACE(output.templateName);
    std::string caption;
    kstv::testdriver::QueueDialogScript([&caption](HWND dialog) {
      char text[128] = "";
      GetWindowText(dialog, text, sizeof text);
      caption = text;
      PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(core_->GetDialogs()->RunDialog(output.templateName, output.record), IDCANCEL);
    EXPECT_EQ(caption, output.caption);
  }
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());

  kstv::testdriver::ClearMessageBoxLog();
  CDialogRecord record;
  ASSERT_NE(core_->GetDialogs(), nullptr);
  EXPECT_EQ(core_->GetDialogs()->RunDialog("DLGNOSUCH", &record), IDCANCEL);
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  EXPECT_EQ(kstv::testdriver::MessageBoxLog()[0], "Trazelon|This dialog is not available in this version.");
}

// Configure's Selection Filter and Tools' Options open their dialogs in
// the program: the filter's "Enable" ticked and OK set its bit in the
// board's filter word; Options' "Rubberbanding" ticked and OK set its bit
// in the board's options, and no box is shown.
TEST_F(TrazelonKeys, SelectionFilterAndOptionsOpenTheirDialogs) {
  kstv::testdriver::ClearMessageBoxLog();
  PCBEnvironment& env = design_->GetEnvironment();
  const std::uint32_t word = env.GetSelectionFilter();
  std::string caption;
  // The dialog's caption kept, box flipped and clicked, then OK.
  const auto flipThenOk = [&caption](int box) {
    kstv::testdriver::QueueDialogScript([&caption, box](HWND dialog) {
      char title[64] = "";
      GetWindowText(dialog, title, sizeof title);
      caption = title;
      const bool on = SendDlgItemMessage(dialog, box, BM_GETCHECK, 0, 0) == BST_CHECKED;
      SendDlgItemMessage(dialog, box, BM_SETCHECK, on ? BST_UNCHECKED : BST_CHECKED, 0);
      SendMessage(dialog, WM_COMMAND, MAKEWPARAM(box, BN_CLICKED), 0);
      PostMessage(dialog, WM_COMMAND, IDOK, 0);
    });
  };
  flipThenOk(213);  // "Enable"
  SendMessage(app_->MainFrame()->m_hWnd, WM_COMMAND, 32806, 0);
  Pump();
  EXPECT_EQ(caption, "Selection Filter");
  EXPECT_EQ(env.GetSelectionFilter(), word ^ 0x1000u);

  const std::uint32_t flags = env.GetOptions().flags;
  flipThenOk(201);  // "Rubberbanding"
  SendMessage(app_->MainFrame()->m_hWnd, WM_COMMAND, 32837, 0);
  Pump();
  EXPECT_EQ(caption, "Options");
  EXPECT_EQ(env.GetOptions().flags, flags ^ std::uint32_t{PCB_OPT_RUBBERBANDING});
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
}

// The selection filter scripted on the example board (its filter
// "psv-fgthkm--e"): "Limit to Current Layer (Ctrl)" and "Auto-Extend
// Selection (Alt)" ticked, then "&Exclude All", OK and File Save. The saved
// line keeps bits 10 (c), 11 (a) and 12 (e) and clears the ten object
// kinds, letter by letter: "----------cae".
TEST_F(TrazelonKeys, TheSelectionFilterIsSavedWithTheBoard) {
  kstv::testdriver::QueueDialogScript([](HWND dialog) {
    for (int box : {212, 211}) {
      SendDlgItemMessage(dialog, box, BM_SETCHECK, BST_CHECKED, 0);
      SendMessage(dialog, WM_COMMAND, MAKEWPARAM(box, BN_CLICKED), 0);
    }
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(502, BN_CLICKED), 0);
    PostMessage(dialog, WM_COMMAND, IDOK, 0);
  });
  SendMessage(app_->MainFrame()->m_hWnd, WM_COMMAND, 32806, 0);
  Pump();
  SendMessage(app_->MainFrame()->m_hWnd, WM_COMMAND, 57603, 0);
  Pump();
  const std::string saved = dir_.read("work/two-layer.tza");
  const std::size_t env = saved.find("*Environment\n");
  ASSERT_NE(env, std::string::npos);
  const std::size_t line = saved.find("selFilter ", env);
  ASSERT_NE(line, std::string::npos);
  EXPECT_EQ(saved.substr(line, saved.find('\n', line) - line), "selFilter ----------cae");
}

// Edit's Find with "refdes" = "R1" typed but not added, "&Select All" and
// OK selects R1 (the board's one component of that reference); the next
// Find shows the criterion in the fields again and not in the list.
TEST_F(TrazelonKeys, FindWithATypedCriterionSelectsAndOffersItAgain) {
  kstv::testdriver::QueueDialogScript([](HWND dialog) {
    SetDlgItemText(dialog, 301, "refdes");
    SetDlgItemText(dialog, 302, "R1");
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(101, BN_CLICKED), 0);
    PostMessage(dialog, WM_COMMAND, IDOK, 0);
  });
  SendMessage(app_->MainFrame()->m_hWnd, WM_COMMAND, 57636, 0);
  Pump();
  std::vector<PCBItem*> selected;
  for (CPtrDListNode* node = canvas_->selection->GetHead(); node != nullptr; node = node->next)
    selected.push_back(static_cast<PCBItem*>(node->data));
  EXPECT_EQ(selected, (std::vector<PCBItem*>{design_->FindComponentByRefdes("R1")}));

  std::string fields;
  int lines = -1;
  kstv::testdriver::QueueDialogScript([&fields, &lines](HWND dialog) {
    char name[64] = "", value[64] = "";
    GetDlgItemText(dialog, 301, name, sizeof name);
    GetDlgItemText(dialog, 302, value, sizeof value);
    fields = std::string(name) + "=" + value;
    lines = static_cast<int>(SendDlgItemMessage(dialog, 401, LB_GETCOUNT, 0, 0));
    PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  SendMessage(app_->MainFrame()->m_hWnd, WM_COMMAND, 57636, 0);
  Pump();
  EXPECT_EQ(fields, "refdes=R1");
  EXPECT_EQ(lines, 0);
}

// The footprint editor's name entry is the one-line text dialog: its
// caption and prompt as the record gives them, the name shown, the typed
// name handed back after OK; Cancel hands nothing back.
TEST_F(TrazelonKeys, TheFootprintNameEntryIsTheOneLineTextDialog) {
  ASSERT_NE(core_->GetDialogs(), nullptr);
  CTextEntryRecord record;
  record.caption = "Footprint Name";
  record.prompt = "Enter name";
  record.text = "OLD";
  std::string shown;
  kstv::testdriver::QueueDialogScript([&shown](HWND dialog) {
    char title[64] = "", prompt[64] = "", text[64] = "";
    GetWindowText(dialog, title, sizeof title);
    GetDlgItemText(dialog, 601, prompt, sizeof prompt);
    GetDlgItemText(dialog, 301, text, sizeof text);
    shown = std::string(title) + "|" + prompt + "|" + text;
    SetDlgItemText(dialog, 301, "SOIC8");
    PostMessage(dialog, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(core_->GetDialogs()->RunDialog(CTextEntryRecord::kTemplate, &record), IDOK);
  EXPECT_EQ(shown, "Footprint Name|Enter name|OLD");
  EXPECT_EQ(record.text, "SOIC8");
  kstv::testdriver::QueueDialogScript([](HWND dialog) { PostMessage(dialog, WM_COMMAND, IDCANCEL, 0); });
  EXPECT_EQ(core_->GetDialogs()->RunDialog(CTextEntryRecord::kTemplate, &record), IDCANCEL);
  EXPECT_EQ(record.text, "SOIC8");
}

// The Attributes command's record runs the attributes dialog on its lists:
// the value typed for the selected attribute is stored, marked changed.
TEST_F(TrazelonKeys, TheAttributeRecordRunsTheAttributesDialog) {
  ASSERT_NE(core_->GetDialogs(), nullptr);
  PCBAttributeList edited, deleted;
  auto* note = new PCBAttribute(0);
  note->SetName("NOTE");
  note->SetValue("x");
  edited.Append(note);
  CAttributeEditRecord record;
  record.edited = &edited;
  record.deleted = &deleted;
  std::string title;
  kstv::testdriver::QueueDialogScript([&title](HWND dialog) {
    char text[64] = "";
    GetWindowText(dialog, text, sizeof text);
    title = text;
    SetDlgItemText(dialog, 302, "y");
    PostMessage(dialog, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(core_->GetDialogs()->RunDialog(CAttributeEditRecord::kTemplate, &record), IDOK);
  EXPECT_EQ(title, "Attributes");
  EXPECT_STREQ(note->GetValue(), "y");
  EXPECT_EQ(note->Flag(PCB_MARK_TEST, PCB_MARK_KEEP_ON_REPLACE), 1);
}

// The board's Reports dialog and the net class editor run from their
// records; the reports dialog's Setup... opens the bill of materials set-up
// the program links ("Report Setup").
TEST_F(TrazelonKeys, TheReportsAndNetClassRecordsRunTheirDialogs) {
  ASSERT_NE(core_->GetDialogs(), nullptr);
  PCBReportChoices choices;
  std::string titles;
  kstv::testdriver::QueueDialogScript([&titles](HWND dialog) {
    char title[64] = "";
    GetWindowText(dialog, title, sizeof title);
    titles += title;
    SendDlgItemMessage(dialog, ReportsDialog::kBillOfMaterialsId, BM_CLICK, 0, 0);
    SendDlgItemMessage(dialog, ReportsDialog::kSetupId, BM_CLICK, 0, 0);
    PostMessage(dialog, WM_COMMAND, IDOK, 0);
  });
  kstv::testdriver::QueueDialogScript([&titles](HWND setup) {
    char title[64] = "";
    GetWindowText(setup, title, sizeof title);
    titles += std::string("|") + title;
    PostMessage(setup, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(core_->GetDialogs()->RunDialog(kBoardReportsTemplate, &choices), IDOK);
  EXPECT_EQ(titles, "Reports|Report Setup");
  EXPECT_EQ(choices.billOfMaterials, 1);

  PCBNetRules rules(nullptr);
  PCBNetClassEditRecord edit;
  edit.rules = &rules;
  kstv::testdriver::QueueDialogScript([&titles](HWND dialog) {
    char title[64] = "";
    GetWindowText(dialog, title, sizeof title);
    titles = title;
    PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(core_->GetDialogs()->RunDialog(kNetClassEditTemplate, &edit), IDCANCEL);
  EXPECT_EQ(titles, "Edit Classes");
}

// The autorouter's setup and net rules records run their dialogs over the
// copy they carry.
TEST_F(TrazelonKeys, TheRuleRecordsRunTheAutorouterDialogs) {
  ASSERT_NE(core_->GetDialogs(), nullptr);
  PCBNetRules copy(design_->GetNetRules());
  PCBRouterRuleRecord record;
  record.design = design_;
  record.rules = &copy;
  record.dialogs = core_->GetDialogs();
  for (const auto& [templateName, caption] : {std::pair{kRouterSetupTemplate, "QDT Setup"},
                                              std::pair{kRouterNetRulesTemplate, "QDT Net Rules"}}) {
    std::string title;
    kstv::testdriver::QueueDialogScript([&title](HWND dialog) {
      char text[64] = "";
      GetWindowText(dialog, text, sizeof text);
      title = text;
      PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(core_->GetDialogs()->RunDialog(templateName, &record), IDCANCEL);
    EXPECT_EQ(title, caption);
  }
}

// The minimums record runs "Mfg Minimum Rules": 12mil typed for the copper
// clearance comes back as 0.012 in with the answer to the board check
// question (Yes); Cancel hands back nothing.
TEST_F(TrazelonKeys, TheMinimumsRecordRunsTheMinimumsDialog) {
  ASSERT_NE(core_->GetDialogs(), nullptr);
  CMfgRulesRecord record;
  design_->GetRuleCheck().GetMfgRules(record.values);
  std::string title;
  kstv::testdriver::ClearMessageBoxLog();
  kstv::testdriver::QueueMessageBoxAnswer(MSGBOX_YES);
  kstv::testdriver::QueueDialogScript([&title](HWND dialog) {
    char text[64] = "";
    GetWindowText(dialog, text, sizeof text);
    title = text;
    SetDlgItemText(dialog, DesignRulesDialog::kCopperClearanceId, "12mil");
    PostMessage(dialog, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(core_->GetDialogs()->RunDialog(CMfgRulesRecord::kTemplate, &record), IDOK);
  EXPECT_EQ(title, "Mfg Minimum Rules");
  EXPECT_NEAR(record.values[PCB_MIN_COPPER_CLEARANCE], 0.012, 1e-9);
  EXPECT_EQ(record.checkBoard, 1);
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  EXPECT_EQ(kstv::testdriver::MessageBoxLog()[0].substr(0, 19), "Design Rule Change|");

  CMfgRulesRecord cancelled;
  kstv::testdriver::QueueDialogScript([](HWND dialog) {
    SetDlgItemText(dialog, DesignRulesDialog::kTraceWidthId, "50mil");
    PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(core_->GetDialogs()->RunDialog(CMfgRulesRecord::kTemplate, &cancelled), IDCANCEL);
  EXPECT_EQ(cancelled.values[PCB_MIN_TRACE_WIDTH], 0.0);
  EXPECT_EQ(cancelled.checkBoard, 0);
}

// "Mfg Minimum R&ules..." from the menu opens the dialog over the board's
// minimums; the typed copper clearance is the board's after OK.
TEST_F(TrazelonKeys, TheMinimumsMenuCommandStoresWhatTheDialogTook) {
  double before[PCB_MIN_COUNT];
  design_->GetRuleCheck().GetMfgRules(before);
  ASSERT_GT(std::fabs(before[PCB_MIN_COPPER_CLEARANCE] - 0.012), 1e-6);
  std::string shown;
  kstv::testdriver::QueueMessageBoxAnswer(MSGBOX_NO);
  kstv::testdriver::QueueDialogScript([&shown](HWND dialog) {
    char text[64] = "";
    GetDlgItemText(dialog, DesignRulesDialog::kCopperClearanceId, text, sizeof text);
    shown = text;
    SetDlgItemText(dialog, DesignRulesDialog::kCopperClearanceId, "0.3048mm");
    PostMessage(dialog, WM_COMMAND, IDOK, 0);
  });
  SendMessage(app_->MainFrame()->m_hWnd, WM_COMMAND, 32921, 0);
  Pump();
  kstv::testdriver::ClearMessageBoxAnswers();
  EXPECT_FALSE(shown.empty());
  double after[PCB_MIN_COUNT];
  design_->GetRuleCheck().GetMfgRules(after);
  // 0.3048 mm / 25.4 = 0.012 in.
  EXPECT_NEAR(after[PCB_MIN_COPPER_CLEARANCE], 0.012, 1e-9);
  EXPECT_EQ(after[PCB_MIN_TRACE_WIDTH], before[PCB_MIN_TRACE_WIDTH]);
}

// Copy of the footprint editor and of the package library is the copy
// dialog over the library, under the record's title and labels: OK hands
// both names back; "Select Lib" answers 501 for the command to choose
// another library.
TEST_F(TrazelonKeys, TheLibraryCopyIsTheCopyDialogUnderTheRecordsTitleAndLabels) {
  ASSERT_NE(core_->GetDialogs(), nullptr);
  FPLibrary library;
  ASSERT_EQ(library.Read(CPathName((kstv::testing::SourceDir() + "/examples/libraries/footprints_board.flb").c_str())),
            0);
  CLibraryCopyRecord record;
  record.title = "Copy Footprint Definition";
  record.newLabel = "New Footprint Name:";
  record.existingLabel = "Existing Footprint Name:";
  record.destination = &library;
  std::string shown;
  kstv::testdriver::QueueDialogScript([&shown](HWND dialog) {
    char title[64] = "", label[64] = "", other[64] = "";
    GetWindowText(dialog, title, sizeof title);
    GetDlgItemText(dialog, 601, label, sizeof label);
    GetDlgItemText(dialog, 602, other, sizeof other);
    shown = std::string(title) + "|" + label + "|" + other;
    SetDlgItemText(dialog, 302, "DIP4");
    SetDlgItemText(dialog, 301, "DIP4COPY");
    PostMessage(dialog, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(core_->GetDialogs()->RunDialog(CLibraryCopyRecord::kTemplate, &record), IDOK);
  EXPECT_EQ(shown, "Copy Footprint Definition|New Footprint Name:|Existing Footprint Name:");
  EXPECT_EQ(record.existingName, "DIP4");
  EXPECT_EQ(record.newName, "DIP4COPY");
  kstv::testdriver::QueueDialogScript(
      [](HWND dialog) { PostMessage(dialog, WM_COMMAND, CLibraryCopyRecord::kSelectLibrary, 0); });
  EXPECT_EQ(core_->GetDialogs()->RunDialog(CLibraryCopyRecord::kTemplate, &record),
            CLibraryCopyRecord::kSelectLibrary);
}

// Import of the footprint editor (and of the package library) is the
// import dialog over the record: its caption and label are the record's,
// a typed pattern without extension lists the record's extension only, OK
// without a file or a name is refused in the dialog's words, and OK hands
// back the typed file, completed with that extension, and the
// name. The files are the test's own; the expected path is the typed one
// made full by the path class.
TEST_F(TrazelonKeys, TheImportDialogListsTheRecordsExtensionAndHandsBackFileAndName) {
  ASSERT_NE(core_->GetDialogs(), nullptr);
  dir_.write("work/parts/dip8.fpd", "x");
  dir_.write("work/parts/soic8.fpd", "x");
  dir_.write("work/parts/notes.txt", "x");
  char here[MAX_PATH] = "";
  GetCurrentDirectory(sizeof here, here);
  CLibraryImportRecord record;
  record.extension = ".fpd";
  record.title = "Import Footprint:";
  record.label = "Footprint Name:";
  std::string shown;
  std::vector<std::string> files, refusals;
  kstv::testdriver::QueueDialogScript([&](HWND dialog) {
    char title[64] = "", label[64] = "";
    GetWindowText(dialog, title, sizeof title);
    GetDlgItemText(dialog, 602, label, sizeof label);
    shown = std::string(title) + "|" + label;
    SetDlgItemText(dialog, 301, (dir_.win("work/parts") + "\\*").c_str());
    SendMessage(dialog, WM_COMMAND, IDOK, 0);  // a pattern only lists
    const int count = static_cast<int>(SendDlgItemMessage(dialog, 401, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char line[64] = "";
      SendDlgItemMessage(dialog, 401, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
      files.push_back(line);
    }
    kstv::testdriver::ClearMessageBoxLog();
    SetDlgItemText(dialog, 301, "");
    SendMessage(dialog, WM_COMMAND, IDOK, 0);  // no file
    SetDlgItemText(dialog, 301, (dir_.win("work/parts") + "\\soic8").c_str());
    SendMessage(dialog, WM_COMMAND, IDOK, 0);  // no name
    refusals = kstv::testdriver::MessageBoxLog();
    SetDlgItemText(dialog, 302, "SOIC8N");
    SendMessage(dialog, WM_COMMAND, IDOK, 0);
  });
  const int answer = core_->GetDialogs()->RunDialog(CLibraryImportRecord::kTemplate, &record);
  SetCurrentDirectory(here);
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(shown, "Import Footprint:|Footprint Name:");
  EXPECT_EQ(files, (std::vector<std::string>{"dip8.fpd", "soic8.fpd"}));
  ASSERT_EQ(refusals.size(), 2u);
  EXPECT_NE(refusals[0].find("Please specify a valid file name"), std::string::npos) << refusals[0];
  EXPECT_NE(refusals[1].find("Please specify a name"), std::string::npos) << refusals[1];
  EXPECT_EQ(record.path, std::string(CPathName(dir_.win("work/parts/soic8.fpd").c_str()).GetFullPath()));
  EXPECT_EQ(record.name, "SOIC8N");
  CLibraryImportRecord cancelled;
  cancelled.extension = ".pkg";
  kstv::testdriver::QueueDialogScript([](HWND dialog) { PostMessage(dialog, WM_COMMAND, IDCANCEL, 0); });
  EXPECT_EQ(core_->GetDialogs()->RunDialog(CLibraryImportRecord::kTemplate, &cancelled), IDCANCEL);
  SetCurrentDirectory(here);
  EXPECT_TRUE(cancelled.path.empty());
  EXPECT_TRUE(cancelled.name.empty());
}

// The style and snap grid records open their dialogs, which say nothing
// before the user answers.
TEST_F(TrazelonKeys, StyleAndSnapGridRecordsOpenTheirDialogs) {
  CGraphicStylesRecord lines;
  lines.edited.Append(new GraphicStyle("THIN", 0.005));
  CTextStylesRecord texts;
  texts.edited.Append(new TextStyle);
  texts.edited.At(0)->name = "LABEL";
  CTraceStylesRecord traces;
  traces.edited.Append(new TraceStyle("SIG", 0.01, 0.008, "VIA"));
  CSnapGridRecord grid;
  grid.spacing = 0.025;
  grid.grids = {0.025};
  const struct {
    const char* templateName;
    CDialogRecord* record;
    const char* caption;
  } cases[] = {
      {CGraphicStylesRecord::kTemplate, &lines, "Configure Line & Arc Styles"},
      {CTextStylesRecord::kTemplate, &texts, "Configure Text Style"},
      {CTraceStylesRecord::kTemplate, &traces, "Configure Trace Styles"},
      {CSnapGridRecord::kTemplate, &grid, "Snap Grid"},
  };
  ASSERT_NE(core_->GetDialogs(), nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.templateName);
    kstv::testdriver::ClearMessageBoxLog();
    std::string caption;
    kstv::testdriver::QueueDialogScript([&caption](HWND dialog) {
      char text[128] = "";
      GetWindowText(dialog, text, sizeof text);
      caption = text;
      PostMessage(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(core_->GetDialogs()->RunDialog(c.templateName, c.record), IDOK);
    EXPECT_EQ(caption, c.caption);
    EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
  }
}

// Every template a board command asks the program for is said under its
// own dialog's caption, the package commands' ones too.
TEST_F(TrazelonKeys, EveryDialogACommandNamesIsSaidUnderItsOwnCaption) {
  const struct {
    const char* templateName;
    const char* caption;
  } cases[] = {
      {CPackageDefinitionRecord::kTemplate, "Package Definition"},
  };
  ASSERT_NE(core_->GetDialogs(), nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.templateName);
    kstv::testdriver::ClearMessageBoxLog();
    CDialogRecord record;
    EXPECT_EQ(core_->GetDialogs()->RunDialog(c.templateName, &record), IDCANCEL);
    ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
    EXPECT_EQ(kstv::testdriver::MessageBoxLog()[0], std::string(c.caption) + "|This dialog is not available in this version.");
  }
}

// The footprint window's Get asks for the browser over its library: the
// program opens the board's "Footprint Browser" on that library alone, the
// first footprint by name (AXIAL of the example library's DIP14, DIP4 and
// AXIAL) selected; OK answers its name, Cancel nothing.
TEST_F(TrazelonKeys, TheBrowserRecordOpensTheFootprintBrowserOnItsLibrary) {
  ASSERT_NE(core_->GetDialogs(), nullptr);
  FPLibrary library;
  ASSERT_EQ(library.Read(CPathName((kstv::testing::SourceDir() + "/examples/libraries/footprints_board.flb").c_str())), 0);
  for (const int button : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(button);
    kstv::testdriver::ClearMessageBoxLog();
    CFootprintBrowserRecord record;
    record.library = &library;
    record.design = design_;
    std::string caption;
    kstv::testdriver::QueueDialogScript([&](HWND dialog) {
      char text[128] = "";
      GetWindowText(dialog, text, sizeof text);
      caption = text;
      PostMessage(dialog, WM_COMMAND, button, 0);
    });
    EXPECT_EQ(core_->GetDialogs()->RunDialog(CFootprintBrowserRecord::kTemplate, &record), button);
    EXPECT_EQ(caption, "Footprint Browser");
    EXPECT_EQ(record.name, button == IDOK ? "AXIAL" : "");
    EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
  }
}

// A footprint problem's record opens the program's dialog of its kind,
// over the board: the caption, the package and the components shown, no
// box said, Close answering Cancel.
TEST_F(TrazelonKeys, EachFootprintProblemKindOpensItsDialog) {
  ASSERT_NE(core_->GetDialogs(), nullptr);
  const struct {
    int kind;
    const char* caption;
  } cases[] = {{1, "Footprint Problem"}, {2, "Footprint Problem"}, {3, "Footprint Problem"}, {4, "Confirm  Footprint"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    kstv::testdriver::ClearMessageBoxLog();
    PCBFootprintProblemRecord problem;
    problem.kind = c.kind;
    problem.name = "R0805";
    problem.components = {"R1"};
    problem.design = design_;
    std::string caption, package;
    kstv::testdriver::QueueDialogScript([&](HWND dialog) {
      char text[128] = "";
      GetWindowText(dialog, text, sizeof text);
      caption = text;
      GetDlgItemText(dialog, 601, text, sizeof text);
      package = text;
      PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(core_->GetDialogs()->RunDialog(PCBFootprintProblemRecord::TemplateOfKind(c.kind), &problem), IDCANCEL);
    EXPECT_EQ(caption, c.caption);
    EXPECT_EQ(package, "R0805");
    if (c.kind != 4) EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
  }
}

// The layer commands' records open the program's layer dialogs: the
// caption is the dialog's own, no box is said, and Cancel answers Cancel.
TEST_F(TrazelonKeys, TheLayerRecordsOpenTheLayerDialogs) {
  CLayersRecord layers;
  CLayerPairsRecord pairs;
  const struct {
    const char* templateName;
    CDialogRecord* record;
    const char* caption;
  } cases[] = {
      {CLayersRecord::kLayersTemplate, &layers, "Configure Layers"},
      {CLayersRecord::kDisplayTemplate, &layers, "Layer Display"},
      {CLayerPairsRecord::kTemplate, &pairs, "Configure Layer Pairs"},
  };
  ASSERT_NE(core_->GetDialogs(), nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.templateName);
    kstv::testdriver::ClearMessageBoxLog();
    std::string caption;
    kstv::testdriver::QueueDialogScript([&](HWND hwnd) {
      char text[64] = "";
      GetWindowText(hwnd, text, sizeof text);
      caption = text;
      PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(core_->GetDialogs()->RunDialog(c.templateName, c.record), IDCANCEL);
    EXPECT_EQ(caption, c.caption);
    EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
  }
}

// "Mfg Minimum R&ules..." on the example board (with a keepin) with a
// larger copper clearance and Yes to the board check: the clearance markers
// the check leaves, still there after File Save, are the copper pairs of
// different nets closer than that clearance, each on its layer at its
// distance, as clearance_reference.py measures them with shapely on the
// board saved afterwards. The rows' markers were worked out by hand and
// agree with the script: at 12 mil the example board has none; its closest
// copper of different nets is 40 mil (the two pads of each of the three
// resistors, 0.08 apart centre to centre and 0.04 wide), then 54 mil (each
// of the three traces that end on a resistor's pad centre, its 0.006 round
// cap reaching 0.054 short of the other pad's edge). The saved record keeps
// the clearance typed.
// The example board with a keepin 0.05 inside its outline: without one the
// check refuses to run.
class TrazelonKeysKeepin : public TrazelonKeys {
 protected:
  std::string BoardText() override {
    std::string text = ExampleBoardText("two-layer.tza");
    const std::size_t nets = text.find("*net ");
    if (nets == std::string::npos) return text;
    return text.insert(nets,
                       "*keepIn BoardSigKeepin 0\n"
                       "@seg BoardSigKeepin 0.05 0.05 1.95 0.05 0.01 0 -\n"
                       "@seg BoardSigKeepin 1.95 0.05 1.95 1.95 0.01 0 -\n"
                       "@seg BoardSigKeepin 1.95 1.95 0.05 1.95 0.01 0 -\n"
                       "@seg BoardSigKeepin 0.05 1.95 0.05 0.05 0.01 0 -\n");
  }
};

TEST_F(TrazelonKeysKeepin, TheMinimumsCheckMarksTheCopperPairsCloserThanTheNewClearance) {
  const std::string script = kstv::testing::SourceDir() + "/board/app/tests/clearance_reference.py";
  const std::vector<std::string> forty(3, "Component 0.0400"), fiftyFour(3, "Component 0.0540");
  std::vector<std::string> both = forty;
  both.insert(both.end(), fiftyFour.begin(), fiftyFour.end());
  const struct {
    const char* typed;
    const char* inches;
    std::vector<std::string> markers;
  } rows[] = {
      {"12mil", "0.012", {}},
      {"45mil", "0.045", forty},
      {"60mil", "0.06", both},
  };
  for (const auto& [typed, inches, want] : rows) {
    SCOPED_TRACE(typed);
    kstv::testdriver::ClearMessageBoxLog();
    kstv::testdriver::QueueMessageBoxAnswer(MSGBOX_YES);
    kstv::testdriver::QueueDialogScript([typed = typed](HWND dialog) {
      SetDlgItemText(dialog, DesignRulesDialog::kCopperClearanceId, typed);
      PostMessage(dialog, WM_COMMAND, IDOK, 0);
    });
    SendMessage(app_->MainFrame()->m_hWnd, WM_COMMAND, 32921, 0);
    Pump();
    kstv::testdriver::ClearMessageBoxAnswers();
    ASSERT_FALSE(kstv::testdriver::MessageBoxLog().empty());
    EXPECT_EQ(kstv::testdriver::MessageBoxLog()[0].substr(0, 19), "Design Rule Change|");
    SendMessage(app_->MainFrame()->m_hWnd, WM_COMMAND, kSave, 0);
    Pump();
    const std::string saved = dir_.read("work/two-layer.tza");
    const std::size_t record = saved.find("*DRC ");
    ASSERT_NE(record, std::string::npos);
    EXPECT_EQ(saved.substr(record, saved.find('\n', record) - record),
              std::string("*DRC 0.012 ") + inches + " 0.008 0.01 0.01 0.01");

    std::vector<std::string> markers;
    for (CPtrDListNode* node = design_->GetErrors().GetHead(); node != nullptr; node = node->next) {
      auto* error = static_cast<PCBDrcError*>(node->data);
      if (error->type != PCB_DRC_CLEARANCE) continue;
      char line[128];
      std::snprintf(line, sizeof line, "%s %.4f", error->layer != nullptr ? error->layer->GetName() : "?",
                    error->actual);
      markers.push_back(line);
    }
    std::sort(markers.begin(), markers.end());
    std::string out;
    ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", script, dir_.host("work/two-layer.tza"), inches}, &out,
                                        true),
              0)
        << out;
    std::vector<std::string> expected;
    for (std::size_t at = 0; at < out.size();) {
      std::size_t end = out.find('\n', at);
      if (end == std::string::npos) end = out.size();
      if (end > at) expected.push_back(out.substr(at, end - at));
      at = end + 1;
    }
    EXPECT_EQ(expected, want);
    EXPECT_EQ(markers, want);
  }
}
