// Analog device lines and device records.
//
// Owns the device records of the circuit database (the common head, the
// parameter cell `ParamValue` and the not-given mark) and the readers of the
// passive lines R, C, L, K and of the semiconductor and switch lines D, Q, J,
// M, B, Z, S, W. Each record is one zeroed block from DevAlloc, pushed on the
// list of its lower-case letter (newest first); nothing here frees a single
// record: the circuit teardown frees them all.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct ExpRecord;  // encoded expression (expression encoder module)
struct STEntry;    // symbol-table entry (circuit/symbol_tables.h)

// A parameter written either as a number or as a braced expression.
struct ParamValue {
  double value;     // the number; meaningful only while expr is null
  ExpRecord* expr;  // encoded expression, or null
};
static_assert(sizeof(ParamValue) == 16);

// "Not written on the line": the single-precision 1.1025e-36 widened to
// double, with a null expression. Device models then take their defaults.
inline constexpr double NOT_GIVEN = static_cast<double>(1.1025e-36f);

inline bool ParamGiven(const ParamValue& p) { return p.expr || p.value != NOT_GIVEN; }

// Common head of every analog device record.
struct DeviceRec {
  DeviceRec* link;  // next (older) record of the same letter
  char* name;       // full name text held by the device's symbol entry
  // Reference entry (mark 'r', class the upper-case letter) of the model
  // named on the line, null when none; E/F/G/H keep their coefficient array
  // here and X records the subcircuit reference (their readers say so).
  STEntry* model;
};

// --- passive devices -----------------------------------------------------------
struct ResistorRec {
  DeviceRec head;
  std::int32_t nodes[2];    // n+, n- (analog node numbers; 1 is ground)
  ParamValue resistance;    // ohms; value part 1.0 when given as an expression
  double tc1;               // 1/degree C, 0 when not written
  double tc2;               // 1/degree C squared, 0 when not written
  double conductance;       // siemens, 1/resistance (numeric resistance, run without errors)
};

struct CapacitorRec {
  DeviceRec head;
  std::int32_t nodes[2];
  ParamValue capacitance;   // farads
  ParamValue ic;            // initial voltage, volts (NOT_GIVEN when not written)
};

struct InductorRec {
  DeviceRec head;
  std::int32_t nodes[2];
  ParamValue inductance;    // henries
  ParamValue ic;            // initial current, amps (NOT_GIVEN when not written)
};

constexpr int kCouplingMaxInductors = 128;
constexpr int kCouplingMaxLines = 2;
enum : std::int32_t { kCouplingOpen = 0, kCouplingInductors = 1, kCouplingLines = 2 };

// K record; the block is longer than the struct by n(n-1)/2 doubles for n
// coupled inductors (CouplingPairs).
struct CouplingRec {
  DeviceRec head;
  ParamValue coupling;      // coupling coefficient, -1..1
  ParamValue size;          // core size factor (1.0 unless written)
  ParamValue mutualL;       // coupled lines: mutual inductance, henries/unit length
  ParamValue mutualC;       // coupled lines: mutual capacitance, farads/unit length
  std::int32_t inductorCount;
  std::int32_t lineCount;
  std::int32_t kind;        // kCouplingInductors or kCouplingLines
  std::int32_t pad;
  STEntry* inductors[kCouplingMaxInductors];  // reference entries, class 'l'
  STEntry* lines[kCouplingMaxLines];          // reference entries, class 't'
};
// The pair table of the analysis behind the record (n(n-1)/2 doubles).
double* CouplingPairs(CouplingRec* k);

// --- semiconductors and switches -------------------------------------------------
// The off flag follows the last node; the cells follow the off flag.
struct DiodeRec {
  DeviceRec head;
  std::int32_t nodes[2];    // anode, cathode
  std::int32_t off;         // 1 = OFF written
  ParamValue area;          // default 1.0
  ParamValue ic[1];
};

struct BjtRec {
  DeviceRec head;
  std::int32_t nodes[3];    // collector, base, emitter
  std::int32_t substrate;   // ground (1) when not written
  std::int32_t off;
  ParamValue area;
  ParamValue ic[2];
};

struct JfetRec {            // J
  DeviceRec head;
  std::int32_t nodes[3];    // drain, gate, source
  std::int32_t off;
  ParamValue area;
  ParamValue ic[2];
};

struct MesfetRec {          // B
  DeviceRec head;
  std::int32_t nodes[3];
  std::int32_t off;
  ParamValue area;
  ParamValue ic[2];
};

struct VSwitchRec {         // S
  DeviceRec head;
  std::int32_t nodes[4];    // n+, n-, control+, control-
  std::int32_t off;
  ParamValue area;
  ParamValue ic[2];
};

struct ISwitchRec {         // W
  DeviceRec head;
  std::int32_t nodes[2];
  std::int32_t off;
  ParamValue area;
  ParamValue ic[2];
  STEntry* control;         // reference entry (class 'v') of the controlling source
};

// Keyword cells of M, in the order of its keyword list.
enum : int { kMosL, kMosW, kMosAD, kMosAS, kMosPD, kMosPS, kMosNRD, kMosNRS, kMosNRG,
             kMosNRB, kMosM, kMosKeywords };
struct MosfetRec {
  DeviceRec head;
  std::int32_t nodes[4];    // drain, gate, source, bulk
  std::int32_t off;
  ParamValue ic[3];         // vds, vgs, vbs
  ParamValue kw[kMosKeywords];
};

// Keyword cells of Z.
enum : int { kIgbtWB, kIgbtAGD, kIgbtKP, kIgbtTAU, kIgbtAREA, kIgbtKeywords };
struct IgbtRec {
  DeviceRec head;
  std::int32_t nodes[3];    // collector, gate, emitter
  std::int32_t off;
  ParamValue ic[4];
  ParamValue kw[kIgbtKeywords];
};

// Cells preset to NOT_GIVEN for M and Z (initial conditions + keywords).
extern const int kMosPresetCells;   // 14
extern const int kIgbtPresetCells;  // 9

// --- lists -------------------------------------------------------------------------
// Every letter code's list slot, null for a code with no list. A slot holds
// its list's head at the same address for the program's life, so the table
// is made once and the loops of every step only read the heads.
using DeviceListSlotTable = std::array<void**, 128>;
DeviceListSlotTable FindDeviceListSlots();

// The slot that holds that list's head (the same slot for the program's
// life), null for a letter with no list.
inline void** DeviceListSlot(int letter) {
  static const DeviceListSlotTable slots = FindDeviceListSlots();
  return letter >= 0 && letter < 128 ? slots[static_cast<std::size_t>(letter)] : nullptr;
}
// Newest record of a letter's list (letter in either case), null when none.
inline DeviceRec* GetHeads(int letter) {
  void** head = DeviceListSlot(letter);
  return head != nullptr ? static_cast<DeviceRec*>(*head) : nullptr;
}

// Block length of a letter's record. The device models may need working
// fields behind the reader's (their module sets a larger length before the
// first line is read); a length below the reader's fields is ignored.
std::size_t DeviceRecordLength(int letter);
void SetDeviceRecordLength(int letter, std::size_t length);

// Teardown: releases the expressions of the cells of every R, C, L, K, D,
// Q, J, M, B, Z, S and W record (each cell keeps what ExpRelease gives).
void SpreadinExprsFree();

// --- readers -----------------------------------------------------------------------
// Called with the device name as the current token. letter in either case.
void ReadRCL(int letter, std::size_t recordLength);
void ReadResistor();
void ReadCoupling();
void ReadSemiconductor(int letter, int nodeCount, int icCount);

// Entries of the reading loop's device table (one per letter).
void ReadDeviceR(char letter);
void ReadDeviceC(char letter);
void ReadDeviceL(char letter);
void ReadDeviceK(char letter);
void ReadDeviceB(char letter);
void ReadDeviceD(char letter);
void ReadDeviceJ(char letter);
void ReadDeviceM(char letter);
void ReadDeviceQ(char letter);
void ReadDeviceS(char letter);
void ReadDeviceW(char letter);
void ReadDeviceZ(char letter);
