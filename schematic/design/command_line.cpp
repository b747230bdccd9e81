// The schematic editor's command-line options.
#include "schematic/design/command_line.h"

#include <strings.h>

int CDrevnaCommandLineInfo::s_iniPathFollows = 0;

void CDrevnaCommandLineInfo::ParseParam(const char* param, BOOL flag, BOOL last) {
  const char* word = param ? param : "";
  bool handled = true;
  if (flag) {
    if (strcasecmp(word, "sym") == 0) {
      symbolMode = 1;
    } else if (word[0] == 'i' || word[0] == 'I') {
      if (word[1])
        iniPath = word + 1;
      else
        s_iniPathFollows = 1;
    }
  } else if (s_iniPathFollows) {
    iniPath = word;
    s_iniPathFollows = 0;
  } else {
    handled = false;
  }
  if (!handled) {
    CCommandLineInfo::ParseParam(param, flag, last);
    return;
  }
  // A design named before a trailing option is still the file to open.
  if (last && m_nShellCommand == FileNew && !m_strFileName.IsEmpty()) m_nShellCommand = FileOpen;
}
