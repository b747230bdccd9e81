// The viewer's document: the data files it shows, their loaded and selected
// sections, the variable tables over them and the merged x values, with the
// operations the plot engine and the data layer ask of it (columns in
// memory, the file being followed, the digital-only test, obtaining a data
// file from the application manager). The settings the data layer reads
// (live-update mode, start-up switch n) live here too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel/wintypes.h"
#include "zovad/data/data_file_entry.h"
#include "zovad/data/merged_x_values.h"

// One analog variable of the loaded sections: its names, where its values
// are kept (a column of its section) and the section's index.
struct AnalogVariable {
  VariableNames* names = nullptr;       // the section's list for the column
  AnalogColumnValues* values = nullptr; // the section's holder for the column
  int section = 0;                      // index in the document's sections
  int column = 0;                       // column in its section (0: the x values)
  // The row at which the column's last interpolation succeeded; the trace
  // evaluation starts it at 0 for every code list (ColumnCursorsReset).
  std::int32_t interpolationRow = 0;
};

// One digital variable: its names and the section's index.
struct DigitalVariable {
  VariableNames* names = nullptr;
  int section = 0;
  int column = 0;
};

// How the viewer asks the simulator for live updates of a file it still
// writes: automatic, every n seconds or every n percent of the sweep.
struct LiveUpdateMode {
  enum Kind { kAuto, kSeconds, kPercent };
  Kind kind = kAuto;
  int amount = 0;  // seconds or percent
};
LiveUpdateMode GetLiveUpdateMode();
void SetLiveUpdateMode(LiveUpdateMode mode);

// Start-up switch n: merged x values step by the distance from the last
// merged value instead of each section's own step.
bool StartupSwitchN();
void SetStartupSwitchN(bool on);

class DUzavuZer {
 public:
  DUzavuZer() = default;
  DUzavuZer(const DUzavuZer&) = delete;
  DUzavuZer& operator=(const DUzavuZer&) = delete;

  // The loaded data sections (the variable tables are built over them).
  std::vector<DataSection*> sections;
  // The data files: the first opened, then the appended ones.
  std::vector<DataFileEntry*> dataFiles;
  // The sections the user selected.
  std::vector<DataSection*> selectedSections;
  char analysisLetter = 0;  // 'A', 'D' or 'T'; 0 before a file is loaded
  std::int32_t totalAnalogRows = 0;
  std::int32_t totalDigitalRows = 0;
  std::vector<AnalogVariable> analogTable;
  std::vector<DigitalVariable> digitalTable;
  std::vector<int> firstAnalogIndex;  // per section; -1 for a digital-only one
  MergedXValues mergedX;
  // The largest number of x points over the loaded analog sections, plus 1.
  std::int32_t maxPoints = 0;
  // The sweep variable's names when no section has analog variables (the
  // analog table's one placeholder entry points here).
  VariableNames placeholderNames;
  bool openedForOptimizer = false;
  bool openedByCommand = false;
  // The program whose command text asks for the next OpenDataFile (its hub
  // id), 0 when the user opens the file: the optimizer's open takes every
  // section without asking.
  DWORD commandSender = 0;

  // Makes sure the listed analog variables (indexes into analogTable), and
  // the x column of each one's section, have their values in memory,
  // reading what is missing through the section's data file: 1, or 0 when
  // an index is outside the table or a read failed. The value columns read
  // are held as the file stores them (ColumnHoldAsStored, read a piece at
  // a time), or read whole as doubles (asDoubles).
  int ColumnsLoad(int count, const int* indexes, bool asDoubles = false);

  // Obtains the file for reading from the application manager (negotiating
  // live updates with a simulator that still writes it): true when granted,
  // with *autoUpdate 1 in live-update mode, else 0.
  bool LockDataFile(const char* path, int* autoUpdate);

  // --- loading (data_file_loading.cpp) ---
  // Opens the document's first data file: obtains it, opens, checks (and
  // converts a text file), reads its sections, chooses the analysis and the
  // sections and builds the variable tables. On failure the messages were
  // shown and the document is as before.
  bool OpenDataFile(const char* path);
  // Adds a further data file: *entry and *previousSections (the document's
  // section count before) are given for AppendDataFileFinish.
  bool AppendDataFile(std::string* path, DataFileEntry** entry, int* previousSections, bool dontAsk,
                      bool checkNames);
  // Builds the variable tables of the appended sections from firstNew on.
  bool AppendDataFileFinish(const char* path, DataFileEntry* entry, int firstNew);
  // Picks the analysis of the first data file (asking when it has several),
  // selects its sections and builds the variable tables.
  bool ChooseAnalysis(bool dontAsk);
  // Purposes of SelectSections.
  enum : int { kSelectOpen = 1, kSelectAppend = 2, kSelectAgain = 3 };
  // Selects the sections of the analysis (kind bit 1 AC, 2 DC, 4
  // transient): the number of sections selected, 0 when none.
  int SelectSections(int purpose, int analysisIndex, bool dontAsk, bool checkNames);

  // Every analog variable named in the list (indexes into analogTable,
  // ended by -1; indexes outside the table are passed over) reads again
  // from its first row: its interpolation starts at row 0.
  void ResetVariablePositions(const std::int32_t* indexes);
};

// The first data file of the document whose auto-update value is positive
// (only the rows read so far are loaded), or none.
DataFileEntry* DataFirstLimitedFile(const DUzavuZer& document);
// 1 when no section is loaded or every loaded section is digital-only.
int DataAllSectionsDigital(const DUzavuZer& document);
// True when the first loaded section is an AC analysis (its analysis
// name begins with the kind letter 'A'); false without a document.
bool DataFirstSectionIsAc(const DUzavuZer* document);
// The number of loaded sections that hold analog data (rows of analog
// values), and of those that are nested sweeps (a secondary sweep
// parameter); 0 without a document.
int SectionCountAnalog(const DUzavuZer* document);
int SectionCountNested(const DUzavuZer* document);
// The name of the data's own sweep variable (the first analog variable),
// or null without a document or analog variables.
const char* SweepName(const DUzavuZer* document);
// Sets the current viewer context's displayKind from the analysis of the
// document's first selected section: 1 AC, 2 DC, 4 transient with one
// section selected, 8, 16, 32 with several; anything else leaves it.
void DisplayKindUpdate(const DUzavuZer& document);
