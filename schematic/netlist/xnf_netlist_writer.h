// The FPGA netlist: each schematic of an FPGA design becomes one XNF file
// in a folder named after the design's top schematic, which the vendor's
// tools merge and implement. Every check runs before the file is made, so
// a schematic that fails leaves no file behind.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "common/containers.h"
#include "schematic/netlist/netlist_writer.h"

class CNetlistNet;
class CSchematic;

// The XNF form of a netlist name: the schematic's hierarchy path text
// taken off its front, then the first ']' made '>', the first '[' '<', the
// first ':' '-' and the first ".." '-'. *bad is set for a name whose
// brackets are out of place.
std::string FormatXnfName(const std::string& name, const std::string& pathText, bool* bad);
// A name XNF takes: 1 to 1024 letters, digits and "$_-<>", not all digits.
bool IsValidXnfName(const std::string& name);
// The parameter text of an attribute: ", NAME=VALUE" and the LOC forms.
std::string FormatXnfParam(const std::string& name, const std::string& value);
// The folder the XNF files of an FPGA design go into: beside its top
// schematic (topFile), named after it, without a separator at the end.
std::string XnfFolder(const std::string& topFile);
// The XNF file of one schematic (file) of that design: the folder, "\\",
// the schematic's base name and extension.
std::string XnfFilePath(const std::string& file, const std::string& topFile, const char* extension);

class CXnfNetlistWriter : public CNetlistWriter {
 public:
  CXnfNetlistWriter(const CToolOutput* target, CSchematic* top);

  // Checks the schematic's parts, ports and nets and writes its file: 0;
  // -1 when a check failed, a schematic has no file or the run was
  // stopped; 2510 when the folder cannot be made; a file code when the
  // file cannot be written (nothing is left of it then).
  int Write(CSchematic* schematic, CNetlistPartList* partList, CNetlistPortList* portList, CNetlistNetList* netList);

  // The longest record the vendor's reader takes.
  static constexpr std::size_t kMaxRecord = 2047;

  CSchematic* top;                // the FPGA design's top schematic (borrowed)
  CSchematic* current = nullptr;  // the schematic being written
  std::string pathText;           // the hierarchy path text of the schematic's nets
  CNameSet skipNames;             // attributes never written as parameters
  std::string outputPath;         // the file of the last Write

 private:
  // The nets of the ports and the port member names they take, so that
  // PIN records name the nets as the EXT records name the ports (the
  // netlist's own net names have no brackets).
  std::map<const CNetlistNet*, std::string> m_portNetNames;

  struct Pin {
    std::string number;
    std::string net;
    const CNetlistPinGroup* group;
  };
  std::string NetName(const CNetlistPin& pin, bool* bad) const;
  std::string NetName(const CNetlistNet* net, bool* bad) const;
  void NamePortNets(const CNetlistPortList* portList);
  bool CheckPart(const CNetlistPart& part, const std::string& topFamily);
  bool SkippedParam(const std::string& name) const;
  void Sym(const CNetlistPart& part, std::vector<std::string>* out);
  void PadExt(const CNetlistPart& part, std::vector<std::string>* out);
  void PortExt(const CNetlistPort& port, std::vector<std::string>* out);
};
