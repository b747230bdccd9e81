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
  // The loaded schematic of that file; null when none.
  static CSchematic* FindLoaded(const CPathName& file);
  // Raises the use count: -1 when s is not listed.
  static int AddRef(CSchematic* s);
  // Lowers the use count, unloads at zero, clears *s.
  static void Release(CSchematic** s, int mode);
  // Opens or finds a schematic (use-counted): 0 when opened.
  static int Open(const CPathName& file, CSchematic* parent, const char* text, const CHierPath* path,
                  CSchematic** out, int mode);
};
