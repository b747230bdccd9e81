// The board view's command table, in the order of the board window's
// menus: File, Edit, Draw, View, Configure, Tools, Library, then the
// commands without menu items.
#include "board/view/command_table.h"

#include "board/commands/autorouter_file_commands.h"
#include "board/commands/board_reports_command.h"
#include "board/commands/dxf_commands.h"
#include "board/tools/compare_netlist_command.h"
#include "board/commands/edit_commands.h"
#include "board/commands/file_commands.h"
#include "board/commands/find_commands.h"
#include "board/commands/footprint_problem_tools.h"
#include "board/commands/job_setup_commands.h"
#include "board/commands/layer_commands.h"
#include "board/commands/message_commands.h"
#include "board/commands/move_commands.h"
#include "board/commands/netlist_commands.h"
#include "board/commands/output_commands.h"
#include "board/commands/padstack_library_commands.h"
#include "board/commands/photoplot_commands.h"
#include "board/commands/reannotate_command.h"
#include "board/commands/autorouter_rule_commands.h"
#include "board/commands/rule_check_commands.h"
#include "board/commands/settings_commands.h"
#include "board/commands/style_commands.h"
#include "board/commands/trace_mode_command.h"
#include "board/commands/update_library_commands.h"
#include "board/model/environment.h"
#include "board/model/interaction_options.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/suite_links.h"
#include "board/render/window_canvas.h"
#include "board/tools/autoroute_tool.h"
#include "board/tools/connection_tool.h"
#include "board/tools/cross_zovad_tool.h"
#include "board/tools/dxf_import_tool.h"
#include "board/tools/fill_tools.h"
#include "board/tools/fp_feature_tools.h"
#include "board/tools/graphic_tools.h"
#include "board/tools/keep_area_tools.h"
#include "board/tools/measure_tool.h"
#include "board/tools/pan_tool.h"
#include "board/tools/photoplot_import_tool.h"
#include "board/tools/paste_tool.h"
#include "board/tools/placement_tools.h"
#include "board/tools/rotate_command.h"
#include "board/tools/text_tool.h"
#include "board/tools/trace_tool.h"
#include "board/tools/via_tool.h"
#include "board/tools/zoom_area_tool.h"
#include "board/view/pcb_view.h"
#include "board/view/select_tool.h"
#include "board/view/view_core.h"
#include "common/fsquery.h"
#include "platform/framework/app.h"
#include "platform/framework/document.h"
#include "platform/framework/frame.h"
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

// Over the selection tool only: a command of the selection.
template <class Command>
void OverSelection(PCBViewCore& core, CDocument*) {
  Command command(core.GetCanvas());
  core.RunOverSelection(&command);
}

void MoveDelta(PCBViewCore& core, CDocument*) {
  PCBMoveDeltaCommand command(core.GetCanvas(), 0);
  core.RunOverSelection(&command);
}

// With a selection its components change sides; otherwise F goes to the
// tool on top (what it places flips).
void FlipSides(PCBViewCore& core, CDocument* document) {
  if (core.HasSelection())
    OverSelection<PCBFlipSidesCommand>(core, document);
  else
    core.OnKeyDown('F');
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

// The main frame's active view when it is a board view (null otherwise).
PCBView* ActiveBoardView() {
  CWinApp* app = AfxGetApp();
  auto* frame = app != nullptr ? dynamic_cast<CMDIFrameWnd*>(app->m_pMainWnd) : nullptr;
  CMDIChildWnd* child = frame != nullptr ? frame->MDIGetActive() : nullptr;
  return child != nullptr ? dynamic_cast<PCBView*>(child->GetActiveView()) : nullptr;
}

// Netlist Load: the netlist asked for; the board of its name, when there
// is one, opened (or its window brought forward) so that the netlist goes
// to it; then loaded into the active board window (a board that has parts
// is compared with it instead).
void LoadNetlist(PCBViewCore& core, CDocument*) {
  core.EndTool();
  const std::string path = ChooseNetlistFile(core.GetDialogs(), kNetlistFileKind, PCB_TEXT_NETLIST_LOAD_TITLE, "");
  if (path.empty()) return;
  const std::string board = WithExtension(path, kBoardExtension);
  if (PathIsFile(board.c_str()))
    if (CWinApp* app = AfxGetApp()) app->OpenDocumentFile(board.c_str());
  PCBView* view = ActiveBoardView();
  if (view == nullptr || view->GetCore() == nullptr || view->GetCanvas() == nullptr) return;
  // The tool goes to the stack of the window whose board it loads.
  PCBViewCore& target = *view->GetCore();
  target.EndTool();
  PCBLoadNetlistCommand load(view->GetCanvas(), path.c_str());
  target.StartTool(&load);
}

void ImportPads(PCBViewCore& core, CDocument*) { RunOnce<PCBImportPadsCommand>(core, core.GetCanvas()); }
void BrowseNetlist(PCBViewCore& core, CDocument*) { RunOnce<PCBBrowseNetlistCommand>(core, core.GetCanvas()); }

// Write: no file name, so the command asks for one.
void WriteNetlist(PCBViewCore& core, CDocument*) {
  RunOnce<PCBWriteNetlistCommand>(core, core.GetCanvas(), static_cast<const char*>(nullptr));
}

void BrowseEcoLog(PCBViewCore& core, CDocument*) { RunOnce<PCBBrowseEcoLogCommand>(core, core.GetCanvas()); }

void ImportDxf(PCBViewCore& core, CDocument*) { RunOnce<PCBDxfImportCommand>(core, core.GetCanvas()); }
void ExportDxf(PCBViewCore& core, CDocument*) { RunOnce<PCBDxfOutputCommand>(core, core.GetCanvas()); }
void JobSetup(PCBViewCore& core, CDocument*) { RunOnce<PCBJobSetupCommand>(core, core.GetCanvas()); }
void LibrarySetup(PCBViewCore& core, CDocument*) { RunOnce<PCBLibrarySetupCommand>(core, core.GetCanvas()); }
void OptimizeRats(PCBViewCore& core, CDocument*) { RunOnce<PCBOptimizeRatsCommand>(core, core.GetCanvas()); }

void Reannotate(PCBViewCore& core, CDocument*) { RunOnce<PCBReannotateCommand>(core, core.GetCanvas()); }
void Reports(PCBViewCore& core, CDocument*) { RunOnce<PCBReportsCommand>(core, core.GetCanvas()); }
void Print(PCBViewCore& core, CDocument*) { RunOnce<PCBPrintCommand>(core, core.GetCanvas()); }
// Drill files of a board whose components lack footprints would miss
// their holes: the problems are listed and nothing is written.
void DrillOutput(PCBViewCore& core, CDocument*) {
  if (PCBDesign* design = core.GetDesign(); design != nullptr && design->ReportFootprintProblems(1, 0)) return;
  RunOnce<PCBDrillOutputCommand>(core, core.GetCanvas());
}
void DrillTools(PCBViewCore& core, CDocument*) { RunOnce<PCBDrillToolsCommand>(core, core.GetCanvas()); }
void DrillFormat(PCBViewCore& core, CDocument*) { RunOnce<PCBDrillFormatCommand>(core, core.GetCanvas()); }
void CompareToNetlist(PCBViewCore& core, CDocument*) {
  RunOnce<PCBCompareNetlistCommand>(core, core.GetCanvas(), nullptr, PCB_COMPARE_INTERACTIVE);
}
void RouterSetup(PCBViewCore& core, CDocument*) { RunOnce<PCBRouterSetupCommand>(core, core.GetCanvas()); }
void RouterNetRules(PCBViewCore& core, CDocument*) { RunOnce<PCBRouterNetRulesCommand>(core, core.GetCanvas()); }
void EditDoFile(PCBViewCore& core, CDocument*) { RunOnce<PCBEditDoFileCommand>(core, core.GetCanvas()); }
void ReadRoutes(PCBViewCore& core, CDocument*) { RunOnce<PCBReadRoutesCommand>(core, core.GetCanvas()); }

void CheckFootprints(PCBViewCore& core, CDocument*) { RunOnce<PCBCheckFootprintsCommand>(core, core.GetCanvas()); }

// DRC checks the selection when there is one, so the selection tool then
// stays; otherwise every tool ends and the whole board is checked.
void Drc(PCBViewCore& core, CDocument*) {
  if (!core.HasSelection()) core.EndTool();
  core.RecordCurrentCommand();
  PCBDrcCommand command(core.GetCanvas());
  core.StartTool(&command);
}

void ImportGraphics(PCBViewCore& core, CDocument*) { RunOnce<PhotoplotImportTool>(core, core.GetCanvas()); }
void Plot(PCBViewCore& core, CDocument*) { RunOnce<PlotTool>(core, core.GetCanvas()); }
void Apertures(PCBViewCore& core, CDocument*) { RunOnce<PCBAperturesCommand>(core, core.GetCanvas()); }
void PhotoplotFormat(PCBViewCore& core, CDocument*) { RunOnce<PhotoplotFormatTool>(core, core.GetCanvas()); }
void ViewMessages(PCBViewCore& core, CDocument*) { RunOnce<PCBViewMessagesCommand>(core, core.GetCanvas()); }
void EditPadsMap(PCBViewCore& core, CDocument*) { RunOnce<PCBEditPadsMapCommand>(core, core.GetCanvas()); }

void LoadPadstacks(PCBViewCore& core, CDocument*) {
  PCBItemContext context;
  context.design = core.GetDesign();
  context.canvas = core.GetCanvas();
  RunOnce<PCBLoadPadstacksCommand>(core, &core, &context);
}

void ExportPadstacks(PCBViewCore& core, CDocument*) {
  PCBItemContext context;
  context.design = core.GetDesign();
  context.canvas = core.GetCanvas();
  RunOnce<ExportPadstackLibrary>(core, &core, &context);
}

// Run Tornvik: the schematic editor started (unless it runs) and given the
// board's schematic.
void RunSchematicEditor(PCBViewCore& core, CDocument*) {
  PCBSuiteServices* suite = GetSuiteServices();
  if (!suite) return;
  PCBDesign* design = core.GetDesign();
  suite->RunSchematicEditor(design ? design->GetPath().c_str() : "");
}

// Set once a Cut or Copy put board items on the clipboard (for every
// board window of the program); a Paste that found nothing there clears
// it. Paste is enabled while it is set.
bool g_boardClipboard = false;

// The selection's edits. Copy and Cut run over the current tools; the
// others only while the selection tool is on top.
void Copy(PCBViewCore& core, CDocument*) {
  if (!core.HasSelection()) return;
  RunKept<PCBCopyCommand>(core);
  g_boardClipboard = true;
}

void Cut(PCBViewCore& core, CDocument*) {
  if (!core.HasSelection()) return;
  RunKept<PCBCutCommand>(core);
  g_boardClipboard = true;
  core.EndTool();
}

// Find runs over the current tools: what it finds joins the selection.
void Find(PCBViewCore& core, CDocument*) { RunKept<PCBFindCommand>(core); }

// Highlight Net(s) (1) and Clear Highlights (0) over the current tools.
template <int mode>
void HighlightNets(PCBViewCore& core, CDocument*) {
  RunKept<PCBHighlightNetsCommand>(core, mode);
}

// Layers ends every tool first; Layer Display and Layer Pairs run over
// the current tools.
void Layers(PCBViewCore& core, CDocument*) { RunOnce<PCBLayersCommand>(core, core.GetCanvas()); }
void LayerDisplay(PCBViewCore& core, CDocument*) { RunKept<PCBLayerDisplayCommand>(core); }
void LayerPairs(PCBViewCore& core, CDocument*) { RunKept<PCBLayerPairsCommand>(core); }

// The style, grid and filter edits run over the current tools; Options and the
// minimums end them first. New options restart the auto-save countdown
// when its interval changed.
void GraphicStyles(PCBViewCore& core, CDocument*) { RunKept<PCBGraphicStylesCommand>(core); }
void TextStyles(PCBViewCore& core, CDocument*) { RunKept<PCBTextStylesCommand>(core); }
void TraceStyles(PCBViewCore& core, CDocument*) { RunKept<PCBTraceStylesCommand>(core); }
void SnapGrid(PCBViewCore& core, CDocument*) { RunKept<PCBSnapGridCommand>(core); }
void SelectionFilter(PCBViewCore& core, CDocument*) { RunKept<PCBSelectionFilterCommand>(core); }
void Padstacks(PCBViewCore& core, CDocument*) { RunOnce<PCBPadstacksCommand>(core, core.GetCanvas()); }
void RatsnestDisplay(PCBViewCore& core, CDocument*) { RunOnce<PCBRatsnestDisplayCommand>(core, core.GetCanvas()); }
void DrillSymbols(PCBViewCore& core, CDocument*) { RunOnce<PCBDrillSymbolsCommand>(core, core.GetCanvas()); }
// The style box's and the layer box's toolbar buttons: the command does
// its work as it is made; no tool ends.
template <int mode>
void CycleStyles(PCBViewCore& core, CDocument*) {
  PCBCycleStylesCommand command(core.GetCanvas(), mode);
}
void MfgRules(PCBViewCore& core, CDocument*) { RunOnce<PCBMfgRulesCommand>(core, core.GetCanvas()); }
void Options(PCBViewCore& core, CDocument*) {
  core.EndTool();
  PCBOptionsCommand command(core.GetCanvas());
  core.StartTool(&command);
  if (command.autoSaveChanged) core.ResetAutoSaveTimer();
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

// Paste: the copies are dropped over a fresh selection tool; a clipboard
// that gave nothing to paste leaves no tool at all.
void Paste(PCBViewCore& core, CDocument*) {
  core.EndTool();
  core.PushTool(new PCBSelectTool(core.GetCanvas()));
  auto* paste = new PCBPasteTool(core.GetCanvas());
  core.PushTool(paste);
  if (paste->GetState() < 0) {
    g_boardClipboard = false;
    core.EndTool();
  }
}

// Move by RefDes: the tool asks for the component first; only a tool that
// carries something goes over a fresh selection tool, recorded for Repeat.
void MoveByRefdes(PCBViewCore& core, CDocument*) {
  core.EndTool();
  auto* tool = new PCBMoveByRefdesTool(core.GetCanvas());
  if (tool->GetState() <= 0) {
    delete tool;
    return;
  }
  core.PushTool(new PCBSelectTool(core.GetCanvas()));
  core.RecordCurrentCommand();
  core.PushTool(tool);
}

// Component (and Get, the same in the board view): every tool ended, the
// command recorded for Repeat; the tool asks for the component first and
// is pushed only when it has one to place.
void PlaceComponent(PCBViewCore& core, CDocument*) {
  core.EndTool();
  core.RecordCurrentCommand();
  auto* tool = new PCBComponentGetTool(core.GetCanvas());
  if (tool->GetState() < 0) {
    delete tool;
    return;
  }
  core.PushTool(tool);
}

// Pan - New Center over the current tools (a second view tool is refused).
void PanCenter(PCBViewCore& core, CDocument*) { core.PushToolChecked(new PCBPanCenterTool(core.GetCanvas())); }

// View Area over the current tools, as Pan - New Center.
void ZoomArea(PCBViewCore& core, CDocument*) { core.PushToolChecked(new PCBZoomAreaTool(core.GetCanvas())); }

// Measure: every tool ended, the command recorded for Repeat.
void Measure(PCBViewCore& core, CDocument*) {
  core.EndTool();
  core.RecordCurrentCommand();
  core.PushTool(new PCBMeasureTool(core.GetCanvas()));
}

// Cross Zovad Schematic: a selection goes to the schematic editor at once
// (the tool ends while it is made); without one the user clicks the
// object, over a fresh selection tool. Recorded for Repeat.
void CrossZovad(PCBViewCore& core, CDocument*) {
  if (!core.HasSelection()) {
    core.EndTool();
    core.PushTool(new PCBSelectTool(core.GetCanvas()));
  }
  core.RecordCurrentCommand();
  auto* tool = new PCBCrossZovadTool(core.GetCanvas());
  if (tool->GetState() != 1) {
    delete tool;
    return;
  }
  core.PushTool(tool);
}

// A drawing tool: every tool ended, the command recorded for Repeat, the
// tool stacked unless it ended while being made (a refused layer, a
// cancelled dialog or string). Arguments follow the
// canvas into the tool's constructor.
template <class Tool, int... Arguments>
void Draw(PCBViewCore& core, CDocument*) {
  core.EndTool();
  core.RecordCurrentCommand();
  auto* tool = new Tool(core.GetCanvas(), Arguments...);
  if (tool->GetState() < 0) {
    delete tool;
    return;
  }
  core.PushTool(tool);
}

// A coordinate drawing command: recorded for Repeat, run once.
template <class Command>
void DrawOnce(PCBViewCore& core, CDocument*) {
  core.EndTool();
  core.RecordCurrentCommand();
  Command command(core.GetCanvas());
  core.StartTool(&command);
}

// Autoroute: every tool ended, the tool made the current one without a
// state run (the view's timer ticks reach it while its wait dialog runs),
// the launch run, then every tool ended again, which deletes it.
void Autoroute(PCBViewCore& core, CDocument*) {
  core.EndTool();
  auto* tool = new AutorouteTool(core.GetCanvas());
  core.PushTool(tool);
  tool->Run();
  core.EndTool();
}

constexpr Rule kNotYet = Rule::NotYet;

// A command without a row has no handler on the board window's route, so
// the frame greys its menu item and toolbar button as it does for every
// command nobody handles. The class library's direct print and preview
// keep rows that grey them: its view would otherwise print the board.
const PCBCommandRow kRows[] = {
    // File
    {57603, Save, Rule::Enabled, 0, nullptr},
    {57604, SaveAs, Rule::Enabled, 0, nullptr},
    {32896, JobSetup, Rule::Enabled, 0, nullptr},
    {57607, Print, Rule::Enabled, 0, nullptr},
    {32897, Plot, Rule::Enabled, 0, nullptr},
    {32898, Apertures, Rule::Enabled, 0, nullptr},
    {32899, PhotoplotFormat, Rule::Enabled, 0, nullptr},
    {kImportGraphicsCommand, ImportGraphics, Rule::Enabled, 0, nullptr},
    {32901, DrillOutput, Rule::Enabled, 0, nullptr},
    {32902, DrillTools, Rule::Enabled, 0, nullptr},
    {32903, DrillFormat, Rule::Enabled, 0, nullptr},
    {32904, ExportDxf, Rule::Enabled, 0, nullptr},
    {32794, ImportDxf, Rule::Enabled, 0, nullptr},
    {32802, LoadNetlist, Rule::Enabled, 0, nullptr},
    {32803, ImportPads, Rule::Enabled, 0, nullptr},
    {32804, BrowseNetlist, Rule::Enabled, 0, nullptr},
    {32805, WriteNetlist, Rule::Enabled, 0, nullptr},
    {32868, ViewMessages, Rule::Enabled, 0, nullptr},
    // Edit
    {57643, Undo, Rule::CanUndo, 0, nullptr},
    {57644, Redo, Rule::CanRedo, 0, nullptr},
    {57635, Cut, Rule::Selection, 0, nullptr},
    {57634, Copy, Rule::Selection, 0, nullptr},
    {57637, Paste, Rule::BoardClipboard, 0, nullptr},
    {32801, Delete, Rule::Selection, 0, nullptr},
    {57636, Find, Rule::Enabled, 0, nullptr},
    {32869, MoveDelta, Rule::Selection, 0, nullptr},
    {32905, MoveByRefdes, Rule::Enabled, 0, "Edit Move by RefDes"},
    {32870, Rotate, Rule::Enabled, 0, nullptr},
    {32906, FlipSides, Rule::Enabled, 0, nullptr},
    {32871, OverSelection<PCBMirrorCommand>, Rule::Selection, 0, nullptr},
    {32907, OverSelection<PCBDisconnectCommand>, Rule::Selection, 0, nullptr},
    {32846, OverSelection<PCBAttributesCommand>, Rule::Selection, 0, nullptr},
    // Draw
    {32878, Repeat, Rule::Recorded, 0, nullptr},
    {32853, Draw<PCBArcTool>, Rule::Enabled, 0, nullptr},
    {32879, Draw<PCBCircleTool>, Rule::Enabled, 0, nullptr},
    {32785, Draw<PCBLineTool>, Rule::Enabled, 0, nullptr},
    {32852, Draw<PCBPolylineTool>, Rule::Enabled, 0, nullptr},
    {32880, Draw<PCBRectangleTool>, Rule::Enabled, 0, nullptr},
    {32881, Draw<PCBArc3PointTool>, Rule::Enabled, 0, nullptr},
    {32890, DrawOnce<PCBArcCoordRadiusCommand>, Rule::Enabled, 0, nullptr},
    {32891, Draw<PCBArcCenterRadiusTool>, Rule::Enabled, 0, nullptr},
    {32892, DrawOnce<PCBLineCoordCommand>, Rule::Enabled, 0, nullptr},
    {32893, DrawOnce<PCBRectCoordCommand>, Rule::Enabled, 0, nullptr},
    {32894, DrawOnce<PCBRectCoordDeltasCommand>, Rule::Enabled, 0, nullptr},
    {32895, Draw<PCBRectCornerDeltasTool>, Rule::Enabled, 0, nullptr},
    {32911, Draw<PCBTextTool, 0>, Rule::Enabled, 0, nullptr},
    {32912, Draw<PCBAreaFillTool>, Rule::Enabled, 0, nullptr},
    {32913, Draw<PCBVoidTool>, Rule::Enabled, 0, nullptr},
    {32914, Draw<PCBKeepoutTool>, Rule::Enabled, 0, nullptr},
    {32915, Draw<PCBKeepinTool>, Rule::Enabled, 0, nullptr},
    {32786, Draw<PCBTraceTool>, Rule::Enabled, 0, nullptr},
    {32910, Draw<PCBConnectionTool>, Rule::Enabled, 0, nullptr},
    {32835, Draw<PCBViaTool>, Rule::Enabled, 0, nullptr},
    {32886, Draw<PCBHoleTool>, Rule::Enabled, 0, nullptr},
    {32909, PlaceComponent, Rule::Enabled, 0, nullptr},
    // View
    {32854, Redraw, Rule::Enabled, 0, nullptr},
    {32851, Fit, Rule::Enabled, 0, nullptr},
    {32848, ZoomIn, Rule::Enabled, 0, nullptr},
    {32849, ZoomOut, Rule::Enabled, 0, nullptr},
    {32856, Previous, Rule::Enabled, 0, nullptr},
    {32850, ZoomArea, Rule::Enabled, 0, nullptr},
    {32857, PanCenter, Rule::Enabled, 0, nullptr},
    {32916, HighlightNets<1>, Rule::Enabled, 0, nullptr},
    {32917, HighlightNets<0>, Rule::Enabled, 0, nullptr},
    // Configure
    {32918, TraceMode<PCB_ANGLE_ORTHOGONAL>, Rule::TraceMode, PCB_ANGLE_ORTHOGONAL, nullptr},
    {32919, TraceMode<PCB_ANGLE_ORTHO_45>, Rule::TraceMode, PCB_ANGLE_ORTHO_45, nullptr},
    {32920, TraceMode<PCB_ANGLE_ANY>, Rule::TraceMode, PCB_ANGLE_ANY, nullptr},
    {32798, GraphicStyles, Rule::Enabled, 0, nullptr},
    {32799, TextStyles, Rule::Enabled, 0, nullptr},
    {32800, TraceStyles, Rule::Enabled, 0, nullptr},
    {32791, Layers, Rule::Enabled, 0, nullptr},
    {32922, LayerPairs, Rule::Enabled, 0, nullptr},
    {32807, LayerDisplay, Rule::Enabled, 0, nullptr},
    {32808, Padstacks, Rule::Enabled, 0, nullptr},
    {32923, DrillSymbols, Rule::Enabled, 0, nullptr},
    {32924, RatsnestDisplay, Rule::Enabled, 0, nullptr},
    {32792, SnapGrid, Rule::Enabled, 0, nullptr},
    {32921, MfgRules, Rule::Enabled, 0, nullptr},
    {32806, SelectionFilter, Rule::Enabled, 0, nullptr},
    // Tools
    {32934, Reannotate, Rule::Enabled, 0, nullptr},
    {32867, Reports, Rule::Enabled, 0, nullptr},
    {32930, EditDoFile, Rule::Enabled, 0, nullptr},
    {32932, ReadRoutes, Rule::Enabled, 0, nullptr},
    {32935, Drc, Rule::Enabled, 0, nullptr},
    {32925, CompareToNetlist, Rule::Enabled, 0, nullptr},
    {32936, OptimizeRats, Rule::Enabled, 0, nullptr},
    {32926, BrowseEcoLog, Rule::Enabled, 0, nullptr},
    {32927, CheckFootprints, Rule::Enabled, 0, nullptr},
    {32928, RouterSetup, Rule::Enabled, 0, nullptr},
    {32929, RouterNetRules, Rule::Enabled, 0, nullptr},
    {32933, Autoroute, Rule::Enabled, 0, nullptr},
    {32874, Measure, Rule::Enabled, 0, nullptr},
    {32875, EditPadsMap, Rule::Enabled, 0, nullptr},
    {32812, CrossZovad, Rule::Enabled, 0, nullptr},
    {32836, RunSchematicEditor, Rule::Enabled, 0, nullptr},
    {32837, Options, Rule::Enabled, 0, nullptr},
    // Library
    {32937, LibrarySetup, Rule::Enabled, 0, nullptr},
    {32872, LoadPadstacks, Rule::Enabled, 0, nullptr},
    {32873, ExportPadstacks, Rule::Padstacks, 0, nullptr},
    {32939, DrawOnce<PCBUpdatePackagingCommand>, Rule::Enabled, 0, nullptr},
    {32940, DrawOnce<PCBUpdateFootprintsCommand>, Rule::Enabled, 0, nullptr},
    // Without menu items: the style and layer box buttons, Ctrl+G of the
    // board view, the class library's direct print and preview.
    {32847, CycleStyles<0>, Rule::Enabled, 0, nullptr},
    {32908, CycleStyles<1>, Rule::Enabled, 0, nullptr},
    {32788, PlaceComponent, Rule::Enabled, 0, nullptr},
    {57608, nullptr, kNotYet, 0, nullptr},
    {57609, nullptr, kNotYet, 0, nullptr},
};

// The status bar's names of the repeatable commands whose rows come with
// their work, so a tool that records one shows its name already.
const struct {
  UINT id;
  const char* name;
} kRecordedNames[] = {
    {32853, "Draw Arc"},
    {32879, "Draw Circle"},
    {32785, "Draw Line"},
    {32852, "Draw Polyline"},
    {32880, "Draw Rectangle"},
    {32911, "Draw Text"},
    {32881, "Draw Arc - 3 Points"},
    {32890, "Arc - Coord. & Radius"},
    {32891, "Arc - Center. & Radius"},
    {32892, "Draw Line Coord."},
    {32893, "Draw Rect. Coord."},
    {32894, "Draw Rect. Coord. & Deltas"},
    {32895, "Draw Rect. Corner & Delta's"},
    {32909, "Draw Component"},
    {32788, "Get Footprint"},
    {32910, "Draw Connection"},
    {32786, "Draw Trace"},
    {32886, "Draw Hole"},
    {32835, "Draw Via"},
    {32912, "Draw Areafill"},
    {32913, "Draw Void"},
    {32914, "Draw Keepout"},
    {32915, "Draw Board Signal Keepin"},
    {32916, "View Highlight Nets"},
    {32934, "Tools Reannotate"},
    {32935, "Tools DRC"},
    {32874, "Tools Measure"},
    {32905, "Edit Move by RefDes"},
    {32812, "Cross Zovad Schematic"},
    {32938, "Library Packaging"},
    {32939, "Library Update Packaging"},
    {32940, "Library Update Footprints"},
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
    case Rule::BoardClipboard: return g_boardClipboard;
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
  if (const PCBCommandRow* row = FindBoardCommandRow(id); row && row->recorded) return row->recorded;
  for (const auto& entry : kRecordedNames)
    if (entry.id == id) return entry.name;
  return "";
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
