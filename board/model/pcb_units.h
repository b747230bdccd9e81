// Board lengths as the user reads and types them: formatted in the current
// display unit (mils or millimetres) and parsed from a text that may name
// its unit. The board design's environment implements it; the items reach
// it through their context or GetBoardUnits.
//
// The base class is what answers when no board window (and so no current
// unit) is there: it says so in the system's words (ReportNoBoardWindow);
// FormatLength leaves an empty text and ParseLength answers 0, as for a text
// that does not parse. The design settings (PCBEnvironment, environment.h)
// are the units a board window installs.
#pragma once

class SnapGridSettings;

class PCBUnits {
 public:
  PCBUnits() = default;
  virtual ~PCBUnits() = default;
  PCBUnits(const PCBUnits&) = delete;
  PCBUnits& operator=(const PCBUnits&) = delete;

  // The length in inches as text in the current display unit, in buffer
  // (size bytes, 100 by the callers, always terminated): 0 when the whole
  // text fitted, else its full length; -1 without a buffer. Here: an
  // empty text and 0.
  virtual int FormatLength(double inches, char* buffer, int size);
  // Inches from a text: "IN" or a double quote means inches, "MM"
  // millimetres, "MIL" mils, a bare number the current unit; 0 for a null
  // or over-long text.
  virtual double ParseLength(const char* text);
  // The length in inches as a number of the current display unit. Here:
  // the number FormatLength's text begins with (0 for an empty text).
  virtual double ToUserUnits(double inches);
  // A number of the current display unit in inches. Here: said as
  // ParseLength says it, and 0.
  virtual double FromUserUnits(double value);
  // The current display unit's name ("mil" or "mm") in buffer (size bytes,
  // always terminated): 0, its length when it did not fit, -1 without a
  // buffer. Here: said as FormatLength says it, and an empty text.
  virtual int GetUnitName(char* buffer, int size);
  // FormatLength of ParseLength(in) into out: its answer; -1 for a null or
  // empty text in, or no buffer out.
  int ReformatLength(const char* in, char* out, int size);
  // The design's snap grid settings (not owned); null where no board
  // window holds a design's settings.
  virtual SnapGridSettings* GetGridSettings();
};

// Installs the current units (not owned; null: the no-window units again)
// and answers the ones installed before (null for the no-window units).
PCBUnits* SetBoardUnits(PCBUnits* units);
// The installed units, else the no-window units: never null.
PCBUnits* GetBoardUnits();
