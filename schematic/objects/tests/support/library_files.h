// Test definitions of the model library and the symbol templates, over
// small text files:
//   model library:  one "NAME KIND" line per model;
//   template file:  symbols one after the other, each from its
//                   "*symbol NAME" line to the next such line.
// Built-in templates: kind 1 "diode" and kind 2 "npn"; kind 3 "core" has
// none. What the tests steer and read is here.
#pragma once

#include <string>

struct LibraryFilesLog {
  int modelOpened = 0, modelClosed = 0;
  std::string templatesLoadedFrom;
};
LibraryFilesLog& LibraryFiles();
// Forgets the log and every user template.
void ResetLibraryFiles();

extern const char kDiodeTemplate[];
extern const char kNpnTemplate[];
