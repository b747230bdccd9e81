// The common base of the objects loaded from library entries (symbol and
// package definitions): the link to the index entry, the a-kind-of base, the
// object's state and its block marker.
//
// The library file that holds an object joins this base with the library
// file classes; until then package definitions keep their package library
// themselves.
#pragma once

class CLibEntry;
class CManagedFile;

class CLibraryObject {
 public:
  // Object states.
  enum State { kNew = 0, kRead = 1, kStored = 2, kChanged = 4 };
  // Bits of flags.
  enum Flags { kBlockMark = 1, kOwnsEntry = 2 };

  // An object of the entry; without an entry a new one is made for name and
  // owned by the object.
  CLibraryObject(const char* name, CLibEntry* entry);
  // Detaches the object from its entry and frees an owned entry.
  virtual ~CLibraryObject();
  CLibraryObject(const CLibraryObject&) = delete;
  CLibraryObject& operator=(const CLibraryObject&) = delete;

  // Writes the object's body text, beginning with its header line that names
  // it as nameLine: 0 or the first write error.
  virtual int WriteText(CManagedFile* file, const char* nameLine) = 0;

  // State 4 (changed in memory).
  void SetModified();
  // Sets or clears the block marker on the object and its entry; state 4.
  void SetBlockMark(bool on);
  // Replaces the entry's aliases by the comma-separated names of list (an
  // empty name between two commas gives an empty alias): 0 or a code.
  int SetAliases(const char* list);
  // The entry's base name, else the base object's entry name, else "".
  const char* GetBaseName() const;
  // The entry name ("" without an entry).
  const char* GetName() const;
  // Clears the entry's pointer to its loaded object.
  void DetachFromEntry();

  int state = kNew;
  int flag8 = 1;  // copied with the object; nothing reads it
  CLibEntry* entry = nullptr;
  CLibraryObject* base = nullptr;  // the a-kind-of base, not owned
  int flags = kOwnsEntry;

 protected:
  // Copies state, flag8 and the block marker of another object.
  void CopyBaseFields(const CLibraryObject& other);
};
