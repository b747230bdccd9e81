// Semiconductor device routine slots (module DEMODCHK).
//
// The five semiconductor kinds, letters B (GaAsFET), D (diode), J (JFET),
// M (MOSFET) and Q (bipolar transistor), are reached by the engine only
// through the routines of gDeviceRoutines: the model check, node set-up,
// matrix reservation and pointer fetch, temperature update, load, AC load
// and noise of each kind, plus the two per-letter lookups of the model
// parameter table and template record. The table is filled once at program
// start (InstallDeviceRoutines) and the model type rows of the five kinds are
// prepared from the parameter tables (PrepareModelTypes); both also run from
// this module's start-up object, like the model reader's hooks.
//
// Model records keep the reader's layout (reader/models.h): one ModelCell per
// parameter in table order (a ParamCell here), the value not written on the
// line holding its default or NOT_GIVEN; a kind's derived working values sit
// behind the cells (ModelWorkArea), the room for them coming from the end
// row of its parameter table.
#pragma once

#include <cstddef>

#include "simulator/circuit/device_fixup.h"  // DeviceModel: the model record a device uses
#include "simulator/reader/models.h"
#include "simulator/reader/device_lines.h"

// A model parameter cell of the five kinds: the reader's model cell (single
// precision value; an expression when written as one).
using ParamCell = ModelCell;

// Slot signatures. Temperatures are kelvin, voltages volts, currents amps.
using DevCheckModelFn = void (*)(ModelRec* model);
using DevMakeNodesFn = void (*)(DeviceRec* device);
// 1 when every Reserve / IndxCl succeeded, 0 at the first failure.
using DevReserveMatrixFn = int (*)(DeviceRec* device);
using DevMatrixPointersFn = int (*)(DeviceRec* device);
// Moves the model's temperature-dependent values from fromK to toK.
using DevTempUpdateFn = void (*)(ModelRec* model, double fromK, double toK, double tnomK);
// analysisType is a SolveKind, iterMode a LoadMode (devices/load.h); returns 1
// when the device has not converged in this iteration, else 0.
using DevLoadFn = int (*)(DeviceRec* device, int analysisType, int iterMode, int fullLoad, double tempK);
// Small-signal admittances at angular frequency omega (rad/s).
using DevAcLoadFn = void (*)(DeviceRec* device, double omega);
// Noise power spectral densities of the device's sources (V^2/Hz at the
// output) into sources[0..], their sum into *total; unused sources untouched.
constexpr int kDevNoiseSources = 6;
using DevNoiseFn = void (*)(DeviceRec* device, double tempK, double freqHz, double* total,
                            double* const sources[kDevNoiseSources]);

// The eight per-kind slots.
struct DeviceRoutines {
  DevCheckModelFn DevCheckModel;
  DevMakeNodesFn DevMakeNodes;
  DevReserveMatrixFn DevReserveMatrix;
  DevMatrixPointersFn DevMatrixPointers;
  DevTempUpdateFn DevTempUpdate;
  DevLoadFn DevLoad;
  DevAcLoadFn DevAcLoad;
  DevNoiseFn DevNoise;
};

// The kinds in table order.
inline constexpr char kSemiconductorLetters[] = "BDJMQ";
inline constexpr int kSemiconductorKinds = 5;

struct DeviceRoutineTable {
  DeviceRoutines kinds[kSemiconductorKinds];  // B, D, J, M, Q
  // Parameter table of a letter (rows ended by a row with a null name, see
  // DevParamTableEnd); null for any letter but B, D, J, M, Q or while the
  // kind has no table yet.
  const ModelParamDesc* (*DevParamTable)(int letter);
  // Template model record of a letter (cells at their defaults); null as
  // for DevParamTable.
  const ModelRec* (*DevParamTemplate)(int letter);
  int plugIn;  // 1 while a device-equations plug-in owns the slots
};
extern DeviceRoutineTable gDeviceRoutines;

// The slots of a letter (either case), or null for any other letter.
DeviceRoutines* DeviceRoutinesOf(int letter);

// The two lookups through the table (null for other letters).
const ModelParamDesc* DevParamTable(int letter);
const ModelRec* DevParamTemplate(int letter);

// End of a parameter table: the row after the last parameter has a null
// name; its default carries the bytes a model record needs (0: the reader's
// size), the default of the row after it the bytes of the kind's device
// record (0: the reader's length). Number of parameter rows of a table.
int DevParamCount(const ModelParamDesc* table);
std::size_t DevParamModelBytes(const ModelParamDesc* table);
std::size_t DevParamDeviceBytes(const ModelParamDesc* table);

// The bytes behind a model record's cells (the kind's derived values).
void* ModelWorkArea(ModelRec* model);
// The work area of a model record of the kind whose parameter table is
// params (paramCount rows, modelBytes in all); null when the record is not
// of that kind or too small.
void* KindWorkArea(ModelRec* model, const ModelParamDesc* params, int paramCount, std::size_t modelBytes);
// Depletion charge *q and capacitance *cap of a junction with zero-bias
// capacitance cz, potential vj and grading mj at voltage v: the power law
// below fcvj = FC·vj, its linear extension (coefficients f1, f2, f3) above.
void DepletionChargeCap(double v, double cz, double vj, double mj, double fcvj, double f1, double f2, double f3,
                        double* q, double* cap);
// A parameter's value as written on the .MODEL line, or the table's default
// when it was not given (0 for an index outside the table).
double KindParamValue(const ModelRec* model, const ModelParamDesc* params, int paramCount, int param);

// Program start: the built-in routines into every slot, plug-in flag
// cleared.
void InstallDeviceRoutines();
// The model check of a semiconductor kind (B, D, J, M, Q) through its slot;
// nothing for another letter.
void DeviceCheckModel(int letter, ModelRec* model);
// The device set-up of a semiconductor kind through its slot: every device
// of the list (statement order) gets its internal nodes.
void DeviceMakeNodes(int letter, DeviceRec* devices);
// Program start, after InstallDeviceRoutines: every model type row of B, D,
// J, M, Q receives its parameter table, template and record sizes; a kind's
// device record length is raised to its table's size.
void PrepareModelTypes();

