// Back-annotation of the layout tool's change orders: when the ".bco" file
// beside a design is looked for, whether schematic and layout are in step,
// and the application of the items with the design saved first and
// netlisted again for the tool afterwards. The design's status record of
// kind 'b' per tool keeps the number of the last item taken over, so that
// no item applies twice.
//
// The busy counter keeps a second back-annotation from being queued while
// one is queued or running. Every way out of OnBackAnnotate sets it back to
// 0 and ApplyBackAnnotation lowers what it raised, so that a read error or
// a declined question never leaves the counter set (which would keep
// back-annotation from ever being queued again).
#include "schematic/flow/back_annotation.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "common/fsquery.h"
#include "common/msgbox.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_status_bar.h"
#include "schematic/design/design_status.h"
#include "schematic/design/sch_diag_reporter.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/flow/back_annotator.h"
#include "schematic/links/launch_tools.h"
#include "schematic/objects/tool_output.h"
#include "schematic/render/cursor_set.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/view/page_edit_context.h"

namespace {

constexpr int kCannotOpen = 805;            // "Cannot open file: "
constexpr int kNotLoaded = 2636;            // the design is not loaded
constexpr int kUndefinedFormat = 2623;      // "Undefined layout format chosen: "
constexpr int kCancelled = 2669;            // "Operation canceled by user"
constexpr int kSaveRefused = 2624;          // the user refused a save: not shown again
constexpr int kCrossReferenceMissing = 2004;  // "Could not start back annotation, check cross reference file"
constexpr int kAllChangesSaved = 29168;     // "All changes will be saved.  Continue?"
constexpr int kChangedSinceNetlist = 29161;  // the sync question when the netlist is not current
constexpr int kChangedSinceNote = 29162;
constexpr int kOlderThanNetlist = 29163;    // the sync question when the items predate the netlist
constexpr int kOlderThanNote = 29164;
constexpr int kReadError = 29194;           // "Error reading backannotation file.  See message viewer."
constexpr int kNothingPending = 29452;      // "No unprocessed back annotation were found."
constexpr int kSucceeded = 29453;           // "Successful back annotation."

constexpr char kBoardTool[] = "TRAZELON";
constexpr char kSynthesisTool[] = "KAVRO";
constexpr char kBackAnnotationKind = 'b';
constexpr char kNetlistKind = 'i';

IBackAnnotationTools* g_tools = nullptr;
int g_busy = 0;

bool Same(const char* a, const char* b) { return a && b && strcasecmp(a, b) == 0; }

// The tool's interface row when it has a name and an extension; null.
const CToolInterface* LayoutRow(const char* tool) {
  CToolInterfaceList* list = GetToolInterfaceList();
  const CToolInterface* row = list ? list->FindByName(tool) : nullptr;
  return row && !row->name.empty() && !row->ext.empty() ? row : nullptr;
}

// The board editor names the design by its board file or netlist.
CSchematic* LoadedDesign(const char* file) {
  CSchematicList* list = GetSchematicList();
  if (!list || !file || !*file) return nullptr;
  const std::string path = SchematicPathOfBoardPath(file);
  CSchematic* design = list->FindDefinition(path.c_str());
  return design ? design : list->FindByFileName(path.c_str());
}

// The design's back-annotation record for tool; null.
CStatusRecord* BackAnnotationRecord(CSchematic* design, const char* tool) {
  return design->Top()->statusRecords.Find(kBackAnnotationKind, tool);
}

}  // namespace

IBackAnnotationTools* SetBackAnnotationTools(IBackAnnotationTools* tools) {
  IBackAnnotationTools* previous = g_tools;
  g_tools = tools;
  return previous;
}

int BackAnnotationBusyCount() { return g_busy; }

int CDrevnaApp::QueueLayoutBackAnnotation() {
  if (g_busy != 0) return 1;
  CEditWindow* window = GetActiveEditWindow();
  CPageEditContext* context = window ? window->GetPageContext() : nullptr;
  CSchematic* shown = context ? context->shownSchematic : nullptr;
  if (!shown || !Same(g_layoutFormat.m_value, kBoardTool) || !GetSchematicList() || !g_tools) return 1;
  ++g_busy;
  CSchematic* top = shown->Top();
  char bco[1024] = "";
  if (!GetSchematicList()->Contains(top) || !top->MakePath(".bco", bco, sizeof bco) || !*bco) {
    --g_busy;
    return 0;
  }
  const int posted = g_tools->PostToSelf(top->GetPathName().GetFullPath(), kBoardTool, bco);
  // A text that never went out never comes back to lower the counter.
  if (posted != 0) --g_busy;
  return posted;
}

int CDrevnaApp::CheckBackAnnotation() {
  if (g_busy != 0 || !Same(g_layoutFormat.m_value, kBoardTool) || !LayoutRow(kBoardTool)) return 1;
  CEditWindow* window = GetActiveEditWindow();
  CPageEditContext* context = window ? window->GetPageContext() : nullptr;
  CSchematic* shown = context ? context->shownSchematic : nullptr;
  char bco[1024] = "";
  // Only change orders the layout has written are offered: activation
  // comes often, and asks nothing while there is nothing to take over.
  if (!shown || !shown->Top()->MakePath(".bco", bco, sizeof bco) || !PathIsFile(bco)) return 1;
  QueueLayoutBackAnnotation();
  return 1;
}

int CDrevnaApp::OnBackAnnotate(const char* designFile, const char* tool, const char* bcoFile) {
  struct ResetBusy {
    ~ResetBusy() { g_busy = 0; }
  } reset;
  if (!tool || !*tool) return 1;
  if (!Same(tool, kBoardTool)) return ApplyBackAnnotation(designFile, tool, bcoFile, nullptr);
  if (!LayoutRow(tool)) {
    MsgBoxWarningId(kUndefinedFormat, tool);
    return 0;
  }
  CSchematic* design = LoadedDesign(designFile);
  if (!design) return kNotLoaded;
  std::unique_ptr<IChangeOrderFile> file;
  if (!g_tools || !bcoFile || g_tools->OpenChangeOrders(bcoFile, &file) != 0 || !file) return 0;
  g_busy = 1;
  CStatusRecord* record = BackAnnotationRecord(design, tool);
  // The reader's messages go to the root design's viewer while it reads.
  int read = 0;
  {
    CDesignMessageScope messages(design);
    read = file->ReadSection(record ? record->number : 0);
  }
  CEditWindow* window = FindEditWindowForFile(design->GetPathName().GetFullPath(), 0);
  if (read != 0) {
    if (window)
      window->ShowPromptId(kReadError);
    else if (CMainStatusBar* bar = GetStatusBar())
      bar->SetPromptId(kReadError);
    return read;
  }
  if (file->ItemCount() == 0) return 0;
  if (file->PendingCount() == 0) {
    if (!record) {
      record = new CStatusRecord;
      design->Top()->statusRecords.AddTail(record);
    }
    record->Set(0, nullptr, "b", file->LastItemNumber(), kBoardTool, 0);
    design->Top()->MarkNeedsSave();
    return 0;
  }
  if (record && record->number >= file->LastItemNumber()) return 0;

  // Schematic and layout in step: the user may preview anyway.
  CToolOutput probe(tool);
  const CStatusRecord* netlist = design->Top()->statusRecords.Find(kNetlistKind, tool);
  if (!design->IsNetlistCurrent(&probe)) {
    if (MsgBoxOkCancelId(kChangedSinceNetlist, 0, nullptr, 0) != MSGBOX_OK) return 0;
    file->SetPreviewNote(kChangedSinceNote);
  } else if (file->LayoutNetlistTime() != 0 && netlist && file->LayoutNetlistTime() < netlist->time) {
    if (MsgBoxOkCancelId(kOlderThanNetlist, 0, nullptr, 0) != MSGBOX_OK) return 0;
    file->SetPreviewNote(kOlderThanNote);
  }

  int result = ApplyBackAnnotation(designFile, tool, bcoFile, file.get());
  if (result == 0) result = kSucceeded;
  window = FindEditWindowForFile(design->GetPathName().GetFullPath(), 0);
  if (window) {
    if (result == kSucceeded)
      g_tools->ReportSuccess(design, tool);
    else if (result != kNothingPending && result != kCrossReferenceMissing)
      window->ShowMessageWindow();
  }
  return result;
}

int CDrevnaApp::ApplyBackAnnotation(const char* designFile, const char* tool, const char* bcoFile,
                                    IChangeOrderFile* changeOrders) {
  if (!designFile || !*designFile || !tool || !*tool || !bcoFile || !*bcoFile) return 0;
  std::unique_ptr<IChangeOrderFile> opened;
  if (!changeOrders) {
    const int code = g_tools ? g_tools->OpenChangeOrders(bcoFile, &opened) : kCannotOpen;
    if (code != 0 || !opened) return code ? code : kCannotOpen;
    changeOrders = opened.get();
  }
  CSchematic* design = LoadedDesign(designFile);
  if (!design) return kNotLoaded;
  struct Busy {
    Busy() { ++g_busy; }
    ~Busy() { --g_busy; }
  } busy;
  ClearSelectionsOfDesign(design, nullptr);
  CEditWindow* window = FindEditWindowForFile(design->GetPathName().GetFullPath(), 0);

  // The logic-synthesis tool edits a design that need not be saved first.
  // For the others the open sub-designs below the design are saved first,
  // after one question (a refusal ends the run with 2624, other errors are
  // shown there), then the design itself.
  if (!Same(tool, kSynthesisTool)) {
    if (const int subDesigns = SaveSubDesigns(window, design, 1, 0)) return subDesigns;
    if (DesignHasChanges(design)) {
      if (MsgBoxYesNoId(kAllChangesSaved, 0, nullptr, 0) != MSGBOX_YES) return kCancelled;
      const int saved = SaveDesign(window, design, nullptr, 0);
      if (saved != 0) {
        if (saved != kSaveRefused) MsgBoxWarningId(static_cast<UINT>(saved), design->GetPathName().GetFullPath());
        return saved;
      }
    }
  }

  int changes = 0;
  int result = 0;
  {
    CWaitShape wait;
    result = g_tools ? g_tools->Apply(design, changeOrders, tool, &changes) : kCannotOpen;
  }
  // Each window on the design takes its page again (the edits may have
  // removed or replaced it: one past the end takes the last page); then
  // the pages shown and the occurrences below the design take the edits.
  int refreshed = FindDesignDocument(design) ? ReseatPageWindows(design) : 0;
  if (refreshed == 0) {
    refreshed = GetSchematicList()->RefreshInstances(design);
    InvalidatePageWindows(design, nullptr);
  }
  if (changes > 0) {
    const CToolInterface* row = LayoutRow(tool);
    if (!row) {
      MsgBoxWarningId(kUndefinedFormat, tool);
      return 0;
    }
    if (g_tools) g_tools->Renetlist(design, row);
  }
  if (window) window->ClearPrompt();
  RefreshDesignViews(design);
  return result != 0 ? result : refreshed;
}
