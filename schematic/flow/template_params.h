// The subcircuit parameters of a model, taken into a symbol's TEMPLATE
// attribute.
//
// Only what the symbols made for a list of models need is declared here so
// far; the design-flow code defines it.
#pragma once

class CPtrDList;
class CSymbol;

// Extends the symbol's TEMPLATE attribute with the parameters of the model's
// subcircuit, found among modelDefinitions (texts of model definitions):
// " PARAMS:" and one conditional term per parameter, and a hidden attribute
// per parameter.
void ExtendTemplateWithParams(CSymbol* symbol, const char* modelName, CPtrDList* modelDefinitions);
