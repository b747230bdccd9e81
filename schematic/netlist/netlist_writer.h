// The bases of every netlist writer. A writer is made from a tool interface
// entry for one run and destroyed after its one write. CNetlistWriter keeps
// what every writer reads of its target; CLayoutNetlistWriter, the base of
// the layout and interchange writers, loads and owns the target's three
// name maps: the part map (MAPFILE, else "<name>.xmp"), the package map
// (MAPFILE2, else "<name>.xpk") and the net map (MAPFILE1, else
// "<name>.xnt"), each looked for in the design's directory first.
//
// CLayoutNetlistWriter::Write (layout_netlist_driver.cpp) is the one write
// of every layout format: it groups the parts into packages, checks names,
// package types and pin numbers, maps and checks the signal names and calls
// the format's hooks below, in their order, into one output file.
#pragma once

#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/pathname.h"
#include "common/name_map.h"
#include "schematic/netlist/netlist_net.h"
#include "schematic/netlist/netlist_part.h"
#include "schematic/netlist/netlist_port.h"

class CBoolSetting;
class CManagedFile;
class CNameSet;
class CSchematic;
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

// Compares texts as CompareNatural does (U2 before U10, U01 equal to U1).
struct CNaturalLess {
  bool operator()(const std::string& a, const std::string& b) const;
};

// One package of a layout netlist: the parts that share a package
// reference designator.
struct CLayoutPackage {
  std::string refDes;         // PKGREF, else REFDES
  std::string componentText;  // the first expanded component text met
  std::vector<CNetlistPart*> parts;  // those KeepPart kept, in part-list order
};
// One signal: a net and its mapped name.
struct CLayoutSignal {
  CNetlistNet* net = nullptr;
  std::string name;
};
// The packages and signals in ascending natural order of their names.
using CLayoutPackageTree = std::map<std::string, CLayoutPackage, CNaturalLess>;
using CLayoutSignalTree = std::map<std::string, CLayoutSignal, CNaturalLess>;

class CLayoutNetlistWriter : public CNetlistWriter {
 public:
  // designPath: the design being netlisted, or "<new>" (or empty) for an
  // unsaved one, whose maps are looked for along LIBPATH alone.
  CLayoutNetlistWriter(const CToolOutput* target, const char* designPath);
  ~CLayoutNetlistWriter() override;

  // Loads the part, package and net maps (a map whose file is missing is
  // empty).
  void LoadMaps();

  // Writes the netlist of design into the design's path with the target's
  // extension: 0, 2453 (warnings only), 2402 (errors: the file is removed)
  // or another failure code (the file is removed too). A write that fails
  // gives the file layer's code.
  int Write(CSchematic* design, CNetlistPartList* partList, CNetlistPortList* portList, CNetlistNetList* netList,
            CNameSet* userNames, CNameSet* generatedNames, CNameSet* reportedNames, std::time_t timestamp);

  // ---- the format's hooks, in the order Write calls them ----
  // The component text of a part: the part map's text for the component
  // name (when not empty) expanded as the part's template. The expansion's
  // code.
  virtual int MapPart(const char* component, CNetlistPart* part, char* buffer, int size);
  // The net map's text for name (when not empty), every '.' of it made the
  // first character of PCBHierPathSep when name holds one. 0.
  virtual int MapNet(const char* name, char* buffer, int size);
  // The package map's text for a package type (when not empty). 0.
  virtual int MapPackage(const char* type, char* buffer, int size);
  // Nonzero (the run's error code) when the format cannot take the name.
  virtual int CheckRefDes(const char* name);
  // A legal replacement of name (*changed set) or name itself.
  virtual std::string FixName(const char* name, bool* changed);
  virtual int CheckNetName(const char* name);
  virtual int WriteHeader(CManagedFile* file, const CNetlistPortList* ports);
  virtual int WriteDesignInfo(CManagedFile* file, CSchematic* design, std::time_t timestamp);
  virtual int BeginParts(CManagedFile* file);
  virtual int WriteParts(CManagedFile* file, CLayoutPackageTree* packages);
  virtual int EndParts(CManagedFile* file);
  virtual int BeginNets(CManagedFile* file);
  virtual int WriteNets(CManagedFile* file, CLayoutSignalTree* signals, CNetlistNetList* nets,
                        const CNodeNameSets& sets);
  virtual int EndNets(CManagedFile* file);
  virtual int WriteTrailer(CManagedFile* file);
  virtual void WritePackage(const CLayoutPackage& package, CManagedFile* file);
  virtual void WriteSignal(const CLayoutSignal& signal, CManagedFile* file, CNetlistNetList* nets,
                           const CNodeNameSets& sets);
  virtual void NotePart(const char* componentText, CNetlistPart* part);
  // The part to keep in its package, or null.
  virtual CNetlistPart* KeepPart(CNetlistPart* part);

  // WritePackage for every package, WriteSignal for every signal, in tree
  // order.
  void ForEachPackage(CLayoutPackageTree* packages, CManagedFile* file);
  void ForEachSignal(CLayoutSignalTree* signals, CManagedFile* file, CNetlistNetList* nets,
                     const CNodeNameSets& sets);

  CNameMap partMap;
  CNameMap packageMap;
  CNameMap netMap;
  CPathName designPath;

 protected:
  // Writes text into file; the first failure is kept in writeError and
  // answered.
  int Put(CManagedFile* file, const std::string& text);
  int Putf(CManagedFile* file, const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 3, 4)))
#endif
      ;
  // Whether a signal has a block of its own: two connections or more. One
  // connection gives the warning "Ignoring single pin net" (unless the
  // builder reported the pin as unconnected already); none gives nothing.
  static bool IsWrittenSignal(const CLayoutSignal& signal);
  // Reports at a part's place: an error (warning false) or a warning.
  static void ReportAtPart(const CNetlistPart& part, int id, const char* text, bool warning);

  int errorCell = 0;   // the hooks' result of a walk (0, 2453 or 2402)
  int writeError = 0;  // the first failed write of the file
};

// The writer of a layout or interchange target chosen by its name ("trazelon",
// "pads", "pcad", "protel", "tango", "cadstar", "edif", "scicards",
// "vennor"; any case), or null for any other name. libraryLines: the
// design's library lines the board editor's netlist lists.
std::unique_ptr<CLayoutNetlistWriter> MakeLayoutNetlistWriter(const CToolOutput* target, const char* designPath,
                                                              const std::vector<std::string>* libraryLines);

// The layout writers' settings, in the editor's own section.
extern CBoolSetting g_useSciCardsP2;     // usescicardsP2: "P2" part lines of the SciCards writer
extern CStringSetting g_edifIndent;      // edifindent: the EDIF writer's indentation unit
extern CStringSetting* const g_pcbFields[8];  // PCBField1..8: attributes written as part fields
