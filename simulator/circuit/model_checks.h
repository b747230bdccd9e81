// Model checks and source defaults.
//
// After a circuit and its libraries are read every model is checked and
// completed once; the analog models are checked again at each point of a DC
// sweep that changes a model parameter. The same pass fills in the defaults
// of the independent sources' transient specifications, sets up the devices
// that need internal nodes or model values, writes the model parameter
// listing and applies the models' temperatures.
//
// The checks of the semiconductor models and their devices' set-up are the
// device kinds' own, reached through their rows of the device table
// (devices/device_kind.h); the digital checks are the digital model
// readers'.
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
