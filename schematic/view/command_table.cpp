// The schematic view's command table, in the order of the menus: File,
// Edit, Draw, Navigate, View, Options, Analysis, Tools, Markers, Window and
// the toolbar's own commands.
#include "schematic/view/command_table.h"

#include <strings.h>

#include <string>

#include "common/fsquery.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "platform/framework/cmdtarget.h"
#include "platform/kernel/strings.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/app/app.h"
#include "schematic/app/drevna_doc.h"
#include "schematic/app/edit_window.h"
#include "schematic/commands/fpga_commands.h"
#include "schematic/commands/save_questions.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/view/hier_node.h"
#include "schematic/design/schematic.h"
#include "schematic/dialogs/analysis_setup_dialogs.h"
#include "schematic/dialogs/picture_file_dialog.h"
#include "schematic/dialogs/sendrik_dialog.h"
#include "schematic/dialogs/setup_dialogs.h"
#include "schematic/objects/display_map.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/selection.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/shell/part_browser.h"
#include "schematic/shell/zovad_setup.h"
#include "schematic/view/drevna_view.h"

namespace {

using Row = CommandRow;

// ---- what the rules read ----

CSelection* SelectionOf(CPageEditContext* c) { return c ? c->GetSelection() : nullptr; }

// The objects and the records of the selection, counted together.
int SelectedCount(CPageEditContext* c) {
  // Records count as much as objects here: two objects and one record give 3. Rules that need only
  // something selected use this sum, while CanCopy uses SelectedObjects and so refuses a selection
  // of records alone.
  CSelection* s = SelectionOf(c);
  return s ? s->objects.GetCount() + s->records.GetCount() : 0;
}
// The selected objects alone.
int SelectedObjects(CPageEditContext* c) {
  CSelection* s = SelectionOf(c);
  return s ? s->objects.GetCount() : 0;
}
// A test of the selection's objects (false without a selection).
bool SelectionCan(CPageEditContext* c, int (CSelection::*test)()) {
  // The test is a pointer to a CSelection member, so one helper serves all the Can... conditions
  // below and a missing context or selection is handled in one place.
  CSelection* s = SelectionOf(c);
  return s && (s->*test)() != 0;
}
// False without a context, so a caller that joins this with other tests by && needs no null test
// of its own before it.
bool SelectTool(CPageEditContext* c) { return c && c->GetToolMode() == kToolModeSelect; }
bool InstanceEditing(CPageEditContext* c) { return c && c->shownSchematic && c->shownSchematic->instanceView; }
// Not the plain opposite of InstanceEditing: both are false without a context. A context that
// shows no design counts as a definition, so a true answer does not promise that shownSchematic is
// set.
bool Definition(CPageEditContext* c) { return c && !InstanceEditing(c); }
// Reads a program-wide setting, so the answer is the same for every view and window.
bool BiasOn() { return g_biasBackAnnotate.m_value != 0; }

// The configured layout target is the board editor's ("TRAZELON").
bool LayoutTargetIsBoardEditor() {
  char name[64] = "";
  LoadString(nullptr, 29152, name, sizeof name);
  // The name to compare with comes from string resource 29152, not from a constant here, and upper
  // and lower case are treated alike.
  return strcasecmp(g_layoutFormat.m_value, name) == 0;
}

// ---- what the rows do ----

int TakeRepeat(CDrevnaView& v) {
  // Reads and clears the flag in one go, so it serves one command only. Repeat sets it and posts
  // the last command; that command takes 1 here, and the next one started from a menu takes 0.
  const int r = v.repeat ? 1 : 0;
  v.repeat = false;
  return r;
}

// The rows whose operation the command object carries out.
#define OP(name) \
  [](CDrevnaView& v, CPageEditContext* c) { return v.GetCommands() ? v.GetCommands()->name(c) : 0; }
// The flag is taken before the command object is tested. Otherwise a view without commands would
// leave it set, and a later command would wrongly run as a repeat.
#define OP_REPEAT(name)                                                              \
  [](CDrevnaView& v, CPageEditContext* c) {                                          \
    const int repeat = TakeRepeat(v);                                                \
    return v.GetCommands() ? v.GetCommands()->name(c, repeat) : 0;                   \
  }
// A repeatable row of an operation that takes no repeat flag.
#define OP_PLAIN_REPEAT(name) \
  [](CDrevnaView& v, CPageEditContext* c) { return v.GetCommands() ? v.GetCommands()->name(c, 0) : 0; }

// For a row that stays enabled but has no work of its own here (57610).
int Nothing(CDrevnaView&, CPageEditContext*) { return 0; }

int Cut(CDrevnaView& v, CPageEditContext* c) {
  CSchematicCommands* commands = v.GetCommands();
  if (!commands) return 0;
  // A nonzero result of the copy means it failed: it is passed on and the selection is not
  // deleted, so a failed copy loses nothing.
  const int copied = commands->CopySelection(c);
  return copied ? copied : commands->DeleteSelection(c);
}

int RotateOrFlip(CDrevnaView& v, CPageEditContext* c, bool rotate) {
  // The tool mode is tested here and not in CanRotate or CanFlip, so during a drag of the
  // selection the rows can still look enabled while the operation does nothing.
  if (!v.GetCommands() || (c && c->GetToolMode() == kToolModeDraggingSelection)) return 0;
  return rotate ? v.GetCommands()->OnRotate(c) : v.GetCommands()->OnFlip(c);
}

int Repeat(CDrevnaView& v, CPageEditContext* c) {
  CDrevnaApp* app = CDrevnaApp::Get();
  // lastCommand 0 means that nothing has been recorded to repeat; HasLastCommand disables the row
  // for the same case.
  if (!c || c->lastCommand == 0 || !app) return 0;
  // Set before the command is posted, because the posted command reads the flag through TakeRepeat
  // when it runs. Nothing of the repeated command has been done yet when this row returns.
  v.repeat = true;
  app->PostCommand(c->lastCommand);
  return 0;
}

int PlacePartRow(CDrevnaView& v, CPageEditContext* c) {
  // Without the repeat flag the part bar places the part named in it.
  if (TakeRepeat(v) && v.GetCommands()) return v.GetCommands()->PlacePart(c, 1);
  // Reached by a first placement, and by a repeat when the view has no command object. The bar can
  // be null or hidden, and then nothing is placed.
  IPartBar* bar = CPartBrowser::GetPartBar();
  return bar && bar->IsBarShown() ? bar->PlaceNamedPart() : 0;
}

int InsertPictureRow(CDrevnaView& v, CPageEditContext* c) {
  // The picture chosen last in this run, offered again to a repeat.
  static std::string chosen;
  const int repeat = TakeRepeat(v);
  // The dialog is skipped only for a repeat that has a picture to offer. A repeat with nothing
  // chosen yet still asks, and a cancelled dialog ends the command. The string is static, so all
  // views share the last choice.
  if ((!repeat || chosen.empty()) && !ChoosePictureFile(&chosen)) return 0;
  return v.GetCommands() ? v.GetCommands()->InsertPicture(c, chosen.c_str(), repeat) : 0;
}

int PreviousPage(CDrevnaView& v, CPageEditContext* c) {
  // On page 1 this would pass 0, which is the call SelectPage makes; PageAbove keeps the row
  // disabled there.
  return v.GetCommands() && c ? v.GetCommands()->GoToPage(c, c->pageNumber - 1) : 0;
}
int NextPage(CDrevnaView& v, CPageEditContext* c) {
  // The page number is not checked against the last page here; PageBelow does that when the row is
  // enabled.
  return v.GetCommands() && c ? v.GetCommands()->GoToPage(c, c->pageNumber + 1) : 0;
}
// Page number 0 names no page: it is how this row differs from PreviousPage and NextPage, which
// pass a number worked out from the current page.
int SelectPage(CDrevnaView& v, CPageEditContext* c) { return v.GetCommands() ? v.GetCommands()->GoToPage(c, 0) : 0; }

int Push(CDrevnaView& v, CPageEditContext* c) {
  const int result = v.GetCommands() ? v.GetCommands()->OnPush(c) : 0;
  // The view's page context is refreshed whatever the result of the push, so that later commands
  // work on what the window shows now. The result is kept first and returned unchanged.
  v.RefreshPageContext();
  return result;
}

int ViewMessages(CDrevnaView& v, CPageEditContext*) {
  if (CEditWindow* w = v.GetEditWindow()) w->ShowMessageWindow();
  return 0;
}

int Reports(CDrevnaView& v, CPageEditContext* c) { return ReportsCommand(&v, c); }
int EditInstance(CDrevnaView& v, CPageEditContext* c) { return EditInstanceCommand(&v, c); }

int ToolbarZoom(CDrevnaView& v, CPageEditContext* c, bool in) {
  // About the window's centre; the repeat flag stays for the next command.
  CSchematicCommands* commands = v.GetCommands();
  // The second argument 1 sets these calls apart from the View menu's zoom rows, which pass 0 and
  // take the repeat flag through TakeRepeat.
  if (!commands) return 0;
  return in ? commands->OnZoomIn(c, 1, v.repeat ? 1 : 0) : commands->OnZoomOut(c, 1, v.repeat ? 1 : 0);
}

int DisplayPreferences(CDrevnaView& v, CPageEditContext* c) {
  // The dialog runs first; the display map is read after it, so the copies below carry the values
  // the user has just chosen.
  const int result = v.GetCommands() ? v.GetCommands()->OnDisplayPreferences(c) : 0;
  // The hidden pins' element goes back into the schematic windows' settings.
  const CDisplayElement& hidden = GetDisplayMap().GetItem(DE_HIDDENPINS);
  // Pairs each setting with the value from the map, so display and print go through the same loop.
  // A further setting to be kept in step needs only another pair.
  struct {
    CIntSetting* setting;
    int value;
  } copies[] = {{&g_schHiddenPinDisplay, hidden.m_display}, {&g_schHiddenPinPrint, hidden.m_print}};
  for (auto& copy : copies) {
    // An equal value is skipped so that m_changed is set only for a real difference; closing the
    // dialog without a change to the hidden pins leaves both settings unmarked.
    if (copy.setting->m_value == copy.value) continue;
    copy.setting->m_value = copy.value;
    copy.setting->m_changed = 1;
  }
  return result;
}

// Display Results on Schematic > Enable: the bias values on and off.
int BiasEnable(CDrevnaView&, CPageEditContext* c) {
  // Flipped before anything else, so the BiasOn test below already tells the new state: true means
  // the values have just been switched on.
  g_biasBackAnnotate.m_value = !g_biasBackAnnotate.m_value;
  // Two switches leave the setting as the file has it.
  g_biasBackAnnotate.m_changed = !g_biasBackAnnotate.m_changed;
  CDisplayMap& map = GetDisplayMap();
  if (!BiasOn()) {
    for (int element : {DE_SIM_VOLTAGES, DE_SIM_CURRENTS}) {
      // GetItem's result is held in a local copy, so clearing m_display alone would change nothing
      // in the map; SetItem writes the element back. An element that is already hidden is left
      // alone.
      CDisplayElement e = map.GetItem(element);
      if (!e.IsVisible()) continue;
      e.m_display = 0;
      map.SetItem(element, e);
    }
    CDrevnaApp* app = CDrevnaApp::Get();
    // Switching off ends here with a repaint of the active edit window, if there is one. No bias
    // file is looked for on this path.
    if (CEditWindow* w = app ? app->GetActiveEditWindow() : nullptr) w->Invalidate();
    return 0;
  }
  // Only the voltages are made visible again. Switching off hides voltages and currents, so off
  // and on again brings back the voltages but leaves the currents hidden.
  CDisplayElement voltages = map.GetItem(DE_SIM_VOLTAGES);
  if (!voltages.IsVisible()) {
    voltages.m_display = 1;
    map.SetItem(DE_SIM_VOLTAGES, voltages);
  }
  CSchematic* design = c ? c->shownSchematic : nullptr;
  // The bias file is looked for under the root design's name, so a sub-design goes up to the top
  // first.
  if (design && design->GetParent()) design = design->Top();
  char path[1024] = "";
  // The tests run in this order because each needs the one before: a design, then a path made from
  // it, then a file at that path. When one fails the setting stays on and no file is read.
  if (design && design->MakePath(".1op", path, sizeof path) && PathIsFile(path)) design->GetBiasPointFile(1);
  return 0;
}

int WindowNew(CDrevnaView& v, CPageEditContext* c) {
  CDrevnaApp* app = CDrevnaApp::Get();
  if (!app) return 0;
  // Creating the window changes which view is active, and that is how the new view is found below.
  // It must therefore come before GetActiveSchematicView.
  app->OnWindowNew();
  // The new window shows this window's level and page.
  CDrevnaView* made = app->GetActiveSchematicView();
  // If the active view is still the one the command came from, no new window was made. Going on
  // would reopen this view's own window.
  if (!made || made == &v || !made->GetEditWindow()) return 0;
  CEditWindow* w = made->GetEditWindow();
  if (navigation::CHierNode* node = v.GetEditWindow() ? v.GetEditWindow()->GetHierNode() : nullptr) {
    // The new window gets a node of its own. Sharing the old one would tie both windows to a
    // single level, and the node's window field can name only one of them, so it is set on the
    // copy.
    navigation::CHierNode* copy = node->Clone();
    copy->window = w;
    w->SetHierNode(copy);
  }
  // Opened only after the hierarchy node is in place, with the context of the old window to say
  // which page to show. The context refresh and the frame counts follow, since both depend on the
  // opened window.
  const int result = w->OpenSchematicView(c, nullptr, nullptr, nullptr);
  made->RefreshPageContext();
  if (CDrevnaDoc* doc = made->GetDrevnaDocument()) doc->UpdateFrameCounts();
  return result;
}

// ---- the simulation set-up commands ----

// The window the set-up commands work over: the active edit window, else
// the view's own.
CEditWindow* SetupWindow(CDrevnaView& v) {
  // The active window wins even when it is not the view's own. The answer is null when neither
  // exists, so callers that use the window directly test it first.
  CDrevnaApp* app = CDrevnaApp::Get();
  CEditWindow* w = app ? app->GetActiveEditWindow() : nullptr;
  return w ? w : v.GetEditWindow();
}

// Runs the set-up dialog of record of the analysis set of the window's root
// design: 1 when it was confirmed (the set is then marked changed).
int EditRecord(CEditWindow* w, int record) {
  CSchematic* design = AnalysisDesignOf(w);
  // Without a design or an analysis set the answer is 0, the same as for a dialog that was not
  // confirmed, so callers act only on 1.
  if (!design || !design->analyses) return 0;
  return design->analyses->Edit(record, w->hwnd);
}

int AnalysisSetupRow(CDrevnaView& v, CPageEditContext*) { return AnalysisSetupCommand(SetupWindow(v)); }

// Run Sendrik: a design without a file name is named (Save As) first; the
// command stops when it still has none.
int SignalIntegrityRow(CDrevnaView& v, CPageEditContext* c) {
  CSchematic* design = c && c->shownSchematic ? c->shownSchematic->Top() : nullptr;
  if (!design) return 0;
  if (PathGetFileName(design->GetPathName().GetFullPath()).IsEmpty() && v.GetCommands())
    v.GetCommands()->OnSaveAs(c);
  SignalIntegrityCommand(design);
  return 0;
}

// Library and Include Files: the files the netlist names change what the
// design simulates, so a confirmed dialog marks the root design modified,
// and the page shown as well (without marking the design again).
int LibraryIncludeFilesCommand(CDrevnaView& v, CPageEditContext* c) {
  CEditWindow* w = SetupWindow(v);
  const int confirmed = EditRecord(w, CAnalysisSet::kLibrary);
  // EditRecord gives 1 only after AnalysisDesignOf has found a design for this window, which is
  // why the design is used here without another test.
  if (confirmed == 1) {
    AnalysisDesignOf(w)->SetModified(1);
    if (CSchPage* page = c ? c->currentPage : nullptr) page->SetModified(0);
    w->Invalidate();
  }
  return 0;
}

int ZovadSetupRow(CDrevnaView& v, CPageEditContext*) { return ZovadSetupCommand(AnalysisDesignOf(SetupWindow(v))); }

int FpgaSettingsRow(CDrevnaView& v, CPageEditContext* context) {
  // The row's rule is Always, so it can run in a view without a page context. The context of the
  // set-up window is then used, and it may still be null when passed on.
  if (!context) {
    CEditWindow* w = SetupWindow(v);
    context = w ? w->GetPageContext() : nullptr;
  }
  return OnFpgaSettings(context);
}

// Restricted Operations on the view's design. A changed label flag changes
// which wires are one net: the root design's time stamp is renewed, so the
// nets are worked out again before the next netlist.
int RestrictedOperationsRow(CDrevnaView& v, CPageEditContext*) {
  CDrevnaDoc* doc = v.GetDrevnaDocument();
  CSchematic* design = doc ? doc->design : nullptr;
  CEditWindow* w = SetupWindow(v);
  // Both are needed: the design for the dialog to work on and the window as its owner. The design
  // comes from the view's document, while the window may be another, active one.
  if (!design || !w) return 0;
  const int result = RunRestrictedOperations(design, w->hwnd);
  // Only result 2 renews the time stamp and repaints. Other results go back to the caller without
  // touching the design, so closing the dialog with no such change costs no new net search.
  if (result == 2) {
    // Set on the root, not on the design the dialog worked on, so a change made in a sub-design
    // reaches the whole hierarchy.
    design->Top()->SetChanged(1);
    w->Invalidate();
  }
  return result;
}

// Markers: the symbol the row's setting names.
int MarkVoltage(CDrevnaView& v, CPageEditContext* c) {
  // The marker name is read from its setting at each call, so a changed setting takes effect with
  // the next marker. The two rows below differ from this one only in the setting they read.
  return v.GetCommands() ? v.GetCommands()->PlaceMarker(c, g_nodeMarkerName.m_value) : 0;
}
int MarkDifferential(CDrevnaView& v, CPageEditContext* c) {
  return v.GetCommands() ? v.GetCommands()->PlaceMarker(c, g_vDiffMarkerName.m_value) : 0;
}
int MarkCurrent(CDrevnaView& v, CPageEditContext* c) {
  return v.GetCommands() ? v.GetCommands()->PlaceMarker(c, g_iMarkerName.m_value) : 0;
}

// ---- extra conditions ----

bool UndoLeft(CDrevnaView&, CPageEditContext* c) { return c && c->currentPage && c->currentPage->GetEditLevel() > 1; }
bool RedoLeft(CDrevnaView&, CPageEditContext* c) {
  // Edit levels start at 1. At level 3 of 5 both undo and redo are possible, at 1 only redo, at 5
  // only undo.
  return c && c->currentPage && c->currentPage->GetEditLevel() < c->currentPage->GetMaxLevel();
}
bool CanCopy(CDrevnaView&, CPageEditContext* c) { return SelectTool(c) && SelectedObjects(c) > 0; }
// Cutting deletes, so it adds the definition test that copying does not need: in an instance view
// the objects can be copied but not cut.
bool CanCut(CDrevnaView& v, CPageEditContext* c) { return CanCopy(v, c) && Definition(c); }
bool CanPaste(CDrevnaView&, CPageEditContext* c) {
  // Pasting needs no selection, only something on the program's clipboard and a page that is
  // edited as a definition.
  return SelectTool(c) && !GetProgramClipboard().IsEmpty() && Definition(c);
}
bool HasBox(CDrevnaView&, CPageEditContext* c) { return SelectionOf(c) && SelectionOf(c)->boxShown; }
bool CanLabel(CDrevnaView&, CPageEditContext* c) {
  return SelectTool(c) && SelectionCan(c, &CSelection::CanLabel) && Definition(c);
}
bool CanEditModel(CDrevnaView&, CPageEditContext* c) { return SelectTool(c) && SelectionCan(c, &CSelection::CanEditModel); }
bool CanEditStimulus(CDrevnaView&, CPageEditContext* c) {
  return SelectionCan(c, &CSelection::CanEditStimulus) && Definition(c);
}
bool CanEditSymbol(CDrevnaView&, CPageEditContext* c) { return SelectionCan(c, &CSelection::CanEditSymbol); }
bool CanShowViews(CDrevnaView&, CPageEditContext* c) { return SelectTool(c) && SelectionCan(c, &CSelection::CanShowViews); }
bool CanConvertBlock(CDrevnaView&, CPageEditContext* c) {
  return SelectionCan(c, &CSelection::CanConvertBlock);
}
bool CanRotate(CDrevnaView&, CPageEditContext* c) {
  return SelectionCan(c, &CSelection::CanRotate) && Definition(c);
}
bool CanFlip(CDrevnaView&, CPageEditContext* c) { return SelectionCan(c, &CSelection::CanFlip) && Definition(c); }
// Aligning needs at least two things to line up; records count along with objects.
bool CanAlign(CDrevnaView&, CPageEditContext* c) { return SelectedCount(c) >= 2 && Definition(c); }
bool HasLastCommand(CDrevnaView&, CPageEditContext* c) { return c && c->lastCommand != 0; }
// The part bar comes with the toolbars: until then it is never shown.
bool PartBarShown(CDrevnaView&, CPageEditContext*) {
  IPartBar* bar = CPartBrowser::GetPartBar();
  // A missing bar counts as hidden. PlacePartRow makes the same test again when it runs, since the
  // row's state may be older than the click.
  return bar && bar->IsBarShown();
}
bool PageAbove(CDrevnaView&, CPageEditContext* c) { return c && c->shownSchematic && c->pageNumber > 1; }
bool PageBelow(CDrevnaView&, CPageEditContext* c) {
  return c && c->shownSchematic && c->pageNumber < c->shownSchematic->GetPageCount();
}
bool CanPush(CDrevnaView&, CPageEditContext* c) { return SelectionCan(c, &CSelection::CanShowViews); }
bool BelowTopLevel(CDrevnaView& v, CPageEditContext*) {
  navigation::CHierNode* node = v.GetEditWindow() ? v.GetEditWindow()->GetHierNode() : nullptr;
  // Depth 1 is the top level, so the test starts at 2. A window without a hierarchy node counts as
  // being at the top.
  return node && node->depth >= 2;
}
bool NotTopDesign(CDrevnaView&, CPageEditContext* c) {
  // Tells a sub-design from the one the context started in by comparing two pointers; it does not
  // look at the hierarchy node's depth as BelowTopLevel does.
  return c && c->shownSchematic && c->shownSchematic != c->secondSchematic;
}
bool HasHistory(CDrevnaView&, CPageEditContext* c) { return c && c->HasViewHistory(); }
bool BoardEditorTarget(CDrevnaView&, CPageEditContext*) { return LayoutTargetIsBoardEditor(); }
bool BiasSetting(CDrevnaView&, CPageEditContext*) { return BiasOn(); }

// ---- rows with a state of their own ----

void GraphicsPropertiesState(CDrevnaView&, CPageEditContext* c, CCmdUI* ui) {
  // The kind serves twice: 0 disables the row, and 1 or 2 also choose the menu text.
  const int kind = SelectionOf(c) ? SelectionOf(c)->CanEditGraphicsProperties() : 0;
  ui->Enable(SelectTool(c) && SelectedCount(c) > 0 && Definition(c) && kind != 0);
  char text[128] = "";
  // For kinds other than 1 and 2 the text is left as it was, so the item can keep the wording of
  // an earlier selection.
  if (kind == 1 || kind == 2) {
    LoadString(nullptr, kind == 1 ? 61456 : 61457, text, sizeof text);
    ui->SetText(text);
  }
}

void InstanceState(CDrevnaView& v, CPageEditContext* c, CCmdUI* ui) {
  // Needs both a design other than the context's second one and a depth of 2 or more. The check
  // mark depends on the same condition, so a disabled row is never checked.
  const bool enabled = c && c->shownSchematic && c->shownSchematic != c->secondSchematic && BelowTopLevel(v, c);
  ui->Enable(enabled);
  ui->SetCheck(enabled && InstanceEditing(c) ? 1 : 0);
}

void DefinitionState(CDrevnaView& v, CPageEditContext* c, CCmdUI* ui) {
  ui->Enable(v.GetEditWindow() != nullptr);
  if (!v.GetEditWindow()) {
    ui->SetCheck(0);
    return;
  }
  // The counterpart of InstanceState's check mark. A window without a page context is shown as
  // editing the definition.
  ui->SetCheck(c && InstanceEditing(c) ? 0 : 1);
}

void LayoutEditorState(CDrevnaView& v, CPageEditContext*, CCmdUI* ui) {
  ui->Enable(v.GetEditWindow() != nullptr);
  char text[128] = "";
  // The text is set on every update because the layout target is a setting and may have changed
  // since the last one.
  LoadString(nullptr, LayoutTargetIsBoardEditor() ? 29151 : 29153, text, sizeof text);
  ui->SetText(text);
}

void OptimizedParamsState(CDrevnaView& v, CPageEditContext* c, CCmdUI* ui) {
  ui->Enable(v.GetEditWindow() != nullptr);
  CSchematic* design = c ? c->shownSchematic : nullptr;
  if (design && design->GetParent()) design = design->GetParent();
  ui->SetCheck(design && design->analyses && design->analyses->IsOptParamOn() ? 1 : 0);
}

void BiasEnableState(CDrevnaView&, CPageEditContext* c, CCmdUI* ui) {
  ui->Enable(c != nullptr);
  ui->SetCheck(BiasOn() ? 1 : 0);
}

void BiasSelectionState(CPageEditContext* c, CCmdUI* ui, int element) {
  int state = -1;
  const bool visible = GetDisplayMap().GetItem(element).IsVisible() != 0;
  // The selection is counted only while bias values are on and the element is visible; otherwise
  // the count is 0 and the row is disabled. Here state starts at -1 and is filled in by the count,
  // so the mark appears only for a reported state of 1.
  const int count = BiasOn() && c && visible && SelectionOf(c) ? SelectionOf(c)->CountBiasDisplay(element, &state) : 0;
  ui->Enable(count > 0);
  ui->SetCheck(count > 0 && state == 1 ? 1 : 0);
}
void VoltagesState(CDrevnaView&, CPageEditContext* c, CCmdUI* ui) { BiasSelectionState(c, ui, DE_SIM_VOLTAGES); }
void CurrentsState(CDrevnaView&, CPageEditContext* c, CCmdUI* ui) { BiasSelectionState(c, ui, DE_SIM_CURRENTS); }

void BiasDisplayState(CPageEditContext* c, CCmdUI* ui, int element) {
  // Without a context or with bias values off the row is both disabled and unchecked, even if the
  // element itself is visible. Unlike BiasSelectionState this looks at no selection.
  const bool on = BiasOn() && c;
  ui->Enable(on);
  ui->SetCheck(on && GetDisplayMap().GetItem(element).IsVisible() ? 1 : 0);
}
void VoltageDisplayState(CDrevnaView&, CPageEditContext* c, CCmdUI* ui) { BiasDisplayState(c, ui, DE_SIM_VOLTAGES); }
void CurrentDisplayState(CDrevnaView&, CPageEditContext* c, CCmdUI* ui) { BiasDisplayState(c, ui, DE_SIM_CURRENTS); }

constexpr unsigned R = kCommandRepeatable;
constexpr unsigned RP = kCommandRepeatable | kCommandTakesRepeat;
constexpr EnableRule E = EnableRule::EditWindow;
constexpr EnableRule P = EnableRule::PageContext;
constexpr EnableRule D = EnableRule::Definition;
constexpr EnableRule S = EnableRule::Selection;
constexpr EnableRule SD = EnableRule::SelectionDefinition;
constexpr EnableRule A = EnableRule::Always;
constexpr EnableRule OWN = EnableRule::Own;

// The columns are the command id, the operation, the repeat flags, the enable rule, an extra
// condition and a function that sets the menu item's state. The rule and the extra condition must
// both hold. Rows with the rule Own leave the extra condition null and put their whole enable
// logic into the state function.
const Row kRows[] = {
    // File
    {4114, OP(OnImport), 0, A, nullptr, nullptr},
    {33015, OP(OnExport), 0, E, nullptr, nullptr},
    {57603, OP(OnSave), 0, E, nullptr, nullptr},
    {57604, OP(OnSaveAs), 0, E, nullptr, nullptr},
    {57607, OP(OnPrint), 0, A, nullptr, nullptr},
    {4104, OP(OnEditLibrary), 0, A, nullptr, nullptr},
    {4106, OP(OnSymbolize), 0, E, nullptr, nullptr},
    {4113, Reports, 0, E, nullptr, nullptr},
    {4107, ViewMessages, 0, E, nullptr, nullptr},
    {57610, Nothing, 0, A, nullptr, nullptr},
    // Edit
    {57643, OP_REPEAT(OnUndo), R, P, UndoLeft, nullptr},
    {57644, OP_REPEAT(OnRedo), R, P, RedoLeft, nullptr},
    {57635, Cut, R, P, CanCut, nullptr},
    {57634, OP(CopySelection), R, P, CanCopy, nullptr},
    {57637, OP_REPEAT(OnPaste), RP, P, CanPaste, nullptr},
    {4357, OP(OnCopyToClipboard), 0, P, HasBox, nullptr},
    {4358, OP(DeleteSelection), R, SD, nullptr, nullptr},
    {57642, OP(OnSelectAll), 0, P, nullptr, nullptr},
    {32972, OP(OnAttributes), R, S, nullptr, nullptr},
    {4360, OP(OnLabel), R, P, CanLabel, nullptr},
    {4361, OP(OnEditModel), R, P, CanEditModel, nullptr},
    {4372, OP(OnEditStimulus), R, P, CanEditStimulus, nullptr},
    {4362, OP(OnEditSymbol), 0, P, CanEditSymbol, nullptr},
    {4373, OP(OnGraphicsProperties), 0, OWN, nullptr, GraphicsPropertiesState},
    {4370, OP(OnEditViews), R, P, CanShowViews, nullptr},
    {4369, OP(OnConvertBlock), R, P, CanConvertBlock, nullptr},
    {4363, [](CDrevnaView& v, CPageEditContext* c) { return RotateOrFlip(v, c, true); }, R, P, CanRotate, nullptr},
    {4364, [](CDrevnaView& v, CPageEditContext* c) { return RotateOrFlip(v, c, false); }, R, P, CanFlip, nullptr},
    {4365, OP(OnAlignHorizontal), R, P, CanAlign, nullptr},
    {4366, OP(OnAlignVertical), R, P, CanAlign, nullptr},
    {57641, OP(OnReplace), R, D, nullptr, nullptr},
    {57636, OP_REPEAT(OnFind), RP, E, nullptr, nullptr},
    // Draw
    {4609, Repeat, 0, P, HasLastCommand, nullptr},
    {4610, PlacePartRow, R, D, PartBarShown, nullptr},
    {4612, OP_REPEAT(OnWire), RP, D, nullptr, nullptr},
    {4613, OP_REPEAT(OnBus), RP, D, nullptr, nullptr},
    {4616, OP_REPEAT(OnBlock), RP, D, nullptr, nullptr},
    {33054, OP_REPEAT(OnArc), RP, D, nullptr, nullptr},
    {4617, OP_REPEAT(OnCircle), RP, D, nullptr, nullptr},
    {4618, OP_REPEAT(OnBox), RP, D, nullptr, nullptr},
    {4619, OP_REPEAT(OnPolyline), RP, D, nullptr, nullptr},
    {4611, OP_REPEAT(OnText), RP, D, nullptr, nullptr},
    {33055, OP_REPEAT(OnTextBox), RP, D, nullptr, nullptr},
    {33063, InsertPictureRow, RP, D, nullptr, nullptr},
    {4614, OP(OnGetNewPart), 0, D, nullptr, nullptr},
    {4615, OP_REPEAT(OnRewire), RP, D, nullptr, nullptr},
    // Navigate
    {4865, PreviousPage, 0, P, PageAbove, nullptr},
    {4866, NextPage, 0, P, PageBelow, nullptr},
    {4867, SelectPage, 0, E, nullptr, nullptr},
    {4868, OP(CreatePage), 0, E, nullptr, nullptr},
    {4869, OP(OnDeletePage), 0, E, nullptr, nullptr},
    {4870, OP(OnCopyPage), 0, E, nullptr, nullptr},
    {4871, OP(OnEditPageInfo), 0, E, nullptr, nullptr},
    {4876, EditInstance, 0, OWN, nullptr, InstanceState},
    {4877, OP(OnEditSchematicDefinition), 0, OWN, nullptr, DefinitionState},
    {4872, Push, 0, A, CanPush, nullptr},
    {4873, OP(OnPop), 0, A, BelowTopLevel, nullptr},
    {4874, OP(OnTop), 0, P, NotTopDesign, nullptr},
    {4875, OP(OnWhere), 0, E, nullptr, nullptr},
    // View
    {5121, OP(OnZoomFit), 0, E, nullptr, nullptr},
    {5122, [](CDrevnaView& v, CPageEditContext* c) {
       // The flag is taken before the command object is looked for, as in OP_REPEAT; the macro
       // cannot be used because of the additional 0 argument.
       const int repeat = TakeRepeat(v);
       return v.GetCommands() ? v.GetCommands()->OnZoomIn(c, 0, repeat) : 0;
     }, RP, E, nullptr, nullptr},
    {5123, [](CDrevnaView& v, CPageEditContext* c) {
       const int repeat = TakeRepeat(v);
       return v.GetCommands() ? v.GetCommands()->OnZoomOut(c, 0, repeat) : 0;
     }, RP, E, nullptr, nullptr},
    {5124, OP_REPEAT(OnZoomArea), RP, E, nullptr, nullptr},
    {5125, OP_REPEAT(OnZoomPrevious), RP, P, HasHistory, nullptr},
    {5126, OP_REPEAT(OnZoomEntirePage), RP, E, nullptr, nullptr},
    {5128, OP(OnRedraw), 0, E, nullptr, nullptr},
    {5129, OP(OnPan), 0, E, nullptr, nullptr},
    {33010, [](CDrevnaView& v, CPageEditContext* c) { return ToolbarZoom(v, c, true); }, R, E, nullptr, nullptr},
    {33011, [](CDrevnaView& v, CPageEditContext* c) { return ToolbarZoom(v, c, false); }, R, E, nullptr, nullptr},
    // Options
    {5377, OP(OnDisplayOptions), 0, E, nullptr, nullptr},
    {5378, OP(OnPageSize), 0, E, nullptr, nullptr},
    {5380, OP(OnAutoRepeat), 0, E, nullptr, nullptr},
    {5381, OP(OnAutoNaming), 0, E, nullptr, nullptr},
    {5384, OP(OnEditorConfiguration), 0, E, nullptr, nullptr},
    {33060, DisplayPreferences, 0, A, nullptr, nullptr},
    {5388, OP(OnPanAndZoom), 0, E, nullptr, nullptr},
    {5389, RestrictedOperationsRow, 0, E, nullptr, nullptr},
    {5387, OP(OnTranslators), 0, E, nullptr, nullptr},
    // Analysis
    {5633, OP(OnElectricalRuleCheck), 0, E, nullptr, nullptr},
    {5634, OP(OnCreateNetlist), 0, E, nullptr, nullptr},
    {33017, OP(OnEditStimuli), 0, E, nullptr, nullptr},
    {5636, AnalysisSetupRow, 0, E, nullptr, nullptr},
    {5637, LibraryIncludeFilesCommand, 0, E, nullptr, nullptr},
    {5638, OP(OnSimulate), 0, E, nullptr, nullptr},
    {5640, ZovadSetupRow, 0, E, nullptr, nullptr},
    {5641, OP(OnRunProbe), 0, E, nullptr, nullptr},
    {5643, OP(OnExamineNetlist), 0, E, nullptr, nullptr},
    {5644, OP(OnExamineOutput), 0, E, nullptr, nullptr},
    {33072, BiasEnable, 0, OWN, nullptr, BiasEnableState},
    {33043, OP(OnShowHideVoltages), 0, OWN, nullptr, VoltagesState},
    {33044, OP(OnShowHideCurrents), 0, OWN, nullptr, CurrentsState},
    {33045, OP(OnVoltageDisplay), 0, OWN, nullptr, VoltageDisplayState},
    {33046, OP(OnCurrentDisplay), 0, OWN, nullptr, CurrentDisplayState},
    {33047, OP(OnBiasDisplayOptions), 0, A, BiasSetting, nullptr},
    // Tools
    {32849, OP(OnPackage), 0, E, nullptr, nullptr},
    {32850, OP(OnCreateLayoutNetlist), 0, E, nullptr, nullptr},
    {32851, OP(OnRunLayoutEditor), 0, OWN, nullptr, LayoutEditorState},
    {32852, OP(OnBackAnnotate), 0, E, nullptr, nullptr},
    {33018, OP(OnBrowseBackAnnotationLog), 0, E, BoardEditorTarget, nullptr},
    {32853, OP(OnConfigureLayoutEditor), 0, E, nullptr, nullptr},
    {32854, OP(OnBrowseNetlist), 0, E, nullptr, nullptr},
    {32855, OP(OnViewPackageDefinition), 0, S, nullptr, nullptr},
    {33022, OP(OnCrossZovad), 0, E, nullptr, nullptr},
    {32856, OP(OnCreateSubcircuit), 0, E, nullptr, nullptr},
    {32857, SignalIntegrityRow, 0, E, nullptr, nullptr},
    {32858, OP(OnRunKavro), 0, E, nullptr, nullptr},
    {32859, OP(OnRunDevuzerev), 0, E, nullptr, nullptr},
    {32860, OP(OnUseOptimizedParams), 0, OWN, nullptr, OptimizedParamsState},
    {33019, OP(OnRunXactStep), 0, E, nullptr, nullptr},
    {33020, OP(OnCreateAllXnf), 0, E, nullptr, nullptr},
    {33021, OP(OnFindXilinxNet), 0, E, nullptr, nullptr},
    {33049, FpgaSettingsRow, 0, A, nullptr, nullptr},
    // Markers
    {32861, MarkVoltage, R, E, nullptr, nullptr},
    {32862, MarkDifferential, R, E, nullptr, nullptr},
    {32863, MarkCurrent, R, E, nullptr, nullptr},
    {32864, OP_REPEAT(OnMarkAdvanced), RP, E, nullptr, nullptr},
    {32865, OP(OnClearAllMarkers), 0, E, nullptr, nullptr},
    {32866, OP(OnShowAllMarkers), 0, E, nullptr, nullptr},
    {32867, OP(OnShowSelectedMarkers), R, E, nullptr, nullptr},
    // Window and toolbar
    {57648, WindowNew, 0, A, nullptr, nullptr},
    {33008, OP(OnToolbarEditSymbol), 0, E, nullptr, nullptr},
    {33009, OP(OnQuickPrint), 0, E, nullptr, nullptr},
    // A rule no menu of the view uses.
    {5383, nullptr, 0, E, nullptr, nullptr},
};

#undef OP
#undef OP_REPEAT
#undef OP_PLAIN_REPEAT

// The conditions here are the common ones; what a single command needs besides goes into its extra
// condition. SelectionDefinition is the Selection rule with the definition test added.
bool RuleHolds(EnableRule rule, CDrevnaView& v, CPageEditContext* c) {
  switch (rule) {
    case EnableRule::EditWindow: return v.GetEditWindow() != nullptr;
    case EnableRule::PageContext: return c != nullptr;
    case EnableRule::Definition: return Definition(c);
    case EnableRule::Selection: return SelectTool(c) && SelectedCount(c) > 0;
    case EnableRule::SelectionDefinition: return SelectTool(c) && SelectedCount(c) > 0 && Definition(c);
    case EnableRule::Always: return true;
    // True because the row's state function decides. CommandEnabled therefore answers true for
    // these rows even when that function would grey the menu item.
    case EnableRule::Own: return true;
  }
  // Reached only by a value outside the enumeration, which then disables the command.
  return false;
}

}  // namespace

// The first row with the id wins, so a second row with the same id would never be found. A found
// row may have a null operation (5383), so the caller must test it before the call.
const CommandRow* FindCommandRow(UINT id) {
  for (const Row& row : kRows)
    if (row.id == id) return &row;
  return nullptr;
}

const CommandRow* CommandRows(int* count) {
  *count = static_cast<int>(sizeof kRows / sizeof kRows[0]);
  // The array is static, so the pointer stays valid for the whole run and the caller does not free
  // it. The count is worked out from the array and needs no care when rows are added; count must
  // not be null.
  return kRows;
}

bool CommandEnabled(const CommandRow& row, CDrevnaView& view) {
  CPageEditContext* c = view.GetPageContext();
  // The rule comes first, so an extra condition under the PageContext rule runs only with a
  // context. Under EditWindow or Always the context may be null, which is why the extra conditions
  // test it themselves.
  return RuleHolds(row.rule, view, c) && (!row.extra || row.extra(view, c));
}

bool CommandSkipsBracket(UINT id) {
  // The list is kept apart from the table's flags, so a command added to the table answers false
  // here until its id is named.
  return id == ID_DREVNA_POP || id == ID_DREVNA_TOP || id == ID_DREVNA_CLOSE_WINDOW || id == ID_DREVNA_FILE_CLOSE ||
         id == ID_DREVNA_WINDOW_NEW;
}

bool CommandRunsInsideTool(UINT id) {
  // Also a list of its own: a new row is not allowed inside a tool by any flag in the table, only
  // by being named here.
  return id == ID_DREVNA_ROTATE || id == ID_DREVNA_FLIP || id == ID_DREVNA_REDRAW || id == ID_DREVNA_TOOLBAR_ZOOM_IN ||
         id == ID_DREVNA_TOOLBAR_ZOOM_OUT;
}
