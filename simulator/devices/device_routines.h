// Model parameter tables of the device kinds that have their own.
//
// The semiconductor kinds (B GaAsFET, D diode, J JFET, M MOSFET, Q bipolar
// transistor) each hand in a parameter table through their row of the device
// table (devices/device_kind.h). At program start every model type row of
// such a kind receives the table, its template record and its record sizes
// (PrepareModelTypes).
//
// Model records keep the reader's layout (reader/models.h): one ModelCell per
// parameter in table order (a ParamCell here), the value not written on the
// line holding its default or NOT_GIVEN; a kind's derived working values sit
// behind the cells (ModelWorkArea), the room for them coming from the end
// row of its parameter table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "simulator/circuit/device_fixup.h"  // DeviceModel: the model record a device uses
#include "simulator/devices/device_kind.h"
#include "simulator/reader/models.h"
#include "simulator/reader/device_lines.h"

// A model parameter cell of the kinds with a table: the reader's model cell
// (single precision value; an expression when written as one).
using ParamCell = ModelCell;

// The parameter table of a letter (either case) from its row of the device
// table, and the template model record made from it (cells at their
// defaults); null for a letter without a table.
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

// The model of a device whose record keeps it (*kept) with the binding
// generation it was found at (*generation, see ModelBindingGeneration): the
// working model the fix-ups bound (a private Monte Carlo copy wins), looked
// up again only when the bindings changed since; *kept stays when none is
// bound. The load calls this for every device, so the look-up must not be
// repeated there.
ModelRec* KeptWorkingModel(const DeviceRec* device, ModelRec** kept, std::uint32_t* generation);

// Program start, after InstallDeviceKinds: every model type row of a kind
// with a parameter table receives the table, template and record sizes; the
// kind's device record length is raised to its table's size.
void PrepareModelTypes();

