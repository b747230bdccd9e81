// The viewer's records of the loaded waveform data files: one entry per
// file (shared by the documents that show it, freed with its last user),
// its sections in file order with their header values, and the subsections
// of a section; the program-wide list of entries (newest first).
//
// The loader fills these records from the data file; the section list, the
// section checks, the variable tables and the merged x values read them.
// What they need read from the file later (name lists, column values) goes
// through the entry's DataFileReader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plot/model/column_values.h"
#include "simulator/datafile/datfile.h"
#include "zovad/data/signal_events.h"

struct DatFile;
struct DataFileEntry;
struct DataSection;

constexpr int kMaxSectionsPerFile = 400;
constexpr int kMaxSubsections = 100;

// Datatypes of a section or subsection.
enum : int { kDataAnalog = 0, kDataDigital = 1, kDataMixed = 2 };

struct DataSubsection {
  int valid = 0;
  double secondarySweepValue = 0;  // value of the secondary sweep parameter
  int dataType = kDataAnalog;
  std::int32_t analogRows = 0;
  std::int32_t digitalRows = 0;
};

// The values of one analog column in memory, one per row: the real part
// (which traces may show without a copy), and the imaginary part for a
// complex (value width 2) section.
struct AnalogColumnValues {
  bool loaded = false;
  ColumnValues re;
  std::vector<double> im;
};

// A value column held as the file keeps most values, as 4-byte floats, when
// every one of them is a float's: half the memory, and each reads back as
// the same double. A column lent to a trace stays as it is (its block stays
// with the trace either way).
void ColumnHoldAsStored(AnalogColumnValues* v);

// One name list per column: the column's first name, then its aliases.
using VariableNames = std::vector<std::string>;

struct DataSection {
  DataFileEntry* entry = nullptr;  // the file it belongs to
  int sectionNumber = 0;           // 0-based, as in the file
  std::string circuitName;
  std::string subtitle;            // empty: none
  std::string time;
  std::string date;
  double temperature = 0;          // degrees Celsius
  std::string analysisName;        // first letter 'A' AC, 'D' DC, 'T' transient
  int allColumns = 0;
  int valueWidth = 1;              // 1 real, 2 complex
  int dataType = kDataAnalog;
  int logSweep = 0;                // sweep mode 2
  int analogColumns = 0;           // the sweep (x) column included
  int digitalColumns = 0;
  std::string sweepName;
  std::string secondarySweepName;  // empty: none
  double sweepStart = 0;
  double sweepEnd = 0;
  std::int32_t analogRows = 0;     // from the header
  std::int32_t digitalRows = 0;
  DatPos nextSection = 0;          // location of the following section
  std::int32_t totalAnalogRows = 0;   // all subsections included
  std::int32_t totalDigitalRows = 0;
  std::int32_t firstSubsectionAnalogRows = 0;
  std::vector<DataSubsection> subsections;  // at most kMaxSubsections; empty: none

  // Working fields, cleared at load, filled by the variable tables and the
  // trace code.
  std::vector<VariableNames> analogNames;         // per analog column
  std::vector<VariableNames> digitalNames;        // per digital column
  std::vector<AnalogColumnValues> analogValues;   // per analog column; [0] the x values
  std::vector<SignalEvents> digitalEvents;        // per digital column
  std::int32_t digitalRowsRead = 0;               // digital rows taken into the event lists
  std::int32_t useCount = 0;                      // loads that refer to the section
};

// What the viewer's records ask of an open data file after loading. The
// data-file reader gives each entry one; tests give a double that serves
// hand-made sections.
class DataFileReader {
 public:
  virtual ~DataFileReader();
  // Size in bytes of the section's analog name list: 0 and the size, or
  // the failed request's status.
  virtual int AnalogNameListSize(const DataSection& section, std::int32_t* size) = 0;
  // The whole analog name list of the section (size bytes): 0, or the
  // failed request's status.
  virtual int AnalogNameList(const DataSection& section, std::vector<char>* bytes) = 0;
  // Reads the listed analog columns of the section (their AnalogColumnValues
  // sized to the section's rows and marked loaded): 1, or 0 on failure.
  virtual int ReadColumns(DataSection& section, const std::vector<int>& columns) = 0;
  // The same, each value column then held as the file stores it
  // (ColumnHoldAsStored): by default read whole, then held so.
  virtual int ReadColumnsAsStored(DataSection& section, const std::vector<int>& columns);
  // The text of simulation message number index (from 0) of span span (a
  // subsection, or 0 for a section without any): 1 with the text (entries
  // "KEY=value" each ended by a NUL), 0 when there is none.
  virtual int MessageText(const DataSection& section, int span, int index, std::string* text) = 0;
  // The number of simulation messages the file holds for the listed
  // sections (their section numbers): 1 with *count, 0 when it could not
  // be asked (as by default).
  virtual int MessageCount(const std::vector<int>& sectionNumbers, int* count);
};

struct DataFileEntry {
  DataFileEntry* next = nullptr;   // program-wide list, newest first
  DatFile* file = nullptr;         // the open data file, or none
  DatFile* textFile = nullptr;     // a text file waiting for conversion, or none
  std::string name;                // path of the binary data file
  std::string textName;            // path of the text file it came from; empty: none
  std::vector<DataSection*> sections;  // file order, owned
  std::int32_t referenceCount = 0;     // documents using the entry
  std::int32_t autoUpdate = 0;         // 0 not followed; 1.. while the simulator writes it (percent read)
  DataFileReader* reader = nullptr;    // owned

  DataFileEntry() = default;
  DataFileEntry(const DataFileEntry&) = delete;
  DataFileEntry& operator=(const DataFileEntry&) = delete;
  int SectionCount() const { return static_cast<int>(sections.size()); }
};

// Frees the section's texts, subsection table and working fields (the record
// stays, empty).
void FreeDataSection(DataSection* section);

// --- the program-wide list -----------------------------------------------------
DataFileEntry* DataFileListHead();
// The first entry whose binary or text name is the name, both made full
// paths (letter case ignored, '/' read as '\'); when none is and
// byBaseName is set, the first whose name without its extension is. None
// when nothing matches.
DataFileEntry* FindDataFileByName(const char* name, bool byBaseName);
// Puts the entry at the head of the list.
void DataFileListAdd(DataFileEntry* entry);
// Takes the entry out of the list (nothing when it is not there).
void DataFileListRemove(DataFileEntry* entry);
// Frees the record with its sections and reader, taking it out of the
// list when it is there; its files are not touched.
void DestroyDataFileRecord(DataFileEntry* entry);
// Frees an entry that no document uses any more: takes it out of the list,
// closes its files, frees its sections and reader, and gives the file back
// to the application manager when it was obtained there (released); the
// binary file converted from a text file is deleted with it. An
// entry still referenced is left alone: 0; freed: 1.
int DataFileEntryFree(DataFileEntry* entry, bool released);
