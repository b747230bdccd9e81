// Test definitions of the model library, the symbol library opened for
// changing and the symbol templates, over small text files:
//   model library:  one "NAME KIND" line per model;
//   symbol library: symbols one after the other, each from its
//                   "*symbol NAME" line to the next such line.
// Built-in templates: kind 1 "diode" and kind 2 "npn"; kind 3 "core" has
// none. What the tests steer and read is here.
#pragma once

#include <string>

struct LibraryFilesLog {
  int modelOpened = 0, modelClosed = 0;
  int symbolOpened = 0, symbolClosed = 0;
  int writes = 0;
  bool writeFails = false;  // the next writes fail
  std::string templatesLoadedFrom;
};
LibraryFilesLog& LibraryFiles();
// Forgets the log and every user template.
void ResetLibraryFiles();

extern const char kDiodeTemplate[];
extern const char kNpnTemplate[];
