// The seventeen records of a design's analysis set: one per kind of
// simulator analysis or set-up item, holding what the user entered in the
// set-up dialogs. Each record edits itself through its dialog, reads and
// writes its lines of the design file's "@analysis" section
// (analysis_section.cpp) and writes its simulator statements into the
// circuit file (analysis_statements.cpp).
//
// Texts are kept as typed. Most are fields of at most 99 characters (the
// section reader refuses longer ones); the Fourier variables take 1023 and
// the XNF file name 259.
#pragma once

#include <string>
#include <vector>

#include "platform/window/wintypes_ui.h"

class CDiagReporter;
class CManagedFile;
class CImplSetup;
class IAliasLookup;

// Room of the record texts, terminator included.
constexpr int kAnalysisTextSize = 100;
constexpr int kFourierVariablesSize = 1024;
constexpr int kXnfFileNameSize = 260;

// The base of the records. defined marks a record worth saving: set by a
// confirmed dialog, by an enable change and by a read, never cleared.
class CAnalysis {
 public:
  CAnalysis() = default;
  CAnalysis(const CAnalysis&) = default;
  CAnalysis& operator=(const CAnalysis&) = default;
  virtual ~CAnalysis() = default;

  // Runs the record's set-up dialog on a copy of the record; on OK takes the
  // copy, sets defined and answers 1, else 0 with the record unchanged.
  virtual int Edit(HWND owner) = 0;
  // The digital form of the dialog; the base has none and answers 0.
  virtual int EditDigital(HWND owner, CImplSetup* impl);
  // Records whose enabled state is a constant ignore this.
  virtual void SetEnabled(int value);
  virtual int IsEnabled() const;
  // The record's simulator statements: 0, a file error (the record stops)
  // or the first check error (reported to reporter when given).
  virtual int WriteStatements(CManagedFile* file, const IAliasLookup* aliases, CDiagReporter* reporter) = 0;
  // Parses the record's section lines from the one in line (size bytes) and
  // answers the first line that is not its own, in line, or null at the end
  // of the file. On a format error *error is the record's code and the
  // offending line is answered.
  virtual char* Read(CManagedFile* file, char* line, int size, int* error) = 0;
  // The record's section lines (only when defined): 0 or the file error.
  virtual int Write(CManagedFile* file) = 0;

  int defined = 0;

 protected:
  // The record's enabled flag; null for the records whose state is fixed.
  virtual int* EnabledFlag() { return nullptr; }
  virtual int FixedEnabled() const { return 0; }
};

// AC sweep and noise.
class CAcAnalysis : public CAnalysis {
 public:
  enum Text { kPoints, kStart, kEnd, kNoiseOutput, kNoiseSource, kNoiseInterval, kTextCount };
  CAcAnalysis();
  int Edit(HWND owner) override;
  int WriteStatements(CManagedFile* file, const IAliasLookup* aliases, CDiagReporter* reporter) override;
  char* Read(CManagedFile* file, char* line, int size, int* error) override;
  int Write(CManagedFile* file) override;

  int enabled = 0;
  int sweepType = 1;  // 1 linear, 2 octave, 3 decade
  int noiseEnabled = 0;
  std::string texts[kTextCount];

 protected:
  int* EnabledFlag() override { return &enabled; }
};

// One sweep of a DC sweep or of a parametric sweep.
struct CSweepBlock {
  enum Text { kName, kModelType, kModelName, kParamName, kStart, kEnd, kIncrement, kTextCount };
  int enabled = 0;
  int sweepType = 0;     // 0 linear, 1 octave, 2 decade, 3 value list
  int variableType = 0;  // 0 voltage source, 1 temperature, 2 current source, 3 model parameter, 4 global parameter
  std::string texts[kTextCount];
  std::string valueList;
};

// DC sweep with its nested sweep.
class CDcAnalysis : public CAnalysis {
 public:
  CDcAnalysis();
  int Edit(HWND owner) override;
  int WriteStatements(CManagedFile* file, const IAliasLookup* aliases, CDiagReporter* reporter) override;
  char* Read(CManagedFile* file, char* line, int size, int* error) override;
  int Write(CManagedFile* file) override;

  CSweepBlock primary;
  CSweepBlock nested;  // its enabled flag turns the nested sweep on

 protected:
  int* EnabledFlag() override { return &primary.enabled; }
};

// Transient and Fourier.
class CTranAnalysis : public CAnalysis {
 public:
  enum Text { kPrintStep, kFinalTime, kNoPrintDelay, kStepCeiling, kFourierCenter, kHarmonics, kTextCount };
  CTranAnalysis();
  int Edit(HWND owner) override;
  int WriteStatements(CManagedFile* file, const IAliasLookup* aliases, CDiagReporter* reporter) override;
  char* Read(CManagedFile* file, char* line, int size, int* error) override;
  int Write(CManagedFile* file) override;

  int enabled = 0;
  int biasDetail = 0;     // "/OP"
  int skipBiasPoint = 0;  // "SKIPBP"
  int fourierEnabled = 0;
  std::string texts[kTextCount];
  std::string fourierVariables;  // separated by blanks

 protected:
  int* EnabledFlag() override { return &enabled; }
};

// Monte Carlo or worst case.
class CMonteCarloAnalysis : public CAnalysis {
 public:
  enum Text { kRuns, kOutput, kRangeLow, kRangeHigh, kThreshold, kSeed, kOutputValue, kUnused, kDevices, kTextCount };
  CMonteCarloAnalysis() = default;
  int Edit(HWND owner) override;
  int WriteStatements(CManagedFile* file, const IAliasLookup* aliases, CDiagReporter* reporter) override;
  char* Read(CManagedFile* file, char* line, int size, int* error) override;
  int Write(CManagedFile* file) override;

  int enabled = 0;
  int kind = 2;         // 1 worst case, 2 Monte Carlo
  int analysis = 1;     // 1 AC, 2 DC, 3 transient
  int function = 1;     // 1 YMAX, 2 MAX, 3 MIN, 4 RISE_EDGE, 5 FALL_EDGE
  int mcList = 0;
  int mcOutput = 1;     // 1 none, 2 all, 3 first, 4 every, 5 runs
  int wcOutputAll = 0;
  int wcVariation = 1;  // 1 device, 2 lot, 3 both
  int wcDirection = 1;  // 1 high, otherwise low
  int wcList = 0;
  std::string texts[kTextCount];

 protected:
  int* EnabledFlag() override { return &enabled; }
};

// Save bias point.
class CSaveBiasAnalysis : public CAnalysis {
 public:
  enum Text {
    kUnused0, kDcFile, kDcStep, kDcMcRun, kDcTemp, kDcSweep1, kDcSweep2, kUnused7,
    kOpFile, kOpStep, kOpMcRun, kOpTemp, kTranFile, kTranStep, kTranMcRun, kTranTemp, kTranTime, kTextCount
  };
  CSaveBiasAnalysis() = default;
  int Edit(HWND owner) override;
  int WriteStatements(CManagedFile* file, const IAliasLookup* aliases, CDiagReporter* reporter) override;
  char* Read(CManagedFile* file, char* line, int size, int* error) override;
  int Write(CManagedFile* file) override;

  int dcNoSubckt = 0;
  int opNoSubckt = 0;
  int tranNoSubckt = 0;
  int tranRepeat = 0;
  int enabled = 0;
  std::string texts[kTextCount];

 protected:
  int* EnabledFlag() override { return &enabled; }
};

// Load bias point.
class CLoadBiasAnalysis : public CAnalysis {
 public:
  int Edit(HWND owner) override;
  int WriteStatements(CManagedFile* file, const IAliasLookup* aliases, CDiagReporter* reporter) override;
  char* Read(CManagedFile* file, char* line, int size, int* error) override;
  int Write(CManagedFile* file) override;

  int enabled = 0;
  std::string fileName;

 protected:
  int* EnabledFlag() override { return &enabled; }
};

// Simulator options: flag options and valued options. A valued option is
// written only when its set flag is on.
class COptionsAnalysis : public CAnalysis {
 public:
  static constexpr int kFlagCount = 15;
  static constexpr int kValueCount = 32;
  // String-table ids: valued option n has its name at kFirstValueNameId +
  // 2n and its default one above; flag option k its name at
  // kFirstFlagNameId + 2k.
  static constexpr int kFirstValueNameId = 31801;
  static constexpr int kFirstFlagNameId = 31865;

  COptionsAnalysis();
  int Edit(HWND owner) override;
  int EditDigital(HWND owner, CImplSetup* impl) override;
  int WriteStatements(CManagedFile* file, const IAliasLookup* aliases, CDiagReporter* reporter) override;
  char* Read(CManagedFile* file, char* line, int size, int* error) override;
  int Write(CManagedFile* file) override;

  // Every value back to its default, every flag and set flag off.
  void ResetToDefaults();
  static std::string ValueName(int index);
  static std::string FlagName(int index);

  int flags[kFlagCount] = {};
  std::string values[kValueCount];
  int setFlags[kValueCount] = {};
};

// Parametric sweep.
class CStepAnalysis : public CAnalysis {
 public:
  CStepAnalysis();
  int Edit(HWND owner) override;
  int EditDigital(HWND owner, CImplSetup* impl) override;
  int WriteStatements(CManagedFile* file, const IAliasLookup* aliases, CDiagReporter* reporter) override;
  char* Read(CManagedFile* file, char* line, int size, int* error) override;
  int Write(CManagedFile* file) override;

  CSweepBlock sweep;

 protected:
  int* EnabledFlag() override { return &sweep.enabled; }
};

// Temperature list.
class CTempAnalysis : public CAnalysis {
 public:
  int Edit(HWND owner) override;
  int WriteStatements(CManagedFile* file, const IAliasLookup* aliases, CDiagReporter* reporter) override;
  char* Read(CManagedFile* file, char* line, int size, int* error) override;
  int Write(CManagedFile* file) override;

  int enabled = 0;
  std::string temperatures = "27";

 protected:
  int* EnabledFlag() override { return &enabled; }
};

// Transfer function.
class CTfAnalysis : public CAnalysis {
 public:
  int Edit(HWND owner) override;
  int WriteStatements(CManagedFile* file, const IAliasLookup* aliases, CDiagReporter* reporter) override;
  char* Read(CManagedFile* file, char* line, int size, int* error) override;
  int Write(CManagedFile* file) override;

  int enabled = 0;
  std::string outputVariable;
  std::string inputSource;

 protected:
  int* EnabledFlag() override { return &enabled; }
};

// Bias point detail.
class COpAnalysis : public CAnalysis {
 public:
  int Edit(HWND owner) override;
  int WriteStatements(CManagedFile* file, const IAliasLookup* aliases, CDiagReporter* reporter) override;
  char* Read(CManagedFile* file, char* line, int size, int* error) override;
  int Write(CManagedFile* file) override;

  int enabled = 1;

 protected:
  int* EnabledFlag() override { return &enabled; }
};

// Waveform viewer set-up. The last three start from the settings
// AUTORUNPROBE, AUTOPROBESHOW and AUTOUPDPROBE.
class CZovadSetup : public CAnalysis {
 public:
  CZovadSetup();
  int Edit(HWND owner) override;
  int WriteStatements(CManagedFile* file, const IAliasLookup* aliases, CDiagReporter* reporter) override;
  char* Read(CManagedFile* file, char* line, int size, int* error) override;
  int Write(CManagedFile* file) override;

  int textFormat = 0;   // text data file (CSDF)
  int collection = 0;   // 0 all (see allData), 1 at markers only, 2 none
  int allData = 1;      // 1 all, 0 all but internal subcircuit data
  int autoRun = 0;
  int startupShow = 0;  // 0 none, 1 selected markers, 2 all markers, 3 last session
  int autoUpdate = 0;
};

// Sensitivity.
class CSensAnalysis : public CAnalysis {
 public:
  int Edit(HWND owner) override;
  int WriteStatements(CManagedFile* file, const IAliasLookup* aliases, CDiagReporter* reporter) override;
  char* Read(CManagedFile* file, char* line, int size, int* error) override;
  int Write(CManagedFile* file) override;

  int enabled = 0;
  std::string outputVariables;

 protected:
  int* EnabledFlag() override { return &enabled; }
};

// Library, include and stimulus library files. Each list holds its items
// as a double quote, the file name, a double quote and a blank.
class CLibrarySetup : public CAnalysis {
 public:
  enum List { kIncludes, kLibraries, kStimuli, kListCount };
  int Edit(HWND owner) override;
  int WriteStatements(CManagedFile* file, const IAliasLookup* aliases, CDiagReporter* reporter) override;
  char* Read(CManagedFile* file, char* line, int size, int* error) override;
  int Write(CManagedFile* file) override;

  // Copies of the three lists.
  void GetLists(std::string* includes, std::string* libraries, std::string* stimuli) const;
  // Appends the quoted name to a list unless an item equals it without
  // regard to case: 1 added, 0 present.
  int AddFile(const char* name, List list);

  std::string lists[kListCount];
};

// The items of a file list (or the words of a line): split at blanks, tabs
// and line ends, double quotes grouping and removed, empty items skipped.
std::vector<std::string> SplitFileList(const std::string& list);

// Programmable-logic simulation set-up. The power and ground nodes start
// from the settings kavroPower and kavroGround.
class CImplSetup : public CAnalysis {
 public:
  enum Text { kSampleWindow, kPowerNode, kGroundNode, kTextCount };
  CImplSetup();
  int Edit(HWND owner) override;
  int WriteStatements(CManagedFile* file, const IAliasLookup* aliases, CDiagReporter* reporter) override;
  char* Read(CManagedFile* file, char* line, int size, int* error) override;
  int Write(CManagedFile* file) override;

  int capture = 0;     // capture test vectors
  int adLevel = 0;     // 0 system default, 1-4
  int timingMode = 0;  // 0 system default, 1 min, 2 typ, 3 max, 4 worst case
  std::string texts[kTextCount];

 protected:
  int FixedEnabled() const override { return 1; }
};

// The optimizer parameter switch: 0 off, -1 on.
class COptParamSetup : public CAnalysis {
 public:
  int Edit(HWND owner) override;
  int WriteStatements(CManagedFile* file, const IAliasLookup* aliases, CDiagReporter* reporter) override;
  char* Read(CManagedFile* file, char* line, int size, int* error) override;
  int Write(CManagedFile* file) override;

  int on = 0;

 protected:
  int FixedEnabled() const override { return 1; }
};

// The FPGA settings as the FPGA settings dialog exchanges them.
struct CXilinxSetupData {
  std::string target;
  std::string family;
  int kind = 1;  // 1 functional, 2 timing, 3 user XNF file, 4 functional with X-BLOX
  std::string xnfFile;
  std::string pair[2];  // kept in memory only
};

class CXilinxSetup : public CAnalysis {
 public:
  int Edit(HWND owner) override;
  int WriteStatements(CManagedFile* file, const IAliasLookup* aliases, CDiagReporter* reporter) override;
  char* Read(CManagedFile* file, char* line, int size, int* error) override;
  int Write(CManagedFile* file) override;

  CXilinxSetupData data;

 protected:
  int FixedEnabled() const override { return 1; }
};
