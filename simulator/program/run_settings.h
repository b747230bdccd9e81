// Run-time settings, debug output and timing (GetSimEnv, wPrintf and
// ElapsedSeconds are declared in program/run_record.h).
#pragma once

#include <cstddef>
#include <cstdio>

// The next wPrintf of the run starts the debug-output file afresh ("wt");
// the run loop calls it when a run starts.
void WPrintfRestart();
// wPrintf closes the debug-output stream after every write (the default), so
// the file can be read while the run goes on; off keeps it open.
void WPrintfSetCloseEach(bool on);
// SimFileClose / CloseAllRunFiles closed this stream: when it is wPrintf's
// open debug-output stream, wPrintf forgets it.
void WPrintfForgetStream(FILE* stream);

// Writes 'text' and a newline to the fixed debug file (DebugFilePath). Nothing
// while the debug level is negative; level 0 keeps the file open, a positive
// level closes it after every write; a failed open drops the text.
void DebugFileWrite(const char* text);
// Restart of the debug file (setting Restart_Debug): closes it; the next
// write truncates it ("w"); a non-null 'title' is written as its first line.
void DebugFileRestart(const char* title);
// Debug level: negative off, 0 keep open, positive close after every write
// (the default 1: the file is only written when a setting asks for it).
void DebugFileSetLevel(int level);
int DebugFileLevel();
// The fixed debug file "wsorvan.deb" in the temporary directory ($TMPDIR,
// else /tmp), Windows form.
const char* DebugFilePath();
// Closes the debug file when open (program end, tests).
void DebugFileClose();

// Jumps back to the run loop's abort point with 'code' (0x400 + end code,
// 0x1000 program closed): throws SimAbort (program/run_record.h).
[[noreturn]] void RunAbortJump(int code);

// Checks the simulator's heap: a bad node shows the warning box "ERROR"
// captioned "Bad node in heap", a bad start "ERROR" captioned "Bad start of
// heap". Returns 0.
int HeapCheck();

// Zeroed heap block of 'size' bytes (null when none is left); free() it.
void* MemCalloc(std::size_t size);
