// The part in memory: the base class every device kind derives from, its
// model parameters and the static work copy the extraction's objective
// functions read.
#pragma once

#include <string>

#include "platform/window/wintypes_ui.h"

class spec;

// One model parameter (the kinds' static tables hold these and are copied
// into each part).
struct modelParam {
  const char* name;       // as the simulator knows it ("IS"), static text
  double value;
  double defaultValue;    // the .MODEL line lists only values that differ
  double lowerBound;
  double upperBound;
  int fixed;              // 1: extraction leaves the value alone
  int specIndex;          // spec curve that determines it, -1 none
};

// The parameters an extraction works on: refreshed from the part at the
// start of every extraction; the objective functions, plain functions
// without an object, read bounds, fixed flags and values from it. One
// record for the program (one part is extracted at a time); tests reset it.
struct paramWorkCopy {
  modelParam* params = nullptr;  // paramCount entries, owned
  int paramCount = 0;
  void reset();
  // Copies value, bounds and fixed flag of every parameter; false when
  // memory cannot be had (the copy is then empty).
  bool refresh(const modelParam* from, int count);
};
paramWorkCopy& workCopy();

// Set by the device manager while a library is open: marks the library's
// file as changed. Null when no library is open (nothing to mark).
extern void (*deviceLibraryChangedHook)();

// The parameter dialog the part opens on one of its parameters: the
// dialog's answer (1 OK, 2 Cancel); changed is set when OK changed the
// record.
class paramEditDialog {
 public:
  virtual ~paramEditDialog();
  virtual int run(modelParam& param, bool& changed) = 0;
};
// The dialog editParam runs; until it is set, editParam says that the
// program has none and changes nothing.
void useParamEditDialog(paramEditDialog* dialog);

// Thermal voltage kT/q at the nominal temperature (300.15 K).
constexpr double kThermalVoltage = 0.02586418638455146;
constexpr double kNominalTemperature = 300.15;       // K
constexpr double kPermittivitySilicon = 1.0359431399069999e-10;  // F/m
constexpr double kPermittivityOxide = 3.45314379969e-11;         // F/m

// The kind codes of parts.
enum deviceKind {
  kKindDiode = 1,
  kKindBipolar = 2,
  kKindJfet = 3,
  kKindMosfet = 4,
  kKindCore = 5,
  kKindIgbt = 6,
  kKindOpamp = 7,
  kKindComparator = 8,
  kKindRegulator = 9,
  kKindReference = 10,
};

class device {
 public:
  explicit device(const char* name);
  virtual ~device();
  device(const device&) = delete;
  device& operator=(const device&) = delete;

  // The part's whole stored text (a null name: the part's own); empty when
  // the text cannot be made (a warning says why). Kinds 1 to 6 share this
  // writer; the macromodel kinds have their own.
  virtual std::string writeModel(const char* name);
  // Opens the entry dialog of spec curve index; the dialog's result.
  virtual int editSpec(int index) = 0;
  // Runs the kind's extraction: the number of passes that changed a
  // parameter.
  virtual int extract() = 0;
  // Reads a part's stored text into the object; where reading stopped
  // (null at the end of the text).
  virtual const char* readModel(const char* text);

  void setName(const char* text);
  void setModified(int flag) { modified = flag; }
  void setKind(int newKind, int newPolarity, int code);
  double paramValue(int i) const { return params[i].value; }
  const char* paramName(int i) const { return params[i].name; }
  // The index of the parameter named name (exact), -1 none.
  int findParam(const char* paramName) const;
  // The Parameters pane's line of parameter i: "name\tvalue", "\tFixed"
  // behind a fixed one, an asterisk behind the name when its spec index is
  // one of the marked ones (a null marked list means {0}).
  std::string paramLine(int i, const int* marked, int markedCount) const;
  // The type text of the .MODEL line and the device line ("D", "NPN", ...);
  // empty for the macromodel kinds.
  const char* typeText() const;

  // The Parameters pane: one line per parameter in table order, the first
  // selected; the list box is remembered for later refreshes.
  void fillParamList(HWND listBox, const int* marked, int markedCount);
  // Empties and refills the pane (null: the one last filled; warning 12052
  // when there is none).
  void refreshParamList(HWND listBox, const int* marked, int markedCount);
  // Opens the parameter dialog on parameter name (warning 12053 for an
  // unknown name); a change made with OK marks the part and the library
  // changed, the parameters no longer from the spec data, and recomputes
  // the traces. The dialog's answer, -1 for an unknown name.
  int editParam(const char* paramName);
  // Rewrites the selected line of the pane after parameter name was edited
  // (warnings 12054 with no selection, 12055 for an unknown name).
  void updateParam(const char* paramName, HWND listBox, const int* marked, int markedCount);
  // The part window's spec list: the curves' titles, the first selected.
  void fillSpecList(HWND listBox);
  // Tells the device manager that the open library's file has changed.
  void markLibraryChanged();
  // The model traces of the curve titled title (the kind's spec object).
  int getTraceData(const char* title);
  // The model traces of the curves the open plot windows show (at most 16),
  // each window's entered points with them, then the active window redrawn.
  void updateTraces();
  // The entered points of the curve titled title (null: the curve the
  // first plot window shows) handed to that window for drawing.
  void showSpecData(const char* title);
  void setTraceXAxis(const char* title, int xLog, double xMin, double xMax);
  void setTraceYAxis(const char* title, int yMode, int yLog, double yMin, double yMax);

  // Reader steps (their own so that the kinds and the tests reach them).
  void parseParam(const char* line);
  void parseDeviceLine(const char* line);
  // Reads the name and value pairs of a .MODEL or "+" line from cursor on.
  void parseValuePairs(char* cursor);

  spec* specs = nullptr;        // owned
  std::string name;             // upper case
  int kind = -1;
  int deviceCode = 0;
  int polarity = 1;
  modelParam* params = nullptr;  // paramCount entries, owned
  int paramCount = 0;
  int modified = 0;
  double vt = kThermalVoltage;
  HWND paramList = nullptr;     // the Parameters pane last filled

 protected:
  // Copies a kind's static table into the part (and the work copy); false
  // when memory cannot be had.
  bool setParams(const modelParam* table, int count);
};
