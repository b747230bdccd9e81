// The part in memory: the base class every device kind derives from, its
// model parameters and the static work copy the extraction's objective
// functions read.
#pragma once

#include <string>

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

 protected:
  // Copies a kind's static table into the part (and the work copy); false
  // when memory cannot be had.
  bool setParams(const modelParam* table, int count);
};
