// The names of the stimuli a stimulus library defines (its ".stimulus"
// lines), as the schematic editor lists them without the simulator.
#pragma once

#include <string>
#include <vector>

// Adds to names the name of every ".stimulus" definition of the file at path
// (keyword in any letter case) that matches the wildcard pattern, unless an
// equal name (without regard to case) is there already. kind is the kind of
// stimulus asked for (such as "DIGITAL"); every definition is listed.
// Answers 0, the file layer's code of a read error, or -1 when the path is
// empty or the file cannot be opened.
int ListStimuliInFile(const char* path, const char* kind, const char* pattern, std::vector<std::string>* names);
