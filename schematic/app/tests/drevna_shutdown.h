// Ends a schematic editor application object run in the caller's own
// process (a test or a benchmark): the main frame closed, the messages that
// follow handled, ExitInstance, what is left in the queue dropped, the
// object deleted.
#pragma once

#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/main_frame.h"

inline void StopDrevnaApp(CDrevnaApp* app) {
  if (!app) return;
  if (app->mainFrame && app->mainFrame->m_hWnd) app->mainFrame->DestroyWindow();
  kstv::testdriver::RunUntilIdle();
  app->ExitInstance();
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  delete app;
}
