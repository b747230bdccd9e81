// CTime over the kernel clock and the C library's local time rules.
#include "platform/framework/ctime.h"

#include <ctime>

#include "platform/kernel/clock.h"

namespace {
std::tm Local(std::int64_t t) {
  std::time_t tt = static_cast<std::time_t>(t);
  std::tm tmv{};
  localtime_r(&tt, &tmv);
  return tmv;
}
}  // namespace

CTime::CTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm tmv{};
  tmv.tm_year = year - 1900;
  tmv.tm_mon = month - 1;
  tmv.tm_mday = day;
  tmv.tm_hour = hour;
  tmv.tm_min = minute;
  tmv.tm_sec = second;
  tmv.tm_isdst = -1;
  t_ = static_cast<std::int64_t>(std::mktime(&tmv));
}

CTime CTime::GetCurrentTime() { return CTime(KernelTime()); }

int CTime::Field(int which) const {
  std::tm tmv = Local(t_);
  const int fields[] = {tmv.tm_year + 1900, tmv.tm_mon + 1, tmv.tm_mday, tmv.tm_hour,
                        tmv.tm_min,         tmv.tm_sec,     tmv.tm_wday + 1};
  return fields[which];
}

int CTime::GetYear() const { return Field(0); }
int CTime::GetMonth() const { return Field(1); }
int CTime::GetDay() const { return Field(2); }
int CTime::GetHour() const { return Field(3); }
int CTime::GetMinute() const { return Field(4); }
int CTime::GetSecond() const { return Field(5); }
int CTime::GetDayOfWeek() const { return Field(6); }

CString CTime::Format(const char* format) const {
  std::tm tmv = Local(t_);
  char buf[512];
  size_t n = std::strftime(buf, sizeof buf, format, &tmv);
  return CString(buf, static_cast<int>(n));
}
