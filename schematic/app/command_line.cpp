// The schematic editor's command line words.
#include "schematic/app/command_line.h"

#include <strings.h>

void CDrevnaCommandLineInfo::ParseParam(const char* param, BOOL flag, BOOL last) {
  if (!param) return;
  if (flag) {
    if (strcasecmp(param, "sym") == 0) {
      symbolStart = true;
    } else if (param[0] == 'i' || param[0] == 'I') {
      if (param[1]) {
        iniFile = param + 1;
        m_iniAwaited = false;
      } else {
        m_iniAwaited = true;
      }
    }
    // Every other flag, the class library's own among them, is ignored.
    return;
  }
  if (m_iniAwaited) {
    iniFile = param;
    m_iniAwaited = false;
    return;
  }
  CCommandLineInfo::ParseParam(param, FALSE, last);
}
