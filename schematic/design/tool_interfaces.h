// The program's table of tool interfaces: one row per outside tool that the
// editor hands designs to through files (the simulator, the FPGA tools, the
// signal-integrity tool and the layout formats the user defines in the suite
// ini file's section "INTERFACES"), saying which extensions and auxiliary
// files belong to it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What a row describes.
enum ToolInterfaceKind : std::int32_t {
  kToolSimulator = 1,
  kToolSignalIntegrity = 2,
  kToolLayoutFormat = 3,  // every row read from the ini file
  // A copy of a layout row writing a temporary file (".tmp"): its runs are
  // recorded apart from the row's own netlist and write no cross reference.
  kToolTemporaryLayout = 4,
  kToolFpga = 5,
};

class CPtrDList;
class CToolOutput;

class CToolInterface {
 public:
  CToolInterface(const char* name, std::int32_t kind);

  // Parses an ini value (items "KEY:value" or "KEY value" separated by
  // blanks) into the row. The key word ends at a blank or colon; the value
  // runs from after the first colon (or the blanks) to the next blank, so a
  // value may hold colons ("MAPFILE:C:\maps\p.xnt"). An unknown key word
  // is skipped with its value, a separator number outside 0 to 3 leaves the
  // separator as it was, and a key word without a value ends the text.
  void Parse(const char* text);
  // The written form: "KEY:value " for every non-empty field in the order
  // EXT, ECOEXT, MAPFILE, MAPFILE1, MAPFILE2, PAREX, REFPINSEP, RDBEXT.
  // A value is never cut short.
  std::string Format() const;

  // Replace the extension / the change-order extension; a text equal to the
  // old one apart from letter case changes nothing, any other text marks
  // the row modified.
  void SetExt(const char* text);
  void SetEcoExt(const char* text);
  // Map file 0, 1 or 2; null for any other index.
  const char* GetMapFile(int index) const;
  // The design-file option section of the row's per-design options.
  const char* GetOptionSection() const;
  // The separator's number 0 to 3, or -1 when it is unset.
  int GetRefPinSepNumber() const;
  // Sets the separator from its number; outside 0 to 3 it becomes unset.
  void SetRefPinSepNumber(int number);
  // The netlist target of the row for a netlist run: name, extension and
  // kind, its map files and, of a built-in row, the netlist, alias, output,
  // data and text data extensions (in that order).
  void FillTarget(CToolOutput* target) const;

  std::int32_t modified = 0;
  std::string name;
  std::string ext;
  std::string ecoExt;
  std::string parExt;
  const char* refPinSep = nullptr;  // one of the four separator texts, or null
  std::string mapFile;
  std::string mapFile1;
  std::string mapFile2;
  // Built-in rows only.
  const char* netlistExt = "";
  const char* aliasExt = "";
  const char* outputExt = "";
  const char* dataExt = "";
  const char* textDataExt = "";
  std::int32_t kind;
  std::string rdbExt;
};

class CToolInterfaceList {
 public:
  // Reads the rows of section "INTERFACES" in the order of the suite's key
  // list, then appends the built-in rows "SORVAN", "XILINX" and "SENDRIK".
  void Load();
  // The first row whose name equals name without regard to case; null when
  // none (or for a null name). Ini rows come first, so an ini key named like
  // a built-in row hides it.
  CToolInterface* FindByName(const char* name) const;
  // Writes the value of every modified layout-format row back into the
  // section.
  void Save() const;

  std::vector<std::unique_ptr<CToolInterface>> rows;
};

// The program's table (null before BuildToolTables and after
// SaveToolTables).
CToolInterfaceList* GetToolInterfaceList();
// Appends the names of the known implementation views, every row of the
// program's tool interface table in its order (const char*; the texts
// belong to the table and live as long as it). Nothing before the table is
// built.
void ListKnownViews(CPtrDList* views);
// At start-up: loads the FPGA tool settings and a new table, replacing any
// earlier one.
void BuildToolTables();
// At program end: writes the modified layout-format rows back and frees
// the table.
void SaveToolTables();
