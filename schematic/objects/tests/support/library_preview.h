// Test definition of the subcircuit symbol generator as the symbol wizard's
// preview uses it: the generator writes a library file of one symbol NAME
// (body "*symbol NAME"), which the preview reads back through the real
// library file. What the tests steer and read is here.
#pragma once

#include <string>

struct PreviewLog {
  bool generatorFails = false;
  std::string generatedPath;
  bool waitCursorWhileGenerating = false;
};
PreviewLog& PreviewLibraryLog();
