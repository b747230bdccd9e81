// File > Import...: foreign schematics and symbol libraries brought in
// through the outside translator library. The command binds the library at
// run time, keeps the open designs and libraries out of the translator's
// way while it writes, and reads back what it wrote.
#pragma once

class CEditWindow;
class CPageEditContext;

// The translator library's file name, looked for beside the program only.
inline constexpr char kTranslatorLibraryName[] = "vn2kstv.dll";

// The command in window and context: 0 when nothing was imported, else the
// string-table id shown (2650, 2652, 2653, 2654, 2655) or the first error
// of reading the libraries again.
int ImportForeignCommand(CEditWindow* window, CPageEditContext* context);
