// The viewer program started and ended in the test's own process, headless,
// as its tests drive it: made on a command line and started, with every
// message it posted while starting handled; ended with its main window
// destroyed, ExitInstance run and the queue emptied, so that the next test
// finds no message of this one.
#pragma once

#include <string>
#include <vector>

#include "platform/framework/wnd.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "zovad/program/zovad_app.h"

namespace viewerinprocess {

class InProcessViewer {
 public:
  InProcessViewer() = default;
  InProcessViewer(const InProcessViewer&) = delete;
  InProcessViewer& operator=(const InProcessViewer&) = delete;

  // A new viewer on commandLine (the program's name first), started; false
  // when InitInstance refused, and then nothing run after it. The viewer is
  // kept either way, for Stop.
  bool Start(const std::vector<std::string>& commandLine) {
    app_ = new CZovadApp;
    app_->SetCommandLine(commandLine);
    if (!app_->InitInstance()) return false;
    kstv::testdriver::RunUntilIdle();
    return true;
  }
  // The viewer ended and gone; nothing when none was started.
  void Stop() {
    if (!app_) return;
    if (app_->m_pMainWnd) app_->m_pMainWnd->DestroyWindow();
    kstv::testdriver::RunUntilIdle();
    app_->ExitInstance();
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    delete app_;
    app_ = nullptr;
  }

  // The started viewer; null before Start and after Stop.
  CZovadApp* app() const { return app_; }

 private:
  CZovadApp* app_ = nullptr;
};

}  // namespace viewerinprocess
