// A symbol library opened for changing: symbols by name (compared without
// regard to case) with their texts, written back as a whole.
//
// Only what the symbol generation from models calls is declared here so
// far; the library side of the design files defines it.
#pragma once

class CPathName;

class ptSymLib {
 public:
  // Opens and reads the library: the object, or null when it cannot be
  // read. Close frees it.
  static ptSymLib* Open(const CPathName& path);
  int HasSymbol(const char* name);
  // 0 when removed, nonzero when there is no such symbol.
  int RemoveSymbol(const char* name);
  // Adds a symbol at the end: 0, or nonzero when the name is taken.
  int AddSymbol(const char* name, const char* text);
  // Writes the library back to its file (reporting its own errors): 0, or
  // nonzero when the file could not be written.
  int Write();
  // Frees the object.
  void Close();

 private:
  ptSymLib() = default;
  ~ptSymLib() = default;
  struct Contents;
  Contents* m_contents = nullptr;
};
