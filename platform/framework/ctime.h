// CTime: a moment as seconds since 1970 (UTC), read in local time, from the
// kernel clock (which tests can fix).
#pragma once

#include <cstdint>

#include "platform/framework/cstring.h"

class CTimeSpan {
 public:
  CTimeSpan() = default;
  explicit CTimeSpan(std::int64_t seconds) : s_(seconds) {}
  CTimeSpan(long days, int hours, int minutes, int seconds)
      : s_(((static_cast<std::int64_t>(days) * 24 + hours) * 60 + minutes) * 60 + seconds) {}
  std::int64_t GetTotalSeconds() const { return s_; }
  long GetDays() const { return static_cast<long>(s_ / 86400); }

 private:
  std::int64_t s_ = 0;
};

class CTime {
 public:
  CTime() = default;
  explicit CTime(std::int64_t secondsSince1970) : t_(secondsSince1970) {}
  // A local date and time (month 1-12, day 1-31).
  CTime(int year, int month, int day, int hour, int minute, int second);
  static CTime GetCurrentTime();

  std::int64_t GetTime() const { return t_; }
  int GetYear() const;
  int GetMonth() const;      // 1-12
  int GetDay() const;        // 1-31
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;  // 1 = Sunday
  // strftime's conversions, in local time.
  CString Format(const char* format) const;

  CTimeSpan operator-(const CTime& o) const { return CTimeSpan(t_ - o.t_); }
  CTime operator+(const CTimeSpan& s) const { return CTime(t_ + s.GetTotalSeconds()); }
  bool operator==(const CTime& o) const { return t_ == o.t_; }
  bool operator!=(const CTime& o) const { return t_ != o.t_; }
  bool operator<(const CTime& o) const { return t_ < o.t_; }

 private:
  int Field(int which) const;
  std::int64_t t_ = 0;
};
