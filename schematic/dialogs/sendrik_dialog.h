// The signal-integrity dialogs: the working record the command copies the
// design's signal-integrity settings into, the main dialog with its runs
// (extraction by the outside program, simulation with and without
// parasitics), its set-up and its signal choices.
//
// The main dialog's operations live in several files by what they do:
// sendrik_dialog.cpp (the command, the record, the dialog and its mode
// choice), sendrik_runs.cpp (Extract and the two simulations),
// sendrik_setup.cpp (the set-up and crosstalk dialogs, the signal control
// file) and sendrik_signals.cpp (the signal selection dialogs).
#pragma once

#include <string>
#include <vector>

#include "schematic/dialogs/sch_dialog.h"

class CSchematic;
class CToolInterface;

// The working record of one run of the signal-integrity command.
struct CSendrikDlgData {
  int maxConductors = 0;          // neighbours looked at for crosstalk
  std::string maxSearchRadius;    // metres, engineering notation
  std::string minParallelLength;  // same notation
  int crosstalkMode = 2;          // 0 marked and coupled nets, 1 marked nets, 2 all nets
  std::string minDelay;           // minimum transmission-line length
  std::string pcbFile;            // the routed board
  std::string boardStack;         // the board stack description
  std::vector<std::string> markedNets;  // filled on demand by the runs
  CSchematic* design = nullptr;   // not owned
  int external = 0;               // 0 native mode, 1 external mode
  int selectByPin = 0;            // 0 signals by name, 1 by device pin
  std::vector<std::string> signalNames;  // external mode: signals by name
  std::vector<std::string> signalPins;   // external mode: "<refdes>:<pin>"
  std::string layoutNetlist;      // the design's layout netlist
  std::string tlineFile;          // ".tln"
  std::string errorFile;          // ".err"
  int autoWith = 0;
  int autoWithout = 0;
  int setupDone = 0;
  int analysisSet = 0;
  int combineData = 0;
  int coupled = 0;

  // The crosstalk values: maxConductors, maxSearchRadius,
  // minParallelLength, crosstalkMode.
  void AssignCrosstalk(const CSendrikDlgData& other);
  // The crosstalk values, then minDelay, pcbFile, boardStack, design,
  // external, selectByPin and both signal lists; not the marked nets, the
  // derived paths or the flags. Assigning a record to itself does nothing.
  void Assign(const CSendrikDlgData& other);
};

// The main signal-integrity dialog ("DLGSENDRIK").
class CSendrikDlg : public CSchDialog {
 public:
  // extractSignals: the design's extract-signal list (null: none).
  CSendrikDlg(CSendrikDlgData* data, const std::vector<std::string>* extractSignals);
  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  // External mode with a non-empty signal list: copies it to *out and
  // answers its count; otherwise *out is emptied and the count is 0.
  int GetSignalList(std::vector<std::string>* out) const;

  // --- the runs (sendrik_runs.cpp) ---
  // 1 when the outside program was started, 0 otherwise.
  int Extract(int signalCount, const std::vector<std::string>& signalNames);
  // 1 to go on, 0 to stop; *path gets the data file the run overwrites.
  int ReleaseSimDataFile(std::string* path, const CToolInterface* row);
  void SimulateWithParasitics();
  void SimulateWithoutParasitics();

  // --- the set-up (sendrik_setup.cpp) ---
  void RunSetup();
  // 1 written, 0 not.
  int WriteSignalControlFile(const char* path);

  // --- the signals (sendrik_signals.cpp) ---
  // The number of signals in the design's simulate-signal list afterwards.
  int SelectSimSignals();

  CSendrikDlgData* Data() const { return m_data; }
  std::vector<std::string>& Signals() { return m_signals; }

 protected:
  CSendrikDlgData* m_data;
  int m_savedAutoWith = 0;
  int m_savedAutoWithout = 0;
  int m_savedCombineData = 0;
  std::vector<std::string> m_signals;  // what Extract works on

 private:
  int OnButton(int id) override;
  // The check of box id shown from a flag.
  void ShowCheck(int id, int on);
  void EnableSimulateWith(bool on);
  // Native (0) or external (1) mode chosen with its radio button.
  void ChooseMode(int external);
  void ReadAutoChecks();
  void OnExtract();
  void OnAnalysisSetup();
  void OnSelectionMode();
};

// "DLGSNDKMODSEL": signals chosen by name (0) or by device pin (1).
class CSendrikModeDlg : public CSchDialog {
 public:
  explicit CSendrikModeDlg(int selectByPin);
  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int GetSelectByPin() const { return m_selectByPin; }

 private:
  void Show();
  int m_selectByPin;
};

// The short (8.3) form of a path that the signal-integrity program needs.
// Paths here are their own short form; tests install an answer of their own
// (null: the system's).
using ShortPathAnswer = std::string (*)(const char* path);
ShortPathAnswer SetSendrikShortPathAnswer(ShortPathAnswer answer);

// Command 32857 of the schematic view: true when it stopped before showing
// the dialog.
bool SignalIntegrityCommand(CSchematic* design);
