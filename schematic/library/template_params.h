// The parameters and optional pins of a subcircuit, taken into the symbol
// made for it: its TEMPLATE attribute passes each parameter (the placed
// part's own value when it has one, else the subcircuit's default) and the
// symbol carries the default nets of the optional pins and the default
// values of the parameters as hidden attributes.
#pragma once

class CPtrDList;
class CSymbol;

// The reported text of a parameter word that holds a '|'.
constexpr int kParamWordWithBar = 3022;

// Cuts the symbol's TEMPLATE at its first "@MODEL" (else "@model") and
// appends "@MODEL"; then, from the definition line among modelDefinitions
// (C texts) whose second word is modelName (any case), adds an
// "ipin(name)" attribute per optional pin with a default net, and
// " PARAMS:" with one conditional term and one hidden attribute per
// parameter. Nothing without a symbol, a list, a TEMPLATE or a marker in
// it. A parameter word holding '|' goes to the message viewer and is
// skipped.
void ExtendTemplateWithParams(CSymbol* symbol, const char* modelName, CPtrDList* modelDefinitions);
