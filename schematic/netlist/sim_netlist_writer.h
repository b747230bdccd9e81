// The simulation netlist writer: from the flat parts, ports and nets of one
// run it writes the simulator's three files (circuit file, netlist or
// subcircuit file, alias file). Made by the run for one write.
#pragma once

#include <string>
#include <vector>

#include "schematic/netlist/netlist_messages.h"
#include "schematic/netlist/netlist_net.h"
#include "schematic/netlist/netlist_part.h"
#include "schematic/netlist/netlist_port.h"
#include "schematic/netlist/netlist_writer.h"

class CManagedFile;
class CNetlistPin;
class CSchematic;

// What the design-unit requests of an FPGA-implemented design or part hold;
// the FPGA flow consumes them.
struct CDesignUnitRequest {
  std::string implementation;  // the IMPL value
  std::string path;            // the schematic file
  std::string identifier;      // the part's identifier or the design's title
  std::string hierPath;        // the hierarchical path
};

using CDesignUnitRequestList = std::vector<CDesignUnitRequest>;

class CSimNetlistWriter : public CNetlistWriter {
 public:
  // target: the simulation (kind 1) or signal-integrity (kind 2) interface;
  // its EXT is the circuit file's extension, its first two output
  // extensions those of the netlist and the alias file. layoutName: the
  // signal-integrity settings' layout text (may be null).
  CSimNetlistWriter(const CToolOutput* target, const char* layoutName);
  ~CSimNetlistWriter() override;

  // Writes the three files; 0 or the first error code. A file that cannot
  // be opened or written is reported with its path, and then none of the
  // three files is left behind, so that no simulator runs a partial set.
  int Write(CSchematic* design, bool asSubcircuit, CNetlistPartList* parts, CNetlistPortList* ports,
            CNetlistNetList* nets, CZovadMarkerList* markers, bool writeOp,
            std::vector<CNetlistPin*>* pinFixups, int* changedIndicator,
            CDesignUnitRequestList* modelRequests);

  // ---- the sections of subcircuit_header.cpp ----
  // ".SUBCKT name" and the member names of every interface port: 0 or the
  // first write error.
  static int WriteSubcircuitHeader(CManagedFile* netlistFile, const char* name, const CNetlistPortList& ports);
  // ".EXTERNAL direction node" per connected member of every external or
  // interface port, each node once: 0 or the first write error.
  static int WriteExternalPorts(CManagedFile* netlistFile, const CNetlistPortList& ports);
  // The stimulus devices of the input and bidirectional interface ports
  // that name a stimulus: 0 or the first write error.
  static int WriteGeneratedStimuli(CManagedFile* netlistFile, const CNetlistPortList& ports);
  // The subcircuit calls and include lines of the FPGA-implemented blocks
  // (or the include of the design's own model): 0 or the first write error.
  int WriteImplementationModels(CSchematic* design, const CNetlistPartList& parts, const CNetlistNetList& nets,
                                CManagedFile* netlistFile, CDesignUnitRequestList* requests);
  // The ".par" file of an OPTPARAM part and its include line in the
  // circuit file: 0, 2448, 2449 (both reported), or the file's error.
  int WriteOptimizerParameters(CSchematic* design, CNetlistPart* part, CManagedFile* circuitFile);

  std::string layoutName;  // the copied signal-integrity layout text

 private:
  bool m_optParamsWritten = false;  // an OPTPARAM part was handled in this run
};

// Writes text with lines longer than 78 characters folded into "+ "
// continuation lines at blanks, tabs and '{', then a line break; nothing
// for an empty text. 0 or the first write error.
int WriteFoldedLine(CManagedFile* file, const std::string& text);

// The generated stimulus device of an interface port with a STIMULUS value
// and ERC letter 'i' or 'b': true and the line, numbered by the program's
// stimulus counter; false and an empty text otherwise (also when a member
// has no net: its number stays used).
bool MakeStimulusLine(const CNetlistPort& port, std::string* text);
// The number the next generated stimulus gets (counted for the whole
// program, never reset).
int PeekStimulusCounter();

// A subcircuit's name: the base name of path with every character that is
// neither letter nor digit as '_'.
std::string SubcircuitName(const char* path);
