// The bias-point results of a simulation: the binary file the simulator
// writes beside the design (its path with the extension ".1op") read into a
// table of named entries, each holding finished display texts.
//
// The file: three 32-bit little-endian header words (80, a time stamp, the
// record count), a counted title, then records until the end: a kind byte
// ('n' node voltage, 'p' pin current, 's' digital level; any letter case), a
// counted name and the payload (a little-endian binary64 for 'n' and 'p',
// one state character for 's'). A counted name is a 32-bit little-endian
// length and that many bytes; a length of 0 reads as "NULL".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "schematic/design/design_seams.h"

enum BiasValueKind : std::int32_t { kBiasVoltage = 0, kBiasCurrent = 1 };

struct BiasPointValue {
  std::int32_t kind = kBiasVoltage;  // voltages and digital levels 0, currents 1
  std::string name;                  // left empty by the reader
  std::string unit;                  // "V", "I" or "LVL"
  std::string text;                  // the display text
};

struct BiasPointEntry {
  std::string name;
  std::vector<BiasPointValue> values;  // in the order they were added
};

class CBiasPointResults : public CBiasPointFile {
 public:
  // Reads the file (asking the application manager for it first); the
  // caller tests IsValid afterwards.
  CBiasPointResults(const char* path, int digits);
  // An empty table for the given digits, filled by Read.
  explicit CBiasPointResults(int digits);

  // Reads a file body from memory: 1 when it was read whole, 0 on a short
  // header, a name or payload cut by the end, or an unknown kind. A read
  // that fails adds nothing. Never reads outside data.
  int Read(const unsigned char* data, std::size_t size);
  // The entry whose name equals name without regard to case: 1 and a copy
  // in *entry, else 0.
  int Lookup(const char* name, BiasPointEntry* entry) const;
  void Clear();
  std::size_t GetCount() const { return m_entries.size(); }
  // Entries in name order (names compared without case), valid until the
  // table is next read or cleared.
  std::vector<const BiasPointEntry*> Entries() const;

  bool IsValid() const override { return read != 0; }
  int FindEntry(const char* key, int kind, std::string* text) const override;
  int FindValues(const char* key, std::vector<std::pair<std::string, std::string>>* values) const override;

  std::int32_t read = 0;

 private:
  // A value as read: voltages and currents keep their number until their
  // text is first asked for (a table of many thousand values shows few).
  struct StoredValue {
    std::int32_t kind = kBiasVoltage;
    char unit = 'V';               // 'V', 'I' or 'L' (a level)
    mutable bool pending = false;  // text not written yet
    int digits = 0;
    double number = 0;
    std::uint32_t next = kNone;    // the entry's next value
    mutable std::string text;
  };
  struct StoredEntry {
    std::string name;  // as first read
    std::uint32_t first = kNone, last = kNone;
    std::size_t hash = 0;
  };
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  void Add(std::string&& name, StoredValue value);
  // The entry whose name folds to name's folding, or kNone.
  std::uint32_t Find(const char* name, std::size_t length, std::size_t hash) const;
  void Grow();
  const std::string& TextOf(const StoredValue& value) const;
  BiasPointEntry Public(const StoredEntry& entry) const;

  std::vector<StoredEntry> m_entries;  // in the order first read
  std::vector<StoredValue> m_values;   // in the order read
  // Open-addressed index of m_entries by folded name (a power of two long).
  std::vector<std::uint32_t> m_slots;
  // What Entries hands out, made on first call after a change.
  mutable std::vector<BiasPointEntry> m_sorted;
  mutable bool m_sortedValid = false;
};

// The display text of a voltage ('V') or current ('A') with the digits.
std::string FormatBiasValue(double value, char unit, int digits);
