// Texts the board editor sends to the suite's other programs.
#pragma once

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
