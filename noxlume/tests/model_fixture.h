// What the tests of the viewer's model share: a private directory and
// desktop per test (message boxes are answered by the test driver and
// logged), the clock fixed and read in UTC, and small makers of messages
// and documents.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "noxlume/model/message_item.h"
#include "noxlume/model/mwmdi_doc.h"
#include "platform/desktop/desktop.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/namespace.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"

namespace kstv::noxlume_test {

// 2023-11-14 22:13:20 UTC (a well-known round number of seconds).
constexpr std::int64_t kFixedTime = 1700000000;

class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    setenv("KSTV_LOG_DIALOGS", "1", 1);
    setenv("TZ", "UTC", 1);
    tzset();
    DesktopReset();
    KernelResetNameSpace();
    KernelSetFakeTime(kFixedTime);
    kstv::testdriver::ClearDialogScripts();
    kstv::testdriver::ClearMessageBoxLog();
  }
  void TearDown() override {
    KernelClearFakeTime();
    kstv::testdriver::ClearDialogScripts();
  }

  // A message as MW_DISPLAY would make it (extended text set before the severity).
  static CMessageItem* Item(int severity, const char* text, const char* extended = "", const char* time = "10:13PM") {
    auto* m = new CMessageItem;
    m->m_strText = text;
    m->m_strExtended = extended;
    m->m_strOrigin = "drevna;1";
    m->m_strOriginShort = "drevna";
    m->m_strTimeStamp = time;
    m->SetSeverity(severity);
    return m;
  }
  // A document titled with the design key of work/<rel> (no extension).
  CMwmdiDoc* Doc(const std::string& rel) {
    auto* d = new CMwmdiDoc;
    d->m_bAutoDelete = FALSE;
    d->OnNewDocument();
    d->SetTitle(dir.win("work/" + rel).c_str());
    docs.emplace_back(d);
    return d;
  }
  static bool LogHas(const std::string& part) {
    for (const std::string& line : kstv::testdriver::MessageBoxLog())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  static int LogCount(const std::string& part) {
    int n = 0;
    for (const std::string& line : kstv::testdriver::MessageBoxLog())
      if (line.find(part) != std::string::npos) ++n;
    return n;
  }

  kstv::testing::TestDir dir;
  std::vector<std::unique_ptr<CMwmdiDoc>> docs;
};

}  // namespace kstv::noxlume_test
