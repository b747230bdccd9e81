// Digital model checks.
//
// After reading, every digital model (.MODEL of a U type) is checked and
// completed: the I/O model (UIO) gets its five drive codes and its pulse
// width threshold, the timing models get their delay triples completed and
// range-checked, and the devices that name a model are checked against the
// model type their primitive needs. The parameter tables of the digital model
// types (UIO, the timing types, DINPUT and DOUTPUT) are defined here and
// handed to the model type table once per program.
#pragma once

#include <cstdint>

struct ModelRec;
struct ModelCell;
struct ModelTypeDesc;

// Hands the parameter tables of every digital model type (U kinds, N, O) to
// the model type table (ModelTypeSetParams). Called by ModelTypeSetup.
void DigModelTypesSetup();

// Checks and completes one digital model (letter U); called by ModelCheck.
void Digchk(ModelRec* model);

// Completes a propagation-delay triple in place: cells [0] minimum, [1]
// typical, [2] maximum (value and expression each). A value of -1 counts as
// not given. Missing values come from the given ones by DIGMNTYSCALE and
// DIGTYMXSCALE; then DIGWCSCALE widens minimum and maximum around the
// typical value (on every call).
void DigDelayFill(ModelCell* triple);

// The name of the parameter whose value cell is `cell` in `model`, without a
// leading '*'; null after the internal error "GetParamName: Unable to get
// parameter name for %s".
const char* GetParamName(const ModelCell* cell, const ModelRec* model, const ModelTypeDesc* type);

// --- what the check leaves for the digital engine ---------------------------
// Digital drive code: logic state in bits 0-2, high-side strength in bits
// 3-8, low-side strength in bits 9-14.
enum : int { kUioDrive0 = 0, kUioDrive1 = 1, kUioDriveX = 2, kUioDriveRise = 3, kUioDriveFall = 4 };
// The five drive codes of a checked UIO model (states 0, 1, X, rise, fall);
// null for a model that is not a checked UIO model.
const std::int32_t* UioDriveCodes(const ModelRec* model);
// Timing models: the number of delay triples and the first triple's cell
// (three cells each, in table order); 0 and null for other models.
int DigModelTriples(ModelRec* model, ModelCell** first);

// Cell indices of the UIO model's parameters (also read by the interface
// generation).
enum : int {
  kUioINLD = 0, kUioINR, kUioTSTOREMN, kUioOUTLD, kUioDRVL, kUioDRVH, kUioDRVZ,
  kUioAtoD1, kUioDtoA1 = kUioAtoD1 + 4, kUioDIGPOWER = kUioDtoA1 + 4,
  kUioTSWHL1, kUioTSWLH1 = kUioTSWHL1 + 4, kUioTPWRT = kUioTSWLH1 + 4, kUioCells
};
// Text of a UIO text cell, its default when not given ("AtoDdefault",
// "DtoAdefault", "DIGIFPWR").
const char* UioText(const ModelRec* model, int cell);

// Digital drive strength level (0..63) of a drive resistance by the options
// DIGDRVF and DIGDRVZ.
int DigStrengthLevel(double resistance);

// Forgets the per-circuit check records (start of a circuit, teardown).
void DigchkReset();
