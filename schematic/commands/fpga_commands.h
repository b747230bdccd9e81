// The Tools menu's FPGA commands: the vendor's design manager on the XNF
// netlist of the top-level FPGA design, XNF netlists for every FPGA
// subdesign, and a net searched in one FPGA design. Each needs the tool
// interface "XILINX" (design/tool_interfaces.h).
#pragma once

class CEditWindow;
class CSchematic;

// The XNF netlist of the design's top-level FPGA design, made when needed,
// then the vendor's design manager: a top-level window whose title starts
// with "Duzodu Radovad" other than the suite's hub comes forward; unless
// another such window exists the [XILINX] CMDLINE (when not empty) starts
// in the netlist's folder. 1 (not run), 2431 (no FPGA design chosen, or
// the stop button of a design flow's progress dialog, open when the
// command began, pressed) or the netlist's result (warnings only count as
// 0).
int RunFpgaTool(CEditWindow* window, CSchematic* design);

// The XNF netlist of every FPGA subdesign, each made whatever the others
// gave: 0 when all succeeded, 1 otherwise (also for no interface, a
// refused save or no FPGA subdesign), or the collection's error.
int CreateAllXnf(CEditWindow* window, CSchematic* design);

// Asks for a net name and a top-level FPGA design ("DLGNETXILINX") and
// searches that design for the net; the outcome in the status bar. 0 when
// found, else -1.
int FindFpgaNet(CEditWindow* window, CSchematic* design);

// ---- FPGA Settings (fpga_settings_command.cpp) ----

class CPageEditContext;
class CPtrDList;

// What the FPGA settings command asks of the design's family libraries.
// The program's services are the ones below; a test puts a double in their
// place with SetFpgaFamilyServices.
class IFpgaFamilyServices {
 public:
  virtual ~IFpgaFamilyServices() = default;
  // Appends to list the parts of design whose symbols are specific to the
  // implementation (nothing when there are none).
  virtual void CollectFamilySymbols(CSchematic* design, const char* implementation, CPtrDList* list) = 0;
  // Re-configures the design's libraries for the implementation and
  // family; tolerateMissing: missing symbols are not errors. Nonzero when
  // problems were reported (-1 when a name is missing).
  virtual int ReconfigureLibraries(CSchematic* design, const char* implementation, const char* family,
                                   int tolerateMissing) = 0;
};
// Makes services the ones used (null: the program's own); answers the
// previous ones (null for the program's own).
IFpgaFamilyServices* SetFpgaFamilyServices(IFpgaFamilyServices* services);
// The family change the FPGA settings command makes, through the same
// services, for a design given its implementation and family elsewhere (a
// new lower level pushed into): the services' answer, 0 when it went well.
int ReconfigureFamilyLibraries(CSchematic* design, const char* implementation, const char* family);

// FP&GA Settings...: edits the implementation and family of the context's
// design in the FPGA record of the design carrying the hierarchy's
// settings; a changed choice sets IMPL and re-configures the libraries.
// Cancel in the re-configuration warning gives IMPL and the modified state
// back. 0 when nothing was done, else the status of the settings lookup.
int OnFpgaSettings(CPageEditContext* context);
