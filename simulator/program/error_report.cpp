// Error reporting of the simulator: SimError and ToOutFile.
#include "simulator/program/error_report.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "simulator/program/run_record.h"
#include "simulator/program/run_files.h"
#include "simulator/program/message_items.h"
#include "simulator/reader/reading_loop.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"
#include "simulator/reader/tokens.h"

namespace {

constexpr int kMessageChars = 1024;  // formatted message: at most 1023 characters
constexpr int kPrefixChars = 1024;   // the other half of the 2048-byte work area
constexpr int kStatusChars = 80;     // status line text of an aborted run
constexpr int kHelpReadinError = 133;
constexpr int kAbortCode = 1026;

constexpr const char* kPrefixWarning = "WARNING -- ";
constexpr const char* kPrefixIo = "I/O ERROR -- ";
constexpr const char* kPrefixError = "%sERROR -- ";
constexpr const char* kInternal = "INTERNAL ";
constexpr const char* kRunAborted = "Run aborted";
constexpr const char* kAborting = "\n\nABORTING SIMULATION";
constexpr const char* kTerminate = "Terminate";
// The run's words for a file it could not write whole.
constexpr const char* kFileNotWritten = "On file %s.  The disk is probably full";

// Tears the run down after a fatal report and unwinds to the run loop.
[[noreturn]] void AbortRun(unsigned flags, const char* fullText) {
  char status[kStatusChars + 1];
  const std::size_t n = strnlen(fullText, kStatusChars);
  std::memcpy(status, fullText, n);
  status[n] = '\0';
  SetStatusText(1, status, 1);
  SetStatusText(2, kRunAborted, 1);

  if (ListingIsOpen() && !(flags & SE_NOLIST)) {
    ToOutFileText(kAborting);
    PrintJobStatistics(1);
  }
  JobCloseFiles();
  AnalogFree();
  CircuitFree();
  RunRecordsFree();
  gTok.echoLen = 0;  // the pending echo text of the aborted run is dropped
  gTok.echo[0] = '\0';
  // The run record goes last; the job statistics record joins here once the
  // analyses keep one.
  JobCtxFree();
  AbortToRunLoop(kAbortCode);
}

}  // namespace

SimRunFlags g_runFlags = {};

void RunFlagsClear() { g_runFlags = SimRunFlags{}; }

void SimError(unsigned flags, const char* format, ...) {
  if (IsLibIndexRun()) return;

  // The message follows the input line (or rebuilt statement) it refers to.
  if (gTok.echoLen > 0 || gTok.echoMode == kEchoRebuild) EchoBeforeMessage();

  if (flags & SE_ABORT) {
    flags &= ~static_cast<unsigned>(SE_DIALOG);
    MsgItemAddFlags(__FILE__, __LINE__, kMsgAbort);
  }

  // One 2048-byte work area: the prefix, then the message behind it.
  char work[kPrefixChars + kMessageChars];
  char* prefix = work;
  char* message = work + kPrefixChars;
  prefix[0] = '\0';
  if (flags & SE_RAW) {
    // no prefix
  } else if (flags & SE_WARNING) {
    std::snprintf(prefix, kPrefixChars, "%s", kPrefixWarning);
    MsgItemAddFlags(__FILE__, __LINE__, kMsgWarning);
    SetStatusWarnings();
    g_runFlags.warningSeen = 1;
  } else {
    if (flags & SE_IO) {
      std::snprintf(prefix, kPrefixChars, "%s", kPrefixIo);
      MsgItemAddFlags(__FILE__, __LINE__, kMsgInOut);
    } else {
      std::snprintf(prefix, kPrefixChars, kPrefixError, (flags & SE_INTERNAL) ? kInternal : "");
    }
    if (!(flags & SE_NOCOUNT)) g_runFlags.errorSeen = 1;
    if (flags & SE_STOP) {
      MsgItemAddFlags(__FILE__, __LINE__, kMsgStop);
      g_runFlags.stop = 1;
    }
  }

  va_list args;
  va_start(args, format);
  std::vsnprintf(message, kMessageChars, format, args);  // longer text is cut
  va_end(args);
  if (!(flags & SE_RAW)) MsgItemText(__FILE__, __LINE__, message);

  char full[kPrefixChars + kMessageChars];
  std::snprintf(full, sizeof full, "%s%s", prefix, message);

  const bool readinForm = ReadinActive() && !(flags & SE_RAW);
  if (readinForm) {
    // A report while a circuit file is read points at the offending token.
    MsgItemText(__FILE__, __LINE__, "");
    SendMessageHelpID(__FILE__, __LINE__, kHelpReadinError);
    ReadinError(message);
  } else if (!(flags & SE_NOLIST)) {
    if (ListingIsOpen()) {
      ToOutFileText("\n");
      ToOutFileText(full);
    } else {
      flags |= SE_DIALOG;
    }
  }

  if (flags & SE_DIALOG)
    ShowMessageDialog(full, nullptr, nullptr, nullptr, (flags & SE_ABORT) ? kTerminate : nullptr);

  // ReadinError has already ended and sent the item; ending another here
  // would only send an empty one.
  if (!(flags & SE_RAW) && !readinForm) {
    MsgItemText(__FILE__, __LINE__, "");
    MsgItemEnd(__FILE__, __LINE__);
  }

  if (flags & SE_ABORT) AbortRun(flags, full);
}

void ToOutFile(const char* format, ...) {
  char text[kMessageChars];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  ToOutFileText(text);
}

void ReportFileNotWritten(const char* path, unsigned flags, int helpId, SourceSite where) {
  SendMessageHelpID(where.file, where.line, helpId);
  SimError(SE_IO | SE_DIALOG | flags, kFileNotWritten, path ? path : "");
}

void ReportListingWriteFailure(unsigned flags) {
  if (!ListingFailureToReport()) return;
  // The listing cannot take the text, so it goes to the dialog (written to
  // standard error headless) and to the message viewer.
  ReportFileNotWritten(RunFilePath(kSlotOutput), flags);
}
