#include "board/model/suite_links.h"

#include <string>

#include "common/ipcclient.h"
#include "platform/window/wintypes_ui.h"

CStringSetting g_schematicEditorCommand("TORNVIKCMD", "drevna", "KESTRAVA", 0);
CStringSetting g_simulatorChoice("simulator", "sorvan", nullptr, 0);
CStringSetting g_startedIniFile("inifile", "", nullptr, 0);

int SendToSchematicEditor(const char* text) {
  if (IpcOwnId() <= 0) return 0;
  const DWORD editor = IpcFindProgram(kSchematicEditorProgram);
  if (editor == 0) return 0;
  IpcSend(kIpcCmdAppText, text, HwndFromId(editor), nullptr, nullptr);
  return 1;
}

int SendPathToSchematicEditor(const char* verb, const char* path) {
  const std::string text = std::string(verb) + " \"" + (path != nullptr ? path : "") + "\"";
  return SendToSchematicEditor(text.c_str());
}
