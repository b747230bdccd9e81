// Texts the board editor sends to the suite's other programs, and the ini
// keys a start of another suite program reads.
#pragma once

#include "common/settings.h"

// The schematic editor's name at the application manager.
inline constexpr char kSchematicEditorProgram[] = "Tornvik";

// Sends text as application text (command 30) to the schematic editor:
// 1 when it was sent, 0 when messaging is not running or the schematic
// editor is not registered.
int SendToSchematicEditor(const char* text);

// Sends verb, a blank and path in double quotes ("LibraryChange
// \"<path>\""): the schematic editor splits its texts into words, so a path
// with a blank arrives whole only quoted. As SendToSchematicEditor answers.
int SendPathToSchematicEditor(const char* verb, const char* path);

// The keys a suite program started from the board editor is made from: the
// schematic editor's command ("TORNVIKCMD" of "KESTRAVA", "drevna"); which
// simulator starts ("simulator", "sorvan": the value "SORVAN" in any case
// starts the analog simulator, any other the logic simulator); and the ini
// file the started program is given with "-i " ("inifile", empty: none).
extern CStringSetting g_schematicEditorCommand;
extern CStringSetting g_simulatorChoice;
extern CStringSetting g_startedIniFile;
