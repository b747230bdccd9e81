// Time stamps read "now" from the kernel clock, so a test's fixed clock fixes
// them too; local calendar fields come from the C library's time zone rules.
#include "common/timestamp.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>

#include "common/ipcclient.h"
#include "platform/kernel/clock.h"

namespace {

bool g_fixedTime = false;

bool ToLocal(std::int32_t t, std::tm* out) {
  std::time_t tt = static_cast<std::time_t>(t);
  return localtime_r(&tt, out) != nullptr;
}

}  // namespace

CTimeStamp::CTimeStamp() { Set(0); }

void CTimeStamp::SetFixedTime(bool on) { g_fixedTime = on; }
bool CTimeStamp::IsFixedTime() { return g_fixedTime; }

void CTimeStamp::Set(std::int32_t t) {
  if (g_fixedTime)
    t = 0;
  else if (t == 0)
    t = static_cast<std::int32_t>(KernelTime());

  std::tm tm{};
  if (!ToLocal(t, &tm)) {
    t = 0;
    if (!ToLocal(0, &tm)) tm = std::tm{};
  }
  m_time = t;
  m_sec = tm.tm_sec;
  m_min = tm.tm_min;
  m_hour = tm.tm_hour;
  m_mday = tm.tm_mday;
  m_mon = tm.tm_mon;
  m_year = tm.tm_year;
  m_wday = tm.tm_wday;
  m_yday = tm.tm_yday;
  m_isdst = tm.tm_isdst;
}

void FormatTimeText(std::int64_t seconds, char* out, int size) {
  static const char kDays[7][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char kMonths[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (!out || size <= 0) return;
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) {
    std::time_t zero = 0;
    if (!localtime_r(&zero, &tm)) tm = std::tm{};
  }
  const char* day = (tm.tm_wday >= 0 && tm.tm_wday < 7) ? kDays[tm.tm_wday] : "???";
  const char* mon = (tm.tm_mon >= 0 && tm.tm_mon < 12) ? kMonths[tm.tm_mon] : "???";
  std::snprintf(out, static_cast<size_t>(size), "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", day, mon, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, 1900 + tm.tm_year);
}

const char* CurrentTimeText() {
  // 26 bytes for four-digit years; room to spare so a far year cannot overrun.
  static char buf[64];
  FormatTimeText(KernelTime(), buf, sizeof buf);
  return buf;
}

// --- notices to the design manager ---------------------------------------------

namespace {

inline constexpr char kDesignManagerName[] = "ploveth";
inline constexpr char kWksOpenPrefix[] = "DSNMGR_WKS_FILE_OPEN ";
inline constexpr char kWksClosePrefix[] = "DSNMGR_WKS_FILE_CLOSE ";
inline constexpr char kLibPathPrefix[] = "DSNMGR_UPDATE_LIBPATH ";
inline constexpr char kDefaultIniName[] = "kstv.ini";
constexpr int kNoticeBufferSize = 1000;

}  // namespace

CDesignManagerNotifier::CDesignManagerNotifier() = default;
CDesignManagerNotifier::~CDesignManagerNotifier() = default;

CDesignManagerNotifier* CreateDsnMgrNotifier() { return new (std::nothrow) CDesignManagerNotifier; }

void CDesignManagerNotifier::NotifyWorkspaceFileOpen(const char* path) { Notify(kWksOpenPrefix, path); }

void CDesignManagerNotifier::NotifyWorkspaceFileClose(const char* path) { Notify(kWksClosePrefix, path); }

void CDesignManagerNotifier::NotifyLibPathChanged(const char* iniPath) {
  Notify(kLibPathPrefix, iniPath ? iniPath : kDefaultIniName);
}

void CDesignManagerNotifier::NotifyLibraryPathChanged(const char* libraryPath) {
  Notify(kLibPathPrefix, libraryPath);
}

void CDesignManagerNotifier::Notify(const char* prefix, const char* text) {
  if (m_id == 0) {
    m_id = IpcFindProgram(kDesignManagerName);
    if (m_id == 0) return;  // the design manager is not running
  }
  char buf[kNoticeBufferSize];
  int n = std::snprintf(buf, sizeof buf, "%s%s", prefix, text ? text : "");
  // A path too long for the notice is dropped rather than sent cut short:
  // the design manager would act on a different file.
  if (n < 0 || n >= static_cast<int>(sizeof buf)) return;
  IpcNotify(kIpcCmdAppText, buf, HwndFromId(m_id));
}
