// Reading side: how a data file is recognised and walked. Section markers of
// revisions 1-8 (and the byte order they reveal), the fixed header field
// order of revisions 1-6 with its row scan, the index, header and subsection
// chunks of the tagged revisions 7-8, and the locators that find section n
// and subsection u, recording what they pass in the section entries.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>

#include <strings.h>

#include "simulator/datafile/reader_state.h"

namespace {

constexpr int kMarkerBytes = 8;
constexpr int kRecordText = kHeaderText;  // a keyword record with its NUL

std::uint32_t Le32(const unsigned char* b) {
  return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
         static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

bool AllBytes(const unsigned char* b, unsigned char v) {
  for (int i = 0; i < kMarkerBytes; ++i)
    if (b[i] != v) return false;
  return true;
}

bool Tagged(const SectionEntry& e) { return e.revision >= 7; }

DatPos FileSize(const DataFile* file) { return file->logicalLength; }

// Every row of a section, analog or digital, holds at least one 4-byte
// value (its sweep value or its time): a count of rows the bytes from
// start to end cannot hold is not believed, so that nothing is ever sized
// by a count the file does not back.
constexpr std::int64_t kLeastRowBytes = 4;
bool RowsFit(std::int64_t rows, std::int64_t start, std::int64_t end) {
  return rows >= 0 && rows * kLeastRowBytes <= std::max<std::int64_t>(end - start, 0);
}
// The nrows statuses of a section header (the row count, and revision 6's
// digital row count) and of a subsection header (analog and digital).
constexpr std::int16_t kRowsUnreadable = 17;
constexpr std::int16_t kDigitalRowsUnreadable = 23;
constexpr std::int16_t kSubsectionRowsUnreadable = 5;
constexpr std::int16_t kSubsectionDigitalRowsUnreadable = 7;

// Removes leading and trailing white space in place.
void Trim(char* text) {
  size_t n = std::strlen(text);
  while (n > 0 && std::isspace(static_cast<unsigned char>(text[n - 1]))) text[--n] = '\0';
  size_t lead = 0;
  while (lead < n && std::isspace(static_cast<unsigned char>(text[lead]))) ++lead;
  if (lead) std::memmove(text, text + lead, n - lead + 1);
}

// --- tagged revisions --------------------------------------------------------

// The records of an index chunk ("I" or "i"): for each letter of keys the
// position of the first chunk of that kind (0 none). Offsets are relative to
// the index chunk and must land inside [chunk + 9, end - 9].
int ReadIndexRecords(DataFile* file, DatPos chunk, DatPos payloadEnd, DatPos end,
                     const char* keys, DatPos* targets) {
  std::memset(targets, 0, sizeof(DatPos) * std::strlen(keys));
  file->position = chunk + kChunkFrame;
  while (file->position < payloadEnd) {
    char record[kRecordText];
    if (ReadTextField(file, record, 6, kRecordText) != 0) return DATA_BAD;
    const char* eq = std::strchr(record, '=');
    if (!eq || eq != record + 1) return DATA_BAD;
    const char* slot = std::strchr(keys, record[0]);
    if (!slot) continue;
    const DatPos offset = ParseHexValue(eq + 1);
    if (offset == 0) continue;
    if (offset < kChunkFrame || offset > end - kChunkFrame - chunk) return DATA_BAD;
    targets[slot - keys] = chunk + offset;
  }
  return DATA_OK;
}

constexpr char kSectionIndexKeys[] = "iHhNnSsADM";
constexpr char kSubsectionIndexKeys[] = "hSsADM";

int ReadSubsectionIndex(DataFile* file, SectionEntry& e, DatPos first) {
  if (!e.subsections) {
    e.subsections.reset(new (std::nothrow) SubsectionEntry[kMaxSubsections]);
    if (!e.subsections) return DATA_NO_MEMORY;
  }
  DatPos pos = first;
  int count = 0;
  while (pos) {
    ChunkHeader c;
    int status = ReadChunkHeader(file, e, pos, e.end, &c);
    if (status != DATA_OK) return status;
    if (c.tag != 'i') return DATA_BAD;
    if (count >= kMaxSubsections) {
      // Subsections past the table are only counted.
      ++count;
      pos = c.next ? pos + c.next : 0;
      continue;
    }
    DatPos t[6];
    status = ReadIndexRecords(file, pos, pos + c.last, e.end, kSubsectionIndexKeys, t);
    if (status != DATA_OK) return status;
    if (!t[0]) return DATA_BAD;  // a subsection without its header
    SubsectionEntry& s = e.subsections[count];
    s = SubsectionEntry{};
    s.start = pos;
    s.header = t[0];
    s.sweep = t[1];
    s.time = t[2];
    s.analog = t[3];
    s.digital = t[4];
    s.message = t[5];
    s.datatype = e.datatype;
    const DatPos next = c.next ? pos + c.next : 0;
    if (next && next > e.end - kChunkFrame) return DATA_BAD;
    s.end = next ? next : e.end;
    pos = next;
    ++count;
  }
  e.subsectionCount = static_cast<std::int16_t>(std::min(count, kMaxSubsections));
  e.subsectionsFound = count;
  return DATA_OK;
}

// The "I" chunk right after the marker of a tagged section: the section's
// end, its chunk positions and its subsections.
int ReadSectionIndex(DataFile* file, SectionEntry& e) {
  const DatPos at = e.marker + kMarkerBytes;
  ChunkHeader c;
  int status = ReadChunkHeader(file, e, at, FileSize(file), &c);
  if (status != DATA_OK) return status;
  if (c.tag != 'I') return DATA_BAD;
  // A section still being written has no next section yet: it ends where
  // the file ends for now.
  e.endFound = c.next ? at + c.next : 0;
  e.end = c.next ? at + c.next : FileSize(file);
  if (e.end > FileSize(file) || at + c.last > e.end) return DATA_BAD;
  DatPos t[10];
  status = ReadIndexRecords(file, at, at + c.last, e.end, kSectionIndexKeys, t);
  if (status != DATA_OK) return status;
  e.index = at;
  e.header = t[1];
  e.sweep = t[5];
  e.time = t[6];
  e.analog = t[7];
  e.digital = t[8];
  e.message = t[9];
  for (int k : {3, 4}) {
    DatPos& start = k == 3 ? e.analogNames : e.digitalNames;
    DatPos& stop = k == 3 ? e.analogNamesEnd : e.digitalNamesEnd;
    start = stop = 0;
    if (!t[k]) continue;
    ChunkHeader n;
    status = ReadChunkHeader(file, e, t[k], e.end, &n);
    if (status != DATA_OK) return status;
    if (n.tag != kSectionIndexKeys[k]) return DATA_BAD;
    start = t[k] + kChunkFrame;
    stop = t[k] + n.last;
  }
  if (!e.header) return DATA_BAD;
  e.subsectionCount = 0;
  e.subsectionsFound = 0;
  return t[0] ? ReadSubsectionIndex(file, e, t[0]) : DATA_OK;
}

// One keyword record of a header chunk ending at payloadEnd: key lowered,
// value after the '='. Answers 1 for a record, 0 at the chunk's end, -1 for
// a record that is too long (comments excepted: skipped whole) or has no
// '='.
int ReadKeyword(DataFile* file, DatPos payloadEnd, char* key, char** value, char* record) {
  for (;;) {
    if (file->position >= payloadEnd) return 0;
    const DatPos at = file->position;
    int status = ReadTextField(file, record, 6, kRecordText);
    if (status == DATA_BAD) {
      if (strncasecmp(record, "comment", 7) != 0) return DATA_BAD;
      file->position = at;
      if (ReadTextField(file, nullptr, 6, INT32_MAX) != 0) return DATA_BAD;
      continue;
    }
    if (status != 0) return DATA_BAD;
    char* eq = std::strchr(record, '=');
    if (!eq) return DATA_BAD;
    *eq = '\0';
    size_t n = 0;
    for (; record[n] && n < kRecordText - 1; ++n) key[n] = static_cast<char>(std::tolower(static_cast<unsigned char>(record[n])));
    key[n] = '\0';
    *value = eq + 1;
    return 1;
  }
}

bool ShortValue(const char* text, std::int16_t* out) {
  const long v = std::strtol(text, nullptr, 10);
  if (v < -32768 || v > 32767) return false;
  *out = static_cast<std::int16_t>(v);
  return true;
}

// A row count ("AnaRows", "DigRows") is read into 32 bits whose top bit is
// its sign, unlike a position: eight digits with that bit set give a
// negative count, which the callers refuse.
std::int32_t RowCountValue(const char* text) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(ParseHexValue(text)));
}

void CopyText(char* to, const char* from) {
  std::strncpy(to, from, kHeaderText - 1);
  to[kHeaderText - 1] = '\0';
}

// The header keys of the tagged revisions, in the table's order.
enum class Key { AllCol, AnaCols, Analysis, AnaRows, CirName, CirSub, Comment, Complex, DataType, Date,
                 DigCols, DigRows, EndSweep, Param1, Param2, ProgId, RevNo, StartSweep, SweepMode, Temp, Time };
constexpr struct {
  const char* name;
  Key key;
} kHeaderKeys[] = {
    {"allcol", Key::AllCol},     {"anacols", Key::AnaCols},     {"analysis", Key::Analysis},
    {"anarows", Key::AnaRows},   {"cirname", Key::CirName},     {"cirsub", Key::CirSub},
    {"comment", Key::Comment},   {"complex", Key::Complex},     {"datatype", Key::DataType},
    {"date", Key::Date},         {"digcols", Key::DigCols},     {"digrows", Key::DigRows},
    {"endsweep", Key::EndSweep}, {"param1", Key::Param1},       {"param2", Key::Param2},
    {"progid", Key::ProgId},     {"revno", Key::RevNo},         {"startsweep", Key::StartSweep},
    {"sweepmode", Key::SweepMode}, {"temp", Key::Temp},         {"time", Key::Time},
};

// Statuses of header values outside their allowed set (as in the fixed
// revisions' field table).
constexpr std::int16_t kAllColumnsMustBe = 10;
constexpr std::int16_t kValueWidthMustBe = 12;
// The datatype status: a value that is no 16-bit number or none of 0, 1
// and 2 cannot be read as a datatype.
constexpr std::int16_t kDataTypeUnreadable = 13;
// The statuses of the fixed revisions' count and sweep-mode fields, given
// to the same values here when a record's value is no count (negative, or
// too large for its field) or no 16-bit sweep mode.
constexpr std::int16_t kColumnsUnreadable = 18;
constexpr std::int16_t kSweepModeUnreadable = 20;
constexpr std::int16_t kDigitalColumnsUnreadable = 24;

// Takes one header record: 0, -1 for a value the reader cannot use and
// no field status names, the "must be" status of a flag or value width
// outside its set, or the status of the field whose value cannot be one
// (a datatype outside its set, a negative or oversized count).
int TakeHeaderKey(const char* key, const char* v, SectionHeader* h) {
  // A value past 16 bits is outside the set too.
  auto oneOf = [v](std::int16_t* value, int low, int high, std::int16_t status) {
    if (!ShortValue(v, value)) return static_cast<int>(status);
    return *value == low || *value == high ? 0 : static_cast<int>(status);
  };
  auto unless = [](bool usable, std::int16_t status) { return usable ? 0 : static_cast<int>(status); };
  for (const auto& k : kHeaderKeys) {
    if (std::strcmp(k.name, key) != 0) continue;
    switch (k.key) {
      case Key::AllCol: return oneOf(&h->allColumns, 0, 1, kAllColumnsMustBe);
      case Key::AnaCols:
        if (!ShortValue(v, &h->analogColumns) || h->analogColumns < 0) return kColumnsUnreadable;
        if (h->analogColumns == 1) h->analogColumns = 0;
        return 0;
      case Key::Analysis: CopyText(h->analysis, v); return 0;
      case Key::AnaRows: h->analogRows = RowCountValue(v); return unless(h->analogRows >= 0, kRowsUnreadable);
      case Key::CirName: CopyText(h->circuit, v); return 0;
      case Key::CirSub: CopyText(h->subtitle, v); return 0;
      case Key::Comment: return 0;
      case Key::Complex: return oneOf(&h->valueWidth, 1, 2, kValueWidthMustBe);
      case Key::DataType:
        return ShortValue(v, &h->datatype) && h->datatype >= 0 && h->datatype <= 2 ? 0 : kDataTypeUnreadable;
      case Key::Date: CopyText(h->date, v); return 0;
      case Key::DigCols:
        return unless(ShortValue(v, &h->digitalColumns) && h->digitalColumns >= 0, kDigitalColumnsUnreadable);
      case Key::DigRows:
        h->digitalRows = RowCountValue(v);
        return unless(h->digitalRows >= 0, kDigitalRowsUnreadable);
      case Key::EndSweep: h->sweepEnd = std::strtod(v, nullptr); return 0;
      case Key::Param1: CopyText(h->sweepName, v); return 0;
      case Key::Param2: CopyText(h->secondaryName, v); return 0;
      case Key::ProgId: h->programId = static_cast<std::int32_t>(std::strtol(v, nullptr, 10)); return 0;
      case Key::RevNo: CopyText(h->revisionText, v); return 0;
      case Key::StartSweep: h->sweepStart = std::strtod(v, nullptr); return 0;
      case Key::SweepMode: return unless(ShortValue(v, &h->sweepMode), kSweepModeUnreadable);
      case Key::Temp: h->temperature = std::strtod(v, nullptr); return 0;
      case Key::Time: CopyText(h->time, v); return 0;
    }
  }
  return 0;  // other keys are ignored
}

int ReadTaggedHeader(DataFile* file, SectionEntry& e, std::int16_t* status, SectionHeader* h) {
  ChunkHeader c;
  int result = ReadChunkHeader(file, e, e.header, e.end, &c);
  if (result != DATA_OK) return result == DATA_IO ? result : DATA_BAD;
  if (c.tag != 'H') return DATA_BAD;
  file->position = e.header + kChunkFrame;
  char record[kRecordText], key[kRecordText];
  char* value = nullptr;
  for (;;) {
    const int got = ReadKeyword(file, e.header + c.last, key, &value, record);
    if (got == 0) break;
    const int taken = got < 0 ? -1 : TakeHeaderKey(key, value, h);
    if (taken != 0) {
      *status = static_cast<std::int16_t>(taken > 0 ? taken : 0);
      return DATA_BAD;
    }
  }
  if (!RowsFit(h->analogRows, e.marker, e.end) || !RowsFit(h->digitalRows, e.marker, e.end)) {
    *status = RowsFit(h->analogRows, e.marker, e.end) ? kDigitalRowsUnreadable : kRowsUnreadable;
    return DATA_BAD;
  }
  e.analogRows = h->analogRows;
  e.digitalRows = h->digitalRows;
  h->nextSection = e.end;
  return DATA_OK;
}

int ReadTaggedSubsectionHeader(DataFile* file, SectionEntry& e, SubsectionEntry& s, std::int16_t* status,
                               SubsectionHeader* h) {
  ChunkHeader c;
  // The "h" chunks are chained across subsections: its "next" may lie past
  // this one.
  int result = ReadChunkHeader(file, e, s.header, e.end, &c);
  if (result != DATA_OK) return result == DATA_IO ? result : DATA_BAD;
  if (c.tag != 'h') return DATA_BAD;
  file->position = s.header + kChunkFrame;
  char record[kRecordText], key[kRecordText];
  char* value = nullptr;
  for (;;) {
    const int got = ReadKeyword(file, s.header + c.last, key, &value, record);
    if (got == 0) break;
    if (got < 0) return DATA_BAD;
    if (std::strcmp(key, "anarows") == 0) h->analogRows = RowCountValue(value);
    else if (std::strcmp(key, "digrows") == 0) h->digitalRows = RowCountValue(value);
    else if (std::strcmp(key, "param2val") == 0) h->value = std::strtod(value, nullptr);
  }
  if (!RowsFit(h->analogRows, s.start, s.end) || !RowsFit(h->digitalRows, s.start, s.end)) {
    *status = RowsFit(h->analogRows, s.start, s.end) ? kSubsectionDigitalRowsUnreadable : kSubsectionRowsUnreadable;
    return DATA_BAD;
  }
  h->datatype = s.datatype;
  h->endPosition = s.end;
  h->dataStart = s.start;
  s.analogRows = h->analogRows;
  s.digitalRows = h->digitalRows;
  s.headerRead = true;
  return DATA_OK;
}

// --- fixed revisions ---------------------------------------------------------

// Reads the fields of the fixed header one by one; the first that fails
// names its status.
struct FixedReader {
  DataFile* file;
  SectionEntry& e;
  std::int16_t* status;
  int failed = DATA_OK;

  bool Fail(int code, int result = DATA_BAD) {
    *status = static_cast<std::int16_t>(code);
    failed = result == DATA_IO ? DATA_BAD : result;
    return false;
  }
  bool I16(std::int16_t* v, int code) { return ReadI16(file, e.swap, v) == DATA_OK || Fail(code); }
  bool I32(std::int32_t* v, int code) { return ReadI32(file, e.swap, v) == DATA_OK || Fail(code); }
  bool I32(DatPos* v, int code) {
    std::int32_t word = 0;
    if (!I32(&word, code)) return false;
    *v = word;
    return true;
  }
  bool F32(double* v, int code) { return ReadF32(file, e.swap, v) == DATA_OK || Fail(code); }
  bool Flag(std::int16_t* v, int readCode, int rangeCode, int low, int high) {
    if (!I16(v, readCode)) return false;
    return (*v >= low && *v <= high) || Fail(rangeCode);
  }
  // A header text; code 0: unreadable texts are left empty.
  bool Text(char* to, int code, bool trim = true) {
    char scratch[kHeaderText];
    char* buffer = to ? to : scratch;
    if (ReadTextField(file, buffer, 6, kHeaderText) != 0) {
      buffer[0] = '\0';
      return code == 0 || Fail(code);
    }
    if (trim) Trim(buffer);
    return true;
  }
  // count name entries (names separated by ';', each entry ended by NUL).
  bool Names(int count, int code, std::int16_t* badColumn, int firstColumn) {
    for (int column = 0; column < count; ++column) {
      for (;;) {
        const int r = ReadTextField(file, nullptr, 7, kHeaderText);
        if (r == 0) break;
        if (r != 1) {
          *badColumn = static_cast<std::int16_t>(firstColumn + column);
          return Fail(code);
        }
      }
    }
    return true;
  }
};

// Rows of fixed analog data (revisions 1-4, and subsections without a row
// count): counted from dataStart up to the next marker or the end of the
// file, which is where the rows end.
int ScanRows(DataFile* file, const SectionEntry& e, DatPos dataStart, DatPos* rows, DatPos* end) {
  const DatPos row = e.analogColumns * e.valueWidth * 4;
  // A row of no bytes would never move the scan on.
  if (row <= 0) return DATA_BAD;
  DatPos pos = dataStart;
  *rows = 0;
  const DatPos size = FileSize(file);
  while (pos + row <= size) {
    if (pos + kMarkerBytes <= size) {
      file->position = pos;
      std::int16_t kind = 0, swap = 0;
      const int m = ReadSectionMarker(file, &kind, &swap);
      if (m < 0) return m;
      if (m != MARKER_NONE) break;
    }
    ++*rows;
    pos += row;
  }
  *end = pos + row <= size ? pos : size;
  return DATA_OK;
}

int ScanFixedRows(DataFile* file, SectionEntry& e, DatPos dataStart) {
  DatPos rows = 0, end = 0;
  const int status = ScanRows(file, e, dataStart, &rows, &end);
  if (status != DATA_OK) return status;
  e.analogRows = rows;
  e.end = e.endFound = end;
  return DATA_OK;
}

// The header of a fixed subsection (revisions 2-6) that starts at `start`,
// right after its marker at start - 8; gives where its data begin and end.
// A digital subsection's names lie from *names up to its data start.
int ReadFixedSubsectionHeader(DataFile* file, const SectionEntry& e, DatPos start, std::int16_t* status,
                              SubsectionHeader* h, DatPos* names = nullptr) {
  const int r = e.revision;
  *h = SubsectionHeader{};
  SectionEntry scratch;  // the reader's field helpers want a section entry
  scratch.swap = e.swap;
  FixedReader f{file, scratch, status};
  file->position = start;
  std::int16_t skip16 = 0, subsectionDatatype = r == 6 ? e.datatype : 0;
  DatPos size = 0;
  bool ok = (r != 6 || f.I16(&skip16, 1)) && f.F32(&h->value, 2) &&
            (r < 3 || r > 5 || f.Flag(&subsectionDatatype, 3, 4, 0, 1));
  const bool digital = r <= 5 && subsectionDatatype == 1;
  ok = ok && ((r != 6 && !(r == 5 && !digital)) || f.I32(&h->analogRows, 5)) &&
       ((r != 6 && !digital) || (f.I32(&size, 6) && f.I32(&h->digitalRows, 7)));
  if (ok && digital && r >= 3) {
    ok = f.I16(&h->digitalColumns, 8) && (h->digitalColumns >= 0 || f.Fail(8));
    if (names) *names = file->position;
    ok = ok && f.Names(h->digitalColumns, 9, &h->badName, 0);
  }
  ok = ok && (r != 6 || f.Flag(&h->active, 10, 11, 0, 1));
  if (!ok) return f.failed;
  // Counts and sizes below 0 are refused with their field's status.
  if (h->analogRows < 0 || h->digitalRows < 0 || size < 0) {
    f.Fail(h->analogRows < 0 ? kSubsectionRowsUnreadable : size < 0 ? 6 : kSubsectionDigitalRowsUnreadable);
    return f.failed;
  }
  h->datatype = subsectionDatatype;
  h->dataStart = file->position;
  std::int64_t end = 0;
  if (r == 6) {
    end = std::int64_t{start} - kMarkerBytes + size;
  } else if (digital) {
    end = std::int64_t{h->dataStart} + size;
  } else if (r == 5) {
    end = std::int64_t{h->dataStart} + std::int64_t{h->analogRows} * e.analogColumns * e.valueWidth * 4;
  } else {
    DatPos rows = 0, stop = 0;
    const int scanned = ScanRows(file, e, h->dataStart, &rows, &stop);
    if (scanned != DATA_OK) return scanned;
    h->analogRows = rows;
    end = stop;
  }
  // Each subsection must move the walk on, and none reaches past the file.
  if (end <= start || end > FileSize(file)) return DATA_BAD;
  if (!RowsFit(h->analogRows, h->dataStart, end) || !RowsFit(h->digitalRows, h->dataStart, end)) {
    f.Fail(RowsFit(h->analogRows, h->dataStart, end) ? kSubsectionDigitalRowsUnreadable
                                                     : kSubsectionRowsUnreadable);
    return f.failed;
  }
  h->endPosition = static_cast<DatPos>(end);
  return DATA_OK;
}

// Walks the subsections of a fixed section from the marker at pos: the
// first hundred are entered in the table, later ones only passed over. The
// walk ends at a section marker, at the section's end or at the file's end.
int WalkFixedSubsections(DataFile* file, SectionEntry& e, DatPos pos) {
  if (!e.subsections) {
    e.subsections.reset(new (std::nothrow) SubsectionEntry[kMaxSubsections]);
    if (!e.subsections) return DATA_NO_MEMORY;
  }
  int count = 0;
  const DatPos limit = e.end ? e.end : FileSize(file);
  for (;;) {
    file->position = pos;
    std::int16_t kind = 0, swap = 0;
    const int m = ReadSectionMarker(file, &kind, &swap);
    if (count == 0 && m != MARKER_SUBSECTION) return m < 0 ? m : DATA_BAD;
    if (m != MARKER_SUBSECTION) break;
    SubsectionHeader h;
    std::int16_t status = 0;
    DatPos names = 0;
    const int read = ReadFixedSubsectionHeader(file, e, pos + kMarkerBytes, &status, &h, &names);
    if (read != DATA_OK) return read;
    // A section whose digital data lie in subsections has its digital
    // name list in the first digital subsection that has columns.
    if (h.datatype == 1 && h.digitalColumns > 0 && e.digitalColumns == 0 && count < kMaxSubsections) {
      e.digitalColumns = h.digitalColumns;
      e.digitalNames = names;
      e.digitalNamesEnd = h.dataStart;
    }
    if (count < kMaxSubsections) {
      SubsectionEntry& s = e.subsections[count];
      s = SubsectionEntry{};
      s.start = pos + kMarkerBytes;
      s.end = h.endPosition;
      s.analogRows = h.analogRows;
      s.digitalRows = h.digitalRows;
      s.datatype = h.datatype;
      if (h.datatype != 1) s.sweep = s.analog = h.dataStart;
      if (h.datatype != 0) s.digital = h.dataStart;
      s.headerRead = true;
    }
    ++count;
    pos = h.endPosition;
    if (pos + kMarkerBytes > limit) break;
  }
  e.subsectionCount = static_cast<std::int16_t>(std::min(count, kMaxSubsections));
  e.subsectionsFound = count;
  if (!e.end) e.end = e.endFound = pos;
  return DATA_OK;
}

int ReadFixedHeader(DataFile* file, SectionEntry& e, std::int16_t* status, SectionHeader* h) {
  const int r = e.revision;
  FixedReader f{file, e, status};
  file->position = e.header;
  std::int16_t skip16 = 0, rowsColumns = 0;
  DatPos rowCount = 0, nextLocation = 0;
  const bool ok =
      (r != 6 || f.I16(&skip16, 1)) && f.Text(h->circuit, 2) && (r < 3 || f.Text(h->subtitle, 0)) &&
      f.Text(h->time, 3) && f.Text(h->date, 4) && f.F32(&h->temperature, 5) && f.Text(h->analysis, 6) &&
      (r < 2 || f.Text(nullptr, 0)) && f.I32(&h->programId, 7) && (r != 6 || f.Text(h->revisionText, 8, false)) &&
      f.Flag(&h->allColumns, 9, 10, 0, 1) && f.Flag(&h->valueWidth, 11, 12, 1, 2) &&
      (r < 3 || f.Flag(&h->datatype, 13, 13, 0, 2)) && (r < 4 || r > 5 || f.Text(nullptr, 14)) &&
      (r < 4 || f.I32(&nextLocation, 15)) && (r > 5 || f.I32(&h->dataSize, 16)) && f.I32(&rowCount, 17) &&
      f.I16(&rowsColumns, 18) && (r < 2 || f.I16(&h->sweepMode, 20)) &&
      (r < 3 || (f.F32(&h->sweepStart, 21) && f.F32(&h->sweepEnd, 22))) && (r < 2 || f.Text(h->secondaryName, 0)) &&
      (r != 6 || (f.I32(&h->digitalRows, 23) && f.I16(&h->digitalColumns, 24) &&
                  f.Flag(&h->activeSection, 25, 26, 0, 1))) &&
      (r < 3 || r > 5 || f.Flag(&h->separateDigital, 27, 28, 0, 1));
  if (!ok) return f.failed;
  const bool digitalSection = r <= 5 && h->datatype == 1;
  // Counts and sizes below 0 are refused with their field's status, the
  // first in the header's order. An analog section of revisions 1-4 takes
  // neither its data size nor its row count (its rows are counted), so
  // whatever those fields hold does not stop its read.
  const bool sizeTaken = digitalSection, rowsTaken = digitalSection || r >= 5;
  const bool badSize = sizeTaken && h->dataSize < 0, badRows = rowsTaken && rowCount < 0;
  if (badSize || badRows || rowsColumns < 0 || h->digitalRows < 0 || h->digitalColumns < 0) {
    f.Fail(badSize              ? 16
           : badRows            ? kRowsUnreadable
           : rowsColumns < 0    ? kColumnsUnreadable
           : h->digitalRows < 0 ? kDigitalRowsUnreadable
                                : kDigitalColumnsUnreadable);
    return f.failed;
  }
  if (digitalSection) {
    h->digitalColumns = rowsColumns;
    h->digitalRows = rowCount;
  } else {
    h->analogColumns = r == 6 && rowsColumns == 1 ? 0 : rowsColumns;
    if (r >= 5) h->analogRows = rowCount;
  }
  // Only the counts the reader takes are held to the file's bytes: the
  // older revisions' analog count is found by scanning the rows.
  if (!RowsFit(h->analogRows, file->position, FileSize(file)) ||
      !RowsFit(h->digitalRows, file->position, FileSize(file))) {
    // Revision 6 keeps its digital row count in a field of its own.
    f.Fail(r == 6 && RowsFit(h->analogRows, file->position, FileSize(file)) ? kDigitalRowsUnreadable
                                                                             : kRowsUnreadable);
    return f.failed;
  }
  e.analogNames = file->position;
  if (!f.Text(h->sweepName, 29)) return f.failed;
  const int analogEntries = digitalSection ? 0 : (h->analogColumns > 1 ? h->analogColumns - 1 : 0);
  if (!f.Names(analogEntries, 30, &h->badColumn, 1)) return f.failed;
  e.analogNamesEnd = file->position;
  const int digitalEntries = digitalSection || r == 6 ? h->digitalColumns : 0;
  if (!f.Names(digitalEntries, digitalSection ? 30 : 31, &h->badColumn, digitalSection ? 1 : 0))
    return f.failed;
  e.digitalNames = digitalEntries ? e.analogNamesEnd : 0;
  e.digitalNamesEnd = digitalEntries ? file->position : 0;
  if (digitalSection) e.analogNames = e.analogNamesEnd = 0;
  const DatPos dataStart = file->position;

  e.datatype = h->datatype;
  e.analogColumns = h->analogColumns;
  e.digitalColumns = h->digitalColumns;
  e.valueWidth = h->valueWidth;
  e.analogRows = h->analogRows;
  e.digitalRows = h->digitalRows;
  e.sweep = e.analog = e.digital = 0;
  if (h->secondaryName[0] == '\0' && h->separateDigital == 0) {
    if (e.datatype != 1) e.sweep = e.analog = dataStart;
    if (e.datatype != 0) e.digital = dataStart;
  }
  h->nextSection = nextLocation;
  // Ends past the file are cut to it: the walk then finds no next section.
  if (r >= 5) {
    const std::int64_t end = nextLocation > 0 ? std::int64_t{e.marker} + nextLocation : FileSize(file);
    e.end = e.endFound = static_cast<DatPos>(std::min<std::int64_t>(end, FileSize(file)));
  } else if (digitalSection && (e.digital || r < 3)) {
    const std::int64_t end = std::int64_t{dataStart} + h->dataSize;
    e.end = e.endFound = static_cast<DatPos>(std::min<std::int64_t>(end, FileSize(file)));
  }
  e.subsectionCount = 0;
  e.subsectionsFound = 0;
  if (e.sweep && r <= 4 && !digitalSection) {
    const int scanned = ScanFixedRows(file, e, dataStart);
    if (scanned != DATA_OK) return scanned;
  } else if (!e.sweep && !e.digital) {
    const int walked = WalkFixedSubsections(file, e, dataStart);
    if (walked != DATA_OK) return walked;
  }
  h->analogRows = e.analogRows;
  return DATA_OK;
}

// Reads the marker at pos into entry i: only a section marker will do.
int EnterSection(DataFile* file, int i, DatPos pos) {
  SectionEntry& e = *Entry(file, i);
  file->position = pos;
  std::int16_t kind = 0, swap = 0;
  const int m = ReadSectionMarker(file, &kind, &swap);
  if (m != MARKER_SECTION) return m < 0 ? m : DATA_BAD;
  e = SectionEntry{};
  e.marker = pos;
  e.revision = kind;
  e.swap = swap;
  if (kind >= 7) return ReadSectionIndex(file, e);
  e.header = pos + kMarkerBytes;
  return DATA_OK;
}

}  // namespace

int ReadSectionMarker(DataFile* file, std::int16_t* kind, std::int16_t* swap) {
  unsigned char b[kMarkerBytes];
  *kind = 0;
  *swap = 0;
  if (DatRead(file, b, kMarkerBytes) != DAT_OK) return DATA_BAD;
  if (AllBytes(b, 0xFF) || AllBytes(b, 0xFE)) {
    *kind = b[0] == 0xFF ? 1 : 2;
    return MARKER_SECTION;
  }
  if (AllBytes(b, 0xEE)) return MARKER_SUBSECTION;
  const std::uint32_t w1 = Le32(b), w2 = Le32(b + 4);
  if (w1 == 0xFFFFFFFFu) {
    int revision = -1;
    if ((w2 & 0xF0FFFFFFu) == 0xF0FFFFFFu) {
      revision = static_cast<int>((w2 >> 24) & 0x0F);
    } else if ((w2 & 0xFFFFFFF0u) == 0xFFFFFFF0u) {
      revision = static_cast<int>(w2 & 0x0F);
      *swap = 1;
    }
    if (revision >= 0) {
      if (revision < 3 || revision > 8) {
        // A later revision is named, so that the reader can say which one
        // it cannot read; the nibbles 0-2 name no revision of this form.
        *swap = 0;
        if (revision > 8) *kind = static_cast<std::int16_t>(revision);
        return MARKER_UNSUPPORTED;
      }
      *kind = static_cast<std::int16_t>(revision);
      return MARKER_SECTION;
    }
  }
  *kind = b[0] == '#' && b[1] == 'H' ? MARKER_KIND_TEXT : MARKER_KIND_DATA;
  return MARKER_NONE;
}

int LocateSection(DataFile* file, int n) {
  DataReadState* state = ReadState(file);
  if (!state) return DATA_NO_MEMORY;
  if (n < 0 || n >= kDatMaxSections) return DATA_BAD;
  SectionEntry* all = state->sections.get();
  for (int i = 0; i <= n; ++i) {
    SectionEntry& e = all[i];
    if (e.marker < 0 || e.header == 0) {
      DatPos start = state->firstSection;
      if (start < 0) return DATA_BAD;
      if (i > 0) {
        start = all[i - 1].end;
        if (start <= all[i - 1].marker) return DATA_BAD;
      }
      if (start >= FileSize(file)) return DATA_BAD;
      const int status = EnterSection(file, i, start);
      if (status != DATA_OK) return status;
    }
    if (i < n && e.end == 0) {
      SectionHeader scratch;
      std::int16_t status = 0;
      const int read = ReadSectionHeader(file, i, &status, &scratch);
      if (read != DATA_OK) return read;
    }
    if (i < n && e.end >= FileSize(file)) return DATA_BAD;
  }
  if (state->sectionCount < n + 1) state->sectionCount = static_cast<std::int16_t>(n + 1);
  file->position = all[n].header;
  return DATA_OK;
}

int ReadSectionHeader(DataFile* file, int section, std::int16_t* status, SectionHeader* header) {
  SectionEntry* e = Entry(file, section);
  if (!e || e->marker < 0) return DATA_BAD;
  *header = SectionHeader{};
  *status = 0;
  header->revision = e->revision;
  header->swap = e->swap;
  const int result = Tagged(*e) ? ReadTaggedHeader(file, *e, status, header) : ReadFixedHeader(file, *e, status, header);
  if (result != DATA_OK) return result;
  if (Tagged(*e)) {
    e->datatype = header->datatype;
    e->analogColumns = header->analogColumns;
    e->digitalColumns = header->digitalColumns;
    e->valueWidth = header->valueWidth;
    for (int u = 0; u < e->subsectionCount; ++u) e->subsections[u].datatype = e->datatype;
  }
  e->headerRead = true;
  return DATA_OK;
}

int LocateSubsection(DataFile* file, int section, int subsection) {
  int status = EnsureSection(file, section);
  if (status != DATA_OK) return status;
  SectionEntry& e = *Entry(file, section);
  if (subsection < 0 || subsection >= e.subsectionCount || !e.subsections) return DATA_BAD;
  const SubsectionEntry& s = e.subsections[subsection];
  file->position = Tagged(e) ? s.header : s.start;
  return DATA_OK;
}

int ReadSubsectionHeader(DataFile* file, int section, int subsection, std::int16_t* status,
                         SubsectionHeader* header) {
  SectionEntry* e = Entry(file, section);
  *header = SubsectionHeader{};
  *status = 0;
  if (!e || e->marker < 0 || e->revision == 1) return DATA_BAD;
  if (subsection < 0 || subsection >= e->subsectionCount) return DATA_BAD;
  SubsectionEntry& s = e->subsections[subsection];
  if (!Tagged(*e)) return ReadFixedSubsectionHeader(file, *e, s.start, status, header);
  return ReadTaggedSubsectionHeader(file, *e, s, status, header);
}

int EnsureSection(DataFile* file, int section) {
  SectionEntry* e = Entry(file, section);
  if (!e) return section < 0 || section >= kDatMaxSections ? DATA_BAD : DATA_NO_MEMORY;
  if (e->headerRead) return DATA_OK;
  int status = LocateSection(file, section);
  if (status != DATA_OK) return status;
  SectionHeader scratch;
  std::int16_t detail = 0;
  return ReadSectionHeader(file, section, &detail, &scratch);
}

int EnsureSubsection(DataFile* file, int section, int subsection) {
  int status = EnsureSection(file, section);
  if (status != DATA_OK) return status;
  SectionEntry& e = *Entry(file, section);
  if (subsection < 0 || subsection >= e.subsectionCount) return DATA_BAD;
  if (e.subsections[subsection].headerRead) return DATA_OK;
  SubsectionHeader scratch;
  std::int16_t detail = 0;
  return ReadSubsectionHeader(file, section, subsection, &detail, &scratch);
}

int SkipExtraSubsections(DataRequestBlock* request, DataFile* file) {
  // Reading a section's header walks all its subsections, entering the
  // first hundred in the table and only passing over the rest, so the
  // section's end is known once its header has been read.
  const int status = EnsureSection(file, request->a);
  if (status != DATA_OK) return status;
  const SectionEntry& e = *Entry(file, request->a);
  if (std::int32_t* passedOver = static_cast<std::int32_t*>(request->data))
    *passedOver = static_cast<std::int32_t>(std::max<DatPos>(0, e.subsectionsFound - kMaxSubsections));
  return DATA_OK;
}
