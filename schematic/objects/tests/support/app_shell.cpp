#include "schematic/objects/tests/support/app_shell.h"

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
void CEditWindow::ScrollRequest(int horizontalCode, int horizontalPosition, int verticalCode, int verticalPosition) {
  m_contents->scrolls.push_back({horizontalCode, horizontalPosition, verticalCode, verticalPosition});
}

CEditWindow* CEditWindow::GetCurrent() { return g_currentWindow; }
CEditWindow* CurrentEditWindow() { return g_currentWindow; }
