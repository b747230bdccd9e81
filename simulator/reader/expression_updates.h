// Re-evaluation of expression-valued quantities (module SUBSTEXP).
//
// Device values, model parameters and initial conditions may be written as
// expressions; their records keep a value with the encoded expression beside
// it. This module fills the values from the expressions: after the circuit
// is read and its parameters resolved, at every DC sweep point, and for the
// models of one letter whenever temperature or a statistical run changes
// parameter values. Device code then reads plain values.
//
// Errors of flags 0 (and the internal error) end only the current pass; the
// functions give 1 then (0 when the pass ran to its end).
#pragma once

struct IcBlock;
struct DeviceRec;

// MODEL HOOK: set by the model statements module, which owns the model type
// table: evaluates every expression cell of one model record (text cells with
// EvalExpText, numeric ones with EvalExp stored as 32-bit floats). Gives 0,
// or -1 when the letter has no row in its table. While null, any model
// record met is reported as having no description.
extern int (*gSubstModelCells)(int letter, void* model);
// DEVICE HOOK: set by the readers of T, N and O records to evaluate their
// cells (T: the 16 cells Z0..NL; N: 2 text cells; O: 1 text cell).
extern int (*gSubstDeviceCellsHook)(int letter, DeviceRec* device);
// DIGITAL HOOKS: set by the digital device readers (STIM TIMESTEP, PINDLY and
// CONSTRAINT checks, MNTYMXDLY, IO_LEVEL, FSTIM texts). While null the
// functions below have nothing to do and give 0.
extern int (*gSubstDigitalDeviceHook)(void* device);
extern int (*gSubstChecksHook)(void* device);
extern int (*gSubstDigitalIoLevelsHook)();
extern int (*gSubstFstimTextsHook)();

// Models of one upper-case letter (N, O and X skipped).
int EvalModelParams(int letter, void* model);
// Every model of every letter A..Z except X.
int SubstAllModels();
// Every device of every letter a..z.
int SubstDevices();
// One digital (U) device.
int SubstDigitalDevice(void* device);
int SubstChecks(void* device);
int SubstDigitalIoLevels();
int SubstFstimTexts();
// Every entry of an IC or NODESET list (first block of the list).
int SubstIcLists(IcBlock* list);
