// The use-counted list of the schematics a design has open.
//
// Only what the drawable objects call is declared here so far; the design
// code defines it.
#pragma once

class CHierPath;
class CPathName;
class CSchematic;

class CSchematicList {
 public:
  virtual ~CSchematicList() = default;
  // Asks for the use of a file: 0 when it may be used, else the code of the
  // refusal (the application's registry: 2610 when another program holds
  // it). The base refuses nothing.
  virtual int RequestFile(const char* path) {
    (void)path;
    return 0;
  }
  // Gives the file back; the base does nothing.
  virtual void ReleaseFile(const char* path) { (void)path; }

  // The loaded schematic of that file; null when none.
  static CSchematic* FindLoaded(const CPathName& file);
  // Raises the use count: -1 when s is not listed.
  static int AddRef(CSchematic* s);
  // Lowers the use count, unloads at zero, clears *s.
  static void Release(CSchematic** s, int mode);
  // Opens or finds a schematic (use-counted): 0 when opened.
  static int Open(const CPathName& file, CSchematic* parent, const char* text, const CHierPath* path,
                  CSchematic** out, int mode);
  // A design without parent bound to an untitled new file, use count 1:
  // the result of binding the file (2804 when it could not be made).
  static int CreateUntitled(CSchematic** out);
};
