// Settings of the simulator and its editors: reads look first in the package
// ini file beside the program ("package.ini"), which overrides the suite ini
// file ("kstv.ini", in the Windows directory) key by key; writes go to the
// suite ini file or a named one. A thin layer over the suite's common ini
// access, which holds the precedence and the list merging.
//
// iniFile null means the suite ini file. Buffers receive at most size bytes,
// always NUL-ended; name lists end in a double NUL.
#pragma once

#include "simulator/util/file_path.h"
#include "simulator/util/text_string.h"

UtlString SuiteIniName();    // "kstv.ini"
UtlPath PackageIniPath();    // program directory + "package.ini"

// One key's value: the package ini file's when it has the key, else the
// given (or suite) ini file's with the default. Answers the count of
// characters the private-profile service reported.
int IniGetString(const char* section, const char* key, const char* defaultValue, char* buffer, int size,
                 const char* iniFile = nullptr);
// The key names of a section, from both files, sorted and merged.
int IniGetKeys(const char* section, const char* defaultValue, char* buffer, int size,
               const char* iniFile = nullptr);
// The section names of both files, sorted and merged.
int IniGetSections(const char* defaultValue, char* buffer, int size, const char* iniFile = nullptr);
// Section null: all section names; key null: all keys of the section; else
// one key's value.
int ReadIniValue(const char* section, const char* key, const char* defaultValue, char* buffer, int size,
                 const char* iniFile = nullptr);
// The package ini file's integer when it has the key, else the given (or
// suite) ini file's with the default.
int IniGetInt(const char* section, const char* key, int defaultValue, const char* iniFile = nullptr);
// The name the output and shell code uses for IniGetInt.
inline int ReadIniInt(const char* section, const char* key, int defaultValue, const char* iniFile = nullptr) {
  return IniGetInt(section, key, defaultValue, iniFile);
}
// Writes the key (a null value deletes it, a null key the section) into the
// given or the suite ini file; answers the service's result (0 on failure).
int WriteIniValue(const char* section, const char* key, const char* value, const char* iniFile = nullptr);
