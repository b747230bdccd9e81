// Re-evaluation of expression-valued quantities.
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
struct ParamValue;

// Fills the value of each of count consecutive cells that holds an
// expression from that expression (the device kinds' substCells use it).
void EvalCells(ParamValue* cells, int count);

// Models of one upper-case letter (N, O and X skipped).
int EvalModelParams(int letter, void* model);
// Every model of every letter A..Z except X.
int SubstAllModels();
// Every device of every letter a..z.
int SubstDevices();
// Every entry of an IC or NODESET list (first block of the list).
int SubstIcLists(IcBlock* list);
