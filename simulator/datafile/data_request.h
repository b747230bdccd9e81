// Waveform data file, reading side: the request records and the two entry
// points through which the viewer reads a data file (DataRequest for
// headers, names, values and messages; DataFileControl for the loader's
// housekeeping), the refresh of a file that another program still writes,
// and the hex value parser of header records. The file record and its page
// cache are the writer's (datfile.h): a DataFile is a DatFile opened with
// DAT_READ.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "simulator/datafile/datfile.h"

using DataFile = DatFile;

// Request kinds of DataRequest (DataRequestBlock::kind).
enum : std::int16_t {
  DATA_ANALOG = 1,         // 1 count in range, 2 sweep ends, 3 one column, 4 columns
  DATA_DIGITAL = 2,        // 1 next change, 2 one event
  DATA_SWEEP = 3,          // 1 next value, 2 values from index
  DATA_DIGITAL_TIME = 4,   // 1 next time, 2 time of an event
  DATA_MESSAGE = 5,        // 1 text of a message, 2 count of messages
  DATA_SECTION = 6,        // locate a section and read its header
  DATA_SUBSECTION = 7,     // locate a subsection and read its header
  DATA_ANALOG_NAMES = 8,   // 1 next name, 2 list size, 3 whole list
  DATA_DIGITAL_NAMES = 9,
  DATA_FIRST_MARKER = 10,  // revision and swap flag of section 0
  DATA_SUMMARY = 11,       // row summary of a located section
  DATA_SUBSECTION_ROWS = 12,
};

// Results (16-bit codes of the data-file layer).
enum : int { DATA_OK = 0, DATA_BAD = -1, DATA_NO_MEMORY = -2, DATA_IO = -3 };

// ReadSectionMarker answers and the kinds it reports.
enum : int {
  MARKER_NONE = 0,
  MARKER_SECTION = 1,
  MARKER_SUBSECTION = 2,
  MARKER_UNSUPPORTED = 3,
};
enum : std::int16_t { MARKER_KIND_DATA = 99, MARKER_KIND_TEXT = 100 };

struct DataRequestBlock {
  std::int16_t kind = 0;
  std::int16_t sub = 0;
  std::int16_t status = 0;  // detail written by the handler
  std::int16_t a = 0;       // section index from 0
  std::int16_t b = 0;       // subsection index from 0, or a column
  void* data = nullptr;
};

constexpr int kHeaderText = 133;  // 132 characters and the terminator

// Kind 6.
struct SectionHeader {
  std::int16_t revision = 0;
  std::int16_t swap = 0;
  std::int16_t activeSection = 0;
  std::int16_t allColumns = 1;
  std::int16_t analogColumns = 0;  // with the sweep variable
  std::int16_t valueWidth = 1;     // 1 real, 2 complex
  std::int16_t datatype = 0;       // 0 analog, 1 digital, 2 mixed
  std::int16_t digitalColumns = 0;
  std::int16_t sweepMode = 1;
  std::int16_t separateDigital = 0;
  std::int16_t badColumn = 0;  // column whose name could not be read
  std::int32_t analogRows = 0;
  std::int32_t digitalRows = 0;
  DatPos nextSection = 0;
  std::int32_t programId = 0;
  DatPos dataSize = 0;
  double sweepEnd = 0;
  double sweepStart = 0;
  double temperature = 0;
  char analysis[kHeaderText] = {};
  char circuit[kHeaderText] = {};
  char subtitle[kHeaderText] = {};
  char date[kHeaderText] = {};
  char sweepName[kHeaderText] = {};
  char secondaryName[kHeaderText] = {};
  char revisionText[kHeaderText] = {};
  char time[kHeaderText] = {};
};

// Kind 7.
struct SubsectionHeader {
  std::int16_t datatype = 0;
  std::int16_t active = 0;
  std::int16_t digitalColumns = 0;
  std::int16_t badName = 0;
  std::int32_t analogRows = 0;
  std::int32_t digitalRows = 0;
  DatPos endPosition = 0;
  DatPos dataStart = 0;
  double value = 0;  // secondary sweep value
};

// Kind 1: one column (a list for sub-operation 4 ends with column -1). The
// arrays are the caller's and hold at least rowCount values; rowCount is
// set to the rows actually read.
struct ColumnRecord {
  std::int16_t tag = 0;  // the caller's, not read
  std::int16_t column = 0;
  std::int32_t firstRow = 0;
  std::int32_t rowCount = 0;
  double x1 = 0;
  double x2 = 0;
  double* re = nullptr;
  double* im = nullptr;  // complex sections only
};

// Kinds 3 and 4. values holds count doubles.
struct SweepRecord {
  std::int32_t first = 0;
  std::int32_t count = 0;
  double* values = nullptr;
};

// Kind 2. The arrays are the caller's and hold capacity changes; an event
// with more changes is refused.
struct DigitalRecord {
  std::int32_t index = -1;  // -1: the next event
  std::int16_t changeCount = 0;
  std::int16_t* nodes = nullptr;
  double time = 0;
  std::uint8_t* states = nullptr;
  std::uint8_t* strengths = nullptr;
  std::int16_t* extended = nullptr;  // optional
  std::int32_t capacity = 0;
};

// Kinds 8 and 9: 1 gives one name in text, 2 the list size in size, 3 the
// whole list (entries ended by NUL, names separated by ';') in text.
struct NameRecord {
  std::int16_t endOfEntry = 0;
  std::string text;
  std::int32_t size = 0;
};

// Kind 5: 1 gives message number index in text; 2 counts the messages of
// the listed sections into index.
struct MessageRecord {
  std::int16_t index = 0;
  std::string text;
  std::vector<std::int16_t> sections;
};

// Kind 10.
struct MarkerInfo {
  std::int16_t revision = 0;
  std::int16_t swap = 0;
};

// Kind 11.
struct SectionSummary {
  std::int16_t revision = 0;
  std::int16_t subsections = 0;
  std::int32_t analogRows = 0;
  std::int32_t digitalRows = 0;
};

// Kind 12.
struct SubsectionRows {
  std::int32_t analogRows = 0;
  std::int32_t digitalRows = 0;
};

// DataFileControl kinds.
enum : std::int16_t {
  CONTROL_SIZE = 1,        // data: DatPos out
  CONTROL_REMOVE = 2,      // removes section entry a
  CONTROL_CURSORS = 3,     // data: RowCursorRecord
  CONTROL_SKIP_EXTRA = 4,  // data: std::int32_t out or null
  CONTROL_IMPORT = 5,      // data: CsdfImportRecord (csdf_import.h)
  CONTROL_WRITE = 6,       // data: DatRequestBlock passed to the writer
};

// Control kind 3: puts the sweep cursor (request kind 3.1) and the analog
// row memo of section a at a row. With x1 != x2 at the first row of the
// section (or of its first subsection) whose sweep value lies between
// them, rowLimit cut to the rows found there; otherwise mode 0 puts them at
// the first row, mode 1 rowLimit rows before the end, walking back over
// the subsections (rowLimit cut to the rows present).
struct RowCursorRecord {
  std::int16_t mode = 0;
  std::int32_t rowLimit = 0;
  double x1 = 0;
  double x2 = 0;
  std::int16_t subsection = 0;  // out: where the cursors stand
  std::int32_t row = 0;         // out: the row of that subsection
};

// Control kind 4 tells how many subsections of section a lie past the
// hundredth: the reader passes over them (they are not in its table) and
// knows where the section ends. Control kind 5 converts the record's text
// file into the file given (the record's binary file, which may be left
// null for it); it answers what CsdfImport answers.

int DataRequest(DataRequestBlock* request, DataFile* file);
// One request built from its fields: kind, sub-kind, section a, subsection
// or column b and the data record; the handler's status detail goes to
// *status when given. Answers what DataRequest answers.
int DataAsk(DataFile* file, int kind, int sub, int a, int b, void* data, std::int16_t* status = nullptr);
int DataFileControl(DataRequestBlock* request, DataFile* file);

// Where located section n lies: the position of its marker and the end
// its file gives (0 while the section is still being written).
int DataSectionPlace(DataFile* file, int section, DatPos* marker, DatPos* end);

// Takes in what another program wrote since the open: flushes or forgets
// the cached pages and section positions, reopens the path and measures the
// new length. A path that cannot be reopened gives -3 and leaves the record
// without a stream, which every later request refuses with -3.
int DataFileRefresh(DataFile* file);

// The value of a hex record text (see the reader of header records).
DatPos ParseHexValue(const char* text);

// Clears the given stream marks (DAT_PAGE_* other than DAT_PAGE_DIRTY,
// which is kept so that no written byte is lost) on every cached page of
// the file, for a writer that begins a new structure: 0, or -1 without a
// file.
int DataFileClearMarks(DataFile* file, unsigned bits);
