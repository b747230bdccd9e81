// A design's analysis set: the seventeen analysis records in their fixed
// order, what the set-up dialogs edit, the "@analysis" section of the
// design file keeps (analysis_section.cpp), and the circuit file's analysis
// statements come from (analysis_statements.cpp). The typed accessors below
// are how the rest of the editor reads and changes single values; the
// library search over the set's library lists is in library_search.cpp.
#pragma once

#include <string>
#include <vector>

#include "schematic/analysis/analysis_records.h"

// Result codes of the section reader and of the statements (texts in
// analysis.kres).
enum AnalysisCode : int {
  ANALYSIS_ERR_SOURCE = 2840,       // "Source device does not exist:"
  ANALYSIS_ERR_SECTION = 2828,      // "Improper analysis section format"
  ANALYSIS_ERR_AC = 2861,
  ANALYSIS_ERR_TRAN = 2862,
  ANALYSIS_ERR_DC = 2863,
  ANALYSIS_ERR_MC = 2864,
  ANALYSIS_ERR_SAVEBIAS = 2865,
  ANALYSIS_ERR_LOADBIAS = 2866,
  ANALYSIS_ERR_STEP = 2867,
  ANALYSIS_ERR_TEMP = 2868,
  ANALYSIS_ERR_TF = 2872,
  ANALYSIS_ERR_OP = 2873,
  ANALYSIS_ERR_ZOVAD = 2874,
  ANALYSIS_ERR_SENS = 2880,
  ANALYSIS_ERR_LIB = 2887,
  ANALYSIS_ERR_IMPL = 2902,
  ANALYSIS_ERR_OPT_PARAM = 2904,
  ANALYSIS_ERR_LINE_TOO_LONG = 2919,  // "Analysis setup - line too long"
  ANALYSIS_ERR_MISSING_FIELD = 2920,  // "Analysis setup - missing field"
  ANALYSIS_ERR_XILINX = 2925,
};

class CAnalysisSet {
 public:
  enum Index {
    kAc, kDc, kTran, kMonteCarlo, kSaveBias, kLoadBias, kOptions, kStep, kTemp, kTf, kOp, kZovad,
    kSens, kLibrary, kImpl, kOptParam, kXilinx, kRecordCount
  };

  CAnalysisSet();
  CAnalysisSet(const CAnalysisSet&) = delete;
  CAnalysisSet& operator=(const CAnalysisSet&) = delete;

  CAnalysis* Record(int index) const;

  // The record's dialogs; a nonzero answer sets the changed flag.
  int Edit(int index, HWND owner);
  // The digital form (options with the implementation record, parametric).
  int EditDigital(int index, HWND owner);
  void SetEnabled(int index, int value);
  int IsEnabled(int index) const;

  // The statements of every record in index order into the circuit file:
  // the first nonzero code of any record, else 0; every record runs.
  int WriteStatements(CManagedFile* file, const IAliasLookup* aliases, CDiagReporter* reporter);
  // The "@analysis" section that begins with the line in line: reads it and
  // answers the first line after it (in line, without its line end), or
  // null at the end of the file (*error then holds a read error, if any).
  // A line that begins with something other than "@analysis" is answered
  // unchanged. Format errors are reported to reporter (when given) with the
  // offending line, and the lines up to the next statement, comment or
  // section line are skipped.
  char* Read(CManagedFile* file, char* line, int size, int* error, CDiagReporter* reporter);
  // "@analysis" and every record's lines: the first file error, else 0;
  // clears the changed flag.
  int Write(CManagedFile* file);

  bool IsChanged() const { return m_changed != 0; }
  void SetChanged(bool value) { m_changed = value ? 1 : 0; }

  // Viewer set-up.
  int GetZovadTextFormat() const { return zovad.textFormat; }
  int GetZovadCollection() const { return zovad.collection; }
  int GetZovadAllData() const { return zovad.allData; }
  int GetZovadAutoRun() const { return zovad.autoRun; }
  int GetZovadStartupShow() const { return zovad.startupShow; }
  int GetZovadAutoUpdate() const { return zovad.autoUpdate; }
  void SetZovadOptions(int textFormat, int collection, int allData, int autoRun, int startupShow, int autoUpdate);

  // Transient.
  char* GetTranFinalTime(char* buffer, int size) const;
  // The print step is the final time when none is given.
  void SetTranTimes(const char* finalTime, const char* printStep);

  // Options, by the string-table id of the option's name.
  char* GetOptionValue(int nameId, char* buffer, int size) const;
  // 1 when the value differed and was stored (its set flag on), else 0.
  int PutOptionValue(int nameId, const char* value);

  // Library files: kind 1 stimulus libraries, 2 include files, any other the
  // libraries. 1 added, 0 already present (letter case ignored).
  int AddLibraryFile(const char* name, int kind);

  // Programmable-logic set-up. The sample window when capture is on, else
  // null; *enabled gets IsEnabled (always 1).
  char* GetImplSampleWindow(char* buffer, int size, int* enabled) const;
  void SetImplCapture(const char* sampleWindow, int capture);
  void GetImplSupplyNodes(char* power, int powerSize, char* ground, int groundSize) const;
  // The A/D level and the timing mode as decimal texts (buffers of 12).
  void GetImplLevels(char* level, char* timing) const;

  // Optimizer parameter switch.
  int IsOptParamOn() const { return optParam.on; }
  void ToggleOptParam();

  // FPGA settings.
  bool IsXilinxFunctional() const { return xilinx.data.kind == 1; }
  bool IsXilinxTiming() const { return xilinx.data.kind == 2; }
  bool IsXilinxXblox() const { return xilinx.data.kind == 4; }
  // The XNF file when the kind is 3 (a user's file), else null.
  const char* GetXilinxXnfFile() const;
  void SetXilinxSetup(const CXilinxSetupData& data);
  const CXilinxSetupData& GetXilinxSetup() const { return xilinx.data; }

  // Library search (library_search.cpp). The path of the library that
  // defines name and its line in *line (0 when not found: null then).
  // Without a kind ".model" and ".subckt" definitions are searched, with
  // one ".stimulus" definitions. With a collection, the model and
  // subcircuit names that begin with name are gathered too; then the
  // configured lines are searched as well unless
  // configuredOnlyForFirstHit is set.
  const char* FindModelInDesignLibraries(std::string* path, const char* name, int* line, const char* kind,
                                         std::vector<std::string>* collection, int configuredOnlyForFirstHit);
  const char* FindModel(std::string* path, const char* name, int* line, const char* kind);
  // Every library file the design's lists and the configured lines reach,
  // each once: 0.
  int CollectLibraryFiles(std::vector<std::string>* list);

  CAcAnalysis ac;
  CDcAnalysis dc;
  CTranAnalysis tran;
  CMonteCarloAnalysis monteCarlo;
  CSaveBiasAnalysis saveBias;
  CLoadBiasAnalysis loadBias;
  COptionsAnalysis options;
  CStepAnalysis step;
  CTempAnalysis temp;
  CTfAnalysis tf;
  COpAnalysis op;
  CZovadSetup zovad;
  CSensAnalysis sens;
  CLibrarySetup library;
  CImplSetup impl;
  COptParamSetup optParam;
  CXilinxSetup xilinx;

 private:
  CAnalysis* m_records[kRecordCount];
  int m_changed = 0;
};
