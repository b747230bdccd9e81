// The main frame's toolbars: the standard bar along the top with the part
// bar and the simulation bar beside it in its row, the graphics bar at the
// left side, the symbol editor's bar at the top; every bar dockable at each
// edge, with tips and prompts. The four schematic bars and the symbol
// editor's bar are two sets: the set of the active window's kind shows, the
// other is hidden and remembered as it was left. The bars' places are the
// bar state "Toolbar" of the program's profile, read when the frame is made
// and written when it closes; whether each bar shows is also a setting of
// the program's section of the suite ini file.
#include <string>

#include "common/settings.h"
#include "platform/framework/app.h"
#include "platform/kernel/strings.h"
#include "platform/window/window.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/resource_ids.h"
#include "schematic/app/symbol_documents.h"
#include "schematic/view/drevna_view.h"

namespace {

// The profile name of the bars' saved state, and the section (that name
// followed by this) holding how many bars the frame had when it saved it.
constexpr char kBarStateName[] = "Toolbar";
constexpr char kBarCountSuffix[] = "-NumberCreated";
constexpr char kBarCountKey[] = "Bars";
// The bars ask for their tips when they are made.
constexpr DWORD kBarStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY;
constexpr DWORD kBarExtras = CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
// The schematic set's bars are positions 0 to 3, the symbol editor's 4.
constexpr int kSchematicBars = 4;
constexpr int kSymbolBar = 4;

// Whether each bar shows, by position.
CBoolSetting g_showStdToolBar("ShowStdToolBar", 1, nullptr, 1);
CBoolSetting g_showDrwToolBar("ShowDrwToolBar", 1, nullptr, 1);
CBoolSetting g_showGfxToolBar("ShowGfxToolBar", 1, nullptr, 1);
CBoolSetting g_showSimToolBar("ShowSimToolBar", 1, nullptr, 1);
CBoolSetting g_showSymToolBar("ShowSymToolBar", 1, nullptr, 1);
CBoolSetting* const kShowSettings[CMainFrame::kToolbarCount] = {&g_showStdToolBar, &g_showDrwToolBar,
                                                                &g_showGfxToolBar, &g_showSimToolBar,
                                                                &g_showSymToolBar};

std::string LoadText(UINT id) {
  char text[256] = "";
  LoadString(nullptr, id, text, sizeof text);
  return text;
}

// Gives a made bar its title, its tips and prompts, and every edge.
void SetUpBar(CToolBar& bar, UINT title) {
  bar.SetWindowText(LoadText(title).c_str());
  bar.SetBarStyle(bar.GetBarStyle() | kBarExtras);
  bar.EnableDocking(CBRS_ALIGN_ANY);
}

// The edge of a frame named by a bar's alignment.
UINT DockBarOf(DWORD align) {
  switch (align) {
    case CBRS_ALIGN_BOTTOM: return AFX_IDW_DOCKBAR_BOTTOM;
    case CBRS_ALIGN_LEFT: return AFX_IDW_DOCKBAR_LEFT;
    case CBRS_ALIGN_RIGHT: return AFX_IDW_DOCKBAR_RIGHT;
    default: return AFX_IDW_DOCKBAR_TOP;
  }
}

bool IsShown(CControlBar* bar) { return bar && bar->m_hWnd && (bar->GetStyle() & WS_VISIBLE) != 0; }

}  // namespace

int CMainFrame::ToolbarKindOf(CFrameWnd* frame) {
  CView* view = frame ? frame->GetActiveView() : nullptr;
  if (!view) return -1;
  if (view->IsKindOf(RUNTIME_CLASS(CSymView))) return kSymbolSet;
  if (view->IsKindOf(RUNTIME_CLASS(CDrevnaView))) return kSchematicSet;
  return -1;
}

CControlBar* CMainFrame::Toolbar(int position) {
  switch (position) {
    case 0: return &m_standardBar;
    case 1: return &m_partBar;
    case 2: return &m_graphicsBar;
    case 3: return &m_simBar;
    case 4: return &m_symbolBar;
    default: return nullptr;
  }
}

BOOL CMainFrame::CreateToolbars() {
  m_toolbarsCreated = 0;
  if (!m_standardBar.Create(this, kBarStyle, ID_DREVNA_STANDARD_BAR) ||
      !m_standardBar.LoadToolBar(IDR_DREVNA_STANDARD_BAR))
    return FALSE;
  ++m_toolbarsCreated;
  if (!m_partBar.Create(this, kBarStyle, ID_DREVNA_PART_BAR)) return FALSE;
  ++m_toolbarsCreated;
  if (!m_graphicsBar.Create(this, kBarStyle, ID_DREVNA_GRAPHICS_BAR) ||
      !m_graphicsBar.LoadToolBar(IDR_DREVNA_GRAPHICS_BAR))
    return FALSE;
  ++m_toolbarsCreated;
  if (!m_simBar.Create(this, kBarStyle, ID_DREVNA_SIMULATION_BAR)) return FALSE;
  ++m_toolbarsCreated;
  if (!m_symbolBar.Create(this, kBarStyle, ID_DREVNA_SYMBOL_BAR) || !m_symbolBar.LoadToolBar(IDR_DREVNA_SYMBOL_BAR))
    return FALSE;
  ++m_toolbarsCreated;
  SetUpBar(m_standardBar, IDS_DREVNA_STANDARD_BAR);
  SetUpBar(m_partBar, IDS_DREVNA_PART_BAR);
  SetUpBar(m_graphicsBar, IDS_DREVNA_GRAPHICS_BAR);
  SetUpBar(m_simBar, IDS_DREVNA_SIMULATION_BAR);
  SetUpBar(m_symbolBar, IDS_DREVNA_SYMBOL_BAR);
  EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_standardBar, AFX_IDW_DOCKBAR_TOP);
  // A bar docked beside another goes where that bar ends, one pixel on,
  // at that bar's edge.
  auto dockBeside = [this](CControlBar* bar, CControlBar* left) {
    RecalcLayout();
    CRect rect;
    left->GetWindowRect(&rect);
    rect.OffsetRect(1, 0);
    DockControlBar(bar, DockBarOf(left->GetBarAlign()), &rect);
  };
  dockBeside(&m_partBar, &m_standardBar);
  dockBeside(&m_simBar, &m_partBar);
  DockControlBar(&m_graphicsBar, AFX_IDW_DOCKBAR_LEFT);
  DockControlBar(&m_symbolBar, AFX_IDW_DOCKBAR_TOP);

  // A state saved while the program made fewer bars would leave the newer
  // ones where they were never placed: it is dropped, and the docking
  // above stays.
  if (CWinApp* app = AfxGetApp()) {
    CDockState saved;
    saved.LoadState(kBarStateName);
    const std::string countSection = std::string(kBarStateName) + kBarCountSuffix;
    const int savedBars = static_cast<int>(app->GetProfileInt(countSection.c_str(), kBarCountKey, 0));
    if (saved.GetCount() > 0 && savedBars < m_toolbarsCreated) {
      saved.Clear();
      saved.SaveState(kBarStateName);
    }
  }
  LoadBarState(this, kBarStateName);
  for (int i = 0; i < kToolbarCount; ++i) m_currentShown[i] = kShowSettings[i]->m_value ? 1 : 0;
  CPartBrowser::SetPartBar(&m_partBar);
  return TRUE;
}

void CMainFrame::OnClose() {
  const int kind = ToolbarKindOf(MDIGetActive());
  if (kind >= 0) TakeSetVisibility(kind, false);
  SaveBarState(this, kBarStateName);
  for (int i = 0; i < kToolbarCount; ++i) {
    CBoolSetting* setting = kShowSettings[i];
    if (setting->m_value != m_currentShown[i]) {
      setting->m_value = m_currentShown[i];
      setting->m_changed = 1;
    }
  }
  if (CWinApp* app = AfxGetApp())
    app->WriteProfileInt((std::string(kBarStateName) + kBarCountSuffix).c_str(), kBarCountKey, m_toolbarsCreated);
  m_closing = true;
  CKstvFrame::OnClose();
  // Still here: the user kept a document open.
  if (m_hWnd) m_closing = false;
}

void CMainFrame::OnUpdateFrameTitle(BOOL) { CKstvFrame::OnUpdateFrameTitle(FALSE); }

void CMainFrame::ShowToolbar(CControlBar* bar, BOOL show, BOOL delay, BOOL recalc) {
  if (!bar || !bar->m_hWnd) return;
  if (bar->IsFloating()) {
    // A small frame left wholly off the screen (a smaller screen than when
    // the state was saved) comes back to the edge it left by.
    if (CWnd* holder = bar->GetDockingFrame(); holder && holder->m_hWnd) {
      CRect r;
      holder->GetWindowRect(&r);
      const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
      int x = r.left, y = r.top;
      if (r.bottom <= 0 || r.top >= height) y = 0;
      if (r.right <= 0 || r.left >= width) x = 0;
      if (x != r.left || y != r.top)
        ::SetWindowPos(holder->m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  ShowControlBar(bar, show, delay);
  if (show && recalc) RecalcLayout();
}

void CMainFrame::TakeSetVisibility(int kind, bool remember) {
  const int first = kind == kSymbolSet ? kSymbolBar : 0;
  const int end = kind == kSymbolSet ? kToolbarCount : kSchematicBars;
  for (int i = first; i < end; ++i) {
    m_currentShown[i] = IsShown(Toolbar(i)) ? 1 : 0;
    if (remember) m_rememberedShown[i] = m_currentShown[i];
  }
}

BOOL CMainFrame::ToggleToolbar(int position, BOOL show) {
  CControlBar* bar = Toolbar(position);
  if (!bar) return FALSE;
  const BOOL before = IsShown(bar) ? TRUE : FALSE;
  ShowToolbar(bar, show, FALSE, TRUE);
  TakeSetVisibility(position == kSymbolBar ? kSymbolSet : kSchematicSet, false);
  return before;
}

void CMainFrame::SwitchToolbars(int kind, BOOL activate, BOOL force) {
  if (!m_setsSwitched) {
    m_setsSwitched = true;
    for (int i = 0; i < kToolbarCount; ++i) m_rememberedShown[i] = m_currentShown[i];
  }
  std::string title = LoadText(IDS_DREVNA_TITLE);
  if (kind == kSymbolSet) {
    std::string symbolEditor = LoadText(IDR_DREVNA_SYMBOL_LIBRARY);
    symbolEditor = symbolEditor.substr(0, symbolEditor.find('\n'));
    title += " -- " + symbolEditor;
  }
  SetTitle(title.c_str());
  OnUpdateFrameTitle(FALSE);
  if (kind != kSchematicSet && kind != kSymbolSet) return;

  // Bars are shown and hidden without a new layout each: a deactivation
  // is followed by an activation, which lays the frame out once when the
  // set changed (a window of the same kind finds the bars where they were).
  auto showSchematicSet = [this] {
    for (int i = 0; i < kSchematicBars; ++i) ShowToolbar(Toolbar(i), m_rememberedShown[i], TRUE, FALSE);
  };
  auto hideSchematicSet = [this](bool remember) {
    for (int i = 0; i < kSchematicBars; ++i) {
      if (remember) m_rememberedShown[i] = IsShown(Toolbar(i)) ? 1 : 0;
      ShowToolbar(Toolbar(i), FALSE, TRUE, FALSE);
    }
  };
  bool layout = true;
  if (!force) {
    layout = activate && m_lastKind != kind;
    if (kind == kSchematicSet && !activate) {
      hideSchematicSet(true);
    } else if (kind == kSchematicSet) {
      showSchematicSet();
    } else if (!activate) {
      m_rememberedShown[kSymbolBar] = IsShown(&m_symbolBar) ? 1 : 0;
      ShowToolbar(&m_symbolBar, FALSE, TRUE, FALSE);
    } else {
      ShowToolbar(&m_symbolBar, m_rememberedShown[kSymbolBar], TRUE, FALSE);
    }
  } else if (kind == kSchematicSet) {
    showSchematicSet();
    ShowToolbar(&m_symbolBar, FALSE, TRUE, FALSE);
  } else {
    hideSchematicSet(false);
    ShowToolbar(&m_symbolBar, m_rememberedShown[kSymbolBar], TRUE, FALSE);
  }
  if (layout) RecalcLayout();
  m_lastKind = kind;
}

namespace {
CMainFrame::ToolbarsDialog g_toolbarsDialog = nullptr;
}  // namespace

void CMainFrame::SetToolbarsDialog(ToolbarsDialog run) { g_toolbarsDialog = run; }

void CMainFrame::OnViewToolbars() {
  if (g_toolbarsDialog) g_toolbarsDialog(this);
}

void CMainFrame::OnSymbolToolbar() { ToggleToolbar(kSymbolBar, !IsShown(&m_symbolBar)); }

void CMainFrame::OnUpdateSymbolToolbar(CCmdUI* ui) { ui->SetCheck(IsShown(&m_symbolBar) ? 1 : 0); }

void CMainFrame::OnRecentPart() { m_partBar.OnRecentPart(); }

void CMainFrame::OnUpdateRecentPart(CCmdUI* ui) { m_partBar.OnUpdateRecentPart(ui, this); }

void CMainFrame::OnMarkerColor() { m_simBar.OnMarkerColor(); }

void CMainFrame::OnUpdateMarkerColor(CCmdUI* ui) { m_simBar.OnUpdateMarkerColor(ui); }
