// The schematic editor's command line: besides the designs to open, "sym"
// starts it in symbol editing mode and "i" names a private suite ini file
// (in the same word, "-ipath", or as the next word, "-i path").
#pragma once

#include <cstdint>
#include <string>

#include "platform/framework/app.h"

class CDrevnaCommandLineInfo : public CCommandLineInfo {
 public:
  // flag: the word began with '/' or '-' (taken off). Options other than
  // "sym" and "i" are ignored; other words go to the class library's
  // handling (the first is the file to open) unless an ini path is due.
  void ParseParam(const char* param, BOOL flag, BOOL last) override;

  std::int32_t symbolMode = 0;
  std::string iniPath;

  // Program-wide: the next plain word is the ini path ("i" without a path).
  static int s_iniPathFollows;
};
