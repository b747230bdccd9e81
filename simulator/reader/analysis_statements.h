#pragma once
// Options and analysis statements.
//
// Owns the run's option cells (reset per run by OptionsReset, set by any
// number of .OPTIONS statements, the last one winning) with the option table
// that names them, and the per-circuit records of the analysis statements
// .AC, .DC, .STEP, .TRAN (and TRAN/OP), .TEMP and .WIDTH that the analyses
// run from. The records hold no heap blocks: AnalysisRecordsReset empties
// them at the start of every circuit.

#include <cstdint>

struct STEntry; // symbol-table entry (simulator/circuit/symbol_tables.h)

// ---------------------------------------------------------------------------
// Options

// Kind of an option (its value cell: int32_t for flags and integers, double
// for reals).
enum OptionKind : int { kOptFlag = 0, kOptInt = 1, kOptReal = 2 };

// Listing category of an option in the OPTION SUMMARY.
enum OptionCategory : int {
    kOptCatNone = 0,      // listed only as a set flag
    kOptCatDc = 1,        // "DC ANALYSIS"
    kOptCatTran = 2,      // "TRANSIENT ANALYSIS"
    kOptCatMisc = 3,      // "MISCELLANEOUS"
    kOptCatDigital = 4,   // "DIGITAL"
    kOptCatNever = 88,    // never listed (a set flag still is, with the flags)
};

// The option value cells of the run. Units: the tolerances are in volts
// (VNTOL), amps (ABSTOL), coulombs (CHGTOL), siemens (GMIN) or relative;
// DEFL/DEFW in metres, DEFAD/DEFAS in square metres, TNOM in degrees Celsius,
// CPTIME in seconds, DIGFREQ in ticks per second, DIGDRVF/DIGDRVZ in ohms.
struct OptionCells {
    // flags (0 off, 1 on)
    int32_t nopage, noecho, node, nomod, list, opts, acct, nobias, noreuse, nooutmsg,
        noprbmsg, nodigtimchk, digffgenx, noictranslate, stepgmin, showmatrix;
    // integers
    int32_t numdgt, limpts, itl1, itl2, itl4, itl5, width, digmntymx, digiolvl, diginitstate,
        messagelevel, digerrlimit, digerrdefault;
    // reals
    double defl, defw, defad, defas, tnom, cptime, reltol, trtol, abstol, chgtol, vntol,
        pivrel, pivtol, gmin, digfreq, digdrvf, digdrvz, digovrdrv, digmntyscale, digtymxscale,
        digwcscale;
};

// The settings of the special words of .OPTIONS and of .WIDTH IN, kept for
// the run beside the cells.
struct OptionSettings {
    int32_t pwlPairs = 0;             // PWL_PAIRS value (0: not given)
    STEntry* distribution = nullptr;  // DISTRIBUTION: default Monte Carlo distribution
                                      // (symbol class 4); cleared per circuit
    int32_t expand = 0;               // EXPAND: list subcircuit expansions rebuilt
    int32_t libraryListing = 0;       // LIBRARY (or run option s): list library statements
    int32_t inputWidth = 80;          // .WIDTH IN (8..133); 133 after reading
    int32_t noechoAfterReading = 0;   // NOECHO as reading left it (restored after the checks)
};

// One row of the option table.
struct OptionRow {
    const char* name;
    int kind;      // OptionKind
    int category;  // OptionCategory
    int32_t OptionCells::*intCell; // flags and integers
    double OptionCells::*realCell; // reals
    double defaultValue;
};

constexpr int kDotOptionCount = 50;
// The option table, in its fixed order (the summary lists in this order).
extern const OptionRow kDotOptions[kDotOptionCount];

extern OptionCells gOptions;
extern OptionSettings gOptionSettings;

// Sets every option cell to its default and clears the settings (start of
// every run).
void OptionsReset();
// Index of an option by its whole name (case ignored), or -1.
int OptionFind(const char* name);

// Reader of .OPTIONS (dispatch variant unused).
void ReadOptions(int variant = 0);
// Writes the "OPTION SUMMARY" section into the listing.
void OptionSummary();

// ---------------------------------------------------------------------------
// Sweeps and analyses

enum SweepType : int { kSweepLin = 1, kSweepOct = 2, kSweepDec = 3, kSweepList = 4 };

// Variable kinds of a sweep; any other value is the device letter of a model
// type (a model parameter is swept).
enum SweepVariable : int { kSweepSource = 0, kSweepTemperature = 1, kSweepGlobalParam = 2 };

constexpr int kSweepListMax = 16;
constexpr int kTempListMax = 1000;

// One sweep of .DC or .STEP.
struct SweepRec {
    double start = 0;    // first value (volts, amps, degrees C or the parameter's unit)
    double end = 0;      // last value
    double step = 0;     // LIN: signed increment; OCT/DEC: ratio between points
    double list[kSweepListMax] = {}; // LIST values
    int type = 0;        // SweepType; 0 while no sweep was read
    int varKind = kSweepSource; // SweepVariable, or a model type's device letter
    STEntry* entry = nullptr;   // the source's or model's symbol-table entry
    double* tempCell = nullptr; // kSweepTemperature: the temperature cell swept
    const char* name = nullptr; // "TEMP", the parameter's or the model parameter's name (pooled)
    double paramValue = 0;      // kSweepGlobalParam: the parameter's current value
    int modelParamIndex = -1;   // model parameter: index in its type's parameter table
    long count = 0;             // LIN: see ReadDcOrStep; OCT/DEC: points per octave/decade;
                                // LIST: number of values
};

struct AcRecord {
    int set = 0;
    int type = 0;         // kSweepLin, kSweepOct or kSweepDec
    double start = 0;     // hertz
    double end = 0;       // hertz
    long count = 0;       // number of frequencies
    double step = 0;      // LIN: hertz between points; OCT/DEC: frequency ratio
};

struct DcRecord {
    int set = 0;
    int sweeps = 0;       // sweeps read (1 or 2)
    SweepRec sweep[2];    // inner (first on the line) and outer
};

struct StepRecord {
    int set = 0;
    SweepRec sweep;
};

struct TranRecord {
    int set = 0;
    int skipBias = 0;     // UIC or SKIPBP
    int opVariant = 0;    // TRAN/OP
    double printStep = 0; // seconds
    double finalTime = 0;
    double noPrint = 0;   // 0 when not given
    double stepCeiling = 0; // 0 when not given
};

struct TempList {
    int set = 0;
    int count = 0;
    // Degrees Celsius, in statement order. Floats: every run's temperature,
    // and all that depends on it, starts from the rounded value.
    float value[kTempListMax] = {};
};

// The analysis records of the circuit being read.
struct AnalysisRecords {
    AcRecord ac;
    DcRecord dc;
    StepRecord step;
    TranRecord tran;
    TempList temp;
    double temperature = 27; // the temperature cell that a TEMP sweep varies
    int paramSwept = 0;      // a .DC or .STEP sweeps a global parameter
};
extern AnalysisRecords gAnalyses;

// Empties the analysis records (start of every circuit).
void AnalysisRecordsReset();

// Readers called by the dot-command dispatch.
void ReadAc(int variant = 0);
void ReadDcOrStep(int stepFlag);   // 0 .DC, 1 .STEP
void ReadTran(int variantFlag);    // 0 .TRAN, 1 .TRAN/OP
void ReadTemp(int variant = 0);
void ReadWidth(int variant = 0);
// Reports "Only one .%s allowed per circuit\n" for the command name and skips
// the statement.
void OnlyOnce(const char* command);

// What a sweep of a model parameter asks the model statements module (the
// model type table and the parameter tables of the types). The entries are
// ModelSweepTypeLetter and ModelSweepParamIndex and are never null; the
// statement tests put a small table of made-up types here, with a parameter
// on a no-sweep list (no real type has one), to reach every report of a
// model sweep.
struct SweepModelSeam {
    // The device letter of a model type name ("RES", "NPN" ...), or 0.
    int (*typeLetter)(const char* typeName);
    // Index of a parameter in the parameter table of the type of `letter`, or
    // -1 when the type has no such parameter; *noSweep set when the
    // parameter is on the type's no-sweep list.
    int (*paramIndex)(int letter, const char* param, int* noSweep);
};
extern SweepModelSeam gSweepModelSeam;

// Swept model parameter alias of a model type's letter ('Q', 'M', 'U'): the
// proper parameter name, or null when the name is no alias.
const char* SweepParamAlias(char letter, const char* name);
