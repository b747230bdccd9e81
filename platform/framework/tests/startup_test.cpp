// A framework program's exit code when its start-up fails: it must never
// report success to whoever started it.
#include <cstdlib>
#include <string>

#include "platform/framework/tests/fixture.h"
#include "platform/window/testdriver.h"

namespace {
namespace startup_test {

using kstv::fwtest::FrameworkTest;

// InitInstance fails; ExitInstance answers what the program chose (the
// base class answers the quit code, 0 when no loop ran).
class FailingApp : public CWinApp {
 public:
  explicit FailingApp(int exitCode) : CWinApp("FwStartup"), exitCode_(exitCode) {}
  BOOL InitInstance() override { return FALSE; }
  int ExitInstance() override {
    int base = CWinApp::ExitInstance();
    return exitCode_ != 0 ? exitCode_ : base;
  }

 private:
  int exitCode_;
};

class StartupFailure : public FrameworkTest {};

TEST_F(StartupFailure, ExitsWithTheStartupCodeOrThePrograms) {
  char name[] = "fwstartup";
  char* argv[] = {name, nullptr};
  {
    FailingApp app(0);
    EXPECT_EQ(AfxWinMain(1, argv), kExitStartupFailed);
    EXPECT_EQ(kExitStartupFailed, 10);
  }
  {
    FailingApp app(3);  // a program's own non-zero code is kept
    EXPECT_EQ(AfxWinMain(1, argv), 3);
  }
  {
    FailingApp app(0);  // nothing to do (another copy took over): success
    app.m_bEndsByChoice = true;
    EXPECT_EQ(AfxWinMain(1, argv), 0);
  }
}

// An information box nobody saw (headless, without KSTV_LOG_DIALOGS) may be
// all that says why a start failed: it reaches standard error then, and
// only then.
class BoxApp : public CWinApp {
 public:
  BoxApp(BOOL starts, bool byChoice) : CWinApp("FwStartup"), starts_(starts) { m_bEndsByChoice = byChoice; }
  BOOL InitInstance() override {
    MessageBox(nullptr, "the file cannot be read", "FwStartup", MB_OK | MB_ICONINFORMATION);
    if (starts_) PostQuitMessage(0);
    return starts_;
  }

 private:
  BOOL starts_;
};

TEST_F(StartupFailure, AnUnseenInformationBoxIsWrittenOnlyWhenTheStartFails) {
  char name[] = "fwstartup";
  char* argv[] = {name, nullptr};
  unsetenv("KSTV_LOG_DIALOGS");
  const std::string line = "message box: FwStartup: the file cannot be read -> OK\n";
  const struct {
    BOOL starts;
    bool byChoice;
    std::string written;
  } cases[] = {{FALSE, false, line}, {TRUE, false, ""}, {FALSE, true, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.starts ? "started" : c.byChoice ? "ended by choice" : "start failed");
    // Boxes left by earlier tests of this process are not this start's.
    ::testing::internal::CaptureStderr();
    kstv::testdriver::WriteUnseenInformationBoxes();
    ::testing::internal::GetCapturedStderr();
    BoxApp app(c.starts, c.byChoice);
    ::testing::internal::CaptureStderr();
    AfxWinMain(1, argv);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.written);
  }
}

}  // namespace startup_test
}  // namespace
