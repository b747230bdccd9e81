// Displays: named snapshots of a plot window's set-up (its plots and which
// of them share an x axis, each axis's variable, range and scale, the trace
// expressions of every y axis, labels, digital areas, cursors, title and
// trace colouring). This module owns the display record, its text form in
// the [DISPLAYS] section of .prb files, the current context's display list
// (sorted by name without regard to case), capturing a display from the
// current plot window and applying one to it, and the automatic displays
// "LAST DISPLAY" and "LAST SESSION".
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

constexpr int kDisplayNameLength = 35;
constexpr char kLastDisplay[] = "LAST DISPLAY";
constexpr char kLastSession[] = "LAST SESSION";

struct DisplayTrace {
  std::string expression;
  int traceLimit = 0;  // 0 none
  int evaluate = 0;    // the result of evaluating one goal function
  bool operator==(const DisplayTrace&) const = default;
};

// Kinds 1 text, 2 box, 3 line, 4 poly-line, 5 arrow, 6 circle, 7 ellipse,
// 8 cursor point; points in axis units.
struct DisplayLabel {
  int kind = 1;
  int color = 0;
  std::string text;
  double startX = 0, startY = 0, endX = 0, endY = 0;
  int groupId = 0;
  double inclination = 0;
  bool operator==(const DisplayLabel&) const = default;
};

// An x or a y axis. Range modes 2 manual, 3 automatic, 4 none; scale 0
// linear, 1 logarithmic; unit letters ' ' when none.
struct DisplayAxis {
  std::string text;  // x: the x variable; y: the title ("" none)
  int fourier = 0, performance = 0;  // x only
  int rangeMode = 4;
  double userMin = 0, userMax = 0;
  char refUnit = ' ';
  int scale = 0;
  char unit = ' ';
  int savedRangeMode = 4;  // kept while the plot shows the Fourier transform
  double savedMin = 0, savedMax = 0;
  int savedScale = 0;
  char savedUnit = ' ';
  int restrict = 0;  // x only
  double restrictMin = 0, restrictMax = 0;
  std::vector<DisplayTrace> traces;  // y only
  std::vector<DisplayLabel> labels;  // y only
  bool operator==(const DisplayAxis&) const = default;
};

struct DisplayPlot {
  int index = 0;  // from 0
  int yAxisCount = 1;
  int currentYAxis = 0;
  int ownXAxis = 0;  // starts a group of plots sharing an x axis
  DisplayAxis xAxis;
  DisplayAxis yAxes[3];
  bool operator==(const DisplayPlot&) const = default;
};

struct DisplayDigitalPlot {
  int plotIndex = 0;
  int nameLength = 8;
  int rowSize = 5;
  int percent = 33;
  int top = 0;
  int current = 0;
  std::vector<std::string> traces;
  bool operator==(const DisplayDigitalPlot&) const = default;
};

struct DisplayCursor {
  double x = 0, y = 0;
  int analog = 0, digital = 0;
  int analogPlot = 0, analogTrace = 0, digitalPlot = 0, digitalTrace = 0;
  bool operator==(const DisplayCursor&) const = default;
};

struct DisplayCursors {
  int frozen = 0;
  int digits = 6;
  DisplayCursor cursor[2];
  bool operator==(const DisplayCursors&) const = default;
};

// One stored display. analysis: 1 AC, 2 DC, 4 transient of one section;
// 8, 16, 32 of several. symbolMode 0 never, 1 auto, 2 always;
// traceColorMode 0 normal, 1 by y axis, 2 sequential, 3 by file.
struct DisplayDef {
  std::string name;
  int analysis = 4;
  int activePlot = 0;
  int plotCount = 0;
  int symbolMode = 1;
  int traceColorMode = 0;
  int markData = 0;
  std::optional<std::string> title;
  std::optional<DisplayCursors> cursors;
  std::vector<DisplayPlot> plots;
  std::vector<DisplayPlot> shadows;
  std::vector<DisplayDigitalPlot> digital;
  bool operator==(const DisplayDef&) const = default;
};

// --- the current context's display list ---
DisplayDef* DisplayFind(const char* name);
// Takes display into the list in name order, replacing one of the same
// name: 1 then, else 0.
int DisplayInsert(DisplayDef* display);
// 1 when a display of that name was deleted.
int DisplayDelete(const char* name);
// Replaces the display of that name by a capture of the window: 0, -1
// when the capture failed.
int DisplayReplaceByCapture(const char* name);
// The displays whose analysis flag is in kinds, each name followed by its
// suffix ("(AC)" ... "(ALL TRAN)"); the index of the current display (-1
// none) and the rows the list needs.
std::vector<std::string> ListDisplayNames(int kinds, int* count, int* currentIndex, int* rows);
// The list suffix of an analysis flag ("(AC)" ... "(ALL TRAN)"; "" for
// another value).
std::string DisplaySuffix(int analysis);
// 1, 2 or 4 when one section of AC, DC or transient data is loaded, 8, 16
// or 32 when several are; 0 without data.
int CurrentAnalysisFlags();

// --- the window ---
// A new display of the current plot window, or null after "Insufficient
// memory.  Aborted!".
DisplayDef* CaptureDisplay(const char* name);
// Rebuilds the current plot window from the stored display name. check 1
// tests the analysis kind and the traces first, 2 the analysis kind only
// (and applies nothing); mode 0 shows "Restoring Display %s...", mode 2
// skips the window's preparation. 0, or -1 after the message.
int ApplyDisplay(const char* name, int mode, int check);
// Captures the window as "LAST DISPLAY", applies name with checks, then
// stores the capture and remembers name as the current display. 0 or -1.
int RestoreDisplayByName(const char* name);
// Saves the window as "LAST SESSION" into the list and the context's .prb
// file (with "LAST DISPLAY" when one is stored): 1 when the window has no
// trace (nothing saved), 0 saved, -2 a write failed.
int SaveLastSession();
// Rebuilds every trace of the window through a display named "Reconfig":
// 0, or -1 when the capture or the application failed.
int DisplayReconfigure();

// --- the file side ---
// The text form of a display record.
std::string DisplayRecordText(const DisplayDef& display);
// Writes the stored display name to file: 0, or -1 after "The requested
// display does not exist." or "Error in writing to %s file.  Aborted!".
int WriteDisplay(std::FILE* file, const char* path, const char* name);
// Reads a [DISPLAYS] section from file (after its tag line) up to the next
// line beginning with "[", which is left to be read again. Each record
// read whole goes into the list (the automatic ones only with
// keepAutomatic); *replaced counts those that replaced one of the same
// name; *lineCounter counts the lines. A record with an unknown keyword, an
// out-of-range plot, axis or cursor number, or no END is dropped with
// "Error in %s at line %d while loading a display, only %d displays
// loaded"; the records after it are still read. Answers the number of
// records dropped.
int ReadDisplaySection(std::FILE* file, const char* path, int keepAutomatic, int* lineCounter, int* replaced);
// The records of the lines of a section (the same rules, without the
// list): those read whole, and in *errors the line of each dropped one.
std::vector<DisplayDef> ParseDisplayRecords(const std::vector<std::string>& lines, std::vector<int>* errors);
