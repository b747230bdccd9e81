// Test definitions of the library file and the subcircuit symbol generator
// as the symbol wizard's preview uses them: the generator writes
// "*symbol NAME" into the file; the library reads the file back and finds a
// symbol of the name on that line. What the tests steer and read is here.
#pragma once

#include <string>

struct PreviewLog {
  bool generatorFails = false;
  std::string generatedPath;
  bool fileExistedWhileReading = false;
  bool waitCursorWhileGenerating = false;
};
PreviewLog& PreviewLibraryLog();
