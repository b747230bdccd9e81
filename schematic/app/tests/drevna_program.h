// The schematic editor's application object run in a test's own process,
// and the examples designs copied for it.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/main_frame.h"

namespace drevna_program {

// The application started with the words after the program's name;
// *started tells whether InitInstance succeeded. End it with StopProgram.
inline CDrevnaApp* StartProgram(const std::vector<std::string>& words, bool* started) {
  std::vector<std::string> line{"drevna"};
  line.insert(line.end(), words.begin(), words.end());
  auto* app = new CDrevnaApp;
  app->SetCommandLine(line);
  *started = app->InitInstance() != FALSE;
  kstv::testdriver::RunUntilIdle();
  return app;
}

// Closes the main frame, ends the application and drops what is left in
// the message queue.
inline void StopProgram(CDrevnaApp* app) {
  if (!app) return;
  if (app->mainFrame && app->mainFrame->m_hWnd) app->mainFrame->DestroyWindow();
  kstv::testdriver::RunUntilIdle();
  app->ExitInstance();
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  delete app;
}

// A file of the source tree's examples/designs/, as it is.
inline std::string ExampleDesignText(const std::string& name) {
  std::ifstream in(kstv::testing::SourceDir() + "/examples/designs/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace drevna_program
