// The stored text of one part: the number form, the value parser, the line
// and token steps of the reader, and the kind detection of a stored text.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>

// Number form of the model texts: the engineering form with 4 digits,
// trailing zeros and point removed ("10.000E-15", ".3333", "100", "0");
// the macromodels' subcircuits use 3 digits.
std::string formatModelNumber(double value, int digits = 4);

// The next line of text from position on, upper-cased, without leading
// blanks and tabs, at most room - 1 characters (a longer line is cut and
// the rest skipped). Null at the end of the text; otherwise the position
// behind the line's end.
const char* nextLine(const char* position, char* line, size_t room);

// The next token of a line from *cursor on (the character ending it is
// overwritten); null when the line has no further token.
char* nextToken(char** cursor);

class device;

// The head of a macromodel part's stored text: the spec and trace blocks,
// then the parameter block with each value and bound in the C "%.<digits>lg"
// form (the macromodels write their parameters so, not in the engineering
// form of the base writer). May throw std::bad_alloc.
std::string macromodelHeadText(const device& part, int digits);

// The release text the writer puts into each part's header line.
extern const char* const kModelTextRelease;

// The clock of the header line (tests fix it); null restores the system's.
using modelTextClock = std::time_t (*)();
void setModelTextClock(modelTextClock clock);
// The header line's stamp: "* created using Varad release 8.0 on
// MM/DD/YY at HH:MM" with its newline, from that clock; the comparator's
// header says "version" where the others say "release".
std::string modelTextStamp(const char* releaseWord = "release");

// What kind detection found besides the kind: the macromodel options of the
// device line and the type word of a .MODEL line.
struct detectedKindOptions {
  int inputFamily = 0;      // OPAMP: 0 bipolar, 1 JFET
  int inputType = 2;        // OPAMP: 2 NPN, 3 PNP, 4 NJF, 5 PJF
  int compensation = 6;     // OPAMP: 6 "INT", 7 other
  int outputType = 0;       // VCOMP: 0 "NPN", 1 other
  int reference = 2;        // VCOMP: 2 "GND", 3 other
  int modelFound = 0;       // 1 when a .MODEL line with a type was seen
  std::string modelType;    // that type word
};

// The kind of a stored part text (1 to 10; kinds of other .MODEL types as
// the library knows them), -1 for a type the model editor does not know,
// -2 when no line decides it.
int detectKindOfText(const char* text, detectedKindOptions* options);
// The same for the text of a part file (import): there a "VREF" device line
// decides too (kind 10), as the reference's own export writes it.
int detectKindOfFile(const char* text, detectedKindOptions* options);
