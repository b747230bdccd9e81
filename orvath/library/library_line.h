// The parser of library list lines: a library base name (quoted or not)
// followed by the extensions of the libraries that exist for it in
// brackets, as in  "ANALOG" [.slb,.plb]  or  MARKER [.SLB]  or  name [,.plb].
#pragma once

#include "simulator/util/text_string.h"

// first = the base name joined with the first extension, second = with the
// second; an empty extension leaves its result as it was. A line of fewer
// than two words sets first to the whole line. Answers 0.
int parseLibraryLine(const char* line, UtlString& first, UtlString& second);
