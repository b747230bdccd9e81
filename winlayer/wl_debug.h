// The window layer's diagnostic output, for developers and testers only:
// nothing in the user interface shows it. The destination is chosen by the
// environment variable DEBUGPRINT at every call:
//   unset           "z80.dbg" in the current directory, appended to;
//   "stdout"        the standard output (any letter case), left open;
//   "debugwindow"   the host's debugger channel (any letter case): this
//                   host has no debugger output call, so the text, cut to
//                   1023 characters, goes to the standard error stream;
//   anything else   that file, appended to; when it cannot be opened,
//                   "z80.dbg" as when unset.
// Every call opens, writes, flushes and closes its file, so programs
// appending to one file interleave whole calls. When not even "z80.dbg"
// can be opened the text is lost.
#pragma once

void wlDebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
