/*
 * Hands a text to the running schematic editor over IPC.
 */
#include "board/commands/suite_links.h"

#include "common/ipcclient.h"
#include "platform/window/wintypes_ui.h"

int SendToSchematicEditor(const char* text) {
  if (IpcOwnId() <= 0) return 0;
  const DWORD editor = IpcFindProgram(kSchematicEditorProgram);
  if (editor == 0) return 0;
  IpcSend(kIpcCmdAppText, text, HwndFromId(editor), nullptr, nullptr);
  // 1 says an editor was found and the send made, not how it ended.
  return 1;
}
