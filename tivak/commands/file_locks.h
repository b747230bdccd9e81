// The stimulus editor's holds on stimulus files, kept by the application
// manager (the hub) so that every suite program sees who reads, holds or
// writes a file, and the one message the editor sends the schematic editor
// after a received File New or Open.
//
// Modes: 1 while a file is read into a window (and, while a window is saved
// under a new name, on its previous file), 2 while a file is open in a
// window, 3 while it is written. Paths are full file names. A refused
// request names the holder in text 8004; without a hub every request is
// granted (nobody else can hold a file then).
#pragma once

#include <string>

#include "platform/kernel/wintypes.h"

// The names under which the stimulus editor and the schematic editor
// register with the hub.
inline constexpr char kStimEditorProgramName[] = "Tivak";
inline constexpr char kSchematicEditorProgramName[] = "Tornvik";

inline constexpr int kStimReadLock = 1;
inline constexpr int kStimOpenLock = 2;
inline constexpr int kStimWriteLock = 3;

// Text 8004: "Requested File '%s' is already locked for use by %s".
inline constexpr unsigned kStimTextFileLocked = 8004;

// The name the holder registered under (at most 20 characters, without the
// hub's instance number: "Tivak", not "Tivak;1"); empty when unknown.
std::string stimLockHolderName(DWORD holder);

// Asks the hub for path in mode: true when granted. Refused, and warn set,
// text 8004 is shown with the path and the holder's name.
bool stimRequestLock(const char* path, int mode, bool warn);
void stimReleaseLock(const char* path, int mode);

// Opening a named file: mode 1 for the read (false when refused: read
// nothing); after the read, opened or not, mode 1 is given back and, when
// it opened, mode 2 is taken for the window (a refusal only warns; the
// file stays open). warn: the caller shows messages.
bool stimLockForRead(const char* path, bool warn);
void stimEndRead(const char* path, bool opened);

// Saving under the window's own name: mode 2 given back, mode 3 taken
// (false when refused: write nothing; mode 2 is taken again, so that the
// open file stays held). After the write, written or not, mode 3 is given
// back and mode 2 taken again: the window still has the file.
bool stimLockForSave(const char* path);
void stimEndSave(const char* path);

// Saving under a new name (previous: the window's current file, empty for
// a window without one): mode 3 on the new name, then mode 1 on the
// previous one; false when either is refused, with nothing left held that
// the save took. A new name that is the window's own is the own-name save.
// After the write mode 3 and mode 1 are given back; when written, the new
// name is held in mode 2 and the previous name's mode 2 is given back.
bool stimLockForSaveAs(const char* path, const char* previous);
void stimEndSaveAs(const char* path, const char* previous, bool written);

// The last window of a file closed: its mode 2 given back.
void stimReleaseOpenFile(const char* path);

// After a received File New or Open succeeded: "OKtoAddStimuli <path>" to
// the schematic editor when it is registered (nothing otherwise; no answer
// is awaited).
void stimNotifyStimuliFile(const char* path);
