// Existing files and directories opened as handles, and file times.
//
// A handle is a host descriptor of the opened object; its times are set
// through the descriptor and its resolved path is read back from the
// process's descriptor table, so neither follows a name that was swapped
// after the open.

#include "platform/kernel/file_times.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "platform/kernel/handles.h"
#include "platform/kernel/kinternal.h"
#include "platform/kernel/namespace.h"

using namespace kstv::kernel;

namespace {

constexpr long long kTicksPerSecond = 10000000LL;
constexpr long long kUnixEpochIn1601Seconds = 11644473600LL;
constexpr long long kSecondsPerDay = 86400;

// Owns its descriptor: the destructor closes it, so the descriptor must not be closed anywhere
// else or shared with a second object.
class OpenFile : public KernelObject {
 public:
  explicit OpenFile(int descriptor, bool writable) : fd(descriptor), forWriting(writable) {}
  ~OpenFile() override { close(fd); }
  int fd;
  // Whether GENERIC_WRITE was asked for. SetFileTime goes by this flag because a directory's
  // descriptor is O_RDONLY even when its handle was opened for writing.
  bool forWriting;
};

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
// High 1 and low 0 give 4294967296.
unsigned long long Ticks(const FILETIME& ft) {
  return (static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

FILETIME FromTicks(unsigned long long ticks) {
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
  ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return ft;
}

struct timespec TimespecFromFileTime(const FILETIME& ft) {
  const long long ticks = static_cast<long long>(Ticks(ft));
  struct timespec ts;
  // The epoch is subtracted after the division, so for a time before 1970 the remainder stays
  // positive, as tv_nsec requires. One tick before 1970 gives tv_sec -1 and tv_nsec 999999900.
  ts.tv_sec = ticks / kTicksPerSecond - kUnixEpochIn1601Seconds;
  ts.tv_nsec = (ticks % kTicksPerSecond) * 100;
  return ts;
}

// Year, month (1-12) and day (1-31) of a day count from 1601-01-01, which
// begins a 400-year cycle of the Gregorian calendar (146097 days).
void CalendarDate(long long days, int& year, int& month, int& day) {
  const long long cycles = days / 146097;
  long long rest = days % 146097;
  year = 1601 + static_cast<int>(cycles * 400);
  auto leap = [](int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; };
  // Runs at most 400 times, because whole cycles are already taken out. Day 134774 uses up the 369
  // years from 1601 to 1969 exactly, which leaves rest 0 in 1970: January 1.
  for (;;) {
    const int length = leap(year) ? 366 : 365;
    if (rest < length) break;
    rest -= length;
    ++year;
  }
  static const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  month = 1;
  // The rest is now less than the length of the year, so the loop breaks by December at the latest
  // and month never reaches 13.
  for (int m = 0; m < 12; ++m) {
    const int length = kMonthDays[m] + (m == 1 && leap(year) ? 1 : 0);
    if (rest < length) break;
    rest -= length;
    ++month;
  }
  day = static_cast<int>(rest) + 1;
}

}  // namespace

HANDLE CreateFile(const char* path, DWORD access, DWORD /*shareMode*/, void* /*securityAttributes*/,
                  DWORD disposition, DWORD flags, HANDLE /*templateFile*/) {
  if (!path || disposition != OPEN_EXISTING) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string host;
  if (!HostPathFromName(path, host)) return INVALID_HANDLE_VALUE;
  struct stat st;
  // stat follows symbolic links, so the type and permission checks below apply to the target, as
  // the open does.
  if (stat(host.c_str(), &st) != 0) {
    SetLastErrorForPath(errno, host);
    return INVALID_HANDLE_VALUE;
  }
  const bool directory = S_ISDIR(st.st_mode);
  const bool write = (access & GENERIC_WRITE) != 0;
  if (directory && !(flags & FILE_FLAG_BACKUP_SEMANTICS)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  if (write && !directory && !(st.st_mode & S_IWUSR)) {  // read-only, also for root
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  // Non-blocking, so that opening a pipe's name cannot hang.
  int mode = directory ? (O_RDONLY | O_DIRECTORY) : (write ? O_WRONLY : O_RDONLY);
  // A directory is opened read-only whatever the access, because the host refuses to open one for
  // writing. O_NOCTTY keeps an opened terminal from becoming the controlling one.
  const int fd = open(host.c_str(), mode | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    SetLastErrorForPath(errno, host);
    return INVALID_HANDLE_VALUE;
  }
  return AddHandle(std::make_unique<OpenFile>(fd, write));
}

BOOL SetFileTime(HANDLE file, const FILETIME* /*creation*/, const FILETIME* lastAccess,
                 const FILETIME* lastWrite) {
  // The cast gives null for a handle of another kind as well, so both cases end as
  // ERROR_INVALID_HANDLE.
  auto* open = dynamic_cast<OpenFile*>(HandleObject(file));
  if (!open) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!open->forWriting) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  struct timespec times[2];
  // UTIME_OMIT makes futimens leave that time alone, so a null argument changes nothing. Index 0
  // is the access time, index 1 the write time.
  times[0].tv_nsec = times[1].tv_nsec = UTIME_OMIT;
  times[0].tv_sec = times[1].tv_sec = 0;
  if (lastAccess) times[0] = TimespecFromFileTime(*lastAccess);
  if (lastWrite) times[1] = TimespecFromFileTime(*lastWrite);
  if (futimens(open->fd, times) != 0) {
    SetLastError(ErrnoToLastError(errno));
    return FALSE;
  }
  return TRUE;
}

DWORD GetFinalPathNameByHandle(HANDLE file, char* buffer, DWORD size, DWORD flags) {
  auto* open = dynamic_cast<OpenFile*>(HandleObject(file));
  if (!open || flags != 0) {
    SetLastError(open ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return 0;
  }
  const std::string link = "/proc/self/fd/" + std::to_string(open->fd);
  char target[4096];
  const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
  // readlink cuts a long path without an error, so a result that fills the buffer counts as a
  // failure. It adds no NUL either, hence the explicit length below.
  if (n <= 0 || n >= static_cast<ssize_t>(sizeof target - 1)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
  }
  const std::string name = NameFromHostPath(std::string(target, static_cast<std::size_t>(n)));
  // A null buffer is also a way to ask for the size. The two results differ by the NUL: a
  // 10-character path returns 11 here and 10 once copied.
  if (!buffer || name.size() + 1 > size) return static_cast<DWORD>(name.size() + 1);
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  return static_cast<DWORD>(name.size());
}

BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local) {
  if (!utc || !local) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const long long ticks = static_cast<long long>(Ticks(*utc));
  const time_t seconds = static_cast<time_t>(ticks / kTicksPerSecond - kUnixEpochIn1601Seconds);
  struct tm parts;
  if (!localtime_r(&seconds, &parts)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // tm_gmtoff is in seconds east of UTC, so an offset of two hours adds 7200 * 10000000 ticks.
  // Shifting the ticks themselves keeps the fraction of a second.
  const long long shifted = ticks + static_cast<long long>(parts.tm_gmtoff) * kTicksPerSecond;
  // A time in the first hours of 1601 falls below zero in a zone west of UTC, and FILETIME cannot
  // hold it.
  if (shifted < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *local = FromTicks(static_cast<unsigned long long>(shifted));
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* time, SYSTEMTIME* calendar) {
  // The upper bound keeps the tick count within a signed 64-bit value, and the year small enough
  // for a WORD.
  if (!time || !calendar || Ticks(*time) > 0x7FFFFFFFFFFFFFFFull) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const unsigned long long ticks = Ticks(*time);
  const long long seconds = static_cast<long long>(ticks / kTicksPerSecond);
  const long long days = seconds / kSecondsPerDay;
  const long long inDay = seconds % kSecondsPerDay;
  int year, month, day;
  CalendarDate(days, year, month, day);
  calendar->wYear = static_cast<WORD>(year);
  calendar->wMonth = static_cast<WORD>(month);
  calendar->wDay = static_cast<WORD>(day);
  // Sunday is 0, so day 0 gives 1. Day 134774, 1970-01-01, gives 134775 % 7 = 4, a Thursday.
  calendar->wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
  calendar->wHour = static_cast<WORD>(inDay / 3600);
  calendar->wMinute = static_cast<WORD>(inDay / 60 % 60);
  calendar->wSecond = static_cast<WORD>(inDay % 60);
  // A millisecond is 10000 ticks and the rest is cut off, not rounded: 1239999 leftover ticks give
  // 123.
  calendar->wMilliseconds = static_cast<WORD>(ticks % kTicksPerSecond / 10000);
  return TRUE;
}
