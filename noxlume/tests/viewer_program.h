// The message viewer's application object run in a test's own process on a
// desktop of the test's own: started with a command line, fed records as
// the main frame receives them, and ended as the program ends.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "noxlume/app/main_frame.h"
#include "noxlume/app/mwmdi_app.h"
#include "noxlume/model/mwmdi_doc.h"
#include "platform/kernel/profile.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace viewer_program {

// dir's desktop made current, the driver's scripts and box log emptied,
// and KSTV.INI of the Windows directory holding ini.
inline void PrepareDesktop(kstv::testing::TestDir& dir, const std::string& ini) {
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  kstv::testdriver::ClearDialogScripts();
  kstv::testdriver::ClearMessageBoxLog();
  dir.write("windows/KSTV.INI", ini);
}

// The viewer started with the words after the program's name; *started
// tells whether InitInstance succeeded. End it with StopViewer.
inline CMwmdiApp* StartViewer(const std::vector<std::string>& words, bool* started) {
  std::vector<std::string> line{"noxlume"};
  line.insert(line.end(), words.begin(), words.end());
  auto* app = new CMwmdiApp;
  app->SetCommandLine(line);
  *started = app->InitInstance() != FALSE;
  kstv::testdriver::RunUntilIdle();
  return app;
}

// Whether a quit message waits in the queue (the viewer's loop would end).
inline bool QuitPosted() {
  MSG msg;
  return PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
}

// The program's end: the main window closed, ExitInstance, the queue
// dropped, the object deleted.
inline void StopViewer(CMwmdiApp* app) {
  if (!app) return;
  if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd) app->m_pMainWnd->DestroyWindow();
  kstv::testdriver::RunUntilIdle();
  app->ExitInstance();
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  delete app;
}

inline void ReleaseDesktop(CMwmdiApp* app) {
  kstv::testdriver::ClearDialogScripts();
  StopViewer(app);
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
}

// A record as the suite's clients write it: the lines given, each
// "KEY~=value", joined by line feeds.
inline std::string Record(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) text += '\n';
    text += lines[i];
  }
  return text;
}

// Hands a record to the main frame as the hub would deliver it (command 30).
inline void Deliver(CMwmdiApp* app, const std::string& record) {
  app->MainFrame()->ProcessRecord(0, record.c_str(), 30);
  kstv::testdriver::RunUntilIdle();
}

}  // namespace viewer_program
