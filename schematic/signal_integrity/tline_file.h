// The transmission-line file the signal-integrity tool leaves beside a
// design (".tln") and the line model read from it: for every extracted
// signal its line segments, vias and device pins, then the couplings
// between segments of neighbouring signals. CTlineFile is the file itself
// (a managed file opened for reading) and the model: it translates pin names
// through "sendrik.pmp", merges chains of short segments, removes repeated
// couplings, gathers couplings into groups of mutually coupled lines, names
// every node for the simulation netlist (tline_file.cpp) and writes the
// netlist sections and the per-signal summary (tline_sections.cpp).
//
// Calling order: construct; per signal NextSignal, then ReadSignal (or
// SkipSignal), then CollectDevices; ReadCouplings; CombineCouplings(0),
// MergeSegments, CombineCouplings(1), AssignNodeNames; then the writers.
//
// Units: lengths in metres, resistance in ohms, inductance in henries,
// conductance in siemens, capacitance in farads; every value of a segment
// or coupling is a total over its length (per-unit-length value x length).
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/managedfile.h"

class CMessageViewerClient;

// The text of a transmission-line line that could not be read: reported with
// the file and line, the line skipped.
inline constexpr int kTlineLineNotRead = 2966;

// The key under which names and node texts are compared: letter case
// ignored.
std::string TlineKey(const std::string& text);

struct CTlineSegment {
  std::string name;  // the T line's name; empty for TLINE lines
  std::string nodeA, refA;  // end A's node text and its reference ("0": ground)
  std::string nodeB, refB;
  double length = 0;
  double resistance = 0, inductance = 0, conductance = 0, capacitance = 0;
  std::string elementName;  // its element in a coupled group
  std::string middleNode;   // the inner node of its lumped model
  bool isLong = false;      // at or above the length threshold: a distributed line
  bool coupled = false;     // named by a coupling
  bool visited = false;     // taken in the current merge pass; written by the writers
  bool mergedAway = false;  // replaced by a merged segment; never written
  bool merged = false;      // made by merging
  int signal = 0;           // number of its signal
};

struct CTlineVia {
  std::string node;
  std::string ref = "0";
  int signal = 0;
  double capacitance = 0;  // farads
};

struct CTlineDevice {
  std::string node;
  std::string ref = "0";
  std::string pinRef;   // reference designator and pin number joined by '.'
  std::string netName;  // empty until the layout translation sets it
};

struct CTlineCoupling {
  std::string name;
  CTlineSegment* first = nullptr;
  CTlineSegment* second = nullptr;
  double mutualInductance = 0;   // total: per unit length x the first segment's length
  double mutualCapacitance = 0;  // total, likewise
  bool dropped = false;
  bool visited = false;
};

struct CTlineNode {
  std::string node;     // the model's node text
  std::string pinRef;   // a device node's pin reference, else empty
  std::string netName;  // its name in the netlist
  int useCount = 0;
};

struct CTlineSignal {
  std::string name;
  int number = 0;  // unique in the program's run, from 1
};

// One row of the signal summary, in column order.
struct CTlineSignalRow {
  std::string name;
  int segments = 0;
  double coupling = 0;  // sqrt(kl^2 + kc^2): mutual over total, inductive and capacitive
  double length = 0;
  double inductance = 0;
  double resistance = 0;
  double capacitance = 0;
  double viaCapacitance = 0;
};

// An entry of a signal selection: a text whose first word is a signal name.
struct CTlineSelectEntry {
  std::string text;
  int selected = 0;
};

class CTlineFile : public CManagedFile {
 public:
  // Opens path for reading and loads the pin-name pairs of "sendrik.pmp"
  // in the current directory. *error is 0, or -1 when the file did not open
  // (every reader then finds nothing). Unreadable lines are reported to
  // design's message viewer (null: the reporter's own).
  CTlineFile(const char* path, const char* lengthThreshold, CMessageViewerClient* design, int* error);
  // Virtual: the layout translation derives its reader from this class.
  virtual ~CTlineFile();

  // The next signal's name (cut to size - 1 characters) in buffer, which
  // also becomes the current signal; null at the end of the file or at a
  // line that is no signal header, which is left unread.
  char* NextSignal(char* buffer, int size);
  // Reads the body of the current signal's lines under netName.
  void ReadSignal(const char* netName);
  // Passes over the body of a signal that is not wanted, comments
  // included, up to the next header or the coupling block.
  void SkipSignal();
  // 1 when the block ended at a line that is no coupling (left unread), 0
  // at the end of the file.
  int ReadCouplings();
  void CollectDevices();
  // pass 0 keeps the first of repeated couplings and builds the groups;
  // pass 1 adds the repeated ones' values to the first.
  void CombineCouplings(int pass);
  void MergeSegments();
  void AssignNodeNames();
  // "$$P" and the next node number ("%s%03ld").
  char* NextNodeName(char* buffer, int size);
  // The netlist name of a node text (one more use when known).
  CTlineNode* NodeName(const std::string& node);

  // The netlist sections (tline_sections.cpp).
  void WriteLines(CManagedFile* out);
  void WriteVias(CManagedFile* out);
  void WriteDummyResistors(CManagedFile* out);
  // One row per signal, sorted by column (clamped to 0..5: coupling,
  // length, inductance, resistance, capacitance, via capacitance), larger
  // values first for a direction above 0.
  std::vector<CTlineSignalRow> BuildSignalTable(int sortColumn, int direction) const;
  // Marks entry and the entries of every signal coupled to its signal: 0,
  // or -1 when the entry's text holds no word.
  int SelectCoupledSignals(CTlineSelectEntry* entry, int count, CTlineSelectEntry* entries) const;

  // The model. The record lists own their records.
  int m_isOpen = 0;
  std::string m_currentSignal;
  std::string m_lengthThreshold;
  std::vector<std::unique_ptr<CTlineSegment>> m_segments;  // file order, merged ones appended
  std::vector<std::unique_ptr<CTlineVia>> m_vias;
  std::vector<std::unique_ptr<CTlineDevice>> m_devices;
  std::vector<CTlineCoupling*> m_couplings;                // file order, dropped ones removed
  std::vector<std::unique_ptr<CTlineDevice>> m_signalDevices;
  std::vector<std::unique_ptr<CTlineNode>> m_deviceNodes;
  std::vector<std::unique_ptr<CTlineNode>> m_otherNodes;
  std::vector<std::unique_ptr<CTlineSignal>> m_signals;
  std::vector<std::vector<CTlineCoupling*>> m_couplingGroups;
  long m_nodeCount = 0;
  long m_lineCount = 0;
  long m_viaCount = 0;
  CMessageViewerClient* m_design = nullptr;

 private:
  // The next line that counts (not empty, not '#', not control-Z), without
  // its line end; *start gets its offset. False at the end of the file.
  bool ReadModelLine(std::string* line, long* start);
  // Puts the line read at start back for the next reader.
  void Unread(long start);
  void Report(const std::string& line);
  // The lines of a signal body, kept into the lists or passed over, up to
  // the first line that belongs to none (left unread).
  void ReadBody(bool keep);
  void LoadPinNames();
  // The pin-name map's replacement of word, or word.
  std::string Translate(const std::string& word) const;
  std::string NodeText(const std::string& word) const;
  std::string RefText(const std::string& word) const;
  bool ReadSegmentLine(const std::vector<std::string>& words, bool named);
  bool ReadViaLine(const std::vector<std::string>& words);
  bool ReadDeviceLine(const std::vector<std::string>& words);
  bool ReadCouplingLine(const std::vector<std::string>& words);
  bool IsLong(double length) const;
  int SignalNumber(const std::string& name);

  std::unordered_map<std::string, std::string> m_pinNames;  // lower-case pin name -> replacement
  std::unordered_map<std::string, std::size_t> m_otherIndex, m_deviceIndex;  // lower-case node -> node
  std::unordered_map<std::string, std::size_t> m_signalIndex;  // lower-case name -> signal
  std::vector<std::unique_ptr<CTlineCoupling>> m_couplingStore;  // every coupling read
  double m_threshold = 0;
  int m_currentNumber = 0;
  long m_line = 0;  // lines read so far (the last one's number)
};
