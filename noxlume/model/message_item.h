// One message of a design window: what a program reported (severity, text,
// additional information, where it came from, its help and the data that
// leads back to its source), with the look of its row (the severity
// bitmap) and the time it arrived. The design document owns its messages.
#pragma once

#include "platform/framework/cstring.h"
#include "platform/framework/ctime.h"
#include "platform/framework/object.h"
#include "platform/kernel/wintypes.h"

class CArchive;

// Bitmap resources of the severity discs (16 x 15, drawn over the common mask).
constexpr UINT IDB_SEV_INFO = 147;
constexpr UINT IDB_SEV_ERROR = 148;
constexpr UINT IDB_SEV_FATAL = 149;
constexpr UINT IDB_SEV_WARNING = 150;
constexpr UINT IDB_SEV_ERROR_EXT = 151;    // with the plus: has additional information
constexpr UINT IDB_SEV_FATAL_EXT = 152;
constexpr UINT IDB_SEV_WARNING_EXT = 154;
constexpr UINT IDB_SEV_MASK = 156;         // the disc, black on white

// The severity words' string ids (0 information .. 3 fatal).
constexpr UINT IDS_SEV_INFO = 61450;
constexpr UINT IDS_SEV_WARNING = 61451;
constexpr UINT IDS_SEV_ERROR = 61452;
constexpr UINT IDS_SEV_FATAL = 61453;

// The bitmap of a severity (0..3; anything else reads as information),
// with or without the plus of additional information.
UINT MessageBitmapId(int severity, bool hasExtendedText);

class CMessageItem : public CObject {
  DECLARE_DYNAMIC(CMessageItem)
 public:
  CMessageItem() = default;

  // Sets the severity (0..3; others read as 0), its word from the string
  // table and the bitmap, which follows whether the extended text is empty
  // now: set the extended text first.
  void SetSeverity(int severity);
  // The time stamp becomes the moment's "%I:%M%p" (hour 01-12, AM/PM).
  void StampTime(const CTime& when);
  // Writes or reads the message's record of the message list file: six
  // numbers (sequence, 0 for the selected flag, severity, bitmap, flags,
  // help id) and nine texts (severity text, text, extended text, origin,
  // help file, target, object, command, time stamp). Reading sets the
  // severity first, then takes the stored bitmap and severity text; the
  // short origin is derived again.
  void Serialize(CArchive& ar) override;

  // The origin up to its first ';'.
  static CString ShortOrigin(const char* origin);

  LONG m_nSequence = 0;      // 1-based place in its document
  BOOL m_bSelected = FALSE;  // while it is the list's selected row; stored as 0
  LONG m_nSeverity = 0;      // 0 information, 1 warning, 2 error, 3 fatal
  LONG m_nBitmapId = IDB_SEV_INFO;
  CString m_strSeverity;     // "INFO", "WARNING", "ERROR", "FATAL"
  CString m_strText;
  CString m_strExtended;     // additional information; empty when none
  CString m_strOrigin;       // the sender's registered name as sent
  CString m_strOriginShort;  // what the Origin column shows
  CString m_strHelpFile;
  CString m_strTarget;       // find in design: the program to ask
  CString m_strObject;       //   the file the command is about
  CString m_strCommand;      //   the command text the target understands
  LONG m_nFlags = 0;         //   1: send to the target by name
  DWORD m_nHelpId = 0;
  CString m_strTimeStamp;
  // The viewer's own note that a message list file was cut short: shown,
  // never written to a file.
  bool m_bNote = false;
};
