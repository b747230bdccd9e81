// Signal-name helpers (bodies to come with the bus code).
#include "schematic/netlist/bus_names.h"

int CountSignalsInName(const char*) { return 0; }
char* GetSignalInName(const char*, int, char*, int) { return nullptr; }
int FindSignalInName(const char*, const char*) { return -1; }
int BusContainsAll(const char*, const char*) { return 0; }
int CompareSignalNames(const char*, const char*) { return 1; }
char* CopyBaseName(const char*, char*, int) { return nullptr; }
int CheckNetName(const char*) { return 0; }
bool IsStarName(const char* name) { return name[0] == '*'; }
bool IsStarNameSafe(const char* name) { return name && name[0] == '*'; }
char* MakeIndexedName(const char*, int, char*, int) { return nullptr; }
