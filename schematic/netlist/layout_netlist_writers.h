// The layout and interchange netlist formats: the board editor's own
// netlist, the text netlists of six outside layout tools and the EDIF
// netlist (with its "vennor" form). Each is a CLayoutNetlistWriter whose
// hooks the common write (layout_netlist_driver.cpp) calls; each lives in
// a file of its own.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "schematic/netlist/netlist_writer.h"

// The name rules the formats share (layout_text_netlist.cpp). A name fails
// the word rule when it is empty, has limit characters or more, does not
// begin with a letter or holds anything but letters and digits after it.
bool FailsWordRule(const char* name, std::size_t limit);
// The name holds one of ^ [ ] & * { } ( ) @ ? = \ or a blank.
bool HoldsLayoutSpecial(const char* name);

// The suite's board editor (board_editor_netlist.cpp).
class CTrazelonNetlistWriter : public CLayoutNetlistWriter {
 public:
  CTrazelonNetlistWriter(const CToolOutput* target, const char* designPath, const std::vector<std::string>* libraryLines);

  int CheckRefDes(const char* name) override;
  int CheckNetName(const char* name) override;
  int WriteHeader(CManagedFile* file, const CNetlistPortList* ports) override;
  int WriteDesignInfo(CManagedFile* file, CSchematic* design, std::time_t timestamp) override;
  int WriteParts(CManagedFile* file, CLayoutPackageTree* packages) override;
  int WriteNets(CManagedFile* file, CLayoutSignalTree* signals, CNetlistNetList* nets,
                const CNodeNameSets& sets) override;
  int WriteTrailer(CManagedFile* file) override;
  CNetlistPart* KeepPart(CNetlistPart* part) override { return part; }

  std::vector<std::string> libraryLines;
};

// The texts of one of the four formats whose signals are a head, the
// connections and a tail (layout_text_netlist.cpp), in the order the
// format table gives them.
struct CLayoutTextFormat {
  const char* header;       // a %s takes the design's base name
  const char* beginParts;
  const char* packageLine;  // two %s
  bool componentFirst;      // the package line names the component text first
  const char* beginNets;
  const char* signalHead;
  const char* connection;   // reference designator, pin number
  const char* signalTail;
  const char* trailer;
};

// A writer over such a table: the package lines and signal blocks.
class CLayoutTextNetlistWriter : public CLayoutNetlistWriter {
 public:
  CLayoutTextNetlistWriter(const CToolOutput* target, const char* designPath, const CLayoutTextFormat& format);

  int WriteHeader(CManagedFile* file, const CNetlistPortList* ports) override;
  int BeginParts(CManagedFile* file) override;
  int WriteParts(CManagedFile* file, CLayoutPackageTree* packages) override;
  int BeginNets(CManagedFile* file) override;
  int WriteNets(CManagedFile* file, CLayoutSignalTree* signals, CNetlistNetList* nets,
                const CNodeNameSets& sets) override;
  int WriteTrailer(CManagedFile* file) override;

 protected:
  const CLayoutTextFormat& format;
};

class CPadsNetlistWriter : public CLayoutTextNetlistWriter {  // pads_netlist.cpp
 public:
  CPadsNetlistWriter(const CToolOutput* target, const char* designPath);
  int CheckRefDes(const char* name) override;
  int CheckNetName(const char* name) override;
};

class CPcadNetlistWriter : public CLayoutTextNetlistWriter {  // pcad_netlist.cpp
 public:
  CPcadNetlistWriter(const CToolOutput* target, const char* designPath);
  int CheckRefDes(const char* name) override;
  int CheckNetName(const char* name) override;
};

class CProtelNetlistWriter : public CLayoutTextNetlistWriter {  // protel_netlist.cpp
 public:
  CProtelNetlistWriter(const CToolOutput* target, const char* designPath);
  int CheckRefDes(const char* name) override;
  int CheckNetName(const char* name) override;

 protected:
  CProtelNetlistWriter(const CToolOutput* target, const char* designPath, const CLayoutTextFormat& format);
};

// Protel's format with one blank line less in each package line.
class CTangoNetlistWriter : public CProtelNetlistWriter {
 public:
  CTangoNetlistWriter(const CToolOutput* target, const char* designPath);
};

class CCadstarNetlistWriter : public CLayoutNetlistWriter {  // cadstar_netlist.cpp
 public:
  CCadstarNetlistWriter(const CToolOutput* target, const char* designPath);
  int CheckRefDes(const char* name) override;
  int CheckNetName(const char* name) override;
  int WriteHeader(CManagedFile* file, const CNetlistPortList* ports) override;
  int WriteParts(CManagedFile* file, CLayoutPackageTree* packages) override;
  int BeginNets(CManagedFile* file) override;
  int WriteNets(CManagedFile* file, CLayoutSignalTree* signals, CNetlistNetList* nets,
                const CNodeNameSets& sets) override;
  int WriteTrailer(CManagedFile* file) override;
};

class CScicardsNetlistWriter : public CLayoutNetlistWriter {  // scicards_netlist.cpp
 public:
  CScicardsNetlistWriter(const CToolOutput* target, const char* designPath);
  int CheckRefDes(const char* name) override;
  int CheckNetName(const char* name) override;
  int WriteHeader(CManagedFile* file, const CNetlistPortList* ports) override;
  int BeginParts(CManagedFile* file) override;
  int WriteParts(CManagedFile* file, CLayoutPackageTree* packages) override;
  void WritePackage(const CLayoutPackage& package, CManagedFile* file) override;
  CNetlistPart* KeepPart(CNetlistPart* part) override { return part; }
};

// EDIF 2 0 0 (edif_netlist.cpp).
class CEdifNetlistWriter : public CLayoutNetlistWriter {
 public:
  CEdifNetlistWriter(const CToolOutput* target, const char* designPath);

  int CheckRefDes(const char*) override { return 0; }
  std::string FixName(const char* name, bool* changed) override;
  int CheckNetName(const char*) override { return 0; }
  int WriteHeader(CManagedFile* file, const CNetlistPortList* ports) override;
  int BeginParts(CManagedFile* file) override;
  int WriteParts(CManagedFile* file, CLayoutPackageTree* packages) override;
  int BeginNets(CManagedFile* file) override;
  int WriteNets(CManagedFile* file, CLayoutSignalTree* signals, CNetlistNetList* nets,
                const CNodeNameSets& sets) override;
  int EndNets(CManagedFile* file) override;
  void WritePackage(const CLayoutPackage& package, CManagedFile* file) override;
  void WriteSignal(const CLayoutSignal& signal, CManagedFile* file, CNetlistNetList* nets,
                   const CNodeNameSets& sets) override;
  void NotePart(const char* componentText, CNetlistPart* part) override;
  CNetlistPart* KeepPart(CNetlistPart* part) override { return part; }

  // The number the next illegal name gets ("EDIF_<n>"), shared by every
  // EDIF netlist the program writes.
  static int NextIllegalNameNumber();

  struct Cell {
    std::string text;
    CNetlistPart* part = nullptr;
  };
  std::vector<Cell> cells;  // ascending by text, letter case ignored, each once

 protected:
  // The head of the file through the cells of the part library; 2453
  // when a cell was left out or has no pin assignment.
  int WriteLibrary(CManagedFile* file, int missingTypeId);
  // Opens a level: the indented text, one level deeper after it.
  void Open(CManagedFile* file, const std::string& text);
  // Closes a level: one level back, then ")".
  void Close(CManagedFile* file);
  // The indented line text.
  void Line(CManagedFile* file, const std::string& text);
  const std::string& Indent();
  // The instance's first line, one level deeper after it.
  void OpenInstance(const CLayoutPackage& package, CManagedFile* file);
  std::string DesignName() const;

  int depth = 0;

 private:
  std::string indentUnit;
  bool haveUnit = false;
  std::string indent;
  bool haveIndent = false;
};

// The EDIF netlist with the other header (no top cell) and instances of
// fixed properties.
class CVennorEdifNetlistWriter : public CEdifNetlistWriter {
 public:
  CVennorEdifNetlistWriter(const CToolOutput* target, const char* designPath);
  int WriteHeader(CManagedFile* file, const CNetlistPortList* ports) override;
  void WritePackage(const CLayoutPackage& package, CManagedFile* file) override;
};

// The legal form of an attribute name as an EDIF property name; empty when
// the attribute is not written ("ipin..." names).
std::string EdifPropertyName(const char* attributeName);
