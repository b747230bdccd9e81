// What the model-library road of the symbol wizard does to files, apart
// from its pages: the paths typed on its pages, the symbols gathered in the
// temporary library merged into the chosen symbol library, and the model
// library put among the netlist's library lines of the suite ini file.
#pragma once

#include <string>
#include <vector>

// The path a page field stands for: empty for an empty text; the text when
// its extension is extension (without the dot, any case); else the whole
// text with "." and extension appended ("mylib.txt" -> "mylib.txt.lib").
std::string WizardPathFromText(const std::string& text, const char* extension);

// The netlist library lines after the model library has been configured:
// lines are the values of LINE1, LINE2, ... (up to the first empty one).
// Every ".lib" line with a file name names a library ("nom.lib" for an
// empty quoted name); modelLibrary goes first among them when none of them
// is that path exactly; then the names are written back, from the first
// ".lib" line on, each into the next line that is empty or begins with
// ".lib" (other lines are kept), as ".lib \"<name>\"". The answer may be one
// line longer than lines.
std::vector<std::string> ConfigureLibraryLines(const std::vector<std::string>& lines,
                                               const std::string& modelLibrary);

// The same on the LINE keys of the netlist section of the suite ini file;
// only keys whose value changes are written.
void ConfigureModelLibraryForNetlist(const char* modelLibraryPath);

// The save of the wizard's last page: the symbols of the temporary library
// merged into the symbol library (made when its file does not exist), each
// in place of an entry of its name, the library written only when every
// symbol was added (a copy of it the program has loaded is read again from
// the written file, and the open designs take its symbols); the symbol
// library then configured. Both files are
// held from the application manager meanwhile. 1 when the symbol library
// was written; 0 when nothing was saved (each failure shown with its path
// or the symbol's name).
int SaveWizardSymbols(const char* temporaryPath, const char* symbolLibraryPath);
