#include "common/timestamp.h"

#include <gtest/gtest.h>

#include "common/tests/fakehub.h"
#include "platform/window/testdriver.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "common/ipcclient.h"
#include "platform/desktop/desktop.h"
#include "platform/kernel/clock.h"
#include "platform/testing/testdir.h"
#include "platform/window/window.h"

namespace {
namespace timestamp_test {

struct Fields {
  std::int32_t time;
  int sec, min, hour, mday, mon, year, wday, yday, isdst;
};

Fields Of(const CTimeStamp& s) {
  return {s.m_time, s.m_sec, s.m_min, s.m_hour, s.m_mday, s.m_mon, s.m_year, s.m_wday, s.m_yday, s.m_isdst};
}

void ExpectFields(const Fields& want, const CTimeStamp& got, const char* what) {
  Fields g = Of(got);
  EXPECT_EQ(want.time, g.time) << what;
  EXPECT_EQ(want.sec, g.sec) << what;
  EXPECT_EQ(want.min, g.min) << what;
  EXPECT_EQ(want.hour, g.hour) << what;
  EXPECT_EQ(want.mday, g.mday) << what;
  EXPECT_EQ(want.mon, g.mon) << what;
  EXPECT_EQ(want.year, g.year) << what;
  EXPECT_EQ(want.wday, g.wday) << what;
  EXPECT_EQ(want.yday, g.yday) << what;
  EXPECT_EQ(want.isdst, g.isdst) << what;
}

class TimeStampTest : public ::testing::Test {
 protected:
  void SetUp() override { UseZone("UTC"); }
  void TearDown() override {
    CTimeStamp::SetFixedTime(false);
    KernelClearFakeTime();
    unsetenv("TZ");
    tzset();
  }
  static void UseZone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }
  kstv::testing::TestDir td;
};

// Expected values: the epoch was a Thursday; 1000000000 s is
// 2001-09-09 01:46:40 UTC, a Sunday, day 251 of the year (243 days in January
// to August, plus 8); 31536000 s (365 days) is 1971-01-01, a Friday.
TEST_F(TimeStampTest, KnownTimesInUtc) {
  KernelSetFakeTime(1000000000);
  CTimeStamp now;
  ExpectFields({1000000000, 40, 46, 1, 9, 8, 101, 0, 251, 0}, now, "now from the clock");

  CTimeStamp s;
  s.Set(31536000);
  ExpectFields({31536000, 0, 0, 0, 1, 0, 71, 5, 0, 0}, s, "given time");
  s.Set(0);
  EXPECT_EQ(1000000000, s.m_time) << "0 means now";

  EXPECT_STREQ("Sun Sep  9 01:46:40 2001\n", CurrentTimeText());
  EXPECT_EQ(25u, std::strlen(CurrentTimeText()));  // 26 bytes with the terminator
}

TEST_F(TimeStampTest, FixedTimeSwitchGivesTheEpoch) {
  KernelSetFakeTime(1000000000);
  EXPECT_FALSE(CTimeStamp::IsFixedTime());
  CTimeStamp::SetFixedTime(true);
  EXPECT_TRUE(CTimeStamp::IsFixedTime());

  CTimeStamp now;
  ExpectFields({0, 0, 0, 0, 1, 0, 70, 4, 0, 0}, now, "now with the switch on");
  now.Set(31536000);
  ExpectFields({0, 0, 0, 0, 1, 0, 70, 4, 0, 0}, now, "given time with the switch on");

  // The epoch's fields are local: five hours west of UTC it is still
  // 31 December 1969, 19:00, a Wednesday (day 364).
  UseZone("EST5");
  CTimeStamp west;
  ExpectFields({0, 0, 0, 19, 31, 11, 69, 3, 364, 0}, west, "epoch in EST5");

  CTimeStamp::SetFixedTime(false);
  west.Set(0);
  EXPECT_EQ(1000000000, west.m_time);
}

TEST_F(TimeStampTest, DaylightSavingFlagComesFromTheZone) {
  // 2001-07-01 12:00:00 UTC = 993988800 s (date -u -d 2001-07-01T12:00 +%s);
  // in central Europe that is summer time, 14:00.
  UseZone("CET-1CEST,M3.5.0,M10.5.0/3");
  CTimeStamp s;
  s.Set(993988800);
  EXPECT_EQ(14, s.m_hour);
  EXPECT_EQ(1, s.m_isdst);
  s.Set(978350400);  // 2001-01-01 12:00:00 UTC: winter, 13:00
  EXPECT_EQ(13, s.m_hour);
  EXPECT_EQ(0, s.m_isdst);
}

// --- notices to the design manager ---------------------------------------------
// In one process: a stand-in hub window (the hub's class and title) answers
// the look-up of "ploveth" and posts notices on to their target as the real
// hub does; a second window plays the design manager.

struct NoticeWorld {
  DWORD designManager = 0;     // what the hub answers for "ploveth" (0: not running)
  std::vector<std::string> lookups;  // names the hub was asked for
  std::vector<int> hubCommands;
  std::vector<std::pair<int, std::string>> received;  // at the design manager
};
NoticeWorld* g_notice = nullptr;

LRESULT StandInHub(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  UINT kstvMsg = RegisterWindowMessage(kIpcMessageName);
  if (msg != kstvMsg || !g_notice) return DefWindowProc(hwnd, msg, wParam, lParam);
  IpcSlot slot = IpcSlotAt(lParam);
  if (!slot) return 0;
  int command = static_cast<int>(wParam);
  g_notice->hubCommands.push_back(command);
  if (command == kIpcCmdRegister) {
    std::strcpy(slot.Text(), "1a2b Tornvik;0");
    slot.SetReplySize(15);
    return 1;
  }
  if (command == kIpcCmdFindProgram) {
    g_notice->lookups.push_back(slot.Text());
    return std::strcmp(slot.Text(), "ploveth") == 0 ? g_notice->designManager : 0;
  }
  if (slot.GetTarget() != 0) return kstv::testing::ForwardNotice(slot, kstvMsg, wParam);
  return 0;
}

LRESULT DesignManager(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  IpcRecord record;
  int command = 0;
  if (!IpcReceive(msg, wParam, lParam, &record, &command)) return DefWindowProc(hwnd, msg, wParam, lParam);
  if (g_notice) g_notice->received.emplace_back(command, record.Text());
  IpcReleaseMessage(&record);
  return 1;
}

using kstv::testing::MakeTestWindow;

void Pump() { kstv::testdriver::RunUntilIdle(); }

class NotifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", td.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    unsetenv("PARENT");
    DesktopReset();
    KernelSetFakeTime(1700000000);
    g_notice = &world;
  }
  void TearDown() override {
    IpcUnregister();
    for (HWND w : windows) DestroyWindow(w);
    g_notice = nullptr;
    KernelClearFakeTime();
    DesktopReset();
  }
  // The stand-in hub, this program registered with it, and the design
  // manager's window (not registered: the hub names it).
  void StartWorld() {
    windows.push_back(MakeTestWindow(kIpcHubClass, StandInHub, kIpcHubTitle));
    HWND self = MakeTestWindow("KstvNoticeTestProgram", DefWindowProc, "program");
    windows.push_back(self);
    HWND dm = MakeTestWindow("KstvNoticeTestDesignManager", DesignManager, "design manager");
    windows.push_back(dm);
    designManagerId = IdFromHwnd(dm);
    char answer[60];
    int cap = sizeof answer;
    ASSERT_NE(0u, IpcRegister("Tornvik", self, answer, &cap, FALSE));
    world.hubCommands.clear();
  }
  int Notices() const {
    int n = 0;
    for (int c : world.hubCommands) n += c == kIpcCmdAppText;
    return n;
  }

  kstv::testing::TestDir td;
  NoticeWorld world;
  std::vector<HWND> windows;
  DWORD designManagerId = 0;
};

TEST_F(NotifierTest, NoticesReachTheDesignManagerWithTheirTexts) {
  StartWorld();
  world.designManager = designManagerId;
  auto* n = new CDesignManagerNotifier;
  EXPECT_EQ(0u, n->m_id);
  n->NotifyWorkspaceFileOpen("C:\\designs\\amp.wks");
  EXPECT_EQ(designManagerId, n->m_id);
  n->NotifyWorkspaceFileClose("C:\\designs\\amp.wks");
  n->NotifyLibPathChanged(nullptr);
  n->NotifyLibPathChanged("C:\\suite\\my.ini");
  n->NotifyLibraryPathChanged("C:\\libs;\"D:\\my libs\"");
  n->NotifyLibraryPathChanged(nullptr);
  delete n;  // through the base, as the programs delete it
  Pump();

  const std::vector<std::pair<int, std::string>> want = {
      {30, "DSNMGR_WKS_FILE_OPEN C:\\designs\\amp.wks"},
      {30, "DSNMGR_WKS_FILE_CLOSE C:\\designs\\amp.wks"},
      {30, "DSNMGR_UPDATE_LIBPATH kstv.ini"},
      {30, "DSNMGR_UPDATE_LIBPATH C:\\suite\\my.ini"},
      // The library path as it stands; none is an empty path, not the ini.
      {30, "DSNMGR_UPDATE_LIBPATH C:\\libs;\"D:\\my libs\""},
      {30, "DSNMGR_UPDATE_LIBPATH "},
  };
  EXPECT_EQ(want, world.received);
  // The id found first is kept for the notifier's life.
  EXPECT_EQ(std::vector<std::string>{"ploveth"}, world.lookups);
}

TEST_F(NotifierTest, NothingIsSentWhileTheDesignManagerIsNotRunning) {
  // No hub at all: nothing happens, nothing is reported.
  {
    CDesignManagerNotifier n;
    n.NotifyWorkspaceFileOpen("C:\\a.wks");
    EXPECT_EQ(0u, n.m_id);
  }
  StartWorld();
  CDesignManagerNotifier n;
  n.NotifyWorkspaceFileOpen("C:\\a.wks");
  n.NotifyLibPathChanged(nullptr);
  Pump();
  EXPECT_EQ(0u, n.m_id);
  EXPECT_EQ(0, Notices());
  EXPECT_TRUE(world.received.empty());
  // Each notice asks again, so a design manager started later is found.
  EXPECT_EQ(2u, world.lookups.size());
  world.designManager = designManagerId;
  n.NotifyWorkspaceFileClose("C:\\a.wks");
  Pump();
  ASSERT_EQ(1u, world.received.size());
  EXPECT_EQ("DSNMGR_WKS_FILE_CLOSE C:\\a.wks", world.received[0].second);
}

TEST_F(NotifierTest, EachNotifierFromTheFactoryStartsUnawareAndSendsItsOneNotice) {
  StartWorld();
  world.designManager = designManagerId;
  // As the senders use it: made, used once, freed; every new one asks the
  // hub again.
  const char* const paths[] = {"C:\\a.sch", "C:\\b.sch", ""};
  for (const char* path : paths) {
    std::unique_ptr<CDesignManagerNotifier> n(CreateDsnMgrNotifier());
    ASSERT_NE(nullptr, n);
    EXPECT_EQ(0u, n->m_id);
    n->NotifyWorkspaceFileClose(path);
  }
  Pump();
  const std::vector<std::pair<int, std::string>> want = {
      {30, "DSNMGR_WKS_FILE_CLOSE C:\\a.sch"},
      {30, "DSNMGR_WKS_FILE_CLOSE C:\\b.sch"},
      {30, "DSNMGR_WKS_FILE_CLOSE "},  // a design without a file name
  };
  EXPECT_EQ(want, world.received);
  EXPECT_EQ(3u, world.lookups.size());
}

TEST_F(NotifierTest, APathTooLongForTheNoticeIsNotSentCutShort) {
  StartWorld();
  world.designManager = designManagerId;
  CDesignManagerNotifier n;
  // "DSNMGR_WKS_FILE_OPEN " is 21 bytes: 978 more fill the 1000-byte buffer
  // with its terminator, 979 do not.
  n.NotifyWorkspaceFileOpen(std::string(978, 'p').c_str());
  n.NotifyWorkspaceFileOpen(std::string(979, 'q').c_str());
  Pump();
  ASSERT_EQ(1u, world.received.size());
  EXPECT_EQ("DSNMGR_WKS_FILE_OPEN " + std::string(978, 'p'), world.received[0].second);
}

}  // namespace timestamp_test
}  // namespace
