// What the FPGA simulation models ask of the rest of the program: the XNF
// translator started through the launcher and its exit code, the design's
// FPGA netlist written by the simulation netlist driver, and the choice of
// the top FPGA schematic in "Select Xilinx Sub Design". The operations are
// the application's (CDrevnaApp::CreateFpgaModels, RunXnfMerge,
// NetlistForXilinx, FindXilinxSubdesign, OnTranslatorDone;
// flow/fpga_models.cpp); the tools are installed with SetFpgaTools.
// Without them the translator cannot be started (2641) and no netlist is
// written (1).
#pragma once

#include <string>
#include <vector>

class CAbortDlg;
class CHierPath;
class CSchematic;
class CToolInterface;
struct CDesignUnitRequest;

class IFpgaTools {
 public:
  virtual ~IFpgaTools() = default;
  // The translator started with the command line (the launcher's tool bit
  // 8192, no prompt): 0, or the launcher's code. The program reports the
  // translator's end through CDrevnaApp::OnTranslatorDone.
  virtual int StartTranslator(const char* commandLine) = 0;
  // "Abort <path>" to the translator.
  virtual void AbortTranslator(const char* path) = 0;
  // The exit code the translator ended with last.
  virtual int TranslatorExitCode() = 0;
  // The design's netlist for the row written by the simulation netlist
  // driver (changedOnly: only the FPGA schematics changed since the last
  // one): 0 or the driver's code.
  virtual int WriteFpgaNetlist(CSchematic* design, const CToolInterface* row, int changedOnly) = 0;
  // Whether FPGA schematics of the design changed since its FPGA netlist.
  virtual bool FpgaSchematicsChanged(CSchematic* design, const CToolInterface* row) = 0;
  // "Select Xilinx Sub Design" offering paths: the button (2 Cancel), the
  // chosen path in *chosen.
  virtual int SelectXilinxDesign(const std::vector<std::string>& paths, std::string* chosen) = 0;
};

// Installs the tools (not owned; null: none); answers the ones before.
IFpgaTools* SetFpgaTools(IFpgaTools* tools);

// The implementations that need FPGA models when a design is simulated
// without netlisting it again, appended to list: the design itself when
// its IMPL names a valid implementation; else, when the tool table has a
// "XILINX" row and the design was netlisted for it, the FPGA
// implementations of its hierarchy. 0, or the collection's code.
int CollectDesignImplementations(CSchematic* design, std::vector<CDesignUnitRequest>* list);

// The first schematic down the hierarchy path from root (each level the
// part of that REFDES, descended into by the view of the root's XILINX
// attribute) that is itself an FPGA implementation, with a use for the
// caller; null when the walk meets none or cannot go on.
CSchematic* FirstImplementationOnPath(CSchematic* root, const CHierPath& path);

// The XNFMERGE command: the merge command, "-p" with the family less its
// first two characters, the XNF file and the ".xff" file, each argument in
// quotes only when it holds a blank, a tab or a quote.
std::string XnfMergeCommand(const std::string& mergeCommand, const std::string& family, const std::string& xnf,
                            const std::string& xff);
// The wait for XNFMERGE's log: its size read every 0.2 s until the log
// holds something or its size (-1 while it is missing) has been the same
// for more than 25 readings in a row. False when the progress dialog
// (may be null) reports the user's stop.
bool WaitForMergeLog(const std::string& log, CAbortDlg* progress);
