// Model fix-ups after reading.
//
// Once reading and library resolution are done, models still name their
// AKO parent by symbol. FixAkoModels binds the parents and copies inherited
// values (each model through the parameter table of its own type, digital
// kinds included); FixDotDistributions checks every distribution named and
// settles the default one; CopyModelsForTolerances gives devices whose model
// varies a private copy of it (Monte Carlo / worst case only).
//
// Each works on the circuit database and reports through SimError. The
// module's run-wide state (default distribution, private model copies) is
// kept in one record and emptied by FixupsFree with the circuit.
#pragma once

struct DeviceRec;
struct ModelRec;
struct ModelTypeDesc;
struct STEntry;

void FixAkoModels();
void FixDotDistributions();
void CopyModelsForTolerances();

// Set by CopyModelsForTolerances when some device got a private model copy
// (cleared at its start); the circuit checks warn when it stays clear.
bool ModelTolerancesOnDevices();

// Distribution codes, valid after FixDotDistributions: the code of a
// distribution symbol (null: the default distribution; 0 when the symbol is
// not in the distribution list), and the default code (the option
// DISTRIBUTION, else 1 = UNIFORM).
long DistributionCodeOf(const STEntry* distribution);
long DefaultDistributionCode();

// The private model copy CopyModelsForTolerances made for a device, or null.
ModelRec* DevicePrivateModel(const DeviceRec* device);
// The model a device is simulated with: its private copy (Monte Carlo and
// worst-case DEV tolerances) when it has one, else the model it is bound to.
ModelRec* DeviceWorkingModel(const DeviceRec* device);

// Circuit teardown: frees the private model copies and resets the state.
void FixupsFree();

// The parameter table AKO inheritance uses for a model: its own type's row
// (for a digital model the row of its kind, never the letter's first row).
const ModelTypeDesc* AkoInheritanceType(int letter, const ModelRec* model);
