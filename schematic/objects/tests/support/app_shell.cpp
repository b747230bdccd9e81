#include "schematic/objects/tests/support/app_shell.h"

#include <cstdio>
#include <map>
#include <string>

#include "schematic/app/app.h"
#include "schematic/objects/geometry.h"
#include "schematic/render/display_attrs.h"

namespace {
CEditWindow* g_currentWindow = nullptr;
}  // namespace

CEditContextHolder::CEditContextHolder() = default;
CEditContextHolder::~CEditContextHolder() = default;
void CEditContextHolder::Notify(int, int, int) {}
void CEditContextHolder::Refresh() {}

CPageEditContext::CPageEditContext() = default;
CPageEditContext::CPageEditContext(CEditWindow*) {}
namespace {
std::map<const CPageEditContext*, PageContextTestState>& ContextStates() {
  static std::map<const CPageEditContext*, PageContextTestState> states;
  return states;
}
}  // namespace

PageContextTestState& TestStateOf(const CPageEditContext* context) { return ContextStates()[context]; }
CPageEditContext::~CPageEditContext() { ContextStates().erase(this); }
int CPageEditContext::GetToolMode() const {
  auto it = ContextStates().find(this);
  return it == ContextStates().end() ? 1 : it->second.toolMode;
}
CSelection* CPageEditContext::GetSelection() {
  PageContextTestState& state = TestStateOf(this);
  if (!state.selection) state.selection = std::make_unique<CSelection>();
  return state.selection.get();
}
bool CPageEditContext::HasViewHistory() const {
  auto it = ContextStates().find(this);
  return it != ContextStates().end() && it->second.viewHistory;
}
bool CPageEditContext::AllowsPanStop() { return true; }
void CPageEditContext::CopyState(const CPageEditContext& other) {
  shownSchematic = other.shownSchematic;
  secondSchematic = other.secondSchematic;
  currentPage = other.currentPage;
  pageNumber = other.pageNumber;
  pageTitle = other.pageTitle;
  partName = other.partName;
  foundSymbol = other.foundSymbol;
  viewX = other.viewX;
  viewY = other.viewY;
  gridOn = other.gridOn;
}

CSymbolWindowState::CSymbolWindowState(CEditWindow*) {}
CSymbolWindowState::CSymbolWindowState(const CSymbolWindowState& other)
    : symbolName(other.symbolName), viewX(other.viewX), viewY(other.viewY) {}
CSymbolWindowState::~CSymbolWindowState() = default;

CEditWindow::CEditWindow(HWND window, int mode, CEditContextHolder* holder, COutputDevice* device)
    : CWndHandler(window, nullptr), m_contents(new Contents) {
  m_contents->mode = mode;
  m_contents->holder = mode == kEditWindowSchematicPage ? holder : nullptr;
  m_contents->device = device;
}
CEditWindow::~CEditWindow() {
  if (g_currentWindow == this) g_currentWindow = nullptr;
  CDrevnaApp* app = CDrevnaApp::Get();
  if (app && app->GetActiveEditWindow() == this) app->SetCurrentEditWindow(nullptr);
  delete m_contents->pageContext;
  delete m_contents->symbolContext;
  delete m_contents;
}
CPageEditContext* CEditWindow::GetPageContext() const { return m_contents->pageContext; }
void CEditWindow::SetPageContext(CPageEditContext* context) {
  if (context != m_contents->pageContext) delete m_contents->pageContext;
  m_contents->pageContext = context;
}
CSymbolEditContext* CEditWindow::GetSymbolContext() const { return m_contents->symbolContext; }
void CEditWindow::SetSymbolContext(CSymbolEditContext* context) {
  if (context != m_contents->symbolContext) delete m_contents->symbolContext;
  m_contents->symbolContext = context;
}
CEditDocument* CEditWindow::GetDocument() const { return m_contents->document; }
navigation::CHierNode* CEditWindow::GetHierNode() const { return m_contents->hierNode; }
void CEditWindow::SetHierNode(navigation::CHierNode* node) { m_contents->hierNode = node; }
void CEditWindow::Deactivate() { m_contents->calls.push_back("deactivate"); }
void CEditWindow::Activate() {
  m_contents->calls.push_back("activate");
  if (CDrevnaApp* app = CDrevnaApp::Get()) app->SetCurrentEditWindow(this);
}
void CEditWindow::UpdateScrollBars() { m_contents->calls.push_back("scroll"); }
void CEditWindow::Redraw() { m_contents->calls.push_back("redraw"); }
void CEditWindow::ResetView() { m_contents->calls.push_back("reset"); }
void CEditWindow::ShowMessageWindow() { m_contents->calls.push_back("messages"); }
void CEditWindow::SetHierarchyDisplay(const CHierPath*) { m_contents->calls.push_back("hierarchy"); }
void CEditWindow::SetViewDesign(CSchematic* design) { m_contents->viewDesign = design; }
int CEditWindow::CopyAutosave(const char* path, const char* extension, int) {
  m_contents->calls.push_back(std::string("autosave ") + path + " " + extension);
  return m_contents->autosaveAnswer ? m_contents->autosaveAnswer(path, extension) : 0;
}
int CEditWindow::CheckLibraryAutosave(const char* symbols, const char*, const char* packages, const char*) {
  m_contents->calls.push_back(std::string("library autosave ") + (symbols ? symbols : "") + " " +
                              (packages ? packages : ""));
  return m_contents->libraryAutosaveAnswer ? m_contents->libraryAutosaveAnswer(symbols, packages) : 0;
}
int CEditWindow::GetMode() const { return m_contents->mode; }
CEditContextHolder* CEditWindow::GetEditHolder() const { return m_contents->holder; }
COutputDevice* CEditWindow::GetOutputDevice() const { return m_contents->device; }
// As the edit window does, making a window current tells the application.
CEditWindow* CEditWindow::MakeCurrent(CEditWindow* window) {
  CEditWindow* previous = g_currentWindow;
  g_currentWindow = window;
  if (CDrevnaApp* app = CDrevnaApp::Get()) app->SetCurrentEditWindow(window);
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

void CEditWindow::SetDocument(CEditDocument* document) { m_contents->document = document; }
void CEditWindow::OnLButtonDblClk(int, int, unsigned) { m_contents->calls.push_back("double click"); }
void CEditWindow::OnRButtonDblClk(int, int, unsigned) { m_contents->calls.push_back("right double click"); }
void CEditWindow::OnKeyDown(unsigned key, unsigned) { m_contents->calls.push_back("key " + std::to_string(key)); }
void CEditWindow::OnTimer(unsigned id) { m_contents->calls.push_back("timer " + std::to_string(id)); }

CEditWindow* CEditWindow::GetCurrent() { return g_currentWindow; }
CEditWindow* CurrentEditWindow() { return g_currentWindow; }
