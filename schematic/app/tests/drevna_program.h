// The schematic editor's application object run in a test's own process,
// and the examples designs copied for it.
#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/xvfb.h"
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

// ---- the program on a virtual X display ----

// A tool's output, "" when it failed (with withErrors: whatever it wrote).
inline std::string Output(const std::vector<std::string>& command, bool withErrors = false) {
  std::string out;
  return kstv::testing::RunCapture(command, &out, withErrors) == 0 || withErrors ? out : "";
}

// The X window of title on the display DISPLAY names (looked up anew at
// each call: windows come and go while a loaded machine catches up), 0
// when there is none.
inline unsigned long FindXWindow(const std::string& xdotool, const std::string& title) {
  std::istringstream ids(Output({xdotool, "search", "--name", "^" + title + "$"}));
  unsigned long id = 0;
  ids >> id;
  return id;
}

// Starts build/bin/drevna with the words after its name on display x
// (which DISPLAY then names for the test's own X tools; the program picks
// the screen itself): its process id, 0 or less when it did not start.
inline pid_t SpawnOnDisplay(kstv::testing::ChildProcesses& programs, const kstv::testing::VirtualDisplay& x,
                            const std::vector<std::string>& words) {
  const std::string oldDisplay = getenv("KSTV_DISPLAY") ? getenv("KSTV_DISPLAY") : "";
  setenv("DISPLAY", x.name().c_str(), 1);
  unsetenv("KSTV_DISPLAY");
  std::vector<std::string> line{kstv::testing::BinaryDir() + "/bin/drevna"};
  line.insert(line.end(), words.begin(), words.end());
  const pid_t pid = programs.Spawn(line);
  if (!oldDisplay.empty()) setenv("KSTV_DISPLAY", oldDisplay.c_str(), 1);
  return pid;
}

}  // namespace drevna_program
