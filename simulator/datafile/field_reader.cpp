// Reading side: the per-file reading state, and the smallest readers every
// structure of a data file is made of: numbers in a section's byte order,
// NUL- or ';'-ended texts, chunk headers with their bounds checked, and hex
// record values.
#include <cctype>
#include <cstring>
#include <new>

#include "simulator/datafile/datpriv.h"
#include "simulator/datafile/reader_state.h"

void DataReadStateFree(DataReadState* state) { delete state; }

DataReadState* ReadState(DataFile* file) {
  if (!file->reading) {
    DataReadState* state = new (std::nothrow) DataReadState();
    if (!state) return nullptr;
    state->sections.reset(new (std::nothrow) SectionEntry[kDatMaxSections]);
    if (!state->sections) {
      delete state;
      return nullptr;
    }
    file->reading = state;
  }
  return file->reading;
}

SectionEntry* Entry(DataFile* file, int section) {
  DataReadState* state = ReadState(file);
  if (!state || section < 0 || section >= kDatMaxSections) return nullptr;
  return &state->sections[section];
}

int ReadAt(DataFile* file, DatPos pos, void* bytes, int count) {
  if (pos < 0) return DATA_BAD;
  file->position = pos;
  return DatRead(file, bytes, count);
}

namespace {

// Reads width bytes and gives them as an unsigned number: little-endian,
// or reversed first when the section is in the other byte order.
int ReadWord(DataFile* file, int swap, int width, std::uint64_t* value) {
  unsigned char bytes[8];
  int status = DatRead(file, bytes, width);
  if (status != DAT_OK) return status;
  *value = WordAt(bytes, swap, width);
  return DATA_OK;
}

}  // namespace

int ReadI16(DataFile* file, int swap, std::int16_t* value) {
  std::uint64_t v = 0;
  int status = ReadWord(file, swap, 2, &v);
  if (status == DATA_OK) *value = static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
  return status;
}

int ReadI32(DataFile* file, int swap, std::int32_t* value) {
  std::uint64_t v = 0;
  int status = ReadWord(file, swap, 4, &v);
  if (status == DATA_OK) *value = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  return status;
}

int ReadU32(DataFile* file, int swap, DatPos* value) {
  std::uint64_t v = 0;
  int status = ReadWord(file, swap, 4, &v);
  if (status == DATA_OK) *value = static_cast<DatPos>(v);
  return status;
}

int ReadF32(DataFile* file, int swap, double* value) {
  std::uint64_t v = 0;
  int status = ReadWord(file, swap, 4, &v);
  if (status != DATA_OK) return status;
  const std::uint32_t bits = static_cast<std::uint32_t>(v);
  float f = 0;
  std::memcpy(&f, &bits, sizeof f);
  *value = f;
  return DATA_OK;
}

int ReadF64(DataFile* file, int swap, double* value) {
  std::uint64_t v = 0;
  int status = ReadWord(file, swap, 8, &v);
  if (status != DATA_OK) return status;
  std::memcpy(value, &v, sizeof *value);
  return DATA_OK;
}

int ReadTextField(DataFile* file, char* buffer, int mode, int limit) {
  int stored = 0;
  for (;;) {
    char c = 0;
    if (DatRead(file, &c, 1) != DAT_OK) {
      if (buffer) buffer[stored] = '\0';
      return DATA_IO;
    }
    if (c == '\0' || (mode == 7 && c == ';')) {
      if (buffer) buffer[stored] = '\0';
      return c == '\0' ? 0 : 1;
    }
    if (stored == limit - 1) {
      if (buffer) buffer[stored] = '\0';
      return DATA_BAD;
    }
    if (buffer) buffer[stored] = c;
    ++stored;
  }
}

int ReadChunkHeader(DataFile* file, const SectionEntry& section, DatPos pos, DatPos end,
                    ChunkHeader* chunk) {
  if (pos <= 0 || pos > end - kChunkFrame) return DATA_BAD;
  // The frame in one read: walks over chains of small chunks read little else.
  unsigned char frame[kChunkFrame];
  file->position = pos;
  const int status = DatRead(file, frame, kChunkFrame);
  if (status != DAT_OK) return status;
  chunk->tag = static_cast<char>(frame[0]);
  chunk->next = static_cast<DatPos>(WordAt(frame + 1, section.swap, 4));
  chunk->last = static_cast<DatPos>(WordAt(frame + 5, section.swap, 4));
  // "last" names the chunk's last byte (the writer's name and message
  // chunks give their length there): it must keep the chunk in the section.
  if (chunk->last < kChunkFrame || chunk->last > end - pos) return DATA_BAD;
  // Chains run forward only and stay in the section, so that no walk can
  // loop or leave it (the index chunk's "next" may name the section's end).
  if (chunk->next < 0 || (chunk->next > 0 && chunk->next < kChunkFrame) || chunk->next > end - pos)
    return DATA_BAD;
  return DATA_OK;
}

DatPos ParseHexValue(const char* text) {
  const char* start = std::strstr(text, "0x");
  if (!start) start = std::strstr(text, "0X");
  start = start ? start + 2 : text;
  std::uint32_t value = 0;
  for (const char* p = start; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (!std::isxdigit(c)) continue;
    const int d = std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10;
    value = (value << 4) | static_cast<std::uint32_t>(d);
  }
  // Eight digits fill the 32 bits. A position is taken unsigned, as the
  // writer writes it: files reach 4 GiB. A row count kept in 32 bits sees
  // the first digit's high bit as its sign, and a negative count is refused.
  return static_cast<DatPos>(value);
}
