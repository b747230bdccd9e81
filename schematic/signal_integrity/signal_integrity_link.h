// What the answer to the signal-integrity tool's end report asks of the
// signal-integrity link: the design's options (its "@sendrik" section),
// the coupled nets of the transmission-line file, the annotated netlists of
// the external mode and the simulations started afterwards. The answer
// itself is CDrevnaApp::OnSignalIntegrityDone (flow/signal_integrity.cpp);
// the link is installed with SetSignalIntegrityLink (the program installs
// the signal-integrity tool's link of sendrik_link.h at start-up). Without
// one a design has no options: the report is acknowledged and checked,
// nothing more.
#pragma once

#include <string>
#include <vector>

class CSchematic;
class CToolInterface;

// The options the end report reads.
struct CSignalIntegrityOptions {
  int autowith = 0;      // simulate with the parasitics
  int autowithout = 0;   // simulate without them
  int opmode = 0;        // 1: external mode, the editor writes the annotated netlists
  std::string mode;      // the victim mode ("all", ...)
  std::vector<std::string> simulatesig;  // the nets to simulate
  int combinedata = 0;   // the viewer shows the data of both runs joined
  std::string pcbfile;   // the routed board
  std::string mindelay;  // the shortest distributed transmission line
};

// One coupled net handed to the options as a victim.
struct CVictimNet {
  std::string name;
  int marked = 0;
};

class ISignalIntegrityLink {
 public:
  virtual ~ISignalIntegrityLink() = default;
  // The design's options: false when it has none.
  virtual bool GetOptions(CSchematic* design, CSignalIntegrityOptions* out) = 0;
  // The victim list goes into the design's options.
  virtual void SetVictims(CSchematic* design, const std::vector<CVictimNet>& victims) = 0;
  // The coupled nets named in the transmission-line file: 0 or the
  // reader's code.
  virtual int ReadCoupledNets(const char* tlnPath, std::vector<std::string>* nets) = 0;
  // Writes the annotated netlist at path (".pnt" or ".net") from the
  // transmission-line data beside it, the options, the layout row and the
  // root design's simulator attribute: 0 or a code.
  virtual int WriteNetlist(const char* path, CSchematic* design, const CSignalIntegrityOptions& options,
                           const CToolInterface* layoutRow, const char* simulatorAttribute) = 0;
  // A simulation of the design for the interface row: its result.
  virtual int RunSimulation(CSchematic* design, const CToolInterface* row) = 0;
};

// Installs the link (not owned; null: none); answers the one before.
ISignalIntegrityLink* SetSignalIntegrityLink(ISignalIntegrityLink* link);
// The link installed (null: none).
ISignalIntegrityLink* GetSignalIntegrityLink();
