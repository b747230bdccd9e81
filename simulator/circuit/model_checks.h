// Model checks and source defaults (module MODCHK).
//
// After a circuit and its libraries are read every model is checked and
// completed once; the analog models are checked again at each point of a DC
// sweep that changes a model parameter. The same pass fills in the defaults
// of the independent sources' transient specifications, sets up the devices
// that need internal nodes or model values, writes the model parameter
// listing and applies the models' temperatures.
//
// The checks of the semiconductor models and the device set-up routines
// belong to the device models, the digital checks to the digital model
// readers: they are reached through the hooks in gModelCheckHooks, which
// those modules set.
#pragma once

struct ModelRec;
struct DeviceRec;

// Pass 1: the check after reading; pass 2: the re-check at a DC sweep point
// that changed a model parameter.
void CheckAllModels(int pass);
// Checks a model through the row of its letter (either case) in the device
// table (devices/device_kind.h), or the digital model check for U: 1 when
// the letter has a model check (B D J K M N O Q S T U W Z), 0 otherwise.
int ModelCheck(int letter, ModelRec* model);
// For the model checks of the kinds: the value cell of a named parameter of
// the model's type (found by name, so a check does not depend on the table's
// order; a cell the type lacks reads NOT_GIVEN), whether it holds an
// expression, and the model's name.
float& ModelCellByName(ModelRec* model, const char* name);
bool ModelCellHasExpr(ModelRec* model, const char* name);
const char* ModelNameOf(const ModelRec* model);
// Fills the missing transient values of every PULSE, SIN, EXP and SFFM
// source of the list (first record of the I or V list).
void SourceTranDefaults(DeviceRec* sources);
// Per-letter device set-up after the checks (pass 1 only).
void DeviceSetupAfterCheck();

// Transient final time and print step in use when no .TRAN gives them.
inline constexpr double kDefaultTranTime = 1e-9;
// Largest final time x DIGFREQ the digital time base holds.
inline constexpr double kMaxDigitalTicks = 1e15;

// DEVICE MODEL HOOKS (subsystem 5 and the digital model readers, not built
// yet). While a hook is null its step does nothing: the model or device is
// taken as it was read.
struct ModelCheckHooks {
  // No longer filled: ModelCheck reaches the model checks through the rows
  // of the device table.
  void (*checkModel[26])(ModelRec* model) = {};
  // Device set-up routine per letter (device list of the lower-case letter).
  void (*setupDevices[26])(DeviceRec* devices) = {};
  // Digital input/output models (N, O) and digital models (U).
  void (*checkDigitalIo)(int letter, ModelRec* model) = nullptr;
  void (*checkDigital)(ModelRec* model) = nullptr;
  // MOSFET parameter values a DC sweep point sets (at most four).
  void (*applySweepMosParams)(ModelRec* model) = nullptr;
  // Sets a model's temperature (kelvin): SetModelTemp.
  void (*setModelTemp)(ModelRec* model, double kelvin) = nullptr;
  // The initial-condition set-up of the analyses.
  void (*setupInitialConditions)() = nullptr;
  // New internal node for a device (T and Z devices); 0 when none.
  long (*newInternalNode)() = nullptr;
  // Hands the T device's four internal nodes to its port records, and a Z
  // device's model values and two internal nodes to it.
  void (*setupTline)(DeviceRec* device, const long nodes[4]) = nullptr;
  void (*setupIgbt)(DeviceRec* device, ModelRec* model, const long nodes[2]) = nullptr;
};
extern ModelCheckHooks gModelCheckHooks;
