// The engine's exported free functions: opening (or creating) a workspace,
// naming the ini file that holds the suite settings, the name of the
// externals subdirectory, and the two library questions (is this file a
// part library, is this directory a system library directory).
#pragma once

#include "orvath/enums/workspace_enums.h"

class fileItem;
class workspace;

// The design file of a workspace.
constexpr const char* DesignFileName = "kestrava.mdf";
// The default name of the workspace subdirectory that receives copies of
// external files.
constexpr const char* DefaultExternalsSubdirectory = "sys_libs";

// The workspace of a directory (a path naming the design file opens the
// directory that holds it; a missing directory is created with its
// parents), entered in the list of open workspaces and read; the caller
// deletes it. Null with the reason in status: NoPathGiven for a null or
// empty path, DirectoryNotFound when the directory cannot be made,
// ErrorReadingDirectory when the workspace could not be allocated.
workspace* OpenWorkspace(DME_Status& status, const char* path);
// The same operation.
workspace* CreateWorkspace(DME_Status& status, const char* path);

// Names the ini file whose LIBPATH (section [KESTRAVA]) the engine reads;
// "Part Libs" and "Special Libs" come from the suite ini file whatever the
// name, and the package ini file beside the program comes first for every
// setting (IniFileContext). The first call creates the
// settings reader, which reads at once; later calls re-point it (a null
// callback keeps the earlier one), read again and bring every open
// workspace up to date. The callback, when there is one, is called after
// every read; its answer is ignored.
void SetIniFileContext(const char* iniFile, int (*ready)(void));
// Destroys the settings reader and its library items; the open workspaces
// drop their cached lookups into those libraries and their dependency
// lists first.
void RemoveIniFileContext();

const char* GetNameOfExternalsSubdirectory();
// Null or "" restores "sys_libs".
void SetNameOfExternalsSubdirectory(const char* name);

// 1 when the settings name a part library whose full path equals the text
// without regard to case (the text is compared as given); 0 otherwise or
// without settings.
int isPartLib(const char* path);
// The same for the item's full path; 0 for a null item.
int isPartLib(const fileItem* item);
// 1 when the text equals, without regard to case, one of the LIBPATH
// directories tidied and ending in one '\'; 0 otherwise or without
// settings. The text is compared as given.
int isSystemLibraryPath(const char* directory);
