// The board view's command table, in the order of the board window's
// menus: File, Edit, Draw, View, Configure, Tools, Library, then the
// commands without menu items.
#include "board/view/command_table.h"

#include "board/commands/edit_commands.h"
#include "board/commands/file_commands.h"
#include "board/commands/padstack_library_commands.h"
#include "board/commands/trace_mode_command.h"
#include "board/model/environment.h"
#include "board/model/interaction_options.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/render/window_canvas.h"
#include "board/view/rotate_command.h"
#include "board/view/view_core.h"
#include "common/fsquery.h"
#include "platform/framework/document.h"
#include "platform/window/window.h"

namespace {

using Rule = PCBCommandRule;

// ---- the ways a command starts ----

// Once: every tool ended, the command (made with args) run as a local
// object, never stacked.
template <class Command, class... Args>
void RunOnce(PCBViewCore& core, Args... args) {
  core.EndTool();
  Command command(args...);
  core.StartTool(&command);
}

// Display: the track off, the canvas's operation, the whole window drawn
// again with its background.
void Display(PCBViewCore& core, void (PCBWindowCanvas::*operation)()) {
  core.HideTrack();
  if (PCBWindowCanvas* canvas = core.GetCanvas(); canvas && operation) (canvas->*operation)();
  if (HWND window = core.GetWindow()) InvalidateRect(window, nullptr, TRUE);
}

// ---- the rows' work ----

void Undo(PCBViewCore& core, CDocument*) {
  core.EndTool();
  if (PCBWindowCanvas* canvas = core.GetCanvas()) canvas->Undo();
}

void Redo(PCBViewCore& core, CDocument*) {
  core.EndTool();
  if (PCBWindowCanvas* canvas = core.GetCanvas()) canvas->Redo();
}

// With a selection it turns; otherwise R goes to the tool on top (what it
// places turns).
void Rotate(PCBViewCore& core, CDocument*) {
  if (core.HasSelection()) {
    PCBRotateCommand command(core.GetCanvas());
    core.RunOverSelection(&command);
  } else {
    core.OnKeyDown('R');
  }
}

// Space as the window's key: the recorded command is posted again.
void Repeat(PCBViewCore& core, CDocument*) { core.OnKeyDown(VK_SPACE); }

void Redraw(PCBViewCore& core, CDocument*) { Display(core, nullptr); }
void Fit(PCBViewCore& core, CDocument*) { Display(core, &PCBWindowCanvas::ZoomToFit); }
void ZoomIn(PCBViewCore& core, CDocument*) { Display(core, &PCBWindowCanvas::ZoomIn); }
void ZoomOut(PCBViewCore& core, CDocument*) { Display(core, &PCBWindowCanvas::ZoomOut); }
void Previous(PCBViewCore& core, CDocument*) { Display(core, &PCBWindowCanvas::PopView); }

// Once, kept: the current tools stay (a trace being routed bends the new
// way from its next corner).
template <class Command, class... Args>
void RunKept(PCBViewCore& core, Args... args) {
  Command command(core.GetCanvas(), args...);
  core.StartTool(&command);
}

template <int mode>
void TraceMode(PCBViewCore& core, CDocument*) {
  RunKept<PCBOrthoModeCommand>(core, mode);
}

// Save As; afterwards the document takes the design's name when a board
// file of that name is there (and enters the recent files).
void SaveAs(PCBViewCore& core, CDocument* document) {
  RunOnce<PCBSaveAsCommand>(core, core.GetCanvas());
  PCBDesign* design = core.GetDesign();
  if (document && design && !design->GetPath().empty() && PathIsFile(design->GetPath().c_str()))
    document->SetPathName(design->GetPath().c_str());
}

// A document without a path name goes to Save As.
void Save(PCBViewCore& core, CDocument* document) {
  if (document && document->GetPathName().IsEmpty()) {
    SaveAs(core, document);
    return;
  }
  RunOnce<PCBSaveCommand>(core, core.GetCanvas());
}

void BrowseEcoLog(PCBViewCore& core, CDocument*) { RunOnce<PCBBrowseEcoLogCommand>(core, core.GetCanvas()); }

void ExportPadstacks(PCBViewCore& core, CDocument*) {
  PCBItemContext context;
  context.design = core.GetDesign();
  context.canvas = core.GetCanvas();
  RunOnce<ExportPadstackLibrary>(core, &core, &context);
}

// The selection's edits. Copy and Cut run over the current tools; the
// others only while the selection tool is on top.
void Copy(PCBViewCore& core, CDocument*) {
  if (!core.HasSelection()) return;
  RunKept<PCBCopyCommand>(core);
}

void Cut(PCBViewCore& core, CDocument*) {
  if (!core.HasSelection()) return;
  RunKept<PCBCutCommand>(core);
  core.EndTool();
}

template <class Command>
void OverSelection(PCBViewCore& core, CDocument*) {
  Command command(core.GetCanvas());
  core.RunOverSelection(&command);
}

// Delete ends the tools afterwards; a prompt the command left for the
// user (the selection was all fixed) outlives the selection tool.
void Delete(PCBViewCore& core, CDocument*) {
  PCBDeleteCommand command(core.GetCanvas());
  core.RunOverSelection(&command);
  if (command.keepPrompt)
    if (PCBTool* top = core.TopTool()) top->KeepPrompt(1);
  core.EndTool();
}

constexpr Rule kNotYet = Rule::NotYet;

const PCBCommandRow kRows[] = {
    // File
    {57603, Save, Rule::Enabled, 0, nullptr},
    {57604, SaveAs, Rule::Enabled, 0, nullptr},
    {32896, nullptr, kNotYet, 0, nullptr},  // Job Setup
    {57607, nullptr, kNotYet, 0, nullptr},  // Print
    {32897, nullptr, kNotYet, 0, nullptr},  // Photoplot Plot
    {32898, nullptr, kNotYet, 0, nullptr},  // Apertures
    {32899, nullptr, kNotYet, 0, nullptr},  // Photoplot Format
    {32900, nullptr, kNotYet, 0, nullptr},  // Import Graphics
    {32901, nullptr, kNotYet, 0, nullptr},  // NC Drill Output
    {32902, nullptr, kNotYet, 0, nullptr},  // NC Drill Tools
    {32903, nullptr, kNotYet, 0, nullptr},  // NC Drill Format
    {32904, nullptr, kNotYet, 0, nullptr},  // Export DXF
    {32794, nullptr, kNotYet, 0, nullptr},  // Import DXF
    {32802, nullptr, kNotYet, 0, nullptr},  // Netlist Load
    {32803, nullptr, kNotYet, 0, nullptr},  // Import PADS
    {32804, nullptr, kNotYet, 0, nullptr},  // Netlist Browse
    {32805, nullptr, kNotYet, 0, nullptr},  // Netlist Write
    {32867, nullptr, kNotYet, 0, nullptr},  // Reports
    {32868, nullptr, kNotYet, 0, nullptr},  // View Messages
    // Edit
    {57643, Undo, Rule::CanUndo, 0, nullptr},
    {57644, Redo, Rule::CanRedo, 0, nullptr},
    {57635, Cut, Rule::Selection, 0, nullptr},
    {57634, Copy, Rule::Selection, 0, nullptr},
    {57637, nullptr, kNotYet, 0, nullptr},  // Paste
    {32801, Delete, Rule::Selection, 0, nullptr},
    {57636, nullptr, kNotYet, 0, nullptr},  // Find
    {32869, nullptr, kNotYet, 0, nullptr},  // Move Delta
    {32905, nullptr, kNotYet, 0, "Edit Move by RefDes"},
    {32870, Rotate, Rule::Enabled, 0, nullptr},
    {32906, nullptr, kNotYet, 0, nullptr},  // Flip Sides
    {32871, nullptr, kNotYet, 0, nullptr},  // Mirror
    {32907, OverSelection<PCBDisconnectCommand>, Rule::Selection, 0, nullptr},
    {32846, OverSelection<PCBAttributesCommand>, Rule::Selection, 0, nullptr},
    // Draw
    {32878, Repeat, Rule::Recorded, 0, nullptr},
    {32853, nullptr, kNotYet, 0, "Draw Arc"},
    {32879, nullptr, kNotYet, 0, "Draw Circle"},
    {32785, nullptr, kNotYet, 0, "Draw Line"},
    {32852, nullptr, kNotYet, 0, "Draw Polyline"},
    {32880, nullptr, kNotYet, 0, "Draw Rectangle"},
    {32911, nullptr, kNotYet, 0, "Draw Text"},
    {32881, nullptr, kNotYet, 0, "Draw Arc - 3 Points"},
    {32890, nullptr, kNotYet, 0, "Arc - Coord. & Radius"},
    {32891, nullptr, kNotYet, 0, "Arc - Center. & Radius"},
    {32892, nullptr, kNotYet, 0, "Draw Line Coord."},
    {32893, nullptr, kNotYet, 0, "Draw Rect. Coord."},
    {32894, nullptr, kNotYet, 0, "Draw Rect. Coord. & Deltas"},
    {32895, nullptr, kNotYet, 0, "Draw Rect. Corner & Delta's"},
    {32909, nullptr, kNotYet, 0, "Draw Component"},
    {32788, nullptr, kNotYet, 0, "Get Footprint"},
    {32910, nullptr, kNotYet, 0, "Draw Connection"},
    {32786, nullptr, kNotYet, 0, "Draw Trace"},
    {32886, nullptr, kNotYet, 0, "Draw Hole"},
    {32835, nullptr, kNotYet, 0, "Draw Via"},
    {32912, nullptr, kNotYet, 0, "Draw Areafill"},
    {32913, nullptr, kNotYet, 0, "Draw Void"},
    {32914, nullptr, kNotYet, 0, "Draw Keepout"},
    {32915, nullptr, kNotYet, 0, "Draw Board Signal Keepin"},
    // View
    {32854, Redraw, Rule::Enabled, 0, nullptr},
    {32851, Fit, Rule::Enabled, 0, nullptr},
    {32848, ZoomIn, Rule::Enabled, 0, nullptr},
    {32849, ZoomOut, Rule::Enabled, 0, nullptr},
    {32856, Previous, Rule::Enabled, 0, nullptr},
    {32850, nullptr, kNotYet, 0, nullptr},  // Area
    {32857, nullptr, kNotYet, 0, nullptr},  // Pan - New Center
    {32916, nullptr, kNotYet, 0, "View Highlight Nets"},
    {32917, nullptr, kNotYet, 0, nullptr},  // Clear Highlights
    // Configure
    {32798, nullptr, kNotYet, 0, nullptr},  // Lines & Arcs
    {32799, nullptr, kNotYet, 0, nullptr},  // Text styles
    {32800, nullptr, kNotYet, 0, nullptr},  // Trace styles
    {32792, nullptr, kNotYet, 0, nullptr},  // Snap Grid
    {32918, TraceMode<PCB_ANGLE_ORTHOGONAL>, Rule::TraceMode, PCB_ANGLE_ORTHOGONAL, nullptr},
    {32919, TraceMode<PCB_ANGLE_ORTHO_45>, Rule::TraceMode, PCB_ANGLE_ORTHO_45, nullptr},
    {32920, TraceMode<PCB_ANGLE_ANY>, Rule::TraceMode, PCB_ANGLE_ANY, nullptr},
    {32921, nullptr, kNotYet, 0, nullptr},  // Mfg Minimum Rules
    {32791, nullptr, kNotYet, 0, nullptr},  // Layers
    {32922, nullptr, kNotYet, 0, nullptr},  // Layer Pairs
    {32807, nullptr, kNotYet, 0, nullptr},  // Layer Display
    {32808, nullptr, kNotYet, 0, nullptr},  // Padstacks
    {32923, nullptr, kNotYet, 0, nullptr},  // Drill Symbols
    {32924, nullptr, kNotYet, 0, nullptr},  // Ratsnest Display
    {32806, nullptr, kNotYet, 0, nullptr},  // Selection Filter
    // Tools
    {32925, nullptr, kNotYet, 0, nullptr},  // Compare to Netlist
    {32926, BrowseEcoLog, Rule::Enabled, 0, nullptr},
    {32927, nullptr, kNotYet, 0, nullptr},  // Check Component Footprints
    {32836, nullptr, kNotYet, 0, nullptr},  // Run Tornvik
    {32928, nullptr, kNotYet, 0, nullptr},  // router Setup
    {32929, nullptr, kNotYet, 0, nullptr},  // router Net Rules
    {32930, nullptr, kNotYet, 0, nullptr},  // router Edit Do File
    {32933, nullptr, kNotYet, 0, nullptr},  // Autoroute
    {32932, nullptr, kNotYet, 0, nullptr},  // Read Routes
    {32934, nullptr, kNotYet, 0, "Tools Reannotate"},
    {32935, nullptr, kNotYet, 0, "Tools DRC"},
    {32936, nullptr, kNotYet, 0, nullptr},  // Optimize Rats
    {32874, nullptr, kNotYet, 0, "Tools Measure"},
    {32875, nullptr, kNotYet, 0, nullptr},  // Edit PADS Mapping File
    {32812, nullptr, kNotYet, 0, "Cross Zovad Schematic"},
    {32837, nullptr, kNotYet, 0, nullptr},  // Options
    // Library
    {32937, nullptr, kNotYet, 0, nullptr},  // Setup
    // Packaging: the package library's editing dialogs are not part of
    // the program yet.
    {32938, nullptr, kNotYet, 0, "Library Packaging"},
    {32939, nullptr, kNotYet, 0, "Library Update Packaging"},
    {32940, nullptr, kNotYet, 0, "Library Update Footprints"},
    {32872, nullptr, kNotYet, 0, nullptr},  // Load Padstacks
    {32873, ExportPadstacks, Rule::Padstacks, 0, nullptr},
    // Without menu items: the class library's direct print and preview,
    // the toolbar's style cycling.
    {57608, nullptr, kNotYet, 0, nullptr},
    {57609, nullptr, kNotYet, 0, nullptr},
    {32847, nullptr, kNotYet, 0, nullptr},
    {32908, nullptr, kNotYet, 0, nullptr},
};

bool RuleHolds(const PCBCommandRow& row, PCBViewCore& core) {
  PCBWindowCanvas* canvas = core.GetCanvas();
  switch (row.rule) {
    case Rule::Enabled:
    case Rule::TraceMode: return true;
    case Rule::CanUndo: return canvas && canvas->CanUndo();
    case Rule::CanRedo: return canvas && canvas->CanRedo();
    case Rule::Selection: return core.HasSelection() != 0;
    case Rule::Recorded: return core.GetLastCommand() != 0;
    case Rule::Padstacks: {
      PCBDesign* design = core.GetDesign();
      return design && design->GetPadstackDefinitions().Count() > 0;
    }
    case Rule::NotYet: return false;
  }
  return false;
}

}  // namespace

const PCBCommandRow* FindBoardCommandRow(UINT id) {
  for (const PCBCommandRow& row : kRows)
    if (row.id == id) return &row;
  return nullptr;
}

const PCBCommandRow* BoardCommandRows(int* count) {
  *count = static_cast<int>(sizeof kRows / sizeof kRows[0]);
  return kRows;
}

const char* BoardCommandRecordedName(UINT id) {
  const PCBCommandRow* row = FindBoardCommandRow(id);
  return row && row->recorded ? row->recorded : "";
}

bool BoardCommandEnabled(const PCBCommandRow& row, PCBViewCore& core) { return row.run && RuleHolds(row, core); }

void UpdateBoardCommand(const PCBCommandRow& row, PCBViewCore& core, CCmdUI* ui) {
  if (!ui) return;
  ui->Enable(BoardCommandEnabled(row, core) ? TRUE : FALSE);
  if (row.rule == Rule::TraceMode) {
    PCBDesign* design = core.GetDesign();
    ui->SetCheck(design && design->GetEnvironment().GetSecondOption() == row.value ? 1 : 0);
  }
}

BOOL DispatchBoardCommand(PCBViewCore& core, CDocument* document, UINT id, int code, void* extra,
                          CmdHandlerInfo* info) {
  const PCBCommandRow* row = FindBoardCommandRow(id);
  if (!row) return FALSE;
  if (code == CN_UPDATE_COMMAND_UI) {
    UpdateBoardCommand(*row, core, static_cast<CCmdUI*>(extra));
    return TRUE;
  }
  if (code != CN_COMMAND) return FALSE;
  // The row owns its command: a command its rule refuses (a shortcut of a
  // greyed item) does nothing.
  if (info) return TRUE;
  if (BoardCommandEnabled(*row, core)) row->run(core, document);
  return TRUE;
}
