// The board's interaction options: units, trace angles, rotation step,
// snap-to-pin threshold, the switches of the "Options" dialog and the
// screen settings the document keeps with them; the units, angle mode,
// rotation step, threshold and the lettered switches travel in the
// "options" line of the board file's "*Environment" section.
#pragma once

#include <cstdint>

class CManagedFile;
class PCBDesign;

enum PCBOptionsMessage : int {
  BOARD_MSG_OPTIONS_SYNTAX = 10325,  // "options : syntax error: "
};

// The switches of the flag word.
enum PCBOptionFlag : std::uint32_t {
  PCB_OPT_AUTOSAVE = 0x1,
  PCB_OPT_AUTOPAN = 0x2,
  PCB_OPT_RUBBERBANDING = 0x4,
  PCB_OPT_ONLINE_DRC = 0x10,
  PCB_OPT_DRC_SOUND = 0x20,
  PCB_OPT_AUTO_COMPLETE_QDT = 0x40,
  PCB_OPT_AUTO_NETLIST_CHECK = 0x80,
  PCB_OPT_CROSSHAIR = 0x100,
  PCB_OPT_BEST_REP = 0x200,
  PCB_OPT_OPTIMIZE_RATS = 0x400,
  PCB_OPT_AUTO_LOOP_REMOVE = 0x800,
};

// Trace angle modes.
enum PCBTraceAngleMode : int {
  PCB_ANGLE_ANY = 0,
  PCB_ANGLE_ORTHOGONAL = 1,
  PCB_ANGLE_ORTHO_45 = 2,
};

class PCBOptions {
 public:
  int units = 1;  // 1 mil, 2 mm
  int traceAngleMode = PCB_ANGLE_ANY;
  double tolerance = 0.001;
  double reserved1 = 0.0;
  double reserved2 = 0.0;
  double rotationIncrement = 90.0;  // degrees
  double snapToPinThreshold = 0.005;  // inches
  double zoomScale = 0.0;
  double zoomFit = 0.0;
  int autopanSensitivity = 0;  // milliseconds
  int autopanHotZone = 0;      // percent
  double panCoarse = 0.0;
  double panFine = 0.0;
  int autosaveInterval = 0;  // minutes
  std::uint32_t flags = 0;
  int repaintPasses = 0;
  int repaintStyle = 0;
  int currentLayerLast = 0;

  // "options", the nine switch letters ("-" for a clear one), the unit
  // name, the angle mode, the rotation step and the threshold: 0, or 1
  // when the write failed.
  int WriteRecord(CManagedFile* file) const;
  // Reads the "options" line in line: resets the line's fields, then takes
  // them from its words. Answers the next line; *status 0 (or the file's
  // read error), or 10325 (reported with the line) when a word is missing.
  char* ReadRecord(PCBDesign* design, CManagedFile* file, char* line, int size, int* status);
  // The unit's name into buffer (always terminated): 0, the name's length
  // when it did not fit, -1 without a buffer.
  int GetUnitName(char* buffer, int size) const;
};
