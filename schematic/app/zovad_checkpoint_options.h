// The waveform viewer's two checkpoint options, which the schematic editor
// keeps for itself in the suite ini file ([ZOVAD CHECKPOINT]): whether the
// viewer loads checkpoint data by itself (AutoLoad) and how it plots it
// (PlotOption, 1 to 3). The viewer set-up sheet edits them; the scripts
// that open data files in the viewer read them.
#pragma once

// The options as one run of the program knows them: read from the ini file
// on the first question only and kept from then on.
class CZovadCheckpointOptions {
 public:
  // AutoLoad as a decimal number (missing or not a number: 0); PlotOption
  // 1 to 3, any other value or none reading as 3.
  void Get(int* autoLoad, int* plotOption);
  // Keeps both values and writes them into the ini file at once ("%d").
  void Set(int autoLoad, int plotOption);

 private:
  bool read_ = false;
  int autoLoad_ = 0;
  int plotOption_ = 3;
};

// The program's options (one per process).
CZovadCheckpointOptions& ProgramZovadCheckpointOptions();

void GetZovadCheckpointOptions(int* autoLoad, int* plotOption);
void SetZovadCheckpointOptions(int autoLoad, int plotOption);
