// Ends a schematic editor application object a benchmark started headless:
// its frame destroyed, the messages that follow handled, ExitInstance, the
// queue drained, the object deleted.
#pragma once

#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/main_frame.h"

inline void StopBenchDrevnaApp(CDrevnaApp* app) {
  if (app->mainFrame && app->mainFrame->m_hWnd) app->mainFrame->DestroyWindow();
  kstv::testdriver::RunUntilIdle();
  app->ExitInstance();
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  delete app;
}
