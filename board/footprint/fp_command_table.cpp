// The footprint view's command table, in the order of the footprint
// window's menus: File, Edit, Draw with More Graphics, Footprint, View,
// Configure with Styles, Tools, Library, Window, then the toolbar and
// combo bar commands without menu items.
#include "board/footprint/fp_command_table.h"

#include <strings.h>

#include <string>

#include "board/commands/file_commands.h"
#include "board/commands/footprint_library_commands.h"
#include "board/commands/footprint_reports_command.h"
#include "board/commands/message_commands.h"
#include "board/commands/settings_commands.h"
#include "board/footprint/fp_view.h"
#include "board/model/pcb_design.h"
#include "board/render/window_canvas.h"
#include "board/tools/fp_feature_tools.h"
#include "board/tools/fp_pin_tools.h"
#include "board/tools/fp_radial_tool.h"
#include "board/tools/rotate_command.h"
#include "board/view/command_table.h"
#include "board/view/select_tool.h"
#include "board/view/view_core.h"
#include "common/fsquery.h"
#include "platform/framework/app.h"
#include "platform/framework/doctemplate.h"
#include "platform/framework/document.h"
#include "platform/window/window.h"
#include "schematic/libfiles/library_file.h"

namespace {

using Rule = FPCommandRule;

// The application's "Footprint Editor" command: a new footprint library
// document.
constexpr UINT kFootprintEditorCommand = 32773;
// The board documents' extension, as their template's filter gives it.
constexpr char kLayoutExtension[] = ".tza";

// ---- the ways a command starts ----

// One-shot: every tool ended, the command (made with the canvas and args)
// run once as a local object.
template <class Command, class... Args>
void RunOnce(FPView& view, Args... args) {
  PCBViewCore* core = view.GetCore();
  if (core == nullptr) return;
  core->EndTool();
  Command command(view.GetCanvas(), args...);
  core->StartTool(&command);
}

// A tool made for the window is stacked, unless it ended while it was
// made (a cancelled dialog, a feature the footprint has already).
void StackUnlessEnded(PCBViewCore* core, PCBTool* tool) {
  if (tool->GetState() < 0) {
    delete tool;
    return;
  }
  core->PushTool(tool);
}

// Interactive: every tool ended, the command's prompt shown, the command
// recorded for Repeat, and the tool stacked unless it ended while being
// made.
template <class Tool, int... Arguments>
void Interactive(FPView& view) {
  PCBViewCore* core = view.GetCore();
  if (core == nullptr) return;
  core->EndTool();
  view.ShowCommandPrompt();
  core->RecordCurrentCommand();
  StackUnlessEnded(core, new Tool(view.GetCanvas(), Arguments...));
}

// On the selection: the command runs once over the selection tool.
template <class Command>
void OnSelection(FPView& view) {
  PCBViewCore* core = view.GetCore();
  if (core == nullptr) return;
  Command command(view.GetCanvas());
  core->RunOverSelection(&command);
}

// Without a selection the running tools end and the selection tool is
// stacked first, so that the feature a command finds can be shown
// selected; the command's prompt follows.
void SelectionFirst(FPView& view) {
  PCBViewCore* core = view.GetCore();
  if (!core->HasSelection()) {
    core->EndTool();
    core->PushTool(new PCBSelectTool(view.GetCanvas()));
  }
  view.ShowCommandPrompt();
}

// The template and placement centre tools: over the selection tool; a
// tool that found its feature already ended while it was made and is
// dropped, any other is stacked.
template <class Tool>
void PlaceFeature(FPView& view) {
  PCBViewCore* core = view.GetCore();
  if (core == nullptr) return;
  SelectionFirst(view);
  StackUnlessEnded(core, new Tool(view.GetCanvas()));
}

// Machine Center by Coord: over the selection tool, run once.
void MachineCenterByCoord(FPView& view) {
  PCBViewCore* core = view.GetCore();
  if (core == nullptr) return;
  SelectionFirst(view);
  PCBMachineCenterByCoordCommand command(view.GetCanvas());
  core->StartTool(&command);
}

// The board view's row of id, for the commands both windows share.
template <UINT id>
void BoardRow(FPView& view) {
  PCBViewCore* core = view.GetCore();
  const PCBCommandRow* row = FindBoardCommandRow(id);
  if (core != nullptr && row != nullptr && row->run != nullptr) row->run(*core, view.GetDocument());
}

// A settings dialog of the board's rows run once in the footprint window:
// the running tools end first (the board window keeps them).
template <UINT id>
void OnceBoardRow(FPView& view) {
  if (PCBViewCore* core = view.GetCore()) core->EndTool();
  BoardRow<id>(view);
}

// Move Delta: the command's prompt, then the board's row over the
// selection.
template <UINT id>
void PromptedBoardRow(FPView& view) {
  view.ShowCommandPrompt();
  BoardRow<id>(view);
}

// An interactive drawing tool of the board's rows: the running tools end,
// the command's prompt is shown, then the board's row stacks its tool.
template <UINT id>
void DrawBoardRow(FPView& view) {
  if (PCBViewCore* core = view.GetCore()) core->EndTool();
  view.ShowCommandPrompt();
  BoardRow<id>(view);
}

// Set Name and Save To Library leave the footprint under edit where it is:
// they run over the running tools, which stay.
template <class Command>
void RunKept(FPView& view) {
  PCBViewCore* core = view.GetCore();
  if (core == nullptr) return;
  Command command(view.GetCanvas());
  core->StartTool(&command);
}

// A footprint command that replaces or clears the footprint under edit:
// the running tool ends and a changed footprint is saved or given up first.
template <class Command>
void SwitchFootprint(FPView& view) {
  if (view.GetCore() == nullptr || !view.CanSwitchFootprint()) return;
  RunOnce<Command>(view);
}

// ---- the rows' own work ----

// After a save the document follows the design's name when a library file
// of that name is there (and enters the recent files).
void FollowDesignName(FPView& view) {
  PCBDesign* design = view.GetDesign();
  CDocument* document = view.GetDocument();
  if (document == nullptr || design == nullptr || design->GetPath().empty()) return;
  if (PathIsFile(design->GetPath().c_str()) != 1) return;
  if (strcasecmp(document->GetPathName(), design->GetPath().c_str()) != 0)
    document->SetPathName(design->GetPath().c_str());
}

void SaveAs(FPView& view) {
  RunOnce<PCBSaveFootprintLibraryAsCommand>(view);
  FollowDesignName(view);
}

void Save(FPView& view) {
  CDocument* document = view.GetDocument();
  if (document != nullptr && document->GetPathName().IsEmpty()) {
    SaveAs(view);
    return;
  }
  RunOnce<PCBSaveFootprintLibraryCommand>(view);
  // A library without a ".flb" file went through Save As.
  FollowDesignName(view);
}

// File New: the application opens a new footprint library document.
void NewLibrary(FPView& view) {
  if (PCBViewCore* core = view.GetCore()) core->EndTool();
  if (CWinApp* app = AfxGetApp()) app->OnCmdMsg(kFootprintEditorCommand, CN_COMMAND, nullptr, nullptr);
}

// Window New Layout Window: the board documents' template opens a new,
// empty board.
void NewLayoutWindow(FPView&) {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return;
  for (POSITION pos = app->GetFirstDocTemplatePosition(); pos != nullptr;) {
    CDocTemplate* docTemplate = app->GetNextDocTemplate(pos);
    CString extension;
    if (docTemplate == nullptr || !docTemplate->GetDocString(extension, CDocTemplate::filterExt)) continue;
    if (strcasecmp(extension, kLayoutExtension) != 0) continue;
    docTemplate->OpenDocumentFile(nullptr);
    return;
  }
}

void Get(FPView& view) { SwitchFootprint<PCBFootprintGetCommand>(view); }

constexpr Rule kBoard = Rule::BoardRow;

// The board view's rows of the same id carry the shared commands: their
// rule decides there. Help and the window arrangement go on to the frame
// and the application.
const FPCommandRow kRows[] = {
    // File
    {57600, NewLibrary, Rule::Enabled},
    {57603, Save, Rule::Enabled},
    {57604, SaveAs, Rule::Enabled},
    {57607, BoardRow<57607>, kBoard},  // Print
    {32867, RunOnce<PCBFootprintReportsCommand>, Rule::Enabled},
    {32868, RunOnce<PCBViewMessagesCommand>, Rule::Enabled},
    // Edit
    {57643, BoardRow<57643>, kBoard},
    {57644, BoardRow<57644>, kBoard},
    {57635, BoardRow<57635>, kBoard},
    {57634, BoardRow<57634>, kBoard},
    {57637, BoardRow<57637>, kBoard},
    {32801, BoardRow<32801>, kBoard},
    {32869, PromptedBoardRow<32869>, kBoard},
    {32870, OnSelection<PCBRotateCommand>, Rule::Selection},
    {32871, BoardRow<32871>, kBoard},
    {32846, BoardRow<32846>, kBoard},
    // Draw
    {32878, BoardRow<32878>, Rule::Enabled},  // Repeat: Space for the core
    {32853, DrawBoardRow<32853>, kBoard},
    {32879, DrawBoardRow<32879>, kBoard},
    {32785, DrawBoardRow<32785>, kBoard},
    {32852, DrawBoardRow<32852>, kBoard},
    {32880, DrawBoardRow<32880>, kBoard},
    // More Graphics
    {32881, DrawBoardRow<32881>, kBoard},
    {32890, BoardRow<32890>, kBoard},
    {32891, DrawBoardRow<32891>, kBoard},
    {32892, BoardRow<32892>, kBoard},
    {32893, BoardRow<32893>, kBoard},
    {32894, BoardRow<32894>, kBoard},
    {32895, DrawBoardRow<32895>, kBoard},
    {32886, DrawBoardRow<32886>, kBoard},  // Hole
    {32858, Interactive<PCBPinTool, 0>, Rule::Enabled},
    {32882, Interactive<PCBPinArrayTool>, Rule::Enabled},
    {32883, Interactive<PCBRadialPinsTool>, Rule::Enabled},
    {32884, PlaceFeature<PCBRefdesTemplateTool>, Rule::Enabled},
    {32885, PlaceFeature<PCBTypeNameTemplateTool>, Rule::Enabled},
    {32887, Interactive<PCBFootprintOriginTool>, Rule::Enabled},
    {32888, PlaceFeature<PCBMachineCenterTool>, Rule::Enabled},
    {32889, MachineCenterByCoord, Rule::Enabled},
    // Footprint
    {32860, SwitchFootprint<PCBFootprintNewCommand>, Rule::Enabled},
    {32861, SwitchFootprint<PCBFootprintCopyCommand>, Rule::Enabled},
    {32788, Get, Rule::LibraryFootprints},
    {32862, SwitchFootprint<PCBFootprintRemoveCommand>, Rule::Enabled},
    {32863, RunKept<PCBFootprintSetNameCommand>, Rule::Enabled},
    {32864, RunKept<PCBFootprintSaveToLibraryCommand>, Rule::Enabled},
    {32865, SwitchFootprint<PCBFootprintImportCommand>, Rule::Enabled},
    {32866, SwitchFootprint<PCBFootprintExportCommand>, Rule::Enabled},
    // View
    {32854, BoardRow<32854>, kBoard},
    {32851, BoardRow<32851>, kBoard},
    {32848, BoardRow<32848>, kBoard},
    {32849, BoardRow<32849>, kBoard},
    {32856, BoardRow<32856>, kBoard},
    {32850, BoardRow<32850>, kBoard},  // Area
    {32857, BoardRow<32857>, kBoard},
    // Configure, Styles
    {32798, OnceBoardRow<32798>, kBoard},
    {32799, OnceBoardRow<32799>, kBoard},
    {32876, RunOnce<PCBPinStyleCommand>, Rule::Enabled},
    {32792, OnceBoardRow<32792>, kBoard},
    {32807, OnceBoardRow<32807>, kBoard},
    {32808, BoardRow<32808>, kBoard},
    // Tools
    {32874, DrawBoardRow<32874>, kBoard},  // Measure
    {32875, RunOnce<PCBEditPadsMapCommand>, Rule::Enabled},
    {32837, BoardRow<32837>, kBoard},
    // Library
    {32872, BoardRow<32872>, kBoard},
    {32873, BoardRow<32873>, kBoard},
    // Window
    {32877, NewLayoutWindow, Rule::Enabled},
    // The toolbar's Draw Pin and the combo bar's Cycle Styles.
    {32859, Interactive<PCBPinTool, 1>, Rule::Enabled},
    {32847, BoardRow<32847>, kBoard},
};

bool RuleHolds(const FPCommandRow& row, FPView& view) {
  PCBViewCore* core = view.GetCore();
  if (core == nullptr) return false;
  switch (row.rule) {
    case Rule::Enabled: return true;
    case Rule::Selection: return core->HasSelection() != 0;
    case Rule::LibraryFootprints: {
      PCBDesign* design = view.GetDesign();
      return design != nullptr && design->LibraryFootprintCount() > 0;
    }
    case Rule::BoardRow: {
      const PCBCommandRow* board = FindBoardCommandRow(row.id);
      return board != nullptr && BoardCommandEnabled(*board, *core);
    }
  }
  return false;
}

}  // namespace

const FPCommandRow* FindFootprintCommandRow(UINT id) {
  for (const FPCommandRow& row : kRows) {
    if (row.id != id) continue;
    // A shared command the board window does not carry yet has no row
    // here either: the frame greys it.
    if (row.rule == Rule::BoardRow && FindBoardCommandRow(id) == nullptr) return nullptr;
    return &row;
  }
  return nullptr;
}

const FPCommandRow* FootprintCommandRows(int* count) {
  *count = static_cast<int>(sizeof kRows / sizeof kRows[0]);
  return kRows;
}

bool FootprintCommandEnabled(const FPCommandRow& row, FPView& view) { return row.run && RuleHolds(row, view); }

void RunFootprintLibrarySave(FPView& view) { Save(view); }

BOOL DispatchFootprintCommand(FPView& view, UINT id, int code, void* extra, CmdHandlerInfo* info) {
  const FPCommandRow* row = FindFootprintCommandRow(id);
  if (row == nullptr) return FALSE;
  if (code == CN_UPDATE_COMMAND_UI) {
    if (auto* ui = static_cast<CCmdUI*>(extra)) ui->Enable(FootprintCommandEnabled(*row, view) ? TRUE : FALSE);
    return TRUE;
  }
  if (code != CN_COMMAND) return FALSE;
  if (info != nullptr) return TRUE;
  if (FootprintCommandEnabled(*row, view)) row->run(view);
  return TRUE;
}
