// One target tool interface of the schematic editor (a simulator, a layout
// tool, a programmable-logic tool): the file extensions it reads and writes
// and the settings of its netlist. The design-flow code makes one record per
// entry of the settings section "INTERFACES" and per built-in interface.
//
// Text form (an "INTERFACES" value): blank-separated KEY:VALUE pairs; keys
// are matched without regard to case, values hold neither blanks nor
// colons. REFPINSEP takes an index into ".", "/", "-", " ".
#pragma once

#include <cstdint>

class CToolOutput {
 public:
  static constexpr int kDefaultKind = 3;

  explicit CToolOutput(const char* name);
  // Texts duplicated, the separator and kind copied; changed 0 and no
  // output extensions.
  CToolOutput(const CToolOutput& other);
  CToolOutput& operator=(const CToolOutput&) = delete;
  ~CToolOutput();

  // Frees the owned texts (they become null); changed becomes 0.
  void Free();
  // Reads the pairs of text (cut into pieces in place); unknown keys and
  // separator indexes outside 0..3 are ignored. Answers 0.
  int Parse(char* text);
  // The text form of the set members into buffer (size bytes, cleared
  // first), each pair followed by a blank; cut short rather than overrun.
  int Format(char* buffer, unsigned size) const;
  // A different extension (compared without case) is taken and marks the
  // record changed.
  void SetExt(const char* ext);

  std::int32_t changed = 0;
  char* name = nullptr;
  char* EXT = nullptr;
  char* ECOEXT = nullptr;
  char* PAREX = nullptr;
  const char* REFPINSEP = nullptr;  // one of the four separators, not owned
  char* MAPFILE = nullptr;
  char* MAPFILE1 = nullptr;
  char* MAPFILE2 = nullptr;
  const char* outputExt[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};  // not owned
  std::int32_t kind = kDefaultKind;
  char* RDBEXT = nullptr;
};
