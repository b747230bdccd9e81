// Private-profile (ini) files.
//
// A bare file name (no separator) lives in the Windows directory. Sections
// and keys match without regard to letter case; a value loses the blanks
// around it and one pair of matching outer quotes ("..." or '...'). Lines
// that begin with ';' are comments. A write replaces the file in one step (a
// temporary file renamed over it), creating the file and the section when
// missing; other lines keep their place and text.
//
// By default nothing is cached: every call reads the file, so what another
// program wrote is seen at once, and every write reaches the file at once.
// A program that reads and writes many keys turns on write-back
// (SetProfileWriteBack): each file is then read once and its lines kept, a
// read sees the program's own writes at once, and the writes reach the file
// together in one replace when flushed: by FlushProfileWrites, by the
// Windows flush request (WritePrivateProfileString with all three texts
// null), before a program is started (so that it sees them) and when the
// process exits. The flush reads the file afresh and applies the pending
// changes in order on top of it, so keys another program changed meanwhile
// keep its values.
#pragma once

#include "platform/kernel/wintypes.h"

// section null: the names of all sections; key null: the key names of the
// section; each list name NUL-terminated, the list ended by one more NUL.
// A value that does not fit is cut to size - 1 characters and size - 1 is
// returned; a list that does not fit is cut and size - 2 is returned.
// A missing file, section or key gives the default (null means "").
// Returns the number of characters copied, not counting the terminator.
DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                              char* buf, DWORD size, const char* fileName);

UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                          const char* fileName);

DWORD GetPrivateProfileSectionNames(char* buf, DWORD size, const char* fileName);

// key null deletes the section; value null deletes the key. FALSE when the
// file cannot be written (the last error tells why).
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* fileName);

// Write-back on or off for this process; turning it off flushes.
void SetProfileWriteBack(BOOL on);
// Writes every file with pending changes (one replace each) and forgets the
// kept lines, so the next read sees the files as they are. FALSE when a
// file could not be written (the last error tells why; its changes are
// dropped).
BOOL FlushProfileWrites();

// --- The system profile (win.ini in the Windows directory) ---
//
// Its printer entries name the one printer there is, the virtual PDF printer,
// unless the file says otherwise: "device" of section "windows" defaults to
// its device, driver and port joined by commas, and section "devices" (when
// the file has no entry in it) lists its device name with the value driver,
// comma, port. Nothing here reads or changes the host's own printer set-up.
inline constexpr char KSTV_PRINTER_NAME[] = "Kestrava PDF";
inline constexpr char KSTV_PRINTER_DRIVER[] = "kstvpdf";
inline constexpr char KSTV_PRINTER_PORT[] = "FILE:";

// As GetPrivateProfileString and WritePrivateProfileString on "win.ini".
DWORD GetProfileString(const char* section, const char* key, const char* defaultValue, char* buf,
                       DWORD size);
BOOL WriteProfileString(const char* section, const char* key, const char* value);
