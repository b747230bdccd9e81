// Symbol and package library files (".slb", ".plb"): a header, an index of
// entries and the entries' texts, read once and kept open.
//
// Only what the symbol wizard's preview needs is declared here so far; the
// library side of the design files defines it.
#pragma once

#include "common/pathname.h"

class CSymbol;

class CLibraryFile {
 public:
  CLibraryFile();
  virtual ~CLibraryFile();
  CLibraryFile(const CLibraryFile&) = delete;
  CLibraryFile& operator=(const CLibraryFile&) = delete;

  // Opens the library file for reading and reads its header and index: 0,
  // or an error code.
  int Read(const CPathName& path);
  // The symbol of a name or alias, loaded on demand into *symbol (owned by
  // the library); 0, or 3220 ("Part not found").
  int FindEntry(const char* name, CSymbol** symbol);

 private:
  struct Contents;
  Contents* m_contents;
};
