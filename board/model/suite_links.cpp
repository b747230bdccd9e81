/*
 * Builds and parses the texts exchanged with the suite's schematic editor and holds one pointer
 * through which board code reaches the suite. Outgoing texts all pass through
 * SendToSchematicEditor, which looks the editor up anew on each call, so no window handle is kept
 * between sends. FormatFixFootprint and ParseFixFootprint are two halves of one format: the
 * quoting and word order of one must stay in step with the other.
 */
#include "board/model/suite_links.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/ipcclient.h"
#include "common/pathname.h"
#include "common/tokenizer.h"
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

// With "a.pcb", kind 3 and "R1" the result is fixFP "a.tza"  3 "R1", 21 characters, so size must
// be at least 22.
int FormatFixFootprint(const char* designPath, int kind, const char* text, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Cleared first, so that a refusal for a double quote also leaves an empty string.
  buffer[0] = '\0';
  const std::string path = std::string(static_cast<const char*>(PathRemoveExt(designPath ? designPath : ""))) + ".tza";
  const std::string name = text ? text : "";
  if (path.find('"') != std::string::npos || name.find('"') != std::string::npos) return 0;
  char number[16];
  std::snprintf(number, sizeof number, " %d ", kind);
  // Piece by piece, each checked against the room left: a cut text would
  // name another footprint.
  const std::string pieces[] = {"fixFP ", "\"" + path + "\"", " ", number, "\"" + name + "\""};
  std::size_t length = 0;
  for (const std::string& piece : pieces) {
    if (length + piece.size() + 1 > static_cast<std::size_t>(size)) {
      buffer[0] = '\0';
      return 0;
    }
    std::memcpy(buffer + length, piece.c_str(), piece.size() + 1);
    length += piece.size();
  }
  return 1;
}

int ParseFixFootprint(const char* words, std::string* designPath, int* kind, char* text) {
  CTokenizer tokens(words ? words : "", " \t", 1, "\"");
  if (tokens.GetCount() < 3) return 0;
  const CString second = tokens.GetTokenText(1);
  // The length is tested before the first character is read. Only that character counts: "3x"
  // gives kind 3.
  if (second.GetLength() < 1 || second[0] < '1' || second[0] > '5') return 0;
  if (designPath) *designPath = static_cast<const char*>(tokens.GetTokenText(0));
  if (kind) *kind = second[0] - '0';
  if (text) {
    const CString third = tokens.GetTokenText(2);
    const std::size_t n = std::min<std::size_t>(std::strlen(third), 1023);
    std::memcpy(text, static_cast<const char*>(third), n);
    text[n] = '\0';
  }
  return 1;
}

namespace {
// Not owned: replacing it deletes nothing, so the installer keeps the object alive while it is
// set.
PCBSuiteServices* g_suiteServices = nullptr;
}  // namespace

PCBSuiteServices* GetSuiteServices() { return g_suiteServices; }
void SetSuiteServices(PCBSuiteServices* services) { g_suiteServices = services; }
