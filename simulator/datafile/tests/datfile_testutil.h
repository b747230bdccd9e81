// Helpers of the data-file tests: request shorthands, a section header
// maker, and a small reader of the binary form that decodes what the tests
// check (fields by explicit little-endian byte reads, records as text).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "simulator/datafile/datfile.h"

namespace dattest {

// A file that can't be opened gives an empty string, the same as an empty file, so callers check
// the size or contents.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The request block lives only for this call and only the returned status gets out; data must stay
// valid until the call returns.
inline int Req(DatFile* file, int kind, int action, const void* data) {
  DatRequestBlock r;
  r.kind = static_cast<std::int16_t>(kind);
  r.action = static_cast<std::int16_t>(action);
  r.data = data;
  return DatRequest(&r, file);
}

// A section header with its texts (kept together so the pointer stays valid).
struct Header {
  DatSectionTexts texts;
  DatSectionHeader h;
  Header(const char* analysis, int analogVars, int complexSlots, const char* sweep) {
    std::strcpy(texts.analysis, analysis);
    std::strcpy(texts.title, "RC test circuit");
    std::strcpy(texts.subtitle, "");
    std::strcpy(texts.date, "12/17/26");
    std::strcpy(texts.sweepName, sweep);
    std::strcpy(texts.version, "8.0");
    std::strcpy(texts.timeOfDay, "04:40:00");
    // One more than the variables, for the sweep itself: 37 variables give 38 columns. A test may
    // still overwrite h before it begins the section.
    h.analogColumns = static_cast<std::int16_t>(analogVars + 1);
    h.complexSlots = static_cast<std::int16_t>(complexSlots);
    h.sweepMode = 4;
    h.progId = 1234;
    h.startSweep = 0;
    h.endSweep = 1e-3;
    h.temperature = 27;
    h.texts = reinterpret_cast<const char*>(&texts);
  }
  // h.texts points into this same object, so a copy would keep pointing at the source's texts.
  // Pass headers by reference.
  Header(const Header&) = delete;
};

inline int BeginSection(DatFile* f, Header& hd) { return Req(f, DAT_SECTION, 1, &hd.h); }
// The counts stay in hd afterwards. Sections made of blocks pass 0, since their rows are counted
// by each block's own end request.
inline int EndSection(DatFile* f, Header& hd, int analogRows, int digitalRows) {
  hd.h.analogRows = analogRows;
  hd.h.digitalRows = digitalRows;
  return Req(f, DAT_SECTION, 2, &hd.h);
}

// Names: each variable is a list of names, own name last.
inline int WriteNames(DatFile* f, int kind, const std::vector<std::vector<std::string>>& vars) {
  // Actions: 1 opens the list, 2 adds a name, 5 separates names of one variable, 4 ends the
  // variable, 3 closes the list. {{"A"}, {"U1:Y", "B"}} sends 1, 2, 4, 2, 5, 2, 4, 3. After a
  // failure nothing more is sent, so the list stays open.
  int st = Req(f, kind, 1, nullptr);
  for (const auto& v : vars) {
    for (size_t i = 0; i < v.size() && st == 0; ++i) {
      if (i > 0) st = Req(f, kind, 5, nullptr);
      if (st == 0) st = Req(f, kind, 2, v[i].c_str());
    }
    if (st == 0) st = Req(f, kind, 4, nullptr);
  }
  if (st == 0) st = Req(f, kind, 3, nullptr);
  return st;
}

// The sweep value opens the row and must come first; a value without a row is refused, and so is
// one beyond a full row. Columns count from 1.
inline int WriteRow(DatFile* f, double x, const std::vector<double>& values) {
  DatSweepValue s;
  s.count = static_cast<std::int16_t>(values.size());
  s.value = &x;
  int st = Req(f, DAT_ANALOG_SWEEP, 1, &s);
  for (size_t i = 0; i < values.size() && st == 0; ++i) {
    DatAnalogValue v;
    v.type = 1;
    v.column = static_cast<std::int32_t>(i + 1);
    v.re = &values[i];
    st = Req(f, DAT_ANALOG_VALUE, 1, &v);
  }
  return st;
}

struct DigitalEntry {
  std::int16_t node;
  std::uint8_t strength, level;
  std::int16_t messageId;
};

// The time goes first, then the row begin with its entry count, then one request per entry; an
// entry without a begun row is refused.
inline int WriteDigitalRow(DatFile* f, double t, const std::vector<DigitalEntry>& entries) {
  DatSweepValue s;
  s.count = static_cast<std::int16_t>(entries.size());
  s.value = &t;
  int st = Req(f, DAT_DIGITAL_TIME, 1, &s);
  DatDigitalRowBegin b;
  b.count = static_cast<std::int32_t>(entries.size());
  if (st == 0) st = Req(f, DAT_DIGITAL_VALUE, 1, &b);
  for (size_t i = 0; i < entries.size() && st == 0; ++i) {
    DatDigitalEntry e;
    e.node = &entries[i].node;
    e.strength = &entries[i].strength;
    e.level = &entries[i].level;
    e.messageId = &entries[i].messageId;
    st = Req(f, DAT_DIGITAL_VALUE, 2, &e);
  }
  return st;
}

// --- reading the binary form ----------------------------------------------------

inline std::uint32_t U32(const std::string& b, size_t at) {
  // The unsigned char step keeps bytes from 0x80 up from sign-extending into the higher bits. at()
  // throws on a truncated file instead of reading past its end.
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b.at(at))) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b.at(at + 1))) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b.at(at + 2))) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b.at(at + 3))) << 24;
}
inline std::uint16_t U16(const std::string& b, size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b.at(at)) |
                                    static_cast<unsigned char>(b.at(at + 1)) << 8);
}
inline double F64(const std::string& b, size_t at) {
  std::uint64_t bits = 0;
  // Starts at the highest byte, so the result doesn't depend on the host's byte order.
  for (int i = 7; i >= 0; --i) bits = bits << 8 | static_cast<unsigned char>(b.at(at + i));
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}
inline float F32(const std::string& b, size_t at) {
  std::uint32_t bits = U32(b, at);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

// Zero-terminated records from at up to end: "key=value" texts in order.
inline std::vector<std::string> Records(const std::string& b, size_t at, size_t end) {
  std::vector<std::string> out;
  while (at < end) {
    size_t z = b.find('\0', at);
    // A tail without its terminator is dropped. "AnaRows=0x0000000D" has 18 characters: read from
    // h + 9, its zero is at h + 27 and the walk stops at h + 28.
    if (z == std::string::npos || z > end) break;
    out.push_back(b.substr(at, z - at));
    at = z + 1;
  }
  return out;
}

// Position record value ("0x0000008B").
inline std::uint32_t PositionValue(const std::string& record) {
  size_t eq = record.find('=');
  // Skips "=0x", which the record must contain; "0x0000008B" gives 139.
  return static_cast<std::uint32_t>(std::strtoul(record.c_str() + eq + 3, nullptr, 16));
}

// One section of a binary file, decoded from its indexes.
struct Section {
  size_t start = 0;  // signature
  size_t index = 0;  // "I" letter
  // Counted from index, not start, so the next section starts at index + extent.
  std::uint32_t extent = 0;
  // Offsets relative to index, by record letter; 0 means no such chunk, which is also what looking
  // up an absent letter gives.
  std::map<char, std::uint32_t> fileIndex;
  std::map<std::string, std::string> header;
  std::vector<std::string> headerOrder;
};

inline Section ReadSection(const std::string& b, size_t start) {
  Section s;
  s.start = start;
  s.index = start + 8;
  s.extent = U32(b, s.index + 1);
  // After the letter come two 32-bit words, at + 1 and + 5, then the records at + 9. The second
  // word is the chunk's length from its letter, so it also marks where the records end.
  for (const std::string& r : Records(b, s.index + 9, s.index + U32(b, s.index + 5)))
    s.fileIndex[r[0]] = PositionValue(r);
  size_t h = s.index + s.fileIndex['H'];
  for (const std::string& r : Records(b, h + 9, h + U32(b, h + 5))) {
    size_t eq = r.find('=');
    s.header[r.substr(0, eq)] = r.substr(eq + 1);
    s.headerOrder.push_back(r.substr(0, eq));
  }
  return s;
}

// Letters of the chunks of one chained kind, from its index record on.
inline std::vector<size_t> Chain(const std::string& b, size_t indexLetter, std::uint32_t entry) {
  // The entry is relative to the index letter, but each link is relative to the chunk holding it;
  // 0 ends the chain. Links are unsigned, so the walk only moves forward, and a bad one ends in an
  // exception from at().
  std::vector<size_t> out;
  if (entry == 0) return out;
  size_t at = indexLetter + entry;
  for (;;) {
    out.push_back(at);
    std::uint32_t link = U32(b, at + 1);
    if (link == 0) break;
    at += link;
  }
  return out;
}

// Analog rows of a section (no blocks) or a block: sweep value and f32 slots.
struct Row {
  double x;
  std::vector<float> slots;
};
// The row count comes from the caller, not the file; asking for more chunks than the chains hold
// throws.
inline std::vector<Row> ReadRows(const std::string& b, size_t indexLetter, std::uint32_t sEntry,
                                 std::uint32_t aEntry, int slots, int rows) {
  std::vector<size_t> s = Chain(b, indexLetter, sEntry);
  std::vector<size_t> a = Chain(b, indexLetter, aEntry);
  std::vector<Row> out;
  for (int r = 0; r < rows; ++r) {
    Row row;
    // Chunks hold ten rows after a 9-byte head. Row 23 is entry 3 of chunk 2: its sweep value is
    // at + 9 + 24, and with 37 slots its first slot is at + 9 + 4 * 111.
    row.x = F64(b, s.at(static_cast<size_t>(r / 10)) + 9 + 8 * static_cast<size_t>(r % 10));
    for (int k = 0; k < slots; ++k)
      row.slots.push_back(F32(b, a.at(static_cast<size_t>(r / 10)) + 9 +
                                     4 * static_cast<size_t>((r % 10) * slots + k)));
    out.push_back(row);
  }
  return out;
}

}  // namespace dattest
