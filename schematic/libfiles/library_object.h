// The common base of the objects loaded from library entries (symbol and
// package definitions): the link to the index entry and the library, the
// a-kind-of base, the object's state and its block marker, and the storing
// of a changed object's text into a body file of its own, which the next
// write of the library picks up.
#pragma once

class CLibEntry;
class CLibraryFile;
class CManagedFile;
class CNameSet;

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

  // Writes the object's text into a file of its own (see Store in the
  // source): with exportPath into that file (name line with the aliases),
  // else into targetFile, else into a fresh temporary file that becomes the
  // entry's body (in the object's library, else in library, which the
  // object then joins). 0, 1033, 1050 (a derived block into a given file)
  // or the writer's code.
  virtual int Store(const char* exportPath, CLibraryFile* library, CManagedFile* targetFile, const char* extension);
  // Writes the object's body text, beginning with its header line that names
  // it as nameLine: 0 or the first write error.
  virtual int WriteText(CManagedFile* file, const char* nameLine) = 0;

  // State 4 (changed in memory) and the library's modified flag.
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
  CLibraryFile* library = nullptr;  // the library holding the object, or null
  int flags = kOwnsEntry;

 protected:
  // The library's name set, made when it has none.
  CNameSet* EnsureNames();
  // Copies state, flag8, the library and the block marker of another object.
  void CopyBaseFields(const CLibraryObject& other);
};
