// The main frame's toolbars: the standard bar along the top with the part
// bar and the simulation bar beside it in its row, the graphics bar at the
// left side; every bar dockable at each edge, with tips and prompts. The
// bars' places and visibility are the bar state "Toolbar" of the program's
// profile, read when the frame is made and written when it closes.
#include "platform/kernel/strings.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/resource_ids.h"

namespace {

// The profile name of the bars' saved state.
constexpr char kBarStateName[] = "Toolbar";
// The bars ask for their tips when they are made.
constexpr DWORD kBarStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY;
constexpr DWORD kBarExtras = CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;

// Gives a made bar its title, its tips and prompts, and every edge.
void SetUpBar(CToolBar& bar, UINT title) {
  char text[128] = "";
  LoadString(nullptr, title, text, sizeof text);
  bar.SetWindowText(text);
  bar.SetBarStyle(bar.GetBarStyle() | kBarExtras);
  bar.EnableDocking(CBRS_ALIGN_ANY);
}

}  // namespace

BOOL CMainFrame::CreateToolbars() {
  if (!m_standardBar.Create(this, kBarStyle, ID_DREVNA_STANDARD_BAR) ||
      !m_standardBar.LoadToolBar(IDR_DREVNA_STANDARD_BAR))
    return FALSE;
  if (!m_partBar.Create(this, kBarStyle, ID_DREVNA_PART_BAR)) return FALSE;
  if (!m_graphicsBar.Create(this, kBarStyle, ID_DREVNA_GRAPHICS_BAR) ||
      !m_graphicsBar.LoadToolBar(IDR_DREVNA_GRAPHICS_BAR))
    return FALSE;
  if (!m_simBar.Create(this, kBarStyle, ID_DREVNA_SIMULATION_BAR)) return FALSE;
  SetUpBar(m_standardBar, IDS_DREVNA_STANDARD_BAR);
  SetUpBar(m_partBar, IDS_DREVNA_PART_BAR);
  SetUpBar(m_graphicsBar, IDS_DREVNA_GRAPHICS_BAR);
  SetUpBar(m_simBar, IDS_DREVNA_SIMULATION_BAR);
  EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_standardBar, AFX_IDW_DOCKBAR_TOP);
  // A bar docked beside another goes where that bar ends, one pixel on.
  auto dockBeside = [this](CControlBar* bar, CControlBar* left) {
    RecalcLayout();
    CRect rect;
    left->GetWindowRect(&rect);
    rect.OffsetRect(1, 0);
    DockControlBar(bar, AFX_IDW_DOCKBAR_TOP, &rect);
  };
  dockBeside(&m_partBar, &m_standardBar);
  dockBeside(&m_simBar, &m_partBar);
  DockControlBar(&m_graphicsBar, AFX_IDW_DOCKBAR_LEFT);
  LoadBarState(this, kBarStateName);
  CPartBrowser::SetPartBar(&m_partBar);
  return TRUE;
}

void CMainFrame::OnClose() {
  SaveBarState(this, kBarStateName);
  CKstvFrame::OnClose();
}

void CMainFrame::OnRecentPart() { m_partBar.OnRecentPart(); }

void CMainFrame::OnUpdateRecentPart(CCmdUI* ui) { m_partBar.OnUpdateRecentPart(ui, this); }

void CMainFrame::OnUpdateMarkerColor(CCmdUI* ui) { m_simBar.OnUpdateMarkerColor(ui); }
