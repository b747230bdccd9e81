// Time stamps for the files the programs write, and the notices that tell the
// design manager about workspace files and the library path.
//
// A program-wide switch fixes every stamp at the epoch, so that files written
// in two runs can be compared byte for byte.
#pragma once

#include <cstdint>

#include "platform/kernel/wintypes.h"

class CTimeStamp {
 public:
  // Stamps now (Set(0)).
  CTimeStamp();

  // t in seconds since 1970; 0 means now. With the fixed-time switch on the
  // stamp is always 0. The calendar fields are t's local time; when t cannot
  // be converted the stamp becomes 0, and when 0 cannot either every field
  // is 0.
  void Set(std::int32_t t);

  // The program-wide fixed-time switch (off at start; the program's start-up
  // sets it from its command line).
  static void SetFixedTime(bool on);
  static bool IsFixedTime();

  std::int32_t m_time = 0;  // seconds since 1 January 1970
  // Local calendar fields, as a broken-down time orders them.
  int m_sec = 0;    // 0 to 60
  int m_min = 0;    // 0 to 59
  int m_hour = 0;   // 0 to 23
  int m_mday = 0;   // 1 to 31
  int m_mon = 0;    // 0 to 11
  int m_year = 0;   // years since 1900
  int m_wday = 0;   // 0 = Sunday
  int m_yday = 0;   // 0 to 365
  int m_isdst = 0;  // daylight-saving flag
};

// The current local time as the 26-character text "Www Mmm dd hh:mm:ss yyyy\n"
// in a buffer that the next call overwrites.
const char* CurrentTimeText();
// The local time of seconds (since 1970) in the same form, into out (size
// characters).
void FormatTimeText(std::int64_t seconds, char* out, int size);

// Tells the design manager program, when it runs, about workspace files and a
// changed library path. Notices go without a reply; when the design manager
// is not running they are dropped silently.
class CDesignManagerNotifier {
 public:
  CDesignManagerNotifier();
  virtual void NotifyWorkspaceFileOpen(const char* path);
  virtual void NotifyWorkspaceFileClose(const char* path);
  // iniPath null names the suite ini file "kstv.ini".
  virtual void NotifyLibPathChanged(const char* iniPath);
  // The same notice with the library path itself (directories separated by
  // ";"), as the board editor's library set-up gives it: sent as it stands,
  // empty when null; an empty path is a path too, never the ini file.
  virtual void NotifyLibraryPathChanged(const char* libraryPath);
  virtual ~CDesignManagerNotifier();

  CDesignManagerNotifier(const CDesignManagerNotifier&) = delete;
  CDesignManagerNotifier& operator=(const CDesignManagerNotifier&) = delete;

  // The design manager's messaging id; 0 until found.
  DWORD m_id = 0;

 private:
  void Notify(const char* prefix, const char* text);
};

// A new notifier that has not yet looked for the design manager, or null when
// storage runs out. A sender makes one per notice and deletes it at once.
CDesignManagerNotifier* CreateDsnMgrNotifier();
