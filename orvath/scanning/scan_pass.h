// What one run of the line scanner over a design file works with: the scan
// states, the output of a fix-up pass (with its line ends and position), one
// call's line and flags, and the scan data shared by all scans (locator
// records of the index sections, the last part's symbol and library, the
// circuit line counter, the analysis section's continuation keyword). The
// shared data make scans single-threaded: one file at a time.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

class InternalFunctionObject;

enum ScanState {
  TopLevel = 0,
  Views = 1,
  Libraries = 2,
  PageIndex = 3,
  SymbolIndex = 4,
  PartSymbol = 5,
  Symbols = 6,
  PortSymbol = 7,
  LibraryViews = 9,
  AnalysisLibraries = 10,
  SymbolIndexFixUp = 11,
};

// The output of a fix-up pass. Schematics and symbol libraries are written
// as bytes (their locators count bytes), every line ending in a line feed;
// other files end their lines with a carriage return and a line feed.
class ScanOutput {
 public:
  ScanOutput(FILE* file, bool crlf) : file(file), crlf(crlf) {}
  // Writes the text and the line end.
  void line(const std::string& text);
  // Writes the text as it stands.
  void text(const std::string& text);
  long tell() const { return std::ftell(file); }
  // Overwrites bytes at a position, then returns to the end.
  void overwrite(long position, const std::string& text);
  // A write failed, or a locator did not fit its field.
  bool failed() const { return failure || std::ferror(file); }
  void fail() { failure = true; }
  // The directory the output goes to: the only place where a fix-up makes
  // directories that a reference names.
  std::string directory;

 private:
  FILE* file;
  bool crlf;
  bool failure = false;
};

// One call of the scanner: its line, flags and the caller's things.
struct ScanPass {
  FILE* in;
  ScanOutput* out;  // null in a plain scan
  InternalFunctionObject* fo;
  int* state;
  std::string& name;  // the caller's name buffer
  std::string line;
  bool pushBack = false;
  bool end = false;
  // Copies the line unchanged in a fix-up pass.
  void copy() const {
    if (out) out->line(line);
  }
};

// One index line of a schematic ("pageloc") or symbol library ("symloc"):
// where its text goes in the output and the block it stands for.
struct LocatorRecord {
  long position = 0;  // output position of the fields to overwrite
  int number = 0;     // page number; 0 for symbols
  long offset = 0;
  long size = 0;
  long start = -1;    // output position of the block's first line; -1 before it is met
  std::string tail;   // what followed the size on the input line
};

struct ScanData {
  std::vector<LocatorRecord> pages;
  int pageCounter = 0;
  std::vector<LocatorRecord> symbols;
  int symbolCounter = 0;
  std::string partName;
  std::string libraryName;
  int circuitLines = 0;
  std::string continuation;
};
ScanData& SharedScanData();

// Reads the next line into pass.line (whole, however long) without its line
// end (a line feed, carriage returns before it); a pushed-back line is
// taken instead. False, with the end flag set, at the end of input.
bool ReadScanLine(ScanPass& pass);
// 1 when the text starts with the prefix, letter case ignored.
bool StartsWithNoCase(const std::string& text, const char* prefix);
std::string LowerCase(const std::string& text);
// Where the value of a file attribute starts in the line ("filename=", or
// the first double quote of an "i " record), blanks skipped; npos when the
// line has none or the value is empty.
size_t attributeFileValue(const std::string& line);
