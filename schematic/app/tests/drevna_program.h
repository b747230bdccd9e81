// The schematic editor's application object run in a test's own process
// on a desktop of the test's own, and the examples designs copied for it.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/symbol_documents.h"
#include "schematic/app/tests/drevna_shutdown.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/objects/tests/support/kept_settings.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace drevna_program {

// Every test of the test program leaves the settings and the environment
// variables that name the desktop and the display as it found them, also
// when it stopped at a failed assertion before its own clean-up.
class TestStateKeeper : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    settings_.Take();
    for (size_t i = 0; i < std::size(kVariables); ++i) {
      const char* value = std::getenv(kVariables[i]);
      set_[i] = value != nullptr;
      values_[i] = value ? value : "";
    }
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    settings_.PutBack();
    for (size_t i = 0; i < std::size(kVariables); ++i) {
      if (set_[i])
        setenv(kVariables[i], values_[i].c_str(), 1);
      else
        unsetenv(kVariables[i]);
    }
  }

 private:
  static constexpr const char* kVariables[] = {"KSTV_DESKTOP", "KSTV_DISPLAY", "DISPLAY"};
  KeptRegistrySettings settings_;
  bool set_[std::size(kVariables)] = {};
  std::string values_[std::size(kVariables)];
};

inline const bool g_testStateKept = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new TestStateKeeper);
  return true;
}();

// dir's desktop made current, the test driver's dialog scripts and message
// box log emptied, and the suite ini file holding ini.
inline void PrepareDesktop(kstv::testing::TestDir& dir, const std::string& ini) {
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  kstv::testdriver::ClearDialogScripts();
  kstv::testdriver::ClearMessageBoxLog();
  dir.write("windows/kstv.ini", ini);
}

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

// The symbol view of a new symbol library window (File > New Symbol
// Library) opened in the program; null when none came.
inline CSymView* OpenNewSymbolWindow(CDrevnaApp* app) {
  if (!app || !app->mainFrame) return nullptr;
  app->mainFrame->SendMessage(WM_COMMAND, 32873, 0);
  kstv::testdriver::RunUntilIdle();
  CMDIChildWnd* child = app->mainFrame->MDIGetActive();
  return child ? dynamic_cast<CSymView*>(child->GetActiveView()) : nullptr;
}

// Closes the main frame, ends the application and drops what is left in
// the message queue.
inline void StopProgram(CDrevnaApp* app) { StopDrevnaApp(app); }

// The end of a test of the program on a desktop of its own: the dialog
// scripts emptied, app (when there is one) stopped, the desktop forgotten
// and KSTV_DESKTOP unset.
inline void ReleaseDesktop(CDrevnaApp* app) {
  kstv::testdriver::ClearDialogScripts();
  StopProgram(app);
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
}

// The message viewer's main windows on the test's desktop (their titles
// begin with the viewer's name), of any process.
inline std::vector<HWND> ViewerWindows() {
  std::vector<HWND> found;
  for (HWND h : kstv::testdriver::FindWindows(nullptr, nullptr)) {
    char title[128] = "";
    GetWindowText(h, title, sizeof title);
    if (std::string(title).rfind("Kestrava Message Viewer", 0) == 0) found.push_back(h);
  }
  return found;
}

// The message viewer the program's message-viewer client started through
// the hub (NOXLUMECMD's default, build/bin/noxlume beside the hub) keeps
// the windows of the program's designs open after the program ends; a test
// with a hub ends it by its process id before the hub goes, so that no
// test leaves a viewer behind.
inline void EndViewerOfDesktop() {
  for (HWND h : ViewerWindows()) {
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid > 0) kill(static_cast<pid_t>(pid), SIGKILL);
  }
}

// The window text of the program's main frame: the title the screen shows.
inline std::string FrameTitle(CDrevnaApp* app) {
  CString title;
  app->mainFrame->GetWindowText(title);
  return static_cast<const char*>(title);
}

// A file of the source tree's examples/designs/, as it is.
inline std::string ExampleDesignText(const std::string& name) {
  std::ifstream in(kstv::testing::SourceDir() + "/examples/designs/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The three-page example design as work/three_pages.sch of dir, with the
// symbol library it names (examples/libraries/symbols.slb) beside it.
inline void WriteThreePagesExample(kstv::testing::TestDir& dir) {
  dir.write("work/three_pages.sch", ExampleDesignText("three_pages.sch"));
  std::ifstream in(kstv::testing::SourceDir() + "/examples/libraries/symbols.slb", std::ios::binary);
  dir.write("libraries/symbols.slb", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

// The ini file (relative to dir) as Python's own ini reader finds it: for
// each section named, one line with its (key, value) pairs sorted. The
// reader's exit code; its output in *out.
inline int ReadIniSections(kstv::testing::TestDir& dir, const std::string& ini,
                           const std::vector<std::string>& sections, std::string* out) {
  dir.write("work/read_ini.py",
            "import configparser,sys\n"
            "c=configparser.ConfigParser(interpolation=None)\n"
            "c.optionxform=str\n"
            "c.read(sys.argv[1])\n"
            "for s in sys.argv[2:]:\n"
            "    print(sorted(c[s].items()))\n");
  std::vector<std::string> line{kstv::testing::FindTool("python3"), dir.host("work/read_ini.py"), dir.host(ini)};
  line.insert(line.end(), sections.begin(), sections.end());
  return kstv::testing::RunCapture(line, out, true);
}

// Whether a message box shown so far held fragment in its caption or text.
inline bool MessageBoxShown(const std::string& fragment) {
  for (const std::string& box : kstv::testdriver::MessageBoxLog())
    if (box.find(fragment) != std::string::npos) return true;
  return false;
}

// The program run on the three-page example with a suite ini file of the
// test's choosing (empty by default), in a desktop of the test's own; each
// test starts it afresh on page 1.
class ThreePagesProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareDesktop(dir_, IniText());
    WriteThreePagesExample(dir_);
    bool started = false;
    app_ = StartProgram(StartWords(), &started);
    ASSERT_TRUE(started);
    view_ = app_->GetActiveSchematicView();
    ASSERT_NE(view_, nullptr);
    ASSERT_NE(Context(), nullptr);
    ASSERT_NE(Context()->currentPage, nullptr);
  }
  void TearDown() override { ReleaseDesktop(app_); }
  CPageEditContext* Context() { return view_->GetPageContext(); }
  // What a test's program starts with: the suite ini file's text and the
  // words of its command line.
  virtual std::string IniText() const { return "[Tornvik]\n"; }
  virtual std::vector<std::string> StartWords() const { return {"three_pages.sch"}; }

  kstv::testing::TestDir dir_;
  CDrevnaApp* app_ = nullptr;
  CDrevnaView* view_ = nullptr;
};

}  // namespace drevna_program
