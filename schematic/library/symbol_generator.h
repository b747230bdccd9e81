// Symbols generated from the definitions of a simulation model library: a
// device model takes the template of its kind, a subcircuit gets a plain box
// with one pin per terminal. The symbol texts go into a symbol index file.
#pragma once

#include <string>
#include <vector>

// Results of GenerateSymbol.
enum GenerateSymbolResult : int {
  GENERATE_SYMBOL_DONE = 0,
  GENERATE_SYMBOL_MODEL_LIBRARY_FAILED = 1,  // the model library cannot be read
  GENERATE_SYMBOL_INDEX_FILE_FAILED = 2,     // the index file cannot be opened or saved
  GENERATE_SYMBOL_NO_SUCH_MODEL = 3,         // the model is not in the library
};

// Makes the symbol of one model of the library and stores it in the index
// file under the model's name, in place of a symbol of that name. A
// subcircuit whose text holds no ".SUBCKT" line adds nothing (and is done).
int GenerateSymbol(const char* modelLibraryPath, const char* indexFilePath, const char* modelName);

// The lists of a parsed ".SUBCKT" line, every word in upper case.
struct SubcktHeader {
  std::vector<std::string> terminals;
  std::vector<std::string> optionalTerminals;  // "NAME=DEFAULT"
  std::vector<std::string> parameters;         // "NAME=VALUE"
  std::vector<std::string> texts;              // "NAME=VALUE"
};

// The next logical line of a model text from text on: blanks and line ends
// passed over, "*" lines skipped, the ";" comment cut off, "+" lines joined
// on with a blank in place of the "+". The position after it, or null when
// no line is left (line is then empty).
const char* NextLogicalLine(const char* text, std::string* line);
// The terminals, optional terminals, parameters and texts of a ".SUBCKT"
// line (the subcircuit's own name is passed over).
SubcktHeader ParseSubcktHeader(const char* headerLine);
// The box symbol text of a subcircuit: pins at the left and right for the
// terminals, above (supply names) and below for the optional terminals.
std::string SubcircuitBoxSymbolText(const char* modelName, const SubcktHeader& header);
