// Waveform data file: the file object, the request entry point and the paged
// file access underneath (shared by the simulator, which writes the file, and
// the waveform viewer, which reads it).
//
// Every access goes through one DatFile and one entry point, DatRequest,
// which dispatches a small request block to the chunk writers of the binary
// form (".dat") or the line writers of the text form (".csd"), chosen by the
// file's mode. Underneath, reads and writes go through a cache of fixed-size
// pages so that index records, link words and row counts can be rewritten
// anywhere in the file without a seek per value, and so that the page
// holding a section's extent word reaches the disk last.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>

// Mode flags (DatFile::mode).
enum : std::uint16_t {
  DAT_READ = 0x0001,
  DAT_WRITE = 0x0002,
  DAT_UPDATE = 0x0010,
  DAT_APPEND = 0x0200,
  DAT_TEXT = 0x4000,
};

// Request kinds (DatRequestBlock::kind).
enum : std::int16_t {
  DAT_ANALOG_VALUE = 1,
  DAT_DIGITAL_VALUE = 2,
  DAT_ANALOG_SWEEP = 3,
  DAT_DIGITAL_TIME = 4,
  DAT_MESSAGE = 5,
  DAT_SECTION = 6,
  DAT_BLOCK = 7,
  DAT_ANALOG_NAMES = 8,
  DAT_DIGITAL_NAMES = 9,
  DAT_COPY_STATE = 10,
};

// Write hints (DatWrite).
enum : int {
  DAT_HINT_SWEEP = 0x0001,   // "S" values
  DAT_HINT_TIME = 0x0004,    // "s" values
  DAT_HINT_EXTENT = 0x0080,  // the extent word of the file index
  DAT_HINT_TEXT = 0x0200,    // text form: the line rule applies first
};

// A position in a data file, and the largest length a file may reach: the
// file's link, extent, size and index words are 32-bit unsigned, so every
// position in it must fit one (4 GiB less a byte). Positions are held in 64
// bits so that arithmetic near that limit neither wraps nor turns negative.
using DatPos = std::int64_t;
inline constexpr DatPos kDatMaxFileBytes = 0xFFFFFFFF;

// Statuses.
enum : int { DAT_OK = 0, DAT_REFUSED = -1, DAT_NO_MEMORY = -2, DAT_IO_ERROR = -3 };

// Page flags.
enum : std::uint16_t {
  DAT_PAGE_SWEEP = 0x0001,
  DAT_PAGE_SWEEP_PREV = 0x0002,
  DAT_PAGE_TIME = 0x0004,
  DAT_PAGE_TIME_PREV = 0x0008,
  DAT_PAGE_DIRTY = 0x0040,
  DAT_PAGE_EXTENT = 0x0080,
  DAT_PAGE_EXTENT_PREV = 0x0100,
};

struct DatPage {
  unsigned char* buffer = nullptr;  // page-size bytes, made on first use
  DatPos offset = -1;               // multiple of the page size; -1 free
  std::int16_t valid = 0;           // bytes of the buffer that hold file data
  std::uint16_t flags = 0;
};

// One section as a reader found it (reading side; filled by the viewer's
// reader). The writer only allocates and frees the table.
struct DatSectionEntry {
  DatPos start = 0;            // position of the signature
  DatPos index = 0;            // position of the "I" letter
  DatPos extent = 0;           // extent word as last read
  DatPos* blocks = nullptr;  // kDatMaxBlocks block index positions (new[]; freed by DatClose)
  std::int16_t blockCount = 0;
};
constexpr int kDatMaxSections = 400;
constexpr int kDatMaxBlocks = 100;

// Position state of one chained chunk kind of the present section or block.
struct DatChunkPos {
  DatPos letter = 0;  // letter of the current chunk (0 none)
  DatPos end = 0;     // end of its body
  DatPos next = 0;    // next free slot / entry / write position
};

struct DataReadState;  // the reading side's sections and cursors (reader_state.h)

inline constexpr int kDatPendingRuns = 16;  // runs of written bytes a file gathers

struct DatFile {
  char path[260] = {};
  std::uint16_t mode = 0;
  std::int16_t lastError = 0;
  DatPos position = 0;              // where the next read or write happens
  DatPos streamPosition = 0;        // -1: seek before the next access
  DatPos logicalLength = 0;
  DatPos physicalLength = 0;
  FILE* stream = nullptr;
  DatSectionEntry* sections = nullptr;  // kDatMaxSections entries or null
  DatPage* pages = nullptr;             // sorted by offset, highest first
  std::int16_t pageCount = 0;
  std::int16_t pageSize = 0;            // bytes; up to 16384
  std::int16_t lastPage = 0;            // index of the page found last: tried first
  std::int16_t lastOp = 0;              // 0 none, 1 read, 2 write
  std::int16_t analogSlots = 0;         // f32 slots per analog row (F)
  std::int16_t sectionCount = 0;
  std::int16_t textColumn = 0;          // text form line rule
  std::int16_t blockOpen = 0;
  // Writer state of the present section / block (binary form).
  DatPos sectionStart = 0;  // position of the "I" letter (0: none yet)
  DatPos headerPos = 0;     // position of the "H" letter
  DatPos blockIndex = 0;    // letter of the open (or last) "i"
  DatPos blockHeader = 0;   // letter of the open (or last) "h"
  DatChunkPos sweep, time, rows, digital, message, names, dnames;
  std::time_t lastFlush = 0;
  // Positions of the "AnaRows" and "DigRows" values of the present "H"
  // (rewritten in place at the section end; part of the writer state).
  DatPos headerAnaRows = 0;
  DatPos headerDigRows = 0;
  // Made by the reading side on first use; freed with the file.
  DataReadState* reading = nullptr;
  // A file opened for writing (not appending) whose stream has a
  // descriptor is written and read through the descriptor at explicit
  // positions (-1: through the stream). Written-back pages gather in
  // streamBuffer, a window onto the file from pendingOrigin, as runs of
  // bytes ([start, end) file positions, ascending, apart); each run goes out
  // in one write when the window moves, before a read and at a flush.
  int descriptor = -1;
  DatPos pendingOrigin = 0;
  std::int16_t pendingRunCount = 0;
  DatPos pendingRuns[kDatPendingRuns][2] = {};
  // Where the bytes not yet handed to the system's write-out begin: the
  // written part of the file behind the window goes to the disk while the
  // run goes on, in steps of several megabytes.
  DatPos writeOutFrom = 0;
  // The buffer of a file opened for writing (null: the stream layer's
  // own); freed with the file, after the stream is closed.
  char* streamBuffer = nullptr;
  // The largest length the file may reach (DatSetSizeLimit, lowered to the
  // process's own file size limit), and whether an append was refused for
  // passing it: the file then holds what came before, complete.
  DatPos sizeLimit = kDatMaxFileBytes;
  bool full = false;
};

// Section header record (data of DAT_SECTION).
struct DatSectionHeader {
  std::int16_t allValues = 0;
  std::int16_t analogColumns = 0;  // text form, action 2: the outer variable's number
  std::int16_t complexSlots = 1;
  std::int16_t dataType = 0;       // 0 analog, 1 digital, 2 analog and digital
  std::int16_t digitalColumns = 0;
  std::int16_t sweepMode = 1;      // 1 linear, 2 log, 3 list, 4 variable step
  std::int32_t analogRows = 0;
  std::int32_t digitalRows = 0;
  std::int32_t progId = 0;
  double endSweep = 0;
  double startSweep = 0;           // text form, action 2: the outer value
  double temperature = 0;
  const char* texts = nullptr;     // DatSectionTexts below
};

// The fixed-size text fields of a section header, in this order.
struct DatSectionTexts {
  char analysis[133] = {};
  char title[133] = {};
  char subtitle[133] = {};
  char date[10] = {};
  char sweepName[133] = {};
  char outerName[133] = {};  // text form, action 2: the outer variable's name
  char version[6] = {};
  char timeOfDay[133] = {};
};

// Data records of the requests.
// A run of `count` values of one row, in column order: re[0..count-1] (and
// im[0..count-1] for complex values). The first goes to `column`.
struct DatAnalogValue {
  std::int16_t type = 1;       // 1 real, 2 complex
  std::int32_t column = 0;     // place in the row from 1 of the first value (text form)
  const double* re = nullptr;
  const double* im = nullptr;  // type 2 only
  std::int32_t count = 1;      // values in the run, at least 1
};
struct DatDigitalRowBegin {
  std::int32_t count = 0;  // entries of the row
};
struct DatDigitalEntry {
  const std::int16_t* node = nullptr;       // index in the digital name list, from 1
  const std::uint8_t* strength = nullptr;   // 0..63
  const std::uint8_t* level = nullptr;      // 0..4 (text form: the level character)
  const std::int16_t* messageId = nullptr;  // 0: none
};
struct DatSweepValue {
  std::int16_t count = 0;      // values (entries) of the row, text form
  const double* value = nullptr;
};
struct DatMessageRecord {
  std::int16_t type = 0;       // value type below
  const char* key = nullptr;
  const void* value = nullptr;
};
// Keyword record value types.
enum : std::int16_t {
  DAT_VALUE_CHAR = 1,
  DAT_VALUE_SHORT = 2,
  DAT_VALUE_LONG = 3,
  DAT_VALUE_SINGLE = 4,
  DAT_VALUE_REAL = 5,
  DAT_VALUE_TEXT = 6,
  DAT_VALUE_POSITION = 7,
};
struct DatBlockEnd {
  std::int32_t analogRows = 0;
  std::int32_t digitalRows = 0;
};
// DAT_COPY_STATE takes any action that is not negative; the file passed with
// the request is flushed first.
struct DatCopyState {
  DatFile* source = nullptr;
  DatFile* destination = nullptr;
};

struct DatRequestBlock {
  std::int16_t kind = 0;
  std::int16_t action = 0;
  std::int16_t status = 0;
  std::int16_t index = 0;
  const void* data = nullptr;
};

// Stream layer: how DatOpen and DatClose open and close a file's stream.
// The waveform viewer keeps the plain standard streams (the default, which a
// null entry also stands for); the simulator puts its open-file table here
// (SimFileOpenShared, SimFileClose), through which the hub grants the file
// and the viewer may follow it while it grows; datfile_test puts a logging
// and a failing open here to check what DatOpen asks for.
struct DatStreamHooks {
  FILE* (*open)(const char* path, const char* mode, int share) = nullptr;
  int (*close)(FILE* stream) = nullptr;
};
void DatSetStreamHooks(const DatStreamHooks& hooks);

// Page size and page count of the next DatOpen: -1 leaves the default.
// Page size option n (0..6) gives 256 * 2^n bytes; page count 0..127.
void DatSetPageOptions(int pageSizeOption, int pageCount);

// The largest length a file opened from here on may reach; a value not in
// 1..kDatMaxFileBytes gives back that default, the most the file's 32-bit
// words can address. DatOpen lowers it further to the process's file size
// limit (RLIMIT_FSIZE), so that such a limit ends the writing cleanly
// rather than with a failed write. An append that would pass it is refused
// (-1) with DatFile::full set, and writes nothing. The simulator keeps the
// default; tests set a small limit to reach it without writing gigabytes.
void DatSetSizeLimit(DatPos bytes);

// Unmakes the present section of a binary file that could not be begun
// whole (its name lists refused at the size limit): its signature is
// overwritten in place with zeros, so that readers end at the section
// before it, and the writer forgets the section (a later end request is
// refused). Answers the write's status; -1 for a text file or no section.
int DatDropSection(DatFile* file);

DatFile* DatOpen(const char* path, unsigned mode);
int DatClose(DatFile* file);
int DatRequest(DatRequestBlock* request, DatFile* file);
int DatWrite(DatFile* file, const void* bytes, int count, int hint);
int DatRead(DatFile* file, void* bytes, int count);
int DatReadText(DatFile* file, char* buffer, int kind, int limit);
int DatFlush(DatFile* file, unsigned flags);
void DatSwapBytes(void* values, int width, int count);
// Closes and reopens the stream after a save (see the live save of the
// simulator): returns the earlier status when it is not 0, else the
// reopen's status.
int DatReopen(int status, DatFile* file);

// Text form: the run's number of digits (NUMDGT); numbers other than sweep
// values are written with NUMDGT - 1 fraction digits. Default 4.
void DatSetNumberDigits(int numdgt);
