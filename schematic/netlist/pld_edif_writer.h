// The EDIF 2 0 0 netlist of a design's programmable logic, written beside
// the design for the logic synthesis tool: the library KVLIB with one cell
// per part type (its ports from the part's pins, or for a DSL block from
// the procedure's header), and the library KVLDESIGN with the design cell:
// its interface (the nets that leave the logic), its instances and nets.
// The programmable-logic step (pld_netlist.*) prepares the records and
// calls the operations in the file's order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "schematic/netlist/netlist_net.h"
#include "schematic/netlist/netlist_part.h"

class CManagedFile;

// One programmable-logic part type: the model name (and for a DSL block
// "(<implementation file>)"), the first part of the type and the sorted
// reference names of all its parts.
struct CPldPartType {
  std::string key;
  CNetlistPart* representative = nullptr;
  std::vector<std::string> references;
};
// Sorted by key without regard to case, each key once.
using CPldPartTypeList = std::vector<std::unique_ptr<CPldPartType>>;

// The model name of a programmable-logic part: PLMODEL, else MODEL; empty
// when neither has a non-blank value.
std::string PldModelName(const CNetlistPart& part);
// The reference a part is listed and instantiated by: PKGREF, else REFDES
// (empty when neither).
std::string PldReference(const CNetlistPart& part);

// Adds the part's type (made from it when new, in key order) and its
// reference to the type's list (each name once).
void AddPldPartType(CPldPartTypeList* types, CNetlistPart* part);

class CPldEdifWriter {
 public:
  // file: the ".edf" file, open for writing; the indentation starts at 0.
  explicit CPldEdifWriter(CManagedFile* file) : m_file(file) {}

  // The programmable-logic parts of the flat part list into logicParts,
  // their types, the DSL files of the DSL blocks (relative to the current
  // directory when below it) and the connection entries of their pins on
  // the nets (instance text, member name, part); the nets are marked with
  // what lies on them. 0 or 2402 (a reference with white space: 2504).
  int CollectPldParts(CNetlistPartList* parts, std::vector<CNetlistPart*>* logicParts, CPldPartTypeList* types,
                      std::vector<std::string>* dslFiles);

  void WriteHeader(const char* designName);
  // alias: always empty in this program.
  void WriteLibraryHead(const char* libraryName, const char* alias);
  // One cell per part type: 0 or 2402.
  int WriteCells(const CPldPartTypeList& types);
  // The ports of a DSL block from its procedure: 0 or 2402.
  int WriteDslBlockPorts(CNetlistPart* part);
  // One port, or a bundle of ports, of a DSL procedure's port name: 0 or
  // 2402 (3401 for a signal no pin of the block carries).
  int WritePortBundle(CNetlistPart* part, const char* portName);
  // The design cell's head and interface: 0.
  int WriteDesignInterface(const CNetlistNetList& nets, const char* designName);
  void WriteInstances(const std::vector<CNetlistPart*>& logicParts);
  void WritePldNets(const CNetlistNetList& nets);

  // Writes the record after the indentation of the current level.
  void Record(const std::string& text);
  // The indentation prefix of the current level (0 to 100 blanks).
  const char* EdifIndent() const;

  int level = 0;
  // The first write error of the file (0 while every record was written).
  int WriteError() const { return m_error; }

 private:
  CManagedFile* m_file;
  int m_error = 0;
};

// The direction word of a pin type letter: "inout", "input", "output",
// "unknown" (null for a power pin, which has no port).
const char* EdifDirection(char letter);
// The bus name a DSL port stands for: D[0..3] is D[0-3], a width D[8] is
// D[7-0], any other name stays.
std::string DslBundleName(const char* portName);
// A name through NormalizeEdifName.
std::string EdifName(const std::string& name);
