// The automatic name counters of a design: one next number per name pattern
// (such as "U?"), so that default reference designators keep counting across
// the pages of a design; saved in the design header.
#pragma once

#include <cstdint>
#include <string>

#include "common/ptrlist.h"

class CManagedFile;

class CNameCounters {
 public:
  CNameCounters();
  ~CNameCounters();
  CNameCounters(const CNameCounters&) = delete;
  CNameCounters& operator=(const CNameCounters&) = delete;

  // Reads counter lines "name number" up to a line that begins with '@',
  // which it answers (in line). Null at the end of the file, on a read error
  // (*error the file code) or at a line that is not a counter line.
  char* Read(CManagedFile* file, char* line, int size, int* error);
  // One line "name number" per counter: 0 or the first write error.
  int Write(CManagedFile* file) const;
  // The name made from pattern: every '?' replaced by the pattern's next
  // number (the counter made with the start value when new, then advanced).
  // Into out (size bytes) when given, else a malloc'ed text (free it).
  char* MakeName(const char* pattern, char* out = nullptr, int size = 0);
  // Every counter and the start value become n.
  void Reset(int n);

  int GetStartValue() const { return m_start; }
  int GetCount() const { return m_counters.GetCount(); }

 private:
  struct Counter {
    char* name;  // owned
    int32_t next;
  };
  Counter* Find(const char* name) const;
  Counter* AddCounter(const char* name, int next);
  void RemoveAll();

  int32_t m_start = 1;
  CPtrDList m_counters;  // Counter*
};

// The name a designator template gives for number: every '?' replaced by the
// decimal number; a template without '?' gets the number appended when
// appendWhenNone is set (else it is answered unchanged).
std::string FillDesignatorTemplate(const char* designatorTemplate, long long number, bool appendWhenNone);
