// The waveform viewer's set-up for a design: a property sheet with the
// start-up page (when the viewer runs, what it shows first), the data
// collection page (which data the simulator keeps, in which file format)
// and the checkpoint page (where checkpoint results are shown). The pages
// keep two rules while the sheet is open: monitoring the waveforms during
// the simulation excludes the text data file format, and a separate window
// per working schematic with its checkpoints needs the data of open
// checkpoints loaded automatically.
#pragma once

#include "platform/framework/dialog.h"
#include "platform/framework/propsheet.h"

class CSchematic;

class CPrbDColl;

class CPrbStrt : public CPropertyPage {
  DECLARE_DYNCREATE(CPrbStrt)
 public:
  CPrbStrt() : CPropertyPage(154) {}
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  int m_autoRun = 0;  // 0 run after the simulation, 1 monitor (auto-update), 2 do not run
  int m_startup = 1;  // 0 restore last session, 1 all markers, 2 selected markers, 3 none
  CPrbDColl* m_collection = nullptr;  // not owned
};

class CPrbDColl : public CPropertyPage {
  DECLARE_DYNCREATE(CPrbDColl)
 public:
  CPrbDColl() : CPropertyPage(155) {}
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Monitoring chosen or given up on the start-up page: the text format
  // box is cleared and disabled (state -1), or enabled unchecked (0).
  void SetTextFormatAllowed(bool allowed);

  int m_collection = -1;  // 0 at markers only, 1 all, 2 all but internal subcircuit data, 3 none; -1 none set
  int m_textFormat = 0;   // -1 box disabled and clear, 0 clear, 1 checked
  CPrbStrt* m_startup = nullptr;  // not owned
  CButton m_textFormatBox;
};

class CPrbChkPt : public CPropertyPage {
  DECLARE_DYNCREATE(CPrbChkPt)
 public:
  CPrbChkPt() : CPropertyPage(156) {}
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  int m_window = 2;      // 0 one window, 1 per working schematic with its checkpoints, 2 per schematic
  int m_lastWindow = 2;  // the last choice clicked
  int m_autoLoad = 0;    // -1 box disabled, 0 clear, 1 checked
  CButton m_autoLoadBox;

 private:
  // Without automatic loading the second choice is not available.
  void ApplyAutoLoad(bool loaded);
};

// The viewer checkpoint options as the suite ini file holds them now:
// AutoLoad a decimal number (missing or no number: 0), given as 0 or 1;
// PlotOption 1 to 3, any other value or none reading as 3.
void ReadZovadCheckpointOptions(int* autoLoad, int* plotOption);
// Keeps both options for the rest of the run and writes them into the
// suite ini file at once, as decimal numbers.
void SetZovadCheckpointOptions(int autoLoad, int plotOption);

// Zovad Setup: the sheet over the viewer record of the design's top design
// and the checkpoint settings of the suite ini file, each written back when
// it changed. 1 when the sheet was confirmed, else 0.
int ZovadSetupCommand(CSchematic* design);

// The viewer checkpoint options of the suite ini file, [ZOVAD CHECKPOINT]
// AutoLoad (0 or 1) and PlotOption (1 to 3; another value reads 3): read on
// the first call and kept for the rest of the run.
void GetZovadCheckpointOptions(int* autoLoad, int* plotOption);
// The run is over: the next call above reads the suite ini file again.
void ForgetZovadCheckpointOptions();
