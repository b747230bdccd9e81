// The conversion step of a text data file and its report texts.
//
// A malformed text file must never end the viewer: every status gives its
// lines in the message box and an answer, a failed conversion deletes what
// it wrote, and the caller keeps running.
#include "zovad/data/csdf_convert.h"

#include <cassert>

#include "platform/kernel/files.h"
#include "plot/texts/plot_texts.h"
#include "simulator/datafile/csdf_import.h"
#include "simulator/datafile/data_request.h"
#include "simulator/datafile/datfile.h"

const char kCsdfProgressText[] = "Converting CSDF data into binary file...  \n";

namespace {

constexpr char kSectionLine[] = " Error in trying to read data file section %d\n";
constexpr char kIgnoring[] = " Ignoring further data.\n";
constexpr int kColumnLimit = 10000;

// What follows a status: the loading goes on, goes on only when a section
// was converted before, or fails with a code.
enum Then { kReopen, kReopenAfterSections, kFail1, kFail2 };

// One row per status group, in the order of the report table. A row's
// line is printed with the argument its status gives (see ReportRow).
struct ReportRow {
  std::int16_t statuses[7];  // ended by 0 (status 0 itself has no row)
  bool sectionLine;          // preceded by kSectionLine
  const char* text;
  Then then;
};
constexpr ReportRow kReport[] = {
    {{CSDF_EMPTY, 0}, true, " The data file is empty.\n", kFail1},
    {{CSDF_TOO_MANY_SECTIONS, 0}, true, " The file has more than %d sections\n", kReopen},
    {{CSDF_NO_HEADER_LINE, 0}, true, " #H is not found at the beginning of the section.\n", kReopenAfterSections},
    {{4, CSDF_BAD_NODES, CSDF_BAD_SWEEPMODE, CSDF_BAD_XBEGIN, CSDF_BAD_XEND, CSDF_BAD_SWEEP2VALUE, 0}, true,
     " The value for '%s' does not have proper format\n", kFail1},
    {{CSDF_TOO_MANY_NODES, 0}, true, " The column count of section number %d must be", kFail1},
    {{11, 12, 0}, true, " #N not found or does not have proper format\n", kFail1},
    {{CSDF_NO_SUBSECTION_DATA, CSDF_ROW_CUT, 0}, true, " End of file encountered before end of data.\n", kFail1},
    {{CSDF_BAD_STATE, 0}, false, "Bad logic state %c in input line: %s\n", kFail1},
    {{CSDF_NO_DATA_VALUES, 0}, false, " There are no data values in section number %d\n", kFail1},
    {{CSDF_MISSING_KEYWORD, 0}, false, "One or more required header items are missing from the CSDF file", kFail1},
    {{CSDF_WRITE_FAILED, 0}, false, "\n\n\nI/O ERROR on file %s\nDisk is probably full\nRUZIVU ABORTING\n\n", kFail2},
    {{CSDF_NO_NODE_LIST, CSDF_NODE_LIST_CUT, 0}, true, " End of file encountered before end of column names.\n",
     kFail1},
};

// The keys named by the statuses 4 to 10 ("'%s' does not have proper
// format"), in status order; 9 has a report of its own.
constexpr const char* kValueKeys[] = {"TEMPERATURE", "NODES", "SWEEPMODE", "XBEGIN", "XEND", nullptr, "SWEEP2VALUE"};

const ReportRow* RowOf(int status) {
  for (const ReportRow& row : kReport)
    for (const std::int16_t* s = row.statuses; *s; ++s)
      if (*s == status) return &row;
  return nullptr;
}

void PrintRow(const ReportRow& row, const CsdfImportRecord& r, const char* binaryPath) {
  if (row.sectionLine) MessageBufferPrintf(kSectionLine, r.section);
  switch (r.status) {
    case CSDF_TOO_MANY_SECTIONS:
      MessageBufferPrintf(row.text, kCsdfMaxSections);
      MessageBufferPrintf(kIgnoring);
      return;
    case CSDF_NO_HEADER_LINE:
      MessageBufferPrintf("%s", row.text);
      MessageBufferPrintf(kIgnoring);
      return;
    case 4: case CSDF_BAD_NODES: case CSDF_BAD_SWEEPMODE: case CSDF_BAD_XBEGIN: case CSDF_BAD_XEND:
    case CSDF_BAD_SWEEP2VALUE:
      MessageBufferPrintf(row.text, kValueKeys[r.status - 4]);
      return;
    case CSDF_TOO_MANY_NODES:
      MessageBufferPrintf(row.text, r.section);
      MessageBufferPrintf(" less than %d\n", kColumnLimit);
      return;
    case CSDF_BAD_STATE:
      MessageBufferPrintf(row.text, r.stateText[0], r.line);
      return;
    case CSDF_NO_DATA_VALUES:
      MessageBufferPrintf(row.text, r.section);
      return;
    case CSDF_WRITE_FAILED:
      MessageBufferPrintf(row.text, binaryPath);
      return;
    default:
      MessageBufferPrintf("%s", row.text);
      return;
  }
}

}  // namespace

int CsdfReportStatus(const CsdfImportRecord& record, const char* binaryPath) {
  const ReportRow* row = RowOf(record.status);
  if (!row) return 0;
  PrintRow(*row, record, binaryPath);
  switch (row->then) {
    case kReopen: return 0;
    case kReopenAfterSections: return record.section > 0 ? 0 : 1;
    case kFail1: return 1;
    case kFail2: return 2;
  }
  return 1;
}

int CsdfConvertDataFile(std::FILE* text, DatFile* binary, const char* binaryPath, const char* shownPath) {
  assert(text && binary && binaryPath);
  CsdfImportRecord record;
  record.text = text;
  record.binary = binary;
  DataRequestBlock import;
  import.kind = CONTROL_IMPORT;
  import.data = &record;
  const int result = DataFileControl(&import, binary);
  const int closed = DatClose(binary);
  if (closed != DAT_OK && record.status == CSDF_OK) record.status = CSDF_WRITE_FAILED;
  int outcome = CsdfReportStatus(record, shownPath ? shownPath : binaryPath);
  // The import stopped on an error its status does not list: still a failure.
  if (outcome == 0 && result != 0 && RowOf(record.status) == nullptr) outcome = 1;
  if (MessageBufferText()[0]) MessageBufferShow();
  if (outcome != 0) kremove(binaryPath);
  return outcome;
}
