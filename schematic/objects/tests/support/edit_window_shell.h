// Test helpers around the edit window: the log of the calls of the
// program's own edit-window operations as the tests' stand-ins of them
// (edit_window_program_parts.cpp) write it, and the answers of their
// autosave offers; a controller that records what its window hands it; an
// edit window drawing on a device the test gives, with the switches the
// tools set.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "schematic/app/edit_window.h"

// Every call of those stand-ins, in order, with its window: "activate",
// "autosave <path> <ext>", "library autosave <path> <path>".
struct EditWindowCall {
  const CEditWindow* window;
  std::string what;
};
std::vector<EditWindowCall>& EditWindowCalls();
// The calls of one window.
std::vector<std::string> CallsOf(const CEditWindow* window);
// Forgets every call and answer (each test starts with none).
void ResetEditWindowCalls();
// The answers of the autosave offers (unset: 0, nothing to recover).
extern std::function<int(const char* path, const char* extension)> g_autosaveAnswer;
extern std::function<int(const char* symbols, const char* packages)> g_libraryAutosaveAnswer;

// A controller with a page context of its own that writes down what it is
// handed: "event <code> <x> <y>" (or "event <code>" without a point), "key
// <code>", "paint <l> <t> <r> <b>" (or "paint"), "caption", "finish".
class CRecordingController : public CEditController {
 public:
  explicit CRecordingController(CEditWindow* window);
  // A controller answering context (owned) as its edit context.
  CRecordingController(CEditWindow* window, CEditContext* context);
  void HandleEvent(int event, const CSchPoint* point) override;
  void OnKey(int virtualKey) override;
  void Paint(const CSchRect* rect) override;
  int QueryClose(int) override { return 1; }
  CEditContext* GetContext() override { return m_context.get(); }
  int UpdateCaption() override;
  int AutoSave() override { return 0; }
  void FinishTextEntry() override;

  // The events alone, in order.
  std::vector<int> Events() const;
  // How many captions were asked for.
  int Captions() const;

  std::vector<std::string> log;
  // The event handler's own work, when a test needs some.
  std::function<void(int event, const CSchPoint* point)> onEvent;

 private:
  std::unique_ptr<CEditContext> m_context;
};

// Gives new page contexts a recording controller while it lives.
class RecordingControllers {
 public:
  RecordingControllers();
  ~RecordingControllers();
  RecordingControllers(const RecordingControllers&) = delete;
  RecordingControllers& operator=(const RecordingControllers&) = delete;

 private:
  CEditWindow::PageControllerMaker m_previous;
};

// Starts a headless desktop in the folder desktopDir and makes a visible
// top-level window of className (registered with the default window
// procedure when it is not yet) of the style and size given: the host of
// an edit window under test. Null when it could not be made.
HWND MakeHeadlessHostWindow(const std::string& desktopDir, const char* className, DWORD style, int width,
                            int height);

// An edit window on a device of the test's (owned), without a window
// handle unless given, with the switches the tools set.
class CScriptedEditWindow : public CEditWindow {
 public:
  CScriptedEditWindow(int mode, COutputDevice* device, HWND window = nullptr, CView* view = nullptr);
  void SetOutlinesOnly(bool on) { m_outlinesOnly = on; }
  void SetFirstPaint() { m_firstPaint = 1; }
};
