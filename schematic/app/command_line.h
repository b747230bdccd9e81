// The schematic editor's command line: the class library's words (the
// first plain word is the file to open) plus "/sym" (start in the symbol
// editor) and "/i FILE" or "/iFILE" (the ini file to use). Flags begin with
// "/" or "-" and compare without case; any other flag is ignored.
#pragma once

#include <string>

#include "platform/framework/app.h"

class CDrevnaCommandLineInfo : public CCommandLineInfo {
 public:
  void ParseParam(const char* param, BOOL flag, BOOL last) override;

  bool symbolStart = false;
  std::string iniFile;  // "" when none was named

 private:
  bool m_iniAwaited = false;  // "/i" alone: the next plain word names the ini file
};
