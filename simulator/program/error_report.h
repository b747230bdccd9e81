// Error reporting of the simulator.
//
// Every report about a run goes through SimError: it writes the text into the
// run's listing file, adds it to the message item sent to the message viewer,
// shows a dialog when asked or when no listing is open, sets the run's error,
// warning and stop flags and, for a fatal report, tears the run down and
// unwinds to the run loop (AbortToRunLoop throws SimAbort). While a circuit
// file is being read, reports are turned into the caret form of ReadinError.
// ToOutFile is the one function through which listing text is written.
#pragma once

#include "simulator/util/source_site.h"

// Severity flags: the first argument of SimError; bits combine.
enum SimErrorFlag : unsigned {
  SE_ABORT = 0x001,     // the run ends after the report (fatal)
  SE_DIALOG = 0x002,    // also show the message in the message dialog
  SE_INTERNAL = 0x004,  // prefix "INTERNAL ERROR -- "
  SE_WARNING = 0x008,   // prefix "WARNING -- "; never sets error or stop
  SE_STOP = 0x010,      // sets the run's stop flag
  SE_NOCOUNT = 0x020,   // does not set the run's error flag
  SE_IO = 0x040,        // prefix "I/O ERROR -- "
  SE_RAW = 0x080,       // no prefix, no message item, never redirected
  SE_NOLIST = 0x100,    // not written into the listing file
};

// The run's report flags. Cleared at the start of each run and of each
// circuit (RunFlagsClear); read by the reading loops and the run's steps.
struct SimRunFlags {
  int errorSeen;    // a counted error (or any circuit-file error) was reported
  int warningSeen;  // a warning was reported
  int stop;         // stop reading and skip the run's remaining steps
};
extern SimRunFlags g_runFlags;
void RunFlagsClear();

// Reports a message (printf-style). Does not return when SE_ABORT is set:
// the run is torn down and SimAbort(1026) is thrown. Does nothing while the
// program builds a library index (IsLibIndexRun).
void SimError(unsigned flags, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Formats (at most 1023 characters) and writes the text unchanged into the
// listing file of the current run; nothing when no listing file is open.
void ToOutFile(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Reports that the run could not write a file whole (a full disk, a file
// size limit): the I/O error "On file <path>.  The disk is probably full",
// also in the dialog. flags: SE_ABORT ends the run there. The message item
// takes helpId and the caller's file and line.
constexpr int kHelpFileNotWritten = 328;
void ReportFileNotWritten(const char* path, unsigned flags, int helpId = kHelpFileNotWritten,
                          SourceSite where = {});

// Reports, once per listing, that the run's listing file could not be
// written (a full disk, a file size limit): an I/O error in the dialog and
// the message viewer. flags: SE_ABORT ends the run there.
void ReportListingWriteFailure(unsigned flags);
