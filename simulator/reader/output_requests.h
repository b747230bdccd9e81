// Output requests.
//
// One reader parses every output statement (.PLOT, .PRINT, .PRINT/DGTLCHG,
// .WATCH, .ZOVAD, .FOUR, .SENS, .TF, .NOISE, .SAVEBIAS and the output
// variable of .MC/.WCASE). Each output variable becomes an `OutputItem` on
// the request list of its statement kind and analysis (newest first; the
// circuit checks reverse them). Devices are entered as references and bound
// after reading; printing and writing belong to the output side of the run.
// All lists and items live in `gOut` and are freed by OutputRequestsFree
// (circuit teardown).
#pragma once

#include <cstdint>

struct STEntry;  // symbol-table entry (circuit/symbol_tables.h)

// Statement kinds (NewOutputItem, ReadOutputRequest).
enum : int {
  kOutPlot = 0,
  kOutPrint = 1,
  kOutZovad = 2,
  kOutFour = 3,
  kOutSens = 4,
  kOutTf = 5,
  kOutNoise = 6,
  kOutMc = 7,
  kOutSaveBias = 8,
  kOutWatch = 9,
  kOutKavroTv = 10,
  kOutVector = 11,
};

// Analysis indexes of .PRINT, .PLOT, .PRINT/DGTLCHG, .WATCH and .MC output.
enum : int { kOutAc = 0, kOutDc = 1, kOutTran = 2, kOutNoiseAnalysis = 3, kOutAnalyses = 4 };
// Analysis indexes of .SAVEBIAS.
enum : int { kBiasOp = 0, kBiasDc = 1, kBiasTran = 2, kBiasAnalyses = 3 };

// OutputItem::flags.
enum : std::int32_t {
  kItemNewTable = 0x01,   // first item of a statement
  kItemRange = 0x02,      // a range was given (always set outside .PLOT/.WATCH)
  kItemWideDigital = 0x04,// SP widened the digital column
  kItemSchematic = 0x08,  // made from the schematic output names (aliases)
};

// OutputItem::kind.
enum : std::int32_t {
  kItemNodeVoltage = 0,
  kItemDeviceVoltage = 1,   // two-terminal device
  kItemDeviceCurrent = 2,   // two-terminal device
  kItemTerminalVoltage = 3, // multi-terminal device
  kItemTerminalCurrent = 4,
  kItemInoise = 5,
  kItemOnoise = 6,
  kItemDigital = 7,
  kItemGroundAlias = 8,
  kItemCoreB = 9,
  kItemCoreH = 10,
  kItemZovadNamed = 11,     // .ZOVAD N(name), resolved later
};

struct OutputItem {
  OutputItem* link;      // next (older) item of the list
  char* name;            // normalised variable text (string pool)
  std::int32_t nameLen;
  std::int32_t flags;    // kItem* flag bits
  std::int32_t kind;     // kItem* kinds
  std::int32_t acPart;   // 'M','D','P','R','I','G'; 0 digital; digital .PRINT: column width count
  std::int32_t first;    // node number / terminal index / digital net
  std::int32_t second;   // second node / terminal index / digital output number
  STEntry* device;       // device reference (later the device record)
  double rangeLow;       // .PLOT/.WATCH range (volts or amps as plotted)
  double rangeHigh;
};

// .SAVEBIAS settings of one analysis.
enum : std::int32_t {
  kBiasNoSubckt = 0x01,
  kBiasReuse = 0x02,
  kBiasRepeat = 0x04,
  kBiasTimeGiven = 0x08,
  kBiasTempGiven = 0x10,
  kBiasStepGiven = 0x20,
  kBiasDc1Given = 0x40,
  kBiasDc2Given = 0x80,
  kBiasMcRunGiven = 0x100,
};
struct SaveBiasRec {
  std::int32_t present;  // a .SAVEBIAS of this analysis was read
  std::int32_t flags;    // kBias* bits
  char* fileName;        // string pool
  double time;           // seconds
  double temp;           // degrees C
  double step;           // .STEP value
  double dc1, dc2;       // first and second sweep values
  std::int32_t mcRun;
};

// The request lists of one circuit.
struct OutputRequests {
  OutputItem* plot[kOutAnalyses];
  OutputItem* print[kOutAnalyses];
  OutputItem* digPrint[kOutAnalyses];  // .PRINT/DGTLCHG (TRAN only in practice)
  OutputItem* watch[kOutAnalyses];     // AC, DC, TRAN
  OutputItem* zovad;
  OutputItem* four;
  OutputItem* sens;
  OutputItem* tf;                      // the single .TF output
  OutputItem* noise;
  OutputItem* mc;                      // the single .MC/.WCASE output
  OutputItem* saveBias[kBiasAnalyses];
  SaveBiasRec saveBiasRec[kBiasAnalyses];
  OutputItem* kavroTv;
  OutputItem* vector;
  std::int32_t printCount[kOutAnalyses];
  std::int32_t plotCount[kOutAnalyses];

  std::int32_t zovadSeen;      // a .ZOVAD statement was read
  std::int32_t zovadAll;       // a .ZOVAD without variables: all outputs
  std::int32_t fourSeen;
  double fourFrequency;        // hertz
  std::int32_t fourHarmonics;
  std::int32_t sensSeen;
  std::int32_t tfRequested;
  STEntry* tfSource;           // reference of the input source
  std::int32_t noiseRequested;
  STEntry* noiseSource;
  std::int32_t noiseInterval;  // print interval, -1 none
  std::int32_t outputItemCount;    // schematic output names counted (non-digital)
  std::int32_t digitalOutputCount; // digital output numbers handed out
  // Per digital net (indexed by net number): its output number (0 none) and
  // whether a .ZOVAD item names it.
  std::int32_t* netOutput;
  std::uint8_t* netZovad;
  std::int32_t netCapacity;
};
extern OutputRequests gOut;

// Run-wide decisions (kept for the run in progress; a new run starts clean).
// -1 none yet, 0 plain, 1 CSDF.
int ZovadVariantOfRun();
int CsdfDecisionOfRun();
void SetCsdfDecisionOfRun(int variant);
// Start of a circuit: the first circuit of a run forgets the decisions.
void OutputRequestsBeginCircuit();

// A new item for the caller to fill (see the kinds above).
OutputItem* NewOutputItem(int kind, int analysis, int digitalChange);

// Upper-case device letter of the last component of a hierarchical name.
char DevLetterOfName(const char* name);

// Readers (called with the command as the current token).
void ReadOutputRequest(int kind, int variant);
void ReadDotPlot(int variant);
void ReadDotPrint(int variant);
void ReadDotZovad(int variant);
void ReadDotFour(int variant);
void ReadDotSens(int variant);
void ReadDotNoiseTF(int variant);  // variant 0 .NOISE, 1 .TF
void ReadDotSaveBias(int variant);
void ReadDotWatch(int variant);
// The analysis word and the output variable of .MC/.WCASE: the analysis
// index (3 for NOISE, which ends the head) or -1 after an error.
int ReadMcOutput();

// Reverses every request list into statement order (circuit checks).
void ReverseOutputLists();
// Frees every item and list and clears the record (circuit teardown).
void OutputRequestsFree();
