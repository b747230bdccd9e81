// A framework program's exit code when its start-up fails: it must never
// report success to whoever started it.
#include "platform/framework/tests/fixture.h"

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

}  // namespace startup_test
}  // namespace
