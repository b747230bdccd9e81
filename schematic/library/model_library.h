// A simulation model library file: the names of its models, in file order,
// and the kind number of each.
//
// Only what the symbol generation from models calls is declared here so
// far; the library side of the design files defines it.
#pragma once

class CPathName;

class modLib {
 public:
  // Opens and indexes the library: the object, or null when it cannot be
  // read. Close frees it.
  static modLib* Open(const CPathName& path);
  // Heap copies of the first and the next model name (the caller frees
  // them with free); null after the last.
  char* FirstModelName();
  char* NextModelName();
  // The kind number of the named model; -1 when the library holds none.
  int GetModelKind(const char* name);
  // Closes the file and frees the object.
  void Close();

 private:
  modLib() = default;
  ~modLib() = default;
  struct Contents;
  Contents* m_contents = nullptr;
};
