// The bases of every netlist writer. A writer is made from a tool interface
// entry for one run and destroyed after its one write. CNetlistWriter keeps
// what every writer reads of its target; CLayoutNetlistWriter, the base of
// the layout and interchange writers, loads and owns the target's three
// name maps: the part map (MAPFILE, else "<name>.xmp"), the package map
// (MAPFILE2, else "<name>.xpk") and the net map (MAPFILE1, else
// "<name>.xnt"), each looked for in the design's directory first.
#pragma once

#include "common/pathname.h"
#include "schematic/netlist/name_map.h"

class CBoolSetting;
class CStringSetting;
class CToolOutput;

class CNetlistWriter {
 public:
  explicit CNetlistWriter(const CToolOutput* target);
  virtual ~CNetlistWriter();
  CNetlistWriter(const CNetlistWriter&) = delete;
  CNetlistWriter& operator=(const CNetlistWriter&) = delete;

  const CToolOutput* target;             // borrowed
  const char* name = nullptr;            // the target's name (borrowed)
  const char* extension = nullptr;       // its netlist extension EXT (borrowed)
  const char* mapFiles[3] = {};          // MAPFILE, MAPFILE1, MAPFILE2 (borrowed; null when unset)
};

class CLayoutNetlistWriter : public CNetlistWriter {
 public:
  // designPath: the design being netlisted, or "<new>" (or empty) for an
  // unsaved one, whose maps are looked for along LIBPATH alone.
  CLayoutNetlistWriter(const CToolOutput* target, const char* designPath);
  ~CLayoutNetlistWriter() override;

  // Loads the part, package and net maps (a map whose file is missing is
  // empty).
  void LoadMaps();

  CNameMap partMap;
  CNameMap packageMap;
  CNameMap netMap;
  CPathName designPath;
};

// The layout writers' settings, in the editor's own section.
extern CBoolSetting g_useSciCardsP2;     // usescicardsP2: "P2" part lines of the SciCards writer
extern CStringSetting g_edifIndent;      // edifindent: the EDIF writer's indentation unit
extern CStringSetting* const g_pcbFields[8];  // PCBField1..8: attributes written as part fields
