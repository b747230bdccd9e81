// The symbol editor's option dialogs: Display Options, Auto-Repeat and
// Pan & Zoom on the symbol editor's settings and the grid settings, and
// View Messages. The dialogs are the schematic editor's, on the same
// records; only what the user changed is stored.
#include "common/settings.h"
#include "schematic/commands/options_commands.h"
#include "schematic/dialogs/view_settings_dialogs.h"
#include "schematic/view/auto_pan.h"
#include "schematic/objects/display_attrs.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_edit_window.h"
#include "schematic/symedit/symbol_editor_settings.h"
#include "schematic/symedit/symbol_library_commands.h"

namespace {

constexpr int kIdOk = 1;

// False covers a missing dialog set as well as any answer but OK, so callers return at once and
// leave the settings untouched in both cases.
bool Run(const char* templateName, CDialogRecord* record) {
  CCommandDialogs* dialogs = GetOptionsDialogs();
  return dialogs && dialogs->RunDialog(templateName, record) == kIdOk;
}

// With no context or no window the unit falls back to 'i'.
int UnitLetterOf(CSymEditContext* context) {
  return context && context->window && context->window->IsMetric() ? 'm' : 'i';
}

// A switch the dialog started with from somewhere other than its setting
// (the context's answer): stored when the user changed it.
void StoreWhenChanged(CBoolSetting& setting, int started, int chosen) {
  // Both sides are reduced to 0 or 1 before comparing, so a start of 4 and a choice of 1 count as
  // equal and nothing is stored.
  chosen = chosen ? 1 : 0;
  if (chosen == (started ? 1 : 0)) return;
  setting.m_value = chosen;
  setting.m_changed = 1;
}

}  // namespace

int CSymEditCommands::DisplayOptions(CSymEditContext* context) {
  using Dlg = CSymDisplayOptionsDlg;
  CDisplayOptionsRecord record;
  record.unitLetter = UnitLetterOf(context);
  // v points into record, so after the dialog has run the same indexes read the user's choices.
  int* v = record.values;
  v[Dlg::kGridOn] = g_gridOn.m_value;
  // The context's answer can differ from the stored setting, so these three switches are later
  // compared with what the dialog showed, not with the setting.
  v[Dlg::kSnapToGrid] = context ? context->IsSnapToGrid() : g_symSnapToGrid.m_value;
  v[Dlg::kStayOnGrid] = context ? context->IsStayOnGrid() : g_symStayOnGrid.m_value;
  v[Dlg::kTextStayOnGrid] = context ? context->IsTextStayOnGrid() : g_symTextStayOnGrid.m_value;
  v[Dlg::kCursorXY] = g_symCursorXYOn.m_value;
  v[Dlg::kGravity] = g_gravity.m_value;
  v[CDisplayOptionsRecord::kGridSize] = g_gridSize.m_value;
  v[CDisplayOptionsRecord::kTextGridSize] = g_textGridSize.m_value;
  // Taken before the dialog runs, since the dialog writes its results into record.
  const CDisplayOptionsRecord started = record;
  if (!Run("DLGDISP", &record)) return 0;

  const int* s = started.values;
  StoreWhenChanged(g_symSnapToGrid, s[Dlg::kSnapToGrid], v[Dlg::kSnapToGrid]);
  StoreWhenChanged(g_symStayOnGrid, s[Dlg::kStayOnGrid], v[Dlg::kStayOnGrid]);
  if (v[Dlg::kGravity] != s[Dlg::kGravity]) StoreChangedSetting(g_gravity, v[Dlg::kGravity]);
  StoreWhenChanged(g_symTextStayOnGrid, s[Dlg::kTextStayOnGrid], v[Dlg::kTextStayOnGrid]);
  // Only the grid switch and the grid size ask for a redraw of the documents; the other options
  // leave refresh alone.
  bool refresh = StoreChangedSetting(g_gridOn, v[Dlg::kGridOn] ? 1 : 0);
  const int gridSize = v[CDisplayOptionsRecord::kGridSize];
  // The symbol editor's own grid size is written only when the shared size changes; otherwise it
  // keeps its value.
  if (StoreChangedSetting(g_gridSize, gridSize)) {
    StoreChangedSetting(g_symGridSize, gridSize);
    refresh = true;
  }
  StoreChangedSetting(g_textGridSize, v[CDisplayOptionsRecord::kTextGridSize]);
  const int cursorOn = v[Dlg::kCursorXY] ? 1 : 0;
  if (cursorOn != (g_symCursorXYOn.m_value ? 1 : 0)) {
    if (context && context->window) context->window->ShowCursorPosition(cursorOn != 0);
    StoreChangedSetting(g_symCursorXYOn, cursorOn);
  }
  // Runs after the settings are stored, so one update covers a change of both grid switch and grid
  // size.
  if (refresh)
    if (CSymbolEditorApp* app = GetSymbolEditorApp()) app->UpdateAllDocuments();
  return 0;
}

// The offsets are stored even when the user turns auto-repeat off, so they are there when it is
// turned on again.
int CSymEditCommands::AutoRepeatOptions(CSymEditContext* context) {
  CAutoRepeatRecord record;
  record.unitLetter = UnitLetterOf(context);
  record.enabled = g_symAutoRpt.m_value;
  record.offsetX = g_symAutoRptX.m_value;
  record.offsetY = g_symAutoRptY.m_value;
  if (!Run("DLGREP", &record)) return 0;
  StoreChangedSetting(g_symAutoRpt, record.enabled ? 1 : 0);
  StoreChangedSetting(g_symAutoRptX, record.offsetX);
  StoreChangedSetting(g_symAutoRptY, record.offsetY);
  return 0;
}

int CSymEditCommands::PanZoomOptions(CSymEditContext*) {
  CPanZoomRecord record;
  record.autoPan = g_symAutoPan.m_value;
  record.hotZone = g_autoPanSize.m_value;
  record.sensitivity = g_autoPanSensitivity.m_value;
  // The setting is a percentage on top of 1: a delta of 50 is shown as 1.5, and 100 as 2.0.
  record.zoomFactor = g_symZoomDelta.m_value * 0.01 + 1.0;
  record.fitPercent = g_viewFitPercent.m_value;
  record.coarseDelta = g_symCoarsePanDelta.m_value;
  record.fineDelta = g_symFinePanDelta.m_value;
  // Kept so that an untouched factor is not converted back, where rounding could alter the stored
  // delta.
  const double shown = record.zoomFactor;
  if (!Run("DLGPANZOOM", &record)) return 0;
  StoreChangedSetting(g_symAutoPan, record.autoPan ? 1 : 0);
  CSymbolEditorApp* app = GetSymbolEditorApp();
  // Without a handler the values are still stored: in the conditions below StoreChangedSetting
  // comes before the test of autoPan. A negative hot zone goes to the handler as 0, because the
  // cast to unsigned would turn it into a huge number.
  CAutoPan* autoPan = app ? app->GetAutoPan() : nullptr;
  // The handler keeps the hot zone and the delay within its own bounds.
  if (StoreChangedSetting(g_autoPanSize, record.hotZone) && autoPan)
    autoPan->SetHotZonePercent(static_cast<unsigned>(record.hotZone < 0 ? 0 : record.hotZone));
  if (StoreChangedSetting(g_autoPanSensitivity, record.sensitivity) && autoPan)
    autoPan->SetDelay(record.sensitivity);
  if (record.zoomFactor != shown) StoreChangedSetting(g_symZoomDelta, ZoomDeltaFromFactor(record.zoomFactor));
  StoreChangedSetting(g_viewFitPercent, record.fitPercent);
  StoreChangedSetting(g_symCoarsePanDelta, record.coarseDelta);
  StoreChangedSetting(g_symFinePanDelta, record.fineDelta);
  return 0;
}

// Does nothing unless the context has a symbol library; the result is 0 either way.
int CSymEditCommands::ViewMessages(CSymEditContext* context) {
  if (context && context->symbolLibrary)
    if (CSymbolEditorApp* app = GetSymbolEditorApp()) app->ShowMessageViewer();
  return 0;
}
