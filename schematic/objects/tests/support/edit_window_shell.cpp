#include "schematic/objects/tests/support/edit_window_shell.h"

#include <cstdlib>

#include "platform/desktop/desktop.h"
#include "platform/window/window.h"
#include "schematic/objects/geometry.h"

std::function<int(const char* path, const char* extension)> g_autosaveAnswer;
std::function<int(const char* symbols, const char* packages)> g_libraryAutosaveAnswer;

std::vector<EditWindowCall>& EditWindowCalls() {
  static std::vector<EditWindowCall> calls;
  return calls;
}

std::vector<std::string> CallsOf(const CEditWindow* window) {
  std::vector<std::string> out;
  for (const EditWindowCall& c : EditWindowCalls())
    if (c.window == window) out.push_back(c.what);
  return out;
}

void ResetEditWindowCalls() {
  EditWindowCalls().clear();
  g_autosaveAnswer = nullptr;
  g_libraryAutosaveAnswer = nullptr;
}

CRecordingController::CRecordingController(CEditWindow* window)
    : CRecordingController(window, new CPageEditContext(window)) {}

CRecordingController::CRecordingController(CEditWindow*, CEditContext* context) : m_context(context) {}

void CRecordingController::HandleEvent(int event, const CSchPoint* point) {
  std::string entry = "event " + std::to_string(event);
  if (point) entry += " " + std::to_string(point->x) + " " + std::to_string(point->y);
  log.push_back(entry);
  if (onEvent) onEvent(event, point);
}

void CRecordingController::OnKey(int virtualKey) { log.push_back("key " + std::to_string(virtualKey)); }

void CRecordingController::Paint(const CSchRect* rect) {
  if (!rect) {
    log.push_back("paint");
    return;
  }
  log.push_back("paint " + std::to_string(rect->left) + " " + std::to_string(rect->top) + " " +
                std::to_string(rect->right) + " " + std::to_string(rect->bottom));
}

int CRecordingController::UpdateCaption() {
  log.push_back("caption");
  return 0;
}

void CRecordingController::FinishTextEntry() { log.push_back("finish"); }

std::vector<int> CRecordingController::Events() const {
  std::vector<int> out;
  for (const std::string& entry : log)
    if (entry.rfind("event ", 0) == 0) out.push_back(std::stoi(entry.substr(6)));
  return out;
}

int CRecordingController::Captions() const {
  int n = 0;
  for (const std::string& entry : log) n += entry == "caption";
  return n;
}

namespace {
CEditController* MakeRecordingController(CEditWindow* window) { return new CRecordingController(window); }
}  // namespace

RecordingControllers::RecordingControllers()
    : m_previous(CEditWindow::SetPageControllerMaker(MakeRecordingController)) {}
RecordingControllers::~RecordingControllers() { CEditWindow::SetPageControllerMaker(m_previous); }

CScriptedEditWindow::CScriptedEditWindow(int mode, COutputDevice* device, HWND window, CView* view)
    : CEditWindow(mode, window, view, nullptr, device) {}

HWND MakeHeadlessHostWindow(const std::string& desktopDir, const char* className, DWORD style, int width,
                            int height) {
  setenv("KSTV_DESKTOP", desktopDir.c_str(), 1);
  setenv("KSTV_DISPLAY", "headless", 1);
  DesktopReset();
  WNDCLASS existing{};
  if (!GetClassInfo(nullptr, className, &existing)) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = className;
    if (!RegisterClass(&wc)) return nullptr;
  }
  return CreateWindow(className, "", style, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
}
