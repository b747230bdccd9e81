// Internals of the reading side: what the reader learns about each section
// and subsection of a file (filled lazily as sections are located), the read
// cursors and memos kept per file, the field readers (numbers in the
// section's byte order, texts, keyword records, chunk headers) and the
// locators that the value readers call.
#pragma once

#include <cstdint>
#include <memory>

#include "simulator/datafile/data_request.h"

constexpr int kMaxSubsections = 100;
constexpr int kChunkFrame = 9;  // tag, next, last

struct SubsectionEntry {
  DatPos start = 0;   // fixed: after its marker; tagged: the "i" chunk
  DatPos header = 0;  // tagged: the "h" chunk
  DatPos end = 0;
  DatPos analogRows = 0;
  DatPos digitalRows = 0;
  DatPos sweep = 0;
  DatPos time = 0;
  DatPos analog = 0;
  DatPos digital = 0;
  DatPos message = 0;
  std::int16_t datatype = 0;
  bool headerRead = false;
};

// One sequential position over a chunk chain or a run of rows: the item
// index that the chunk (or row) at pos holds first.
struct ChainMemo {
  DatPos head = 0;  // first chunk of the chain the memo belongs to
  DatPos pos = 0;
  DatPos base = 0;
  DatPos items = 0;  // items the chunk at pos holds (0: not known)
  DatPos next = 0;   // that chunk's link to the next one (0: read it again)
};

struct SectionEntry {
  DatPos marker = -1;  // position of the section marker; -1 not found
  DatPos header = 0;   // fixed: after the marker; tagged: the "H" chunk
  DatPos endFound = 0;
  DatPos end = 0;      // 0: not known
  std::int16_t revision = 0;
  std::int16_t swap = 0;
  std::int16_t datatype = 0;
  std::int16_t analogColumns = 0;
  std::int16_t digitalColumns = 0;
  std::int16_t valueWidth = 1;
  std::int16_t subsectionCount = 0;  // entered in the table: at most kMaxSubsections
  DatPos subsectionsFound = 0; // all the section has, the table's and those passed over
  DatPos analogRows = 0;
  DatPos digitalRows = 0;
  DatPos analogNames = 0;
  DatPos analogNamesEnd = 0;
  DatPos digitalNames = 0;
  DatPos digitalNamesEnd = 0;
  DatPos sweep = 0;
  DatPos time = 0;
  DatPos analog = 0;
  DatPos digital = 0;
  DatPos message = 0;
  DatPos index = 0;  // tagged: the "I" chunk
  bool headerRead = false;
  std::unique_ptr<SubsectionEntry[]> subsections;  // kMaxSubsections
};

// Sequential cursors: valid for the section and subsection they name.
struct ReadCursor {
  std::int16_t section = -1;
  std::int16_t subsection = -1;
  DatPos pos = 0;    // names: next byte of the list
  DatPos index = 0;  // next item number
  DatPos change = 0; // kind 2.1: next change of the current event
};

struct DataReadState {
  std::unique_ptr<SectionEntry[]> sections;  // kDatMaxSections
  std::int16_t sectionCount = 0;
  // Where entry 0's section begins: past the sections removed ahead of it
  // (a removed first section has no entry before it to take its end); -1
  // when a removed first section's end was not known, so that no section
  // after it can be found.
  DatPos firstSection = 0;
  ReadCursor analogNames, digitalNames, sweep, time, digital, message;
  // Memos of the chains last walked, by stream.
  ChainMemo sweepMemo, timeMemo, analogMemo, digitalMemo;
};

// The reading state of a file, made on first use; null without memory.
DataReadState* ReadState(DataFile* file);
SectionEntry* Entry(DataFile* file, int section);

// The unsigned word of `width` bytes (at most 8) at b, in the byte order of
// a section: least significant byte first, or the other order with swap 1.
// (The row readers' own f32 decoding is written out for speed.)
inline std::uint64_t WordAt(const unsigned char* b, int swap, int width) {
  std::uint64_t v = 0;
  for (int i = 0; i < width; ++i) v = v << 8 | b[swap ? i : width - 1 - i];
  return v;
}

// Field readers at the file position, in the byte order of a section
// (swap 1: the file holds the other order). Answer 0, -1 (past the end) or
// -3.
int ReadI16(DataFile* file, int swap, std::int16_t* value);
int ReadI32(DataFile* file, int swap, std::int32_t* value);
// An unsigned 32-bit word (the link and size words of a chunk, which reach
// 4 GiB).
int ReadU32(DataFile* file, int swap, DatPos* value);
int ReadF32(DataFile* file, int swap, double* value);
int ReadF64(DataFile* file, int swap, double* value);
int ReadAt(DataFile* file, DatPos pos, void* bytes, int count);

// A text up to NUL (mode 6) or NUL or ';' (mode 7), at most limit - 1
// characters; buffer may be null to skip. 0 NUL, 1 ';', -1 too long (the
// text is cut), -3 end of file or read failure.
int ReadTextField(DataFile* file, char* buffer, int mode, int limit);

struct ChunkHeader {
  char tag = 0;
  DatPos next = 0;
  DatPos last = 0;
};
// Reads the chunk header at pos and checks it against the section: "last"
// at least 9 and the chunk inside [pos, end); a "next" that is not 0 must
// point forward. -1 when it does not hold.
int ReadChunkHeader(DataFile* file, const SectionEntry& section, DatPos pos, DatPos end,
                    ChunkHeader* chunk);

int ReadSectionMarker(DataFile* file, std::int16_t* kind, std::int16_t* swap);
int LocateSection(DataFile* file, int section);
int LocateSubsection(DataFile* file, int section, int subsection);
int ReadSectionHeader(DataFile* file, int section, std::int16_t* status, SectionHeader* header);
int ReadSubsectionHeader(DataFile* file, int section, int subsection, std::int16_t* status,
                         SubsectionHeader* header);
// Makes sure that the section's header (and the subsection's, when one is
// named) has been read, so that its positions and counts are known.
int EnsureSection(DataFile* file, int section);
int EnsureSubsection(DataFile* file, int section, int subsection);

// Loader housekeeping (DataFileControl kinds 3 and 4).
int PositionRowCursors(DataRequestBlock* request, DataFile* file);
int SkipExtraSubsections(DataRequestBlock* request, DataFile* file);

// Value readers (request kinds 1-5, 8, 9).
int AnalogRequest(DataRequestBlock* request, DataFile* file);
int DigitalRequest(DataRequestBlock* request, DataFile* file);
int SweepRequest(DataRequestBlock* request, DataFile* file);
int DigitalTimeRequest(DataRequestBlock* request, DataFile* file);
int MessageRequest(DataRequestBlock* request, DataFile* file);
int NameRequest(DataRequestBlock* request, DataFile* file);
