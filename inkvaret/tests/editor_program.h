// The text editor's application object run in a test's own process on a
// desktop of the test's own: start it with a command line, reach its
// frame, view and document, and end it again.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "inkvaret/app/inkvaret_app.h"
#include "inkvaret/app/main_frame.h"
#include "inkvaret/document/inkvaret_doc.h"
#include "inkvaret/view/inkvaret_view.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace editor_program {

// dir's desktop made current, the dialog scripts and message box log emptied.
inline void PrepareDesktop(kstv::testing::TestDir& dir) {
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  unsetenv("PARENT");
  DesktopReset();
  kstv::testdriver::ClearDialogScripts();
  kstv::testdriver::ClearMessageBoxLog();
}

// The application started with the words after the program's name;
// *started tells whether InitInstance succeeded. End it with StopProgram.
inline CInkvaretApp* StartProgram(const std::vector<std::string>& words, bool* started) {
  std::vector<std::string> line{"inkvaret"};
  line.insert(line.end(), words.begin(), words.end());
  auto* app = new CInkvaretApp;
  app->SetCommandLine(line);
  *started = app->InitInstance() != FALSE;
  kstv::testdriver::RunUntilIdle();
  return app;
}

inline CMainFrame* Frame(CInkvaretApp* app) { return app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr; }
inline CInkvaretDoc* Document(CInkvaretApp* app) { return app ? app->FirstDocument() : nullptr; }
inline CInkvaretView* View(CInkvaretApp* app) {
  CInkvaretDoc* doc = Document(app);
  return doc ? doc->GetView() : nullptr;
}

// Ends the application as its message loop would: the frame closes (the
// save question answered by any script the test left), ExitInstance runs.
inline int StopProgram(CInkvaretApp* app) {
  if (!app) return 0;
  int code = 0;
  if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd) {
    if (CInkvaretDoc* doc = app->FirstDocument()) doc->SetModifiedFlag(FALSE);
    app->m_pMainWnd->DestroyWindow();
  }
  app->m_pMainWnd = nullptr;
  code = app->ExitInstance();
  kstv::testdriver::RunUntilIdle();
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  delete app;
  return code;
}

// The caret's line and column (both 1-based) as the view's pane shows them.
inline std::string PaneText(CInkvaretApp* app, int pane) {
  CMainFrame* frame = Frame(app);
  if (!frame) return "";
  SendIdleUpdate(frame);
  return static_cast<const char*>(frame->m_wndStatusBar.GetPaneText(pane));
}

inline std::string Caption(CInkvaretApp* app) {
  CString text;
  if (CMainFrame* frame = Frame(app)) frame->GetWindowText(text);
  return static_cast<const char*>(text);
}

// A text of n lines "line 1" ... "line n", CR LF after each.
inline std::string NumberedLines(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

}  // namespace editor_program
