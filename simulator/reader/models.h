// Model statements and model records.
//
// A `.MODEL` statement names a set of device parameters of one model type.
// The model type table (33 rows) gives each type word its device letter,
// polarity or digital kind, listing heading and parameter table; every model
// record carries one value cell per parameter of its type. Models may
// inherit from a parent (AKO) and carry DEV/LOT tolerances for the Monte
// Carlo and worst-case analyses. The parameter listing of the output file is
// written from here too.
//
// The parameter tables of the semiconductor types (D, Q, J, M, B) belong to
// the device models and those of the digital types to the digital model
// readers; those modules hand them in through ModelTypeSetParams. A type row
// without a table keeps an empty record and skips the statement's parameter
// list (see ReadModelParams).
#pragma once

#include <cstddef>
#include <cstdint>

struct STEntry;
struct ExpRecord;
struct ModelTempSettings;  // temperature settings (circuit/model_temperatures.h)

// Numbers of model records are single precision: the value cells, the
// defaults of the parameter tables and the tolerances. Every device
// computation and the model parameter listing start from the value rounded
// to a float, so the listings and data files of every circuit are what they
// are because of it; a wider cell would change results in their last
// digits. The not-given mark is a float bit pattern for the same reason.
//
// A model cell whose float holds this value (bit pattern 0x03BB94A6) was not
// given.
inline constexpr float kModelNotGiven = 1.1025e-36f;
bool ModelValueNotGiven(float value);

// Kinds of a parameter: a number, a text, or a number whose expression may
// use the Laplace variable S (a lossy line's R and G).
enum : int { kModelParamNumber = 0, kModelParamText = 1, kModelParamLaplace = 2 };

// One row of a parameter table. A leading '*' of the name marks a parameter
// that the listing always shows.
struct ModelParamDesc {
  const char* name;
  int cell;            // index of its value cell in the model record
  float defaultValue;  // numbers only
  int kind;            // kModelParamNumber, kModelParamText or kModelParamLaplace
};

// One value cell of a model record (a single-precision number: see
// kModelNotGiven above).
struct ModelCell {
  float value = 0.0f;          // number (kModelNotGiven when not given)
  const char* text = nullptr;  // text parameter: pooled text, null when none
  ExpRecord* expr = nullptr;   // encoded expression when written as one
};

// Tolerance entry (24 bytes).
struct ModelTolerance {
  STEntry* distribution;  // null: the default distribution
  float value;            // a percentage already divided by 100
  std::int16_t paramIndex;  // -1 ends a list
  std::int8_t track;      // tracking number 0..9, -1 when none
  std::uint8_t relative;  // 1 when written with '%'
  ExpRecord* expr;        // tolerance written as an expression
};
static_assert(sizeof(ModelTolerance) == 24);
inline constexpr int kMaxModelTolerances = 500;

struct ModelTypeDesc;

// Model record. Allocated by DevAlloc on the list of its letter (newest
// first), room for `cellCount` cells; letter M has room for a second copy of
// the whole record behind it (ModelSecondHalf).
struct ModelRec {
  ModelRec* link;
  STEntry* symbol;               // defined, class = letter
  struct ModelTolBlock* tolerances;  // null when the model has no tolerances
  STEntry* akoParent;            // null for a plain model
  ModelTempSettings* temp;       // null unless a temperature setting was given
  int polarity;                  // polarity or digital kind
  int cellCount;
  const ModelTypeDesc* type;     // the type row read
  // Switch models (S, W): mid-point, log ratio, log mean and width, computed
  // by the model checks.
  double switchValues[4];
  ModelCell cells[1];            // cellCount cells (at least one slot)
};

// Tolerance block: a copy of the model record (the nominal values) whose
// first three words hold the DEV list, the LOT list and the model; the two
// lists follow the copy, each ended by an entry with parameter index -1.
struct ModelTolBlock {
  ModelTolerance* dev;  // null when none
  ModelTolerance* lot;  // null when none
  ModelRec* model;
};
// The copy of the record inside a tolerance block.
inline ModelRec* ModelTolCopy(ModelTolBlock* b) { return reinterpret_cast<ModelRec*>(b); }

// Model type table row.
struct ModelTypeDesc {
  const char* word;
  char letter;
  int polarity;  // polarity or kind, 0 when none
  const char* description;
  std::size_t recordSize;  // bytes of a model record
  int paramCount;
  const ModelParamDesc* params;
  // The polarity of the type's model records where the type has none of
  // its own (the GaAsFET's n channel, 1); 0: the type's polarity.
  int recordPolarity = 0;
};
inline constexpr int kModelTypeCount = 33;
// The rows in table order (rows of one letter stand together).
ModelTypeDesc* ModelTypeTable();
// Row of a type word (case ignored), or null.
const ModelTypeDesc* ModelTypeFind(const char* word);
// Row of a model of a letter with the given polarity or kind: for U the row
// of that kind; for letters with polarities the first row for 1, the second
// for -1, the third for -2; otherwise the letter's first row. Null when none.
const ModelTypeDesc* ModelTypeOf(int letter, int polarity);
// The row of a model record.
const ModelTypeDesc* ModelTypeOfModel(int letter, const ModelRec* model);
// Index of a parameter (whole word, case ignored, '*' skipped), or -1.
int ModelParamIndex(const ModelTypeDesc* type, const char* name);
// The name an old parameter name of a model type letter ('M', 'Q', 'U')
// stands for (case ignored), or null when it is no old name.
const char* ModelParamNewName(int letter, const char* name);
// The device models and the digital model readers hand in the parameter
// tables of their types (every row of the letter, or of the digital kind for
// letter 'U'); record sizes follow.
void ModelTypeSetParams(int letter, int kind, const ModelParamDesc* params, int count);

// Completes the table once per program, before the first circuit is read:
// the semiconductor rows receive their parameter tables, record sizes and
// default model records from the device routine table (PrepareModelTypes,
// devices/device_routines.h) and the letter index is built. Later calls do nothing.
void ModelTypeSetup();
// Row number of a device letter's model type (either case): the last row of
// the letter (Q: LPNP, J: PJF, M: PMOS, U: UIO); -1 for a letter without a
// model type or any other character.
int ModelTypeLetterIndex(int letter);
// Bytes of a device record of the row's letter (the reader's record and the
// device model's working fields behind it).
std::size_t ModelTypeDeviceSize(const ModelTypeDesc* type);

// True for a live block made by ReadDotModel (the lists of a letter may
// hold records of other makers, e.g. subcircuit definitions).
bool ModelIsRecord(const void* record);

// The model of a letter with the given name (exact name, already prefixed),
// or null.
ModelRec* ModelFind(int letter, const char* name);
// The second half of an M model record (the copy a DC sweep restores from).
ModelRec* ModelSecondHalf(ModelRec* model);
void ModelSaveSecondHalf(ModelRec* model);     // copies the cells into it
void ModelRestoreSecondHalf(ModelRec* model);  // copies the cells back

// Tracking tables of DEV and LOT (reset with the circuit).
struct ModelTracking {
  STEntry* dev[10];
  STEntry* lot[10];
  int devUsed;
  int lotUsed;
};
struct ModelReaderState {
  ModelTracking tracking{};
  int devCount = 0;  // entries of the statement being read
  int lotCount = 0;
  int hasTolerances = 0;  // the run has tolerances
};
extern ModelReaderState gModel;

// --- statements -----------------------------------------------------------------
// `.MODEL` name [AKO:parent] type parameters. Dot-command reader (the
// variant is unused); also called for a statement taken from a library.
void ReadDotModel(int variant = 0);
// The parameter list of the statement into `model`; DEV/LOT entries are
// gathered into the two lists (room for kMaxModelTolerances + 1 each);
// temperature settings into *temp. 0 when the statement ended well.
int ReadModelParams(const ModelTypeDesc* type, ModelRec* model, ModelTolerance* dev, ModelTolerance* lot,
                    ModelTempSettings** temp);
// The DEV or LOT keyword in the token buffer; the tracking number and
// distribution are returned. 0 on success, 1 after a report.
int ReadTolKeyword(int isLot, int* track, STEntry** distribution);
// The tolerance value of parameter `index` into the DEV or LOT list.
int AddTolerance(int index, int isLot, ModelTolerance* dev, ModelTolerance* lot, int track,
                 STEntry* distribution);
// Reports a statement error: message, then the model name and type when
// given (ReadinError; the rest of the statement is skipped).
void ModelSyntaxError(const char* message, const char* modelName, const char* typeWord);

// --- listing ----------------------------------------------------------------------
// The model parameter listing (written once after the first model checks).
void ListModelParams();

// --- teardown and re-evaluation ---------------------------------------------------
// Releases the expressions of every model's cells and tolerances and frees
// the tolerance blocks and temperature settings (circuit teardown, before
// the records themselves go).
void ModelExprsFree();
// Re-evaluates the expression cells of one model (text cells with
// EvalExpText, numbers as floats). 0, or -1 when the letter has no type row.
int ModelEvalCells(int letter, void* model);
// Resets the reader state (tracking tables) for a new circuit.
void ModelReaderReset();
// For a sweep of a model parameter (SweepModelSeam): the device letter of a
// model type name, or 0; the index of a parameter of the type of `letter`,
// or -1 (*noSweep is always 0: no type has a no-sweep list).
int ModelSweepTypeLetter(const char* typeName);
int ModelSweepParamIndex(int letter, const char* param, int* noSweep);
