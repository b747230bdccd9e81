// The signal-integrity link of the program: what the answer to the
// signal-integrity tool's end report asks of a design, over the root
// design's "@sendrik" settings (CSendrikSettings), the transmission-line
// file (CTlineFile), the layout translation (CLayoutTranslation) and the
// Simulate road. The program installs it at start-up.
#pragma once

#include <string>
#include <vector>

#include "schematic/signal_integrity/signal_integrity_link.h"

class CSendrikLink : public ISignalIntegrityLink {
 public:
  // The root design's settings; false when it has none.
  bool GetOptions(CSchematic* design, CSignalIntegrityOptions* out) override;
  // The marked victims become the design's simulate-signal list.
  void SetVictims(CSchematic* design, const std::vector<CVictimNet>& victims) override;
  // The names of the signals of the file, in file order: 0, or -1 when the
  // file does not open.
  int ReadCoupledNets(const char* tlnPath, std::vector<std::string>* nets) override;
  // The routed board translated into the netlist at path: ".net" without
  // the transmission lines, any other extension with them (the ".tln"
  // beside path). The translation's result.
  int WriteNetlist(const char* path, CSchematic* design, const CSignalIntegrityOptions& options,
                   const CToolInterface* layoutRow, const char* simulatorAttribute) override;
  // The Simulate road's run for the row.
  int RunSimulation(CSchematic* design, const CToolInterface* row) override;
};

// The program's link.
CSendrikLink& SendrikLink();
