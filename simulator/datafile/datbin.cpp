// Waveform data file, binary form: the chunk writers behind DatRequest.
//
// A section is the signature, the file index "I", the header "H" and then
// chunks appended in the order they are made; readers find them only through
// the index records and the link words, and walk from section to section by
// the extent word of "I". Every field is written byte by byte little-endian
// (the digital state code alone high byte first); records that are patched
// later (index entries, link words, row counts, the extent) keep their
// length, so nothing ever moves.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "simulator/datafile/datfile.h"
#include "simulator/datafile/datpriv.h"

namespace {

constexpr unsigned char kSignature[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF8};
constexpr char kFileIndexKeys[] = "iHhNnSsADM";  // records of "I", in order
constexpr char kBlockIndexKeys[] = "hSsADM";     // records of "i", in order
constexpr int kFrame = 9;                         // letter, link word, size word
constexpr int kIndexRecord = 13;                  // "X=0x00000000" and its zero byte
constexpr int kValueSlots = 10;                   // f64 slots of "S"/"s", rows of "A"
// The viewer reads a header record (key, "=" and value) into 133 characters
// with the terminator; a longer text is cut so the header stays readable.
constexpr size_t kRecordLimit = 132;
constexpr int kMaxAnalogSlots = 32767;
// Room a message chunk is begun with: its records are a few short keyword
// records (a message text, a time, a few names), far below this.
constexpr DatPos kMessageRoom = 4096;

void PutU16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void PutU32(std::string& out, std::uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

// The words go out least significant byte first. On a little-endian host
// that is the word's own byte order, copied whole (rows of values are the
// bulk of a file); elsewhere the bytes are taken one by one.
template <typename Word>
void PutLittleEndian(unsigned char* out, Word bits) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &bits, sizeof bits);
  } else {
    for (size_t i = 0; i < sizeof bits; ++i) out[i] = static_cast<unsigned char>(bits >> (8 * i));
  }
}

void PutF64(unsigned char* out, double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  PutLittleEndian(out, bits);
}

void PutF32(unsigned char* out, double value) {
  float f = static_cast<float>(value);
  std::uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  PutLittleEndian(out, bits);
}

// n values as single-precision words; on a little-endian host eight at a
// time through a float block (a loop the compiler turns into vector
// conversions), the rest one by one.
void PutF32Run(unsigned char* out, const double* values, int n) {
  int i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr int kBlock = 8;
    for (; i + kBlock <= n; i += kBlock) {
      float block[kBlock];
      for (int k = 0; k < kBlock; ++k) block[k] = static_cast<float>(values[i + k]);
      std::memcpy(out + static_cast<size_t>(i) * 4, block, sizeof block);
    }
  }
  for (; i < n; ++i) PutF32(out + static_cast<size_t>(i) * 4, values[i]);
}

std::string Frame(char letter, std::uint32_t size) {
  std::string out(1, letter);
  PutU32(out, 0);
  PutU32(out, size);
  return out;
}

std::string PositionText(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(value));
  return text;
}

void PutRecord(std::string& out, const char* key, const std::string& value) {
  out += key;
  out += '=';
  out += value;
  out.push_back('\0');
}

std::string ShortText(std::int16_t v) { return std::to_string(v); }
std::string LongText(std::int32_t v) {
  char text[24];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(v));
  return text;
}
std::string RealText(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", v);
  return text;
}

// A text field of the header: at most its field size, and cut so that the
// whole record stays within what the reader accepts.
std::string FieldText(const char* key, const char* field, size_t fieldSize) {
  size_t length = strnlen(field, fieldSize);
  const size_t room = kRecordLimit - std::strlen(key) - 1;
  if (length > room) length = room;
  return std::string(field, length);
}

bool ListOpen(const DatChunkPos& pos) { return pos.letter != 0 && pos.end == 0; }

bool AnythingOpen(const DatFile* file) {
  return ListOpen(file->names) || ListOpen(file->dnames) || ListOpen(file->message);
}

int WritePosition(DatFile* file, DatPos pos, std::uint32_t value) {
  const std::string text = PositionText(value);
  return DatWriteAt(file, pos, text.data(), static_cast<int>(text.size()), 0);
}

int SetFileIndex(DatFile* file, char key, DatPos target) {
  const int slot = static_cast<int>(std::strchr(kFileIndexKeys, key) - kFileIndexKeys);
  return WritePosition(file, file->sectionStart + kFrame + slot * kIndexRecord + 2,
                       static_cast<std::uint32_t>(target - file->sectionStart));
}

int SetBlockIndex(DatFile* file, char key, DatPos target) {
  const int slot = static_cast<int>(std::strchr(kBlockIndexKeys, key) - kBlockIndexKeys);
  return WritePosition(file, file->blockIndex + kFrame + slot * kIndexRecord + 2,
                       static_cast<std::uint32_t>(target - file->blockIndex));
}

// A chunk made while a block is open belongs to the block's index.
int SetIndex(DatFile* file, char key, DatPos target) {
  return file->blockOpen ? SetBlockIndex(file, key, target) : SetFileIndex(file, key, target);
}

int UpdateExtent(DatFile* file) {
  return DatWriteWordAt(file, file->sectionStart + 1,
                        static_cast<std::uint32_t>(file->logicalLength - file->sectionStart),
                        DAT_HINT_EXTENT);
}

// Appends a chunk of a chained kind: the previous chunk's link word (or the
// index record) names it; the extent covers it at once unless the chunk is
// filled and closed later ("M"). `zeros` bytes of zeros follow `bytes` as
// the chunk's empty body: they are only reserved, so that a body larger
// than the page cache is not written as zeros, read back and written again
// as its values arrive; what no value covers reaches the disk as zeros when
// the file is flushed. `room` more bytes must fit behind the chunk (what a
// chunk filled later needs to be closed).
int NewChainedChunk(DatFile* file, DatChunkPos& pos, char letter, const std::string& bytes, int zeros, int hint,
                    bool extentNow, DatPos room = 0) {
  // A chunk the file has no room for is not begun: no link or index names
  // it, and the file stays as complete as it was.
  if (!DatRoomFor(file, static_cast<DatPos>(bytes.size()) + zeros + room)) return DAT_REFUSED;
  const DatPos at = file->logicalLength;
  int status = pos.letter ? DatWriteWordAt(file, pos.letter + 1, static_cast<std::uint32_t>(at - pos.letter), 0)
                          : SetIndex(file, letter, at);
  if (status != DAT_OK) return status;
  status = DatWriteAt(file, at, bytes.data(), static_cast<int>(bytes.size()), hint);
  if (status == DAT_OK && zeros > 0) status = DatWrite(file, nullptr, zeros, hint);
  if (status != DAT_OK) return status;
  pos.letter = at;
  pos.end = at + static_cast<DatPos>(bytes.size()) + zeros;
  pos.next = at + kFrame;
  return extentNow ? UpdateExtent(file) : DAT_OK;
}

void ForgetChunks(DatFile* file) {
  file->sweep = file->time = file->rows = file->digital = file->message = DatChunkPos{};
}

// --- sections and blocks --------------------------------------------------------

int BeginSection(DatFile* file, const DatSectionHeader* h) {
  if (!h || !h->texts) return DAT_REFUSED;
  if (h->complexSlots < 1 || h->complexSlots > 2 || h->analogColumns < 0) return DAT_REFUSED;
  const int slots = h->analogColumns > 1 ? (h->analogColumns - 1) * h->complexSlots : 0;
  if (slots > kMaxAnalogSlots) return DAT_REFUSED;
  const DatSectionTexts& t = *reinterpret_cast<const DatSectionTexts*>(h->texts);

  const DatPos at = file->logicalLength;
  std::string bytes(reinterpret_cast<const char*>(kSignature), sizeof kSignature);

  // File index: every record 0 but the header's, which follows right away.
  const std::uint32_t indexSize = kFrame + 10 * kIndexRecord;
  bytes += Frame('I', indexSize);
  for (const char* k = kFileIndexKeys; *k; ++k) {
    const char key[2] = {*k, '\0'};
    PutRecord(bytes, key, PositionText(*k == 'H' ? indexSize : 0));
  }

  // Header: the records in their fixed (alphabetical) order.
  const size_t headerAt = bytes.size();
  bytes += Frame('H', 0);
  PutRecord(bytes, "AllCol", ShortText(h->allValues));
  PutRecord(bytes, "AnaCols", ShortText(h->analogColumns));
  PutRecord(bytes, "Analysis", FieldText("Analysis", t.analysis, sizeof t.analysis));
  const size_t anaRows = bytes.size() + std::strlen("AnaRows=");
  PutRecord(bytes, "AnaRows", PositionText(0));
  PutRecord(bytes, "CirName", FieldText("CirName", t.title, sizeof t.title));
  PutRecord(bytes, "CirSub", FieldText("CirSub", t.subtitle, sizeof t.subtitle));
  PutRecord(bytes, "Complex", ShortText(h->complexSlots));
  PutRecord(bytes, "DataType", ShortText(h->dataType));
  PutRecord(bytes, "Date", FieldText("Date", t.date, sizeof t.date));
  PutRecord(bytes, "DigCols", ShortText(h->digitalColumns));
  const size_t digRows = bytes.size() + std::strlen("DigRows=");
  PutRecord(bytes, "DigRows", PositionText(0));
  PutRecord(bytes, "EndSweep", RealText(h->endSweep));
  PutRecord(bytes, "Param1", FieldText("Param1", t.sweepName, sizeof t.sweepName));
  PutRecord(bytes, "Param2", FieldText("Param2", t.outerName, sizeof t.outerName));
  PutRecord(bytes, "ProgID", LongText(h->progId));
  PutRecord(bytes, "RevNo", FieldText("RevNo", t.version, sizeof t.version));
  PutRecord(bytes, "StartSweep", RealText(h->startSweep));
  PutRecord(bytes, "SweepMode", ShortText(h->sweepMode));
  PutRecord(bytes, "Temp", RealText(h->temperature));
  PutRecord(bytes, "Time", FieldText("Time", t.timeOfDay, sizeof t.timeOfDay));
  std::string size;
  PutU32(size, static_cast<std::uint32_t>(bytes.size() - headerAt));
  bytes.replace(headerAt + 5, 4, size);

  if (!DatRoomFor(file, static_cast<DatPos>(bytes.size()))) return DAT_REFUSED;
  int status = DatWriteAt(file, at, bytes.data(), static_cast<int>(bytes.size()), 0);
  if (status != DAT_OK) return status;

  // From here on every chunk belongs to the new section.
  file->sectionStart = at + static_cast<DatPos>(sizeof kSignature);
  file->headerPos = at + static_cast<DatPos>(headerAt);
  file->headerAnaRows = at + static_cast<DatPos>(anaRows);
  file->headerDigRows = at + static_cast<DatPos>(digRows);
  file->analogSlots = static_cast<std::int16_t>(slots);
  file->blockOpen = 0;
  file->blockIndex = 0;
  file->blockHeader = 0;
  ForgetChunks(file);
  file->names = file->dnames = DatChunkPos{};
  return DAT_OK;
}

// Rewrites a row count in place; a count of 0 leaves the record's zero.
int WriteCount(DatFile* file, DatPos pos, std::int32_t count) {
  return count > 0 ? WritePosition(file, pos, static_cast<std::uint32_t>(count)) : DAT_OK;
}

// Everything appended so far is complete when no list or message is open:
// the extent may cover it (an empty block or section would otherwise leave
// its "i"/"h" chunks, or the whole section, outside the extent).
int SettleExtent(DatFile* file) { return AnythingOpen(file) ? DAT_OK : UpdateExtent(file); }

int EndSection(DatFile* file, const DatSectionHeader* h) {
  if (!h || !file->sectionStart) return DAT_REFUSED;
  if (h->analogRows < 0 || h->digitalRows < 0) return DAT_REFUSED;
  if (file->blockIndex == 0) {
    int status = WriteCount(file, file->headerAnaRows, h->analogRows);
    if (status == DAT_OK) status = WriteCount(file, file->headerDigRows, h->digitalRows);
    if (status != DAT_OK) return status;
  }
  return SettleExtent(file);
}

int BeginBlock(DatFile* file, const double* outer) {
  if (!outer || !file->sectionStart || AnythingOpen(file)) return DAT_REFUSED;
  const DatPos indexAt = file->logicalLength;
  std::string index = Frame('i', kFrame + 6 * kIndexRecord);
  for (const char* k = kBlockIndexKeys; *k; ++k) {
    const char key[2] = {*k, '\0'};
    PutRecord(index, key, PositionText(0));
  }
  const DatPos headerAt = indexAt + static_cast<DatPos>(index.size());
  std::string header = Frame('h', 0);
  PutRecord(header, "AnaRows", PositionText(0));
  PutRecord(header, "DigRows", PositionText(0));
  PutRecord(header, "Param2Val", RealText(*outer));
  std::string size;
  PutU32(size, static_cast<std::uint32_t>(header.size()));
  header.replace(5, 4, size);

  if (!DatRoomFor(file, static_cast<DatPos>(index.size() + header.size()))) return DAT_REFUSED;
  int status = file->blockIndex
                   ? DatWriteWordAt(file, file->blockIndex + 1, static_cast<std::uint32_t>(indexAt - file->blockIndex), 0)
                   : SetFileIndex(file, 'i', indexAt);
  if (status == DAT_OK)
    status = file->blockHeader ? DatWriteWordAt(file, file->blockHeader + 1,
                                                static_cast<std::uint32_t>(headerAt - file->blockHeader), 0)
                               : SetFileIndex(file, 'h', headerAt);
  if (status == DAT_OK) status = DatWriteAt(file, indexAt, index.data(), static_cast<int>(index.size()), 0);
  if (status == DAT_OK) status = DatWriteAt(file, headerAt, header.data(), static_cast<int>(header.size()), 0);
  if (status != DAT_OK) return status;
  file->blockIndex = indexAt;
  file->blockHeader = headerAt;
  file->blockOpen = 1;
  ForgetChunks(file);
  return SetBlockIndex(file, 'h', headerAt);
}

int EndBlock(DatFile* file, const DatBlockEnd* counts) {
  if (!counts || !file->blockOpen) return DAT_REFUSED;
  if (counts->analogRows < 0 || counts->digitalRows < 0) return DAT_REFUSED;
  const DatPos anaRows = file->blockHeader + kFrame + static_cast<DatPos>(std::strlen("AnaRows="));
  const DatPos digRows = anaRows + 19;  // behind the 19-byte "AnaRows" record
  int status = WriteCount(file, anaRows, counts->analogRows);
  if (status == DAT_OK) status = WriteCount(file, digRows, counts->digitalRows);
  if (status != DAT_OK) return status;
  file->blockOpen = 0;
  ForgetChunks(file);
  return SettleExtent(file);
}

// --- rows -----------------------------------------------------------------------

// The sweep value of an analog row ("S") or the time of a digital row ("s").
// `room` more bytes must fit behind a new chunk: what the row's values need.
int SlotValue(DatFile* file, DatChunkPos& pos, char letter, double value, int hint, DatPos room = 0) {
  if (!file->sectionStart || AnythingOpen(file)) return DAT_REFUSED;
  if (!pos.letter || pos.next >= pos.end) {
    std::string bytes = Frame(letter, 8 + kValueSlots * 8);
    bytes.append(kValueSlots * 8, '\0');
    int status = NewChainedChunk(file, pos, letter, bytes, 0, hint, true, room);
    if (status != DAT_OK) return status;
  }
  unsigned char raw[8];
  PutF64(raw, value);
  int status = DatWriteAt(file, pos.next, raw, 8, hint);
  if (status != DAT_OK) return status;
  pos.next += 8;
  return DAT_OK;
}

// Row of the present "S" chunk the last sweep value went into (0..9).
int SweepRowInChunk(const DatFile* file) { return (file->sweep.next - file->sweep.letter - kFrame) / 8 - 1; }

int AnalogSweep(DatFile* file, const DatSweepValue* v) {
  if (!v || !v->value) return DAT_REFUSED;
  // The row's values go to the "A" chunk paired with this "S" chunk; when
  // it does not exist yet it is made by the row's first value. A new "S"
  // chunk is begun only with room for its "A" chunk too, so that a file at
  // its size limit never holds a sweep value whose row has no room.
  const DatPos rowBytes = file->analogSlots * 4;
  const DatPos pairRoom = rowBytes > 0 ? kFrame + kValueSlots * rowBytes : 0;
  int status = SlotValue(file, file->sweep, 'S', *v->value, DAT_HINT_SWEEP, pairRoom);
  if (status != DAT_OK) return status;
  file->rows.next =
      file->rows.letter > file->sweep.letter ? file->rows.letter + kFrame + SweepRowInChunk(file) * rowBytes : 0;
  return DAT_OK;
}

// A run of values of the present row, written in one piece; values beyond
// the row's slots are refused (those that fit are written).
int AnalogValue(DatFile* file, const DatAnalogValue* v) {
  if (!v || !v->re || (v->type != 1 && v->type != 2) || (v->type == 2 && !v->im) || v->count < 1)
    return DAT_REFUSED;
  if (!file->sweep.letter || file->analogSlots <= 0 || AnythingOpen(file)) return DAT_REFUSED;
  const DatPos rowBytes = file->analogSlots * 4;
  const int row = SweepRowInChunk(file);
  if (file->rows.next == 0) {
    const std::string frame = Frame('A', static_cast<std::uint32_t>(kValueSlots * rowBytes + 8));
    int status = NewChainedChunk(file, file->rows, 'A', frame, kValueSlots * rowBytes, 0, true);
    if (status != DAT_OK) return status;
    file->rows.next = file->rows.letter + kFrame + row * rowBytes;
  }
  const DatPos rowEnd = file->rows.letter + kFrame + (row + 1) * rowBytes;
  const int width = 4 * v->type;
  const DatPos room = (rowEnd - file->rows.next) / width;
  const int fits = v->count < room ? v->count : room;
  // The run goes out in pieces of a few kilobytes, converted on the stack.
  constexpr int kPieceBytes = 4096;
  unsigned char raw[kPieceBytes];
  for (int done = 0; done < fits;) {
    const int n = std::min(fits - done, kPieceBytes / width);
    const double* re = v->re + done;
    if (v->type == 1) {
      PutF32Run(raw, re, n);
    } else {
      const double* im = v->im + done;
      for (int i = 0; i < n; ++i) {
        PutF32(&raw[static_cast<size_t>(i) * 8], re[i]);
        PutF32(&raw[static_cast<size_t>(i) * 8 + 4], im[i]);
      }
    }
    const int bytes = n * width;
    int status = DatWriteAt(file, file->rows.next, raw, bytes, 0);
    if (status != DAT_OK) return status;
    file->rows.next += bytes;
    done += n;
  }
  return fits == v->count ? DAT_OK : DAT_REFUSED;  // more values than the row holds
}

// The 16-bit state code of a digital entry.
std::uint16_t DigitalCode(std::uint8_t strength, std::uint8_t level, std::int16_t messageId) {
  const std::uint16_t lv = strength == 0 ? 5 : (level & 7);
  if (messageId != 0) return static_cast<std::uint16_t>(((messageId & 0x3FF) << 4) | 0x8 | lv);
  return static_cast<std::uint16_t>(((strength & 0x3F) << 8) | lv);
}

int DigitalValue(DatFile* file, DatRequestBlock* request) {
  if (request->action == 1) {
    const DatDigitalRowBegin* row = static_cast<const DatDigitalRowBegin*>(request->data);
    if (!row || row->count < 0 || row->count > 0xFFFF) return DAT_REFUSED;
    if (!file->sectionStart || AnythingOpen(file)) return DAT_REFUSED;
    std::string bytes = Frame('D', static_cast<std::uint32_t>(11 + 4 * row->count));
    PutU16(bytes, static_cast<std::uint32_t>(row->count));
    int status = NewChainedChunk(file, file->digital, 'D', bytes, 4 * row->count, 0, true);
    // A row that got no chunk takes no entries: they would land in the
    // previous row's.
    file->digital.next = status == DAT_OK ? file->digital.letter + 11 : file->digital.end;
    return status;
  }
  if (request->action == 2) {
    const DatDigitalEntry* e = static_cast<const DatDigitalEntry*>(request->data);
    if (!e || !e->node || !e->strength || !e->level) return DAT_REFUSED;
    if (!file->digital.letter || file->digital.next + 4 > file->digital.end) return DAT_REFUSED;
    const std::uint16_t code = DigitalCode(*e->strength, *e->level, e->messageId ? *e->messageId : 0);
    const std::uint16_t node = static_cast<std::uint16_t>(*e->node);
    const unsigned char raw[4] = {static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code & 0xFF),
                                  static_cast<unsigned char>(node & 0xFF), static_cast<unsigned char>(node >> 8)};
    int status = DatWriteAt(file, file->digital.next, raw, 4, 0);
    if (status != DAT_OK) return status;
    file->digital.next += 4;
    return DAT_OK;
  }
  return DAT_REFUSED;
}

// --- name lists and messages ------------------------------------------------------

// Runs of blanks become one blank; leading blanks go.
std::string CleanName(const char* name) {
  std::string out;
  for (const char* p = name; *p; ++p) {
    if (*p == ' ' && (out.empty() || out.back() == ' ')) continue;
    out.push_back(*p);
  }
  return out;
}

// Appends to an open list or message: nothing else may have been appended
// meanwhile, or its bytes would be overwritten.
int AppendToOpen(DatFile* file, DatChunkPos& pos, const std::string& bytes) {
  if (!ListOpen(pos) || pos.next != file->logicalLength) return DAT_REFUSED;
  if (!DatRoomFor(file, static_cast<DatPos>(bytes.size()))) return DAT_REFUSED;
  int status = DatWriteAt(file, pos.next, bytes.data(), static_cast<int>(bytes.size()), 0);
  if (status != DAT_OK) return status;
  pos.next += static_cast<DatPos>(bytes.size());
  return DAT_OK;
}

int CloseOpen(DatFile* file, DatChunkPos& pos) {
  if (!ListOpen(pos)) return DAT_REFUSED;
  int status = DatWriteWordAt(file, pos.letter + 5, static_cast<std::uint32_t>(pos.next - pos.letter), 0);
  if (status != DAT_OK) return status;
  pos.end = pos.next;
  return UpdateExtent(file);
}

int Names(DatFile* file, DatRequestBlock* request, DatChunkPos& pos, char letter) {
  switch (request->action) {
    case 1: {
      // One list of each kind per section, entered in the file index.
      if (!file->sectionStart || pos.letter || AnythingOpen(file)) return DAT_REFUSED;
      const DatPos at = file->logicalLength;
      if (!DatRoomFor(file, kFrame)) return DAT_REFUSED;
      int status = SetFileIndex(file, letter, at);
      if (status != DAT_OK) return status;
      const std::string frame = Frame(letter, 0);
      status = DatWriteAt(file, at, frame.data(), static_cast<int>(frame.size()), 0);
      if (status != DAT_OK) return status;
      pos.letter = at;
      pos.next = at + kFrame;
      pos.end = 0;
      return DAT_OK;
    }
    case 2: {
      const char* name = static_cast<const char*>(request->data);
      if (!name) return DAT_REFUSED;
      return AppendToOpen(file, pos, CleanName(name));
    }
    case 3:
      return CloseOpen(file, pos);
    case 4:
      return AppendToOpen(file, pos, std::string(1, '\0'));
    case 5:
      return AppendToOpen(file, pos, ";");
    default:
      return DAT_REFUSED;
  }
}

std::string MessageValueText(const DatMessageRecord& r, bool* ok) {
  *ok = true;
  char text[40];
  switch (r.type) {
    case DAT_VALUE_CHAR:
      return std::string(1, *static_cast<const char*>(r.value));
    case DAT_VALUE_SHORT:
      return ShortText(*static_cast<const std::int16_t*>(r.value));
    case DAT_VALUE_LONG:
      return LongText(*static_cast<const std::int32_t*>(r.value));
    case DAT_VALUE_SINGLE:
      return RealText(*static_cast<const float*>(r.value));
    case DAT_VALUE_REAL:
      return RealText(*static_cast<const double*>(r.value));
    case DAT_VALUE_TEXT:
      return static_cast<const char*>(r.value);
    case DAT_VALUE_POSITION:
      std::snprintf(text, sizeof text, "0x%08lX",
                    static_cast<unsigned long>(*static_cast<const std::uint32_t*>(r.value)));
      return text;
    default:
      *ok = false;
      return {};
  }
}

int Message(DatFile* file, DatRequestBlock* request) {
  switch (request->action) {
    case 1: {
      if (!file->sectionStart || AnythingOpen(file)) return DAT_REFUSED;
      // The previous message's link names the new one at once: it is begun
      // only with room for the records of any message behind it.
      int status = NewChainedChunk(file, file->message, 'M', Frame('M', 0), 0, 0, false, kMessageRoom);
      file->message.end = 0;  // open until action 3 gives its size
      return status;
    }
    case 2: {
      const DatMessageRecord* r = static_cast<const DatMessageRecord*>(request->data);
      if (!r || !r->key || !r->value) return DAT_REFUSED;
      bool ok = false;
      const std::string value = MessageValueText(*r, &ok);
      if (!ok) return DAT_REFUSED;
      std::string record;
      PutRecord(record, r->key, value);
      return AppendToOpen(file, file->message, record);
    }
    case 3:
      return CloseOpen(file, file->message);
    default:
      return DAT_REFUSED;
  }
}

}  // namespace

int DatDropSection(DatFile* file) {
  if (!file || !file->sectionStart || (file->mode & DAT_TEXT)) return DAT_REFUSED;
  // In place: a file at its size limit takes it.
  const unsigned char blank[sizeof kSignature] = {};
  const int status =
      DatWriteAt(file, file->sectionStart - static_cast<DatPos>(sizeof kSignature), blank, sizeof blank, 0);
  file->sectionStart = file->headerPos = file->headerAnaRows = file->headerDigRows = 0;
  file->blockOpen = 0;
  file->blockIndex = file->blockHeader = 0;
  ForgetChunks(file);
  file->names = file->dnames = DatChunkPos{};
  return status;
}

int DatBinaryRequest(DatRequestBlock* request, DatFile* file) {
  const short action = request->action;
  switch (request->kind) {
    case DAT_ANALOG_VALUE:
      return action == 1 ? AnalogValue(file, static_cast<const DatAnalogValue*>(request->data)) : DAT_REFUSED;
    case DAT_DIGITAL_VALUE:
      return DigitalValue(file, request);
    case DAT_ANALOG_SWEEP:
      return action == 1 ? AnalogSweep(file, static_cast<const DatSweepValue*>(request->data)) : DAT_REFUSED;
    case DAT_DIGITAL_TIME: {
      const DatSweepValue* v = static_cast<const DatSweepValue*>(request->data);
      if (action != 1 || !v || !v->value) return DAT_REFUSED;
      return SlotValue(file, file->time, 's', *v->value, DAT_HINT_TIME);
    }
    case DAT_MESSAGE:
      return Message(file, request);
    case DAT_SECTION: {
      const DatSectionHeader* h = static_cast<const DatSectionHeader*>(request->data);
      if (action == 1) return BeginSection(file, h);
      if (action == 2) return EndSection(file, h);
      return DAT_REFUSED;
    }
    case DAT_BLOCK:
      if (action == 1) return BeginBlock(file, static_cast<const double*>(request->data));
      if (action == 2) return EndBlock(file, static_cast<const DatBlockEnd*>(request->data));
      return DAT_REFUSED;
    case DAT_ANALOG_NAMES:
      return Names(file, request, file->names, 'N');
    case DAT_DIGITAL_NAMES:
      return Names(file, request, file->dnames, 'n');
    default:
      return DAT_REFUSED;
  }
}
