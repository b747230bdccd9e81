// The message list's tests run the real viewer in process: its application
// object (settings from a profile file of the test's own, the design-window
// template, the main window), one design window opened as a record opens
// it, and messages added to its document as records add them. Each test
// has its own directory and desktop; no hub runs unless a test starts one
// (registration then fails at once: the hub is not beside the test program).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "noxlume/app/mwmdi_app.h"
#include "noxlume/tests/viewer_program.h"
#include "noxlume/model/message_item.h"
#include "noxlume/model/mwmdi_doc.h"
#include "noxlume/model/viewer_settings.h"
#include "noxlume/view/mwmdi_view.h"
#include "platform/desktop/desktop.h"
#include "platform/framework/framework.h"
#include "platform/kernel/profile.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace kstv::noxlume_test {

namespace td = kstv::testdriver;

class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    setenv("KSTV_LOG_DIALOGS", "1", 1);
    unsetenv("PARENT");
    DesktopReset();
    td::ClearDialogScripts();
    td::ClearMessageBoxLog();
    profile = dir.win("windows/view.ini");
    dir.write("d/.keep", "");  // the designs' folder, where their .MVL files go
  }
  void TearDown() override {
    viewer_program::StopViewer(app);
    app = nullptr;
    td::ClearDialogScripts();
    unsetenv("KSTV_LOG_DIALOGS");
  }

  // Starts the viewer on the test's profile (write its keys first).
  void Start() {
    bool started = false;
    app = viewer_program::StartViewer({"-i", profile}, &started);
    ASSERT_TRUE(started);
  }
  void Ini(const char* section, const char* key, const std::string& value) {
    WritePrivateProfileString(section, key, value.c_str(), profile.c_str());
  }

  // The design window of key, as a record opens it; its view.
  CMwmdiView* Open(const std::string& key) {
    doc = app->OpenDesignWindow("Tester;0", key.c_str(), "", "TXT~=");
    EXPECT_NE(doc, nullptr);
    if (!doc) return nullptr;
    POSITION p = doc->GetFirstViewPosition();
    view = dynamic_cast<CMwmdiView*>(doc->GetNextView(p));
    EXPECT_NE(view, nullptr);
    td::RunUntilIdle();
    return view;
  }

  // A message as MW_DISPLAY makes it, added to the window's document.
  CMessageItem* Add(int severity, const std::string& text, const std::string& extended = "",
                    const std::string& origin = "Tester;0") {
    auto* item = new CMessageItem;
    item->m_strText = text.c_str();
    item->m_strExtended = extended.c_str();
    item->m_strOrigin = origin.c_str();
    item->m_strOriginShort = CMessageItem::ShortOrigin(origin.c_str());
    item->SetSeverity(severity);
    item->m_strTimeStamp = "10:07AM";
    doc->AddMessage(item);
    return item;
  }

  HWND List() const { return view->GetListCtrl().m_hWnd; }

  // Whether the command is enabled as the view's update handler says.
  bool Enabled(UINT id) {
    struct Probe : CCmdUI {
      bool on = true;
      void Enable(BOOL e) override { on = e != FALSE; }
    } probe;
    probe.m_nID = id;
    probe.DoUpdate(view, TRUE);
    return probe.on;
  }

  kstv::testing::TestDir dir;
  std::string profile;
  CMwmdiApp* app = nullptr;
  CMwmdiDoc* doc = nullptr;
  CMwmdiView* view = nullptr;
};

}  // namespace kstv::noxlume_test
