#include "schematic/objects/tests/support/app_shell.h"

#include "schematic/objects/geometry.h"
#include "schematic/render/display_attrs.h"

namespace {
CDrevnaApp* g_app = nullptr;
CEditWindow* g_currentWindow = nullptr;
}  // namespace

// The application registers itself while it lives.
CDrevnaApp::CDrevnaApp() : m_contents(new Contents) { g_app = this; }
CDrevnaApp::~CDrevnaApp() {
  if (g_app == this) g_app = nullptr;
  delete m_contents;
}
CDrevnaApp* CDrevnaApp::Get() { return g_app; }
CEditWindow* CDrevnaApp::GetActiveEditWindow() { return m_contents->activeWindow; }
void CDrevnaApp::RefreshDesignViews(CSchematic* schematic) { m_contents->refreshedViews.push_back(schematic); }
void CDrevnaApp::ShowCommandName(int commandId) { m_contents->shownCommands.push_back(commandId); }
CAutoPan* CDrevnaApp::GetAutoPan() { return m_contents->autoPan; }

CEditContextHolder::CEditContextHolder() = default;
CEditContextHolder::~CEditContextHolder() = default;
void CEditContextHolder::Notify(int, int, int) {}
void CEditContextHolder::Refresh() {}

CPageEditContext::CPageEditContext() = default;
CPageEditContext::~CPageEditContext() = default;
bool CPageEditContext::AllowsPanStop() { return true; }

CEditWindow::CEditWindow(HWND window, int mode, CEditContextHolder* holder, COutputDevice* device)
    : CWndHandler(window, nullptr), m_contents(new Contents) {
  m_contents->mode = mode;
  m_contents->holder = mode == kEditWindowSchematicPage ? holder : nullptr;
  m_contents->device = device;
}
CEditWindow::~CEditWindow() {
  if (g_currentWindow == this) g_currentWindow = nullptr;
  delete m_contents;
}
int CEditWindow::GetMode() const { return m_contents->mode; }
CEditContextHolder* CEditWindow::GetEditHolder() const { return m_contents->holder; }
COutputDevice* CEditWindow::GetOutputDevice() const { return m_contents->device; }
CEditWindow* CEditWindow::MakeCurrent(CEditWindow* window) {
  CEditWindow* previous = g_currentWindow;
  g_currentWindow = window;
  return previous;
}
void CEditWindow::BeginDrawing() { m_contents->drawing.push_back("begin"); }
void CEditWindow::EndDrawing() { m_contents->drawing.push_back("end"); }
bool CEditWindow::DrawsOutlinesOnly() const { return m_contents->outlinesOnly; }
bool CEditWindow::SnapsToGrid() const { return m_contents->snapping; }

namespace {
// The nearest multiple of grid (halves away from zero).
int SnapCoordinate(int v, int grid) {
  if (grid <= 1) return v;
  const int half = grid / 2;
  return v >= 0 ? (v + half) / grid * grid : -((-v + half) / grid * grid);
}
void SnapPoint(CSchPoint* point, const CSchPoint* reference, int grid) {
  if (!point) return;
  if (!reference) {
    point->x = SnapCoordinate(point->x, grid);
    point->y = SnapCoordinate(point->y, grid);
    return;
  }
  const int dx = point->x - reference->x, dy = point->y - reference->y;
  if ((dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy))
    point->x = SnapCoordinate(point->x, grid);
  else
    point->y = SnapCoordinate(point->y, grid);
}
}  // namespace

void CEditWindow::SnapToGrid(CSchPoint* point, const CSchPoint* reference) const {
  if (m_contents->snapping) SnapPoint(point, reference, g_gridSize.m_value);
}
void CEditWindow::SnapToTextGrid(CSchPoint* point, const CSchPoint* reference) const {
  if (m_contents->snapping) SnapPoint(point, reference, g_textGridSize.m_value);
}
void CEditWindow::ShowStatusText(int stringId) { m_contents->statusTexts.push_back(stringId); }
void CEditWindow::ScrollRequest(int horizontalCode, int horizontalPosition, int verticalCode, int verticalPosition) {
  m_contents->scrolls.push_back({horizontalCode, horizontalPosition, verticalCode, verticalPosition});
}

CEditWindow* CEditWindow::GetCurrent() { return g_currentWindow; }
CEditWindow* CurrentEditWindow() { return g_currentWindow; }
