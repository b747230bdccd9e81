// The Options menu: Display Options, Page Size, Auto-Repeat, Auto-Naming,
// Editor Configuration, Translators and Pan & Zoom.
#include "schematic/commands/options_commands.h"

#include <algorithm>

#include "common/msgbox.h"
#include "common/mvrecord.h"

#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_status_bar.h"
#include "schematic/app/resource_ids.h"
#include "schematic/commands/save_questions.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/sch_diag_reporter.h"
#include "schematic/design/schematic.h"
#include "schematic/view/auto_pan.h"
#include "schematic/objects/display_attrs.h"
#include "schematic/objects/output_device.h"
#include "schematic/objects/sch_object.h"
#include "schematic/render/cursor_set.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/sheet_sizes.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/view/page_edit_context.h"

namespace {

// Takes the Options menu's commands from stored settings to a dialog and back. Handlers copy the
// global settings or the page's state into a local record, pass it to the dialog runner held in
// this pointer, and write back the edited record after an OK. Page size and editor configuration
// share ApplyPageSize to bring window, title block and view in line with the page. A changed
// library list goes through ReloadForNewLibraries first, which replaces the context's page, so
// page pointers taken before it must not be used after it.
CCommandDialogs* g_optionsDialogs = nullptr;

constexpr UINT kLibrariesChanged = 2618;
constexpr int kErrReadProblems = 2801;        // "Invalid format "
constexpr int kErrInvalidConnections = 2809;  // "Invalid connection(s) occured during readin. ..."

constexpr int kIdOk = 1;

// With no runner set this answers false, just as a Cancel does, so the callers that test it leave
// their settings alone.
bool Run(const char* templateName, CDialogRecord* record) {
  return g_optionsDialogs && g_optionsDialogs->RunDialog(templateName, record) == kIdOk;
}

// Inches stand in when no page is shown, so that the dialogs still get a unit letter.
int UnitLetterOf(CSchPage* page) { return page ? page->GetUnits() : 'i'; }

// The edit window takes the page's units and the scale of its size letter;
// the title block is moved so that it stays in the page's corner; the
// current view goes onto the history and the device applies its view
// again after the page set it up.
void ApplyPageSize(CPageEditContext* context, CSchPage* page) {
  // The window may be null. The view history and the device zoom at the end are still carried out
  // then.
  CEditWindow* window = context->window;
  int width = 0, height = 0, letter = 'A', units = 'i';
  page->GetSizeExtent(&width, &height, &letter, &units);
  int pinToPin = 10;
  PageSizeExtent(letter, nullptr, nullptr, &pinToPin, nullptr);
  page->PrepareDevice();
  if (window) {
    // The window is switched to the new units and pin spacing before ToPageUnits is asked for the
    // corner.
    window->SetUnits(units == 'm', pinToPin);
    if (CSchObject* titleBlock = page->FindTitleBlock()) {
      int cornerX = width, cornerY = height;
      window->ToPageUnits(&cornerX, &cornerY);
      const CSchPoint* at = titleBlock->GetPosition();
      if (at) {
        // Move takes an offset, not a target. With the corner at 1700, 1100 and the block at 1650,
        // 1100 the offset is 50, 0; a block already in the corner gives 0, 0 and is left
        // untouched.
        const int delta[2] = {cornerX - at->x, cornerY - at->y};
        if (delta[0] || delta[1]) titleBlock->Move(delta);
      }
    }
  }
  context->PushViewHistory();
  if (COutputDevice* device = GetCurrentOutputDevice()) device->Zoom(0, nullptr);
}

}  // namespace

void SetOptionsDialogs(CCommandDialogs* dialogs) { g_optionsDialogs = dialogs; }
CCommandDialogs* GetOptionsDialogs() { return g_optionsDialogs; }

// The inverse of the 1.0 + delta * 0.01 in OnPanAndZoom. The cast drops the fraction, so the added
// half rounds to the nearest percent for factors of 1 and above: 1.15 may come out as 14.999...,
// and becomes 15 instead of 14.
int ZoomDeltaFromFactor(double factor) { return static_cast<int>((factor - 1.0) * 100.0 + 0.5); }

int CSchematicCommands::OnDisplayOptions(CPageEditContext* context) {
  CDisplayOptionsRecord record;
  record.unitLetter = UnitLetterOf(context ? context->currentPage : nullptr);
  // v points into the record itself, so after the dialog has run the same indexes read the user's
  // edits.
  int* v = record.values;
  v[CDisplayOptionsRecord::kGridOn] = g_gridOn.m_value;
  v[CDisplayOptionsRecord::kOrthogonal] = g_orthogonal.m_value;
  v[CDisplayOptionsRecord::kStayOnGrid] = g_stayOnGrid.m_value;
  v[CDisplayOptionsRecord::kRubberband] = g_rubberband.m_value;
  v[CDisplayOptionsRecord::kCursorXY] = g_cursorXYOn.m_value;
  v[CDisplayOptionsRecord::kTextStayOnGrid] = g_textStayOnGrid.m_value;
  v[CDisplayOptionsRecord::kGridSize] = g_gridSize.m_value;
  v[CDisplayOptionsRecord::kTextGridSize] = g_textGridSize.m_value;
  v[CDisplayOptionsRecord::kSnapToPin] = g_snapToPin.m_value;
  v[CDisplayOptionsRecord::kSnapToPinGravity] = g_snapToPinGravity.m_value;
  if (!Run("DLGDSPLY", &record)) return 0;

  // Flags are brought to 0 or 1 before they are stored, so that another nonzero value is not taken
  // for a change from 1. The answer tells whether the setting changed, which decides the refreshes
  // below.
  const bool gridOnChanged = StoreChangedSetting(g_gridOn, v[CDisplayOptionsRecord::kGridOn] ? 1 : 0);
  StoreChangedSetting(g_orthogonal, v[CDisplayOptionsRecord::kOrthogonal] ? 1 : 0);
  StoreChangedSetting(g_stayOnGrid, v[CDisplayOptionsRecord::kStayOnGrid] ? 1 : 0);
  StoreChangedSetting(g_rubberband, v[CDisplayOptionsRecord::kRubberband] ? 1 : 0);
  const bool cursorChanged = StoreChangedSetting(g_cursorXYOn, v[CDisplayOptionsRecord::kCursorXY] ? 1 : 0);
  StoreChangedSetting(g_textStayOnGrid, v[CDisplayOptionsRecord::kTextStayOnGrid] ? 1 : 0);
  const bool gridSizeChanged = StoreChangedSetting(g_gridSize, v[CDisplayOptionsRecord::kGridSize]);
  // The schematic grid size follows only a real change of the grid size; an OK with the size
  // untouched leaves it as it was.
  if (gridSizeChanged) StoreChangedSetting(g_schGridSize, v[CDisplayOptionsRecord::kGridSize]);
  StoreChangedSetting(g_textGridSize, v[CDisplayOptionsRecord::kTextGridSize]);
  StoreChangedSetting(g_snapToPin, v[CDisplayOptionsRecord::kSnapToPin] ? 1 : 0);
  StoreChangedSetting(g_snapToPinGravity, v[CDisplayOptionsRecord::kSnapToPinGravity]);

  CDrevnaApp* app = CDrevnaApp::Get();
  // The pointer position pane empties while the display is off.
  if (cursorChanged && !g_cursorXYOn.m_value && app)
    if (CMainStatusBar* bar = app->GetStatusBar()) bar->coordinates.clear();
  // Only the grid's visibility and size lead to an update of the open documents; the other
  // settings here are just stored.
  if ((gridOnChanged || gridSizeChanged) && app) app->UpdateAllDocuments();
  return 0;
}

int CSchematicCommands::OnDisplayPreferences(CPageEditContext* context) {
  CDisplayPrefsRecord record;
  // The callback holds a bare window pointer, so it must not be called once the window is gone.
  if (CEditWindow* window = context ? context->window : nullptr) record.redrawView = [window] { window->Redraw(); };
  // The result is not needed, since this handler has nothing to write back from the record.
  Run(kDisplayPrefsDialog, &record);
  return 0;
}

int CSchematicCommands::OnPageSize(CPageEditContext* context) {
  CSchPage* page = context ? context->currentPage : nullptr;
  CPageSizeRecord record;
  if (page) page->GetSizeExtent(&record.width, &record.height, &record.sizeLetter, &record.unitLetter);
  // The dialog also runs without a page, but its answer is then dropped.
  if (!Run("DLGSIZE", &record) || !page) return 0;
  // The page must have its new size first, because ApplyPageSize reads the extent and units back
  // from it.
  page->SetSize(record.width, record.height, record.sizeLetter, record.unitLetter);
  ApplyPageSize(context, page);
  if (context->window) context->window->Redraw();
  return 0;
}

int CSchematicCommands::OnAutoRepeat(CPageEditContext* context) {
  CAutoRepeatRecord record;
  record.unitLetter = UnitLetterOf(context ? context->currentPage : nullptr);
  record.enabled = g_autoRpt.m_value;
  // The offsets go out and come back as the stored numbers; the unit letter only travels with
  // them, and nothing is converted here.
  record.offsetX = g_autoRptX.m_value;
  record.offsetY = g_autoRptY.m_value;
  if (!Run("DLGREP", &record)) return 0;
  StoreChangedSetting(g_autoRpt, record.enabled ? 1 : 0);
  StoreChangedSetting(g_autoRptX, record.offsetX);
  StoreChangedSetting(g_autoRptY, record.offsetY);
  return 0;
}

int CSchematicCommands::OnAutoNaming(CPageEditContext* context) {
  CSchematic* design = context ? context->shownSchematic : nullptr;
  CAutoNamingRecord record;
  record.autoRefDes = g_autoRefDes.m_value;
  record.autoLabel = g_autoLabel.m_value;
  if (context) record.labelTemplate = context->labelTemplate;
  if (design) record.nextDesignator = design->nameCounters.GetStartValue();
  // Kept so that an OK with the number unchanged does not reset the design's name counters.
  const int before = record.nextDesignator;
  if (!Run("DLGLABEL", &record)) return 0;
  StoreChangedSetting(g_autoRefDes, record.autoRefDes ? 1 : 0);
  StoreChangedSetting(g_autoLabel, record.autoLabel ? 1 : 0);
  if (design && record.nextDesignator != before) design->nameCounters.Reset(record.nextDesignator);
  if (context) {
    // The template is cut to one character less than the size constant. The min matters, as resize
    // alone would pad a shorter template with null characters.
    record.labelTemplate.resize(
        std::min<size_t>(record.labelTemplate.size(), CAutoNamingRecord::kLabelTemplateSize - 1));
    context->labelTemplate = record.labelTemplate;
  }
  return 0;
}

namespace {

// The configured library list changed: the current page is settled (its
// save question asked again while writing fails), let go, and read again
// once the part libraries were loaded anew and the open designs bound to
// them. false when the user cancelled the question.
bool ReloadForNewLibraries(CSchematicCommands* commands, CPageEditContext* context) {
  CDrevnaApp* app = CDrevnaApp::Get();
  CSchematic* design = context->shownSchematic;
  CSchPage* page = context->currentPage;
  // Taken now because the page is let go below, and the number is what finds it again.
  const int number = context->pageNumber;
  // What the libraries reported before is no longer true.
  SchDiagReporter().Clear(nullptr);
  if (page && page->IsModified()) {
    MsgBoxWarningId(kLibrariesChanged, nullptr);
    // Cancel leaves at once, with the page and the loaded libraries still in place. A result of 0,
    // or the page being shown elsewhere, settles the matter; any other result is shown and the
    // question comes again.
    for (;;) {
      int answer = MSGBOX_YES;
      const int rc = AskSavePage(nullptr, context, 0, &answer);
      if (answer == MSGBOX_CANCEL) return false;
      if (rc == 0 || rc == kDrevnaPageShownElsewhere) break;
      MsgBoxWarningId(static_cast<UINT>(rc), nullptr);
    }
  }
  // The selection refers to objects of the page, so it is emptied before the page can be unloaded.
  context->selection.Clear();
  // The tool objects are deleted here, while the list nodes survive until RemoveAll. That call
  // must follow directly, as the nodes still point at freed objects.
  for (CPtrDListNode* n = context->toolObjects.objects.GetHead(); n; n = n->next)
    delete static_cast<CSchObject*>(n->data);
  context->toolObjects.objects.RemoveAll();
  if (app && number > 0) app->UnloadPageIfUnused(design, number);
  // Cleared before the libraries go, so that the context does not keep pointers to a page that may
  // have been unloaded.
  context->currentPage = nullptr;
  context->currentObject = nullptr;
  int problems = 0;
  if (app) app->UnloadPartLibraries();
  // What the unloading reported is dropped too, and the root design's
  // viewer is emptied for what the reload reports.
  SchDiagReporter().Clear(nullptr);
  CSchematic* root = design ? design->Top() : nullptr;
  if (root && root->diagRecord) root->diagRecord->Clear();
  if (app) {
    problems = app->LoadPartLibraries();
    // A failed update can only raise the flag; success must not wipe out a problem that the
    // loading reported.
    if (app->UpdateDesignsForNewSymbols() != 0) problems = 1;
  }
  // Without a design the libraries are still loaded anew, but there is no page to bring back.
  if (!design) return true;
  int result = 0;
  if (number > 0 && number <= design->GetPageCount()) {
    CWaitShape wait;
    CSchPage* again = nullptr;
    result = design->GetPage(number, &again, 1);
    context->currentPage = again;
    // Page and number stay in step: if no page came back, the number becomes 0, which counts as no
    // page in the tests above.
    context->pageNumber = again ? number : 0;
  }
  commands->ShowPageAfterChange(context, result, 0, 0);
  // A page read with problems has brought the viewer forward already.
  if (problems && result != kErrReadProblems && result != kErrInvalidConnections && context->window)
    context->window->ShowMessageWindow();
  return true;
}

}  // namespace

int CSchematicCommands::OnEditorConfiguration(CPageEditContext* context) {
  CEditorConfigRecord record;
  record.design = context ? context->shownSchematic : nullptr;
  record.page = context ? context->currentPage : nullptr;
  // This handler does not store the setting itself, so the value from before the dialog is kept to
  // notice a change made while it ran.
  const int forceMono = g_forceMono.m_value;
  if (!Run("DLGCONFG", &record)) return 0;
  // A cancelled save question also skips the page size and redraw steps below.
  if (record.librariesChanged && context && !ReloadForNewLibraries(this, context)) return 0;
  // Read from the context again, since the reload may have put another page object there;
  // record.page can be out of date by now.
  CSchPage* page = context ? context->currentPage : nullptr;
  CEditWindow* window = context ? context->window : nullptr;
  if (record.pageSettingsChanged && page) {
    ApplyPageSize(context, page);
    if (window) window->Redraw();
  }
  if (g_forceMono.m_value != forceMono && window) window->Redraw();
  return 0;
}

int CSchematicCommands::OnTranslators(CPageEditContext* context) {
  CSchematic* design = context ? context->shownSchematic : nullptr;
  return design ? design->EditTranslators() : 0;
}

int CSchematicCommands::OnPanAndZoom(CPageEditContext*) {
  CPanZoomRecord record;
  record.autoPan = g_autoPan.m_value;
  record.hotZone = g_autoPanSize.m_value;
  record.sensitivity = g_autoPanSensitivity.m_value;
  // The setting is a percentage above 1: a stored 25 is shown as a factor of 1.25.
  record.zoomFactor = 1.0 + g_zoomDelta.m_value * 0.01;
  record.fitPercent = g_viewFitPercent.m_value;
  record.coarseDelta = g_coarsePanDelta.m_value;
  record.fineDelta = g_finePanDelta.m_value;
  // An untouched factor compares equal to this copy and is not stored, so it never passes through
  // the rounding.
  const double factor = record.zoomFactor;
  if (!Run("DLGPANZOOM", &record)) return 0;
  StoreChangedSetting(g_autoPan, record.autoPan ? 1 : 0);
  CDrevnaApp* app = CDrevnaApp::Get();
  CAutoPan* autoPan = app ? app->GetAutoPan() : nullptr;
  // The store comes first in the condition, so the setting is saved even when there is no auto-pan
  // object to tell. A negative size is raised to 0 for that object, as the unsigned cast would
  // turn it into a huge number.
  if (StoreChangedSetting(g_autoPanSize, record.hotZone) && autoPan)
    autoPan->SetHotZonePercent(static_cast<unsigned>(record.hotZone < 0 ? 0 : record.hotZone));
  if (StoreChangedSetting(g_autoPanSensitivity, record.sensitivity) && autoPan) autoPan->SetDelay(record.sensitivity);
  if (record.zoomFactor != factor) StoreChangedSetting(g_zoomDelta, ZoomDeltaFromFactor(record.zoomFactor));
  StoreChangedSetting(g_viewFitPercent, record.fitPercent);
  StoreChangedSetting(g_coarsePanDelta, record.coarseDelta);
  StoreChangedSetting(g_finePanDelta, record.fineDelta);
  return 0;
}
