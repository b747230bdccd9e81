// Logic description (DSL) files: the procedures a block can be implemented
// by instead of a schematic. The editor never compiles the language; it
// finds the procedures of a file, reads a procedure's header into its ports
// (names and directions), checks a block's pins against them and appends a
// skeleton procedure with the block's pins for the user to complete.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/pathname.h"
#include "schematic/objects/snapshots.h"

class CMessageViewerClient;

// One procedure of a file: its name and the line (from 1) its PROCEDURE
// word stands on.
struct CDslProcEntry {
  std::string name;
  int line = 0;
};

// Pins of a block or ports of a procedure: name and pin type letter ('i'
// input, 'o' output, 'h' output with an enable, 'b' bidirectional).
using CPinSpecList = std::vector<std::unique_ptr<CPinSpec>>;

class CDslFile {
 public:
  // Scans the file when path names an existing regular file.
  explicit CDslFile(const char* path);
  virtual ~CDslFile();
  CDslFile(const CDslFile&) = delete;
  CDslFile& operator=(const CDslFile&) = delete;

  // Appends an entry per procedure of the file (the list is not emptied);
  // nothing when the file cannot be opened.
  void ScanProcedures();
  // The first procedure whose name equals name (white space removed, any
  // case); null.
  const CDslProcEntry* FindProcedure(const char* name) const;
  // The ports of the named procedure appended to ports: 0, 3406 (no such
  // procedure) or 2439 (the file does not open).
  int ReadProcedurePorts(const char* name, CPinSpecList* ports);
  // Checks the block's pins against the procedure's ports, reporting every
  // mismatch at the block (its file, page and position) to context: 0,
  // 3406, 2439 or 3409 (pins and ports differ).
  int CheckBlock(const char* name, CPinSpecList* pins, CMessageViewerClient* context, const char* blockFile,
                 int page, int x, int y);
  // Appends a procedure with the block's pins to the file and rescans it;
  // the edit line is the line that asks for the code. 0 or 2439 (3408
  // reported).
  int AppendProcedureSkeleton(const char* name, const CPinSpecList& pins, CMessageViewerClient* context,
                              const char* blockFile, int page, int x, int y);

  // The comment, COMP_OFF/COMP_ON and blank-line filter every read line
  // passes; *on is the compile state carried from line to line. False when
  // the line is skipped; otherwise *line is what remains of it.
  static bool FilterLine(std::string* line, bool* on);

  const CPathName& GetPath() const { return m_path; }
  bool Exists() const { return m_exists; }
  int GetEditLine() const { return m_editLine; }
  const std::vector<CDslProcEntry>& GetProcedures() const { return m_procedures; }

 private:
  // Reads the entry's header into ports: 0 or 2439.
  int ParseHeader(const CDslProcEntry& entry, CPinSpecList* ports);
  // One block pin against the ports; true when it was reported.
  bool CheckPin(const CPinSpec& pin, CPinSpecList* ports, CMessageViewerClient* context, const char* blockFile,
                int page, int x, int y);

  CPathName m_path;
  std::string m_currentName;  // the last procedure name asked for
  std::vector<CDslProcEntry> m_procedures;
  bool m_exists = false;
  int m_editLine = 0;
};

// The DSL form of a schematic pin name: D[3] as D3, D[0:7] and D[0-7] as
// D[0..7]; with sanitize every character before the last '[' that is not a
// letter, digit or '_' becomes '_'. Empty for an empty name.
std::string MakeDslName(const char* name, bool sanitize);
// The ports of a header text ("INPUT a, b ; OUTPUT q ENABLED_BY oe")
// appended to ports. Names ahead of the first direction keyword belong to
// no direction: their type letter is '\0' ("Unknown").
void ParseDslDeclarations(const std::string& header, CPinSpecList* ports);
// The word for a pin type letter in messages ("Input", "HighZ", ...).
const char* PinKindText(int letter);
