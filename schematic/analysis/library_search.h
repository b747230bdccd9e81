// The search of simulation model, subcircuit and stimulus libraries: the
// library and line that define a name, the names that begin with a typed
// prefix, and every library file a design reaches. The libraries come from
// the design's library lists (CAnalysisSet, library record) and from the
// configured netlist lines LINE1, LINE2, ... of the [<program> NETLIST]
// section; files are found in the current directory, then along LIBPATH.
// A library that names another in a ".lib", ".inc" or ".stmlib" line adds
// it to the search, each file once.
#pragma once

#include <string>
#include <vector>

// The configured netlist lines, up to the first missing or empty key.
std::vector<std::string> ConfiguredNetlistLines();

// The 1-based line that defines name, 0 when none does (or the search was
// aborted). With file the search starts there, without one with the files
// of the configured lines. No kind: ".model" and ".subckt" definitions,
// names inside a subcircuit body not counting; a kind (such as "DIGITAL"):
// ".stimulus" definitions. With a collection (model search) the names
// that begin with name without being equal to it are gathered too, in byte
// order and each once, and every file is searched. A file not found warns
// "Cannot open file: " (model searches only).
int FindModelInLibraries(const char* file, const char* libPath, const char* name, std::string* path,
                         const char* kind, std::vector<std::string>* collection);

// Appends file (or, without one, the files of the configured lines) to
// list unless present, then reads the files it added for the library lines
// they hold; with followAll also the files those name, and so on. Missing
// files warn "Cannot open file: ". 0.
int CollectLibraryFilesFrom(const char* file, const char* libPath, std::vector<std::string>* list, int followAll);

// The file a ".lib", ".inc" or ".stmlib" line names, appended to list
// unless an equal name is there: ".lib" without a file (or with one
// beginning with '*') names "nom.lib"; a name without an extension gets
// ".lib", ".inc" or ".stl". Other lines add nothing.
void AddLibraryFromLine(const char* line, std::vector<std::string>* list);
