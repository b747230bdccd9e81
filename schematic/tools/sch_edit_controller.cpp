// The schematic editing controller: dispatch over the state table, the
// editing toggles, painting, the close question, the caption and the
// recovery copy.
#include "schematic/tools/sch_edit_controller.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "common/ipcclient.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/commands/save_questions.h"
#include "schematic/design/design_file.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/output_device.h"
#include "schematic/render/cursor_set.h"
#include "schematic/sheets/edit_levels.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_border.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/tools/edit_actions.h"
#include "schematic/tools/edit_transitions.h"
#include "schematic/view/rubber_band_drag.h"

int g_schEditBusyState = 0;

namespace {

SchEditAction g_actions[kSchEditActionLimit + 1] = {};

// After these actions (wire next, abort and end; edit and place) the
// page's working copies go.
bool ReleasesEditCopies(int action) {
  return action == 13 || action == 14 || action == 16 || action == 33 || action == 34;
}

// Prompts of the editing toggles.
constexpr int kMsgAutosaving = 29088;
constexpr int kMsgAutosaveDone = 29432;
constexpr int kMsgAutosaveFailed = 29433;

// The editing toggles F4 to F9 switch, in key order, each with its prompts
// (on, off).
struct EditToggle {
  CBoolSetting* setting;
  int onPrompt;
  int offPrompt;
};
const EditToggle kEditToggles[] = {
    {&g_textStayOnGrid, 29434, 29489},  // F4
    {&g_orthogonal, 29490, 29491},      // F5
    {&g_stayOnGrid, 29492, 29425},      // F6
    {&g_autoLabel, 29426, 29427},       // F7
    {&g_autoRpt, 29428, 29429},         // F8
    {&g_rubberband, 29430, 29431},      // F9
};
constexpr int kVkF4 = 0x73;

// The hub's messages of a design file changed (24) and unchanged (25).
constexpr int kHubFileChanged = 24;
constexpr int kHubFileUnchanged = 25;

// The caption's format and its texts.
constexpr char kCaptionFormat[] = "%s%c%s%s  p.%d %s %s %s";
constexpr char kNoDesignFormat[] = "%s:%s";
constexpr char kNoDesign[] = "<none>:";
constexpr char kInstanceEditing[] = "Instance Editing Only";
constexpr char kCheckpointMarker[] = "chkpoint.";
const char* const kSimStateTexts[] = {"", "(simulating)", "(simulation error)", "(current)", "(stale)"};

bool DesignIsModified(CSchematic* design) { return design && design->NeedsSave(); }

}  // namespace

SchEditAction SetSchEditAction(int number, SchEditAction action) {
  if (number < 0 || number > kSchEditActionLimit) return nullptr;
  SchEditAction previous = g_actions[number];
  g_actions[number] = action;
  return previous;
}

CSchEditController::CSchEditController(CEditWindow* window)
    : m_window(window), m_context(new CPageEditContext(window)) {
  InstallSchEditActions();
}

CSchEditController::~CSchEditController() {
  DropRubberBand();
  // A window closed in mid-rewire: the rewire's open step is taken back on
  // the page while the page is there (another window may show it); when
  // the page went first with its design, the step only goes.
  delete m_rewireStep;
  m_rewireStep = nullptr;
  m_rewirePicked = nullptr;
  delete m_context;
}

void CSchEditController::HandleEvent(int event, const CSchPoint* point) {
  if (!m_context || !m_context->currentPage) return;
  if (g_schEditBusyState == 1 || g_schEditBusyState == 2) return;
  CSchematic* design = m_context->shownSchematic;
  CSchPage* page = m_context->currentPage;
  const bool designModified = DesignIsModified(design);
  const int pageModified = page->IsModified();
  const int simState = design ? design->GetStatusValue() : 0;

  const SchEditTransition* row = nullptr;
  for (const SchEditTransition* r = SchEditTransitions; r->mode != 0; ++r) {
    if (r->mode == m_context->mode && r->event == event) {
      row = r;
      break;
    }
  }
  if (!row) return;
  int rc = 0;
  if (row->action > 0 && row->action <= kSchEditActionLimit && g_actions[row->action])
    rc = g_actions[row->action](this, m_context, point);
  // An action may have let go of the page (a page change, a close).
  page = m_context->currentPage;
  if (ReleasesEditCopies(row->action) && page) page->ReleaseWorkSet();
  if (rc == 0 && row->next != 0) m_context->mode = row->next;

  design = m_context->shownSchematic;
  if (DesignIsModified(design) != designModified || (page ? page->IsModified() : 0) != pageModified ||
      (design ? design->GetStatusValue() : 0) != simState) {
    UpdateCaption();
    if (CDrevnaApp* app = CDrevnaApp::Get(); app && design)
      app->RefreshDesignViews(design->GetParent() ? design->GetParent() : design);
  }
  SyncChangedPage();
}

void CSchEditController::SyncChangedPage() {
  CSchPage* page = m_context ? m_context->currentPage : nullptr;
  if (!page || !(page->GetFlags() & PAGE_VIEWS_STALE)) return;
  if (CDrevnaApp* app = CDrevnaApp::Get()) app->SyncPageWindows(m_window, page);
  page->ClearViewsStale();
}

void CSchEditController::OnKey(int virtualKey) {
  if (g_schEditBusyState == 1 || g_schEditBusyState == 2) return;
  const bool shift = (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
  if (virtualKey == static_cast<int>(VK_ESCAPE)) {
    if (m_window) {
      int x = 0, y = 0;
      m_window->GetCursorClientPos(&x, &y);
      m_window->OnRightButtonUp(x, y, 0);
    }
  } else if (virtualKey >= kVkF4 && virtualKey < kVkF4 + 6) {
    const EditToggle& toggle = kEditToggles[virtualKey - kVkF4];
    const int value = shift ? 0 : 1;
    if (toggle.setting->m_value != value) {
      toggle.setting->m_value = value;
      toggle.setting->m_changed ^= 1;
    }
    if (m_window) m_window->ShowPromptId(value ? toggle.onPrompt : toggle.offPrompt);
    if (toggle.setting == &g_orthogonal) ToggleOrthogonal(m_context);
  }
  SyncChangedPage();
}

void CSchEditController::Paint(const CSchRect* rect) {
  COutputDevice* device = m_window ? m_window->GetOutputDevice() : nullptr;
  if (!device) return;
  CSchPage* page = m_context->currentPage;
  if (!page) {
    device->EraseBackground(rect);
    return;
  }
  CSchRect area;
  const CSchRect* paintArea = rect;
  int width = 0, height = 0, letter = 'A';
  page->GetSizeExtent(&width, &height, &letter, nullptr);
  int style = 0;
  CBorderSettings::GetForSize(letter, &style, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr);
  if (rect && style == 1 && GetDisplayMap().GetItem(DE_PAGEBOUNDARY).IsVisible()) {
    // Only the page itself is painted; the area beyond stays as it is.
    m_window->ToPageUnits(&width, &height);
    area = *rect;
    if (area.left < 0) area.left = 0;
    if (area.top < 0) area.top = 0;
    if (area.right > width) area.right = width;
    if (area.bottom > height) area.bottom = height;
    paintArea = &area;
  }
  // The drag set's exclusive-or image lies on the window outside what the
  // paint covers too: it is taken away everywhere first and drawn once
  // over the repainted page again.
  const bool dragSetShown = m_dragSet && m_dragSetShown;
  if (dragSetShown) HideRubberBand();
  device->EraseBackground(paintArea);
  page->Draw(device);

  // What the mode shows on top, drawn by exclusive-or.
  CSelection& selection = m_context->selection;
  const int mode = m_context->mode;
  if (mode == 3 || mode == 5 || mode == 7) DrawWirePieces(m_context);
  // The page drew the selected objects plainly: outside the placing modes
  // their selection marks go over them again.
  const bool placing = mode == 8 || mode == 9 || mode == 10;
  if (!placing) selection.HighlightAll();
  if (placing || mode == 12) {
    selection.DrawObjectsDrag();
  } else if (selection.boxShown) {
    selection.DrawBox();
  }
  if (mode == 21 || mode == 23 || mode == 25 || mode == 27 || mode == 28 || mode == 29 || mode == 31) DrawToolShape();
  if (dragSetShown) {
    m_dragSet->Redraw(device);
    m_dragSetShown = true;
  }
}

int CSchEditController::QueryClose(int flag) {
  CSchematic* design = m_context->shownSchematic;
  CSchPage* page = m_context->currentPage;
  if (!(page && page->IsModified()) && !DesignIsModified(design)) return 1;
  return AskSaveDesign(nullptr, m_context, flag) == 0 ? 1 : 0;
}

std::string CSchEditController::BuildCaption() const {
  CSchematic* design = m_context->shownSchematic;
  char caption[1024];
  if (!design) {
    std::snprintf(caption, sizeof caption, kNoDesignFormat, kDrevnaProgramName, kNoDesign);
    return caption;
  }
  CDrevnaApp* app = CDrevnaApp::Get();
  CSchPage* page = m_context->currentPage;
  const bool modified = DesignIsModified(design) || (page && page->IsModified());
  const std::string path = CDrevnaApp::DesignFileName(design);
  std::string name;
  if (!path.empty()) name = static_cast<const char*>(MakeDisplayName(path.c_str(), false, false, 0, nullptr));
  else if (app) name = app->DefaultDesignName(design);
  char index[16] = "";
  if (app) {
    const int n = app->GetWindowIndex(m_window, design, m_context->pageNumber);
    if (n != 0) std::snprintf(index, sizeof index, ":%d", n);
  }
  const char* simulation = "";
  if (design->IsTopLevel()) {
    const int state = design->GetStatusValue();
    if (state >= 0 && state <= 4) simulation = kSimStateTexts[state];
  }
  const char* instance = design->instanceView ? kInstanceEditing : "";
  std::string checkpoint;
  if (const std::size_t at = path.find(kCheckpointMarker); at != std::string::npos)
    checkpoint = "(CheckPoint " + path.substr(at + sizeof kCheckpointMarker - 1, 3) + ")";
  // A window pushed into a block starts its caption with the levels above.
  char levels[512] = "";
  if (m_window) m_window->GetHierarchyPath(nullptr, levels, sizeof levels);
  std::snprintf(caption, sizeof caption, kCaptionFormat, levels, modified ? '*' : ' ', name.c_str(), index,
                m_context->pageNumber, simulation, instance, checkpoint.c_str());
  return caption;
}

int CSchEditController::UpdateCaption() {
  if (!m_window) return 0;
  CSchematic* design = m_context->shownSchematic;
  if (design && CDrevnaApp::DesignHasFileName(design) && IpcOwnId() > 0) {
    CSchPage* page = m_context->currentPage;
    const bool modified = DesignIsModified(design) || (page && page->IsModified());
    const std::string path = CDrevnaApp::DesignFileName(design);
    char text[1100];
    std::snprintf(text, sizeof text, "\"%s\" %i", path.c_str(), 1);
    IpcNotify(modified ? kHubFileChanged : kHubFileUnchanged, text, IpcHubWindow());
  }
  m_window->SetCaption(BuildCaption().c_str());
  return 0;
}

int CSchEditController::AutoSave() {
  CSchematic* design = m_context->shownSchematic;
  if (!DesignIsModified(design)) return 0;
  CDesignFile* file = GetSchematicList()->GetDesignFile(design);
  if (!file) return 0;
  if (m_window) m_window->ShowPromptId(kMsgAutosaving);
  int rc = 0;
  {
    CWaitShape wait;
    // The recovery copy leaves the design's own changed state alone: its
    // changes still wait for a real save.
    rc = file->Autosave(".scv", ".xrv", 0);
  }
  if (rc != 0) {
    if (m_window) m_window->ShowPromptId(kMsgAutosaveFailed);
    MsgBoxWarningId(static_cast<UINT>(rc), nullptr);
  } else if (m_window) {
    m_window->ShowPromptId(kMsgAutosaveDone);
  }
  return rc;
}

void CSchEditController::SetPartName(const char* name) {
  if (!name || strcasecmp(name, m_context->partName.c_str()) == 0) return;
  m_context->partName.assign(name, strnlen(name, 199));
  UpdateCaption();
}
