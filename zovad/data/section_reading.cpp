// Reading a data file's sections into the entry's records: the header of
// each section and subsection, the row totals, the sections dropped for
// having no rows, the section and subsection limits, and the message lines
// of every format status.
#include <cstring>
#include <memory>

#include "plot/texts/plot_texts.h"
#include "simulator/datafile/data_request.h"
#include "zovad/data/data_file_loading.h"

namespace {

constexpr char kAtByte[] = " Error in trying to read data file at byte %ld\n";
constexpr char kNotProper[] = " The file does not have the proper format.\n";
constexpr char kInSection[] = "   in section number %d\n";
constexpr char kOneOf[] = " %d or %d\n";

// How a status line takes its numbers.
enum Follow {
  kNone,        // the line alone, with the 1-based section number
  kOneOrZero,   // then " %d or %d\n" with 1, 0
  kOneOrTwo,    // then " %d or %d\n" with 1, 2
  kInSectionLine,  // then "   in section number %d\n"
  kColumnThenSection,  // the line takes the column, then "   in section number %d\n"
};

struct StatusText {
  std::int16_t status;
  const char* text;
  Follow follow;
  int byteShift;  // added to the byte position shown
};

// Section header statuses, in the order of the format report table;
// status 14 reports nothing beyond its two first lines being left out.
constexpr StatusText kSectionTexts[] = {
    {1, "Unable to read additional header size of section number %d\n", kNone, 0},
    {2, " Unable to read the circuit name of section number %d\n", kNone, 0},
    {3, " Unable to read the time of section number %d\n", kNone, 0},
    {4, " Unable to read the date of section number %d\n", kNone, 0},
    {5, " Unable to read the temperature of section number %d\n", kNone, 0},
    {6, " Unable to read the analysis name of section number %d\n", kNone, 0},
    {7, " Unable to read the program ID of section number %d\n", kNone, 0},
    {8, "Unable to read Sorvan revision number in section %d\n", kNone, 0},
    {9, " Unable to read the all-columns flag of section number %d\n", kNone, 0},
    {10, " The all-columns flag of section number %d must be", kOneOrZero, 0},
    {11, " Unable to read the real/complex flag of section number %d\n", kNone, 0},
    {12, " The real/complex flag of section number %d must be", kOneOrTwo, 0},
    {13, " Unable to read the datatype of section number %d\n", kNone, 1},
    {15, " Unable to read the next section header location in section %d\n", kNone, 0},
    {16, " Unable to read the datasize of section number %d\n", kNone, 0},
    {17, " Unable to read the nrows of section number %d\n", kNone, 0},
    {23, " Unable to read the nrows of section number %d\n", kNone, 0},
    {18, " Unable to read the column count of section number %d\n", kNone, 0},
    {20, " Unable to read the sweep mode of section number %d\n", kNone, 0},
    {21, " Unable to read the sweep start value of section number %d\n", kNone, 0},
    {22, " Unable to read the sweep ending value of section number %d\n", kNone, 0},
    {24, " Unable to read number of digital cols\n", kInSectionLine, 0},
    {25, " Unable to read the active section flag of section number %d\n", kNone, 0},
    {26, " The active section flag of section number %d must be", kOneOrZero, 0},
    {27, " Unable to read the digital data flag of section number %d\n", kNone, 0},
    {28, " The digital data flag of section number %d must be", kOneOrZero, 0},
    {29, " Unable to read the unit name of section number %d\n", kNone, 0},
    {30, " Unable to read name of data column number %d\n", kColumnThenSection, 0},
    {31, " Unable to read name of data column number %d\n", kColumnThenSection, 0},
};

// Subsection header statuses.
constexpr StatusText kSubsectionTexts[] = {
    {1, "Unable to read additional subheader size of section number %d\n", kNone, 0},
    {2, " Unable to read secondary sweep parameter value\n", kInSectionLine, 0},
    {3, " Unable to read datatype value\n", kInSectionLine, 0},
    {4, " Invalid datatype value %d \n", kColumnThenSection, 0},
    {5, " Unable to read subsection nrows\n", kInSectionLine, 0},
    {7, " Unable to read subsection nrows\n", kInSectionLine, 0},
    {6, " Unable to read subsection size\n", kInSectionLine, 0},
    {8, " Unable to read number of digital cols\n", kInSectionLine, 0},
    {9, " Unable to read name of data column number %d\n", kColumnThenSection, 0},
    {10, " Unable to read the active subsection flag of section number %d\n", kNone, 0},
    {11, " The active subsection flag of section number %d must be", kOneOrZero, 1},
};

constexpr char kNoRows[] = " There are no data values in section number %d\n";
constexpr char kIgnoringSection[] = " Ignoring this section.\n";
constexpr char kSubsectionLimit[] = "Subsections over %d will be ignored.\n";
constexpr char kCheckingText[] = "Checking data file...  \n";
constexpr char kSizeUnreadable[] = " Error in trying to read data file.\n";
constexpr char kEmpty[] = " The data file is empty.\n";
constexpr char kSectionLimit1[] = " Error in trying to read the data file\n";
constexpr char kSectionLimit2[] = " The file has more than %d sections\n";
constexpr char kSectionLimit3[] = " Truncating sections beyond %d\n";

// Appends the lines of a status to the message buffer. value is the
// column (or the bad datatype) for the lines that take one.
void ReportStatus(const StatusText* table, size_t count, int status, long position, int section, int value) {
  const StatusText* row = nullptr;
  for (size_t i = 0; i < count; ++i)
    if (table[i].status == status) row = &table[i];
  if (!row) return;  // a status without message (14)
  MessageBufferPrintf(kAtByte, position + row->byteShift);
  MessageBufferPrintf(kNotProper);
  switch (row->follow) {
    case kNone: MessageBufferPrintf(row->text, section); return;
    case kOneOrZero:
      MessageBufferPrintf(row->text, section);
      MessageBufferPrintf(kOneOf, 1, 0);
      return;
    case kOneOrTwo:
      MessageBufferPrintf(row->text, section);
      MessageBufferPrintf(kOneOf, 1, 2);
      return;
    case kInSectionLine:
      MessageBufferPrintf("%s", row->text);
      MessageBufferPrintf(kInSection, section);
      return;
    case kColumnThenSection:
      MessageBufferPrintf(row->text, value);
      MessageBufferPrintf(kInSection, section);
      return;
  }
}

int Request(DataFile* file, int kind, int sub, int a, int b, void* data, std::int16_t* status = nullptr) {
  return DataAsk(file, kind, sub, a, b, data, status);
}

void CopyHeader(const SectionHeader& h, DataSection* s) {
  s->circuitName = h.circuit;
  s->subtitle = h.subtitle;
  s->time = h.time;
  s->date = h.date;
  s->temperature = h.temperature;
  s->analysisName = h.analysis;
  s->allColumns = h.allColumns;
  s->valueWidth = h.valueWidth;
  s->dataType = h.datatype;
  s->logSweep = h.sweepMode == 2 ? 1 : 0;
  s->analogColumns = h.analogColumns;
  s->digitalColumns = h.digitalColumns;
  s->sweepName = h.sweepName;
  s->secondarySweepName = h.secondaryName;
  s->sweepStart = h.sweepStart;
  s->sweepEnd = h.sweepEnd;
  s->analogRows = h.analogRows;
  s->digitalRows = h.digitalRows;
  s->nextSection = h.nextSection;
}

bool HasSubsections(const DataSection& s, const SectionHeader& h, int summarySubsections) {
  if (!s.secondarySweepName.empty() || summarySubsections > 0) return true;
  return h.separateDigital == 1 && h.revision >= 3 && h.revision <= 6;
}

// Reads the subsections of a section until one cannot be read (at most
// the limit). At the limit the rest of the section is passed over, and
// the message says so when there was a rest. -1 when that fails.
int ReadSubsections(DataFile* file, DataSection* s) {
  for (int u = 0;; ++u) {
    if (u == kMaxSubsections) {
      std::int32_t passedOver = 0;
      DataRequestBlock skip;
      skip.kind = CONTROL_SKIP_EXTRA;
      skip.a = static_cast<std::int16_t>(s->sectionNumber);
      skip.data = &passedOver;
      if (DataFileControl(&skip, file) != DATA_OK) return -1;
      if (passedOver > 0) MessageBufferPrintf(kSubsectionLimit, kMaxSubsections);
      return 0;
    }
    DataSubsection sub;
    if (ReadSubsectionInfo(u, s, &sub) != 0) return 0;
    s->subsections.push_back(sub);
  }
}

// Fetches the row totals of a section whose header was read.
int ReadTotals(DataFile* file, DataSection* s) {
  SectionSummary summary;
  if (Request(file, DATA_SUMMARY, 0, s->sectionNumber, 0, &summary) != DATA_OK) return 1;
  std::int32_t analog = 0, digital = 0;
  if (summary.subsections > 0) {
    for (size_t u = 0; u < s->subsections.size(); ++u) {
      SubsectionRows rows;
      if (Request(file, DATA_SUBSECTION_ROWS, 0, s->sectionNumber, static_cast<int>(u), &rows) != DATA_OK) return 1;
      analog += rows.analogRows;
      digital += rows.digitalRows;
      if (u == 0) s->firstSubsectionAnalogRows = rows.analogRows;
    }
  } else {
    analog = summary.analogRows;
    digital = summary.digitalRows;
  }
  s->totalAnalogRows = analog;
  s->totalDigitalRows = digital;
  return 0;
}

// Reads section n (its record already numbered): 0 kept, 2 dropped for
// having no rows, 1 not readable (the end of the sections, or a malformed
// header after its messages), -1 when its row totals cannot be had.
int ReadOneSection(DataFileEntry* entry, DataSection* s) {
  SectionHeader h;
  std::int16_t status = 0;
  if (Request(entry->file, DATA_SECTION, 1, s->sectionNumber, 0, &h, &status) != DATA_OK) {
    if (status != 0)
      ReportStatus(kSectionTexts, std::size(kSectionTexts), status, entry->file->position, s->sectionNumber + 1,
                   h.badColumn);
    return 1;
  }
  CopyHeader(h, s);
  SectionSummary summary;
  if (Request(entry->file, DATA_SUMMARY, 0, s->sectionNumber, 0, &summary) != DATA_OK) return -1;
  if (HasSubsections(*s, h, summary.subsections) && ReadSubsections(entry->file, s) != 0) return -1;
  if (ReadTotals(entry->file, s) != 0) return -1;
  // The simulator's header gives 0 rows for a section kept in subsections;
  // the section then counts the rows of one subsection.
  if (s->analogRows == 0 && !s->subsections.empty()) s->analogRows = s->firstSubsectionAnalogRows;
  if (s->dataType != kDataDigital && s->totalAnalogRows == 0) {
    MessageBufferPrintf(kNoRows, s->sectionNumber + 1);
    MessageBufferPrintf(kIgnoringSection);
    DataRequestBlock remove;
    remove.kind = CONTROL_REMOVE;
    remove.a = static_cast<std::int16_t>(s->sectionNumber);
    if (DataFileControl(&remove, entry->file) != DATA_OK) return -1;
    return 2;
  }
  return 0;
}

// True when the file holds bytes after the end of section n.
bool DataBeyondSection(DataFile* file, int n, DatPos size) {
  DatPos marker = 0, end = 0;
  if (DataSectionPlace(file, n, &marker, &end) != DATA_OK) return false;
  return end > 0 && end < size;
}

}  // namespace

int ReadSectionInfo(DataSection* section) {
  DataFile* file = section->entry ? section->entry->file : nullptr;
  if (!file) return 1;
  SectionHeader h;
  std::int16_t status = 0;
  if (Request(file, DATA_SECTION, 1, section->sectionNumber, 0, &h, &status) != DATA_OK) {
    if (status == 0) return 1;
    ReportStatus(kSectionTexts, std::size(kSectionTexts), status, file->position, section->sectionNumber + 1,
                 h.badColumn);
    return -1;
  }
  CopyHeader(h, section);
  return 0;
}

int ReadSubsectionInfo(int index, DataSection* section, DataSubsection* subsection) {
  DataFile* file = section->entry ? section->entry->file : nullptr;
  if (!file) return 1;
  SubsectionHeader h;
  std::int16_t status = 0;
  if (Request(file, DATA_SUBSECTION, 1, section->sectionNumber, index, &h, &status) != DATA_OK) {
    if (status == 0) return 1;
    ReportStatus(kSubsectionTexts, std::size(kSubsectionTexts), status, file->position,
                 section->sectionNumber + 1, status == 4 ? h.datatype : h.badName);
    return -1;
  }
  subsection->valid = 1;
  subsection->secondarySweepValue = h.value;
  subsection->dataType = h.datatype;
  subsection->analogRows = h.analogRows;
  subsection->digitalRows = h.digitalRows;
  // Only a subsection that carries digital names tells the digital column
  // count: one without (an analog one, or any of the tagged revisions,
  // whose count is in the section header) must not reset it.
  if (h.digitalColumns > 0) section->digitalColumns = h.digitalColumns;
  return 0;
}

int LoadDataFileSections(DataFileEntry* entry) {
  StatusLineShowText(kCheckingText);
  DatPos size = 0;
  DataRequestBlock sizeRequest;
  sizeRequest.kind = CONTROL_SIZE;
  sizeRequest.data = &size;
  // A size that cannot be read tells no more than an empty file: both give
  // the two lines.
  if (!entry->file || DataFileControl(&sizeRequest, entry->file) != DATA_OK || size == 0) {
    MessageBufferPrintf(kSizeUnreadable);
    MessageBufferPrintf(kEmpty);
    return 1;
  }
  std::vector<std::unique_ptr<DataSection>> kept;
  for (;;) {
    if (static_cast<int>(kept.size()) == kMaxSectionsPerFile) {
      if (!DataBeyondSection(entry->file, kMaxSectionsPerFile - 1, size)) break;
      MessageBufferPrintf(kSectionLimit1);
      MessageBufferPrintf(kSectionLimit2, kMaxSectionsPerFile);
      MessageBufferPrintf(kSectionLimit3, kMaxSectionsPerFile);
      break;
    }
    auto s = std::make_unique<DataSection>();
    s->entry = entry;
    s->sectionNumber = static_cast<int>(kept.size());
    const int read = ReadOneSection(entry, s.get());
    if (read == 1) break;
    if (read < 0) return 1;  // the records stay as they were
    if (read == 2) continue;  // the file's later sections moved down by one
    kept.push_back(std::move(s));
  }
  if (kept.empty()) return 1;
  for (DataSection* old : entry->sections) delete old;
  entry->sections.clear();
  for (auto& s : kept) entry->sections.push_back(s.release());
  return 0;
}
