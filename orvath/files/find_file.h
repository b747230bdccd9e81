// findFile: where a file that a design names lies: the name as it stands
// when it carries a drive letter or is a UNC name, else joined to the
// directory and then to each directory of the search path in turn; the
// first that exists as a regular file wins.
#pragma once

#include <string>

// searchPath: directories separated by ';', each may stand in double quotes.
// defaultExt (or null) is added to a name without an extension. Answers 1
// with the file found; 0 with the name (and default extension) when none
// exists.
int findFile(const char* directory, const char* searchPath, const char* name, const char* defaultExt,
             std::string& result);
