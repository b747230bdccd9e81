// findFile: the file search of design references.
#include "orvath/files/find_file.h"

#include "orvath/paths/pathstring.h"

// Settles the name first, then looks on disk. A drive or UNC name is checked only as it stands.
// Result takes the name before the search, so a failed search still leaves it there.
int findFile(const char* directory, const char* searchPath, const char* name, const char* defaultExt,
             std::string& result) {
  pathstring file(name ? name : "");
  if (defaultExt && *defaultExt && file.getExt().empty() && !file.empty()) file += defaultExt;
  result = file;
  if (file.empty()) return 0;
  if (file.hasDriveLetter() || file.isUNCname()) return file.existsFile() ? 1 : 0;

  auto tryIn = [&](const std::string& dir) {
    if (dir.empty()) return false;
    pathstring candidate(dir);
    candidate.appendComponent(file);
    candidate.tidyUp(0);
    if (!candidate.existsFile()) return false;
    result = candidate;
    return true;
  };
  if (directory && tryIn(directory)) return 1;
  const std::string path = searchPath ? searchPath : "";
  size_t start = 0;
  // The bound includes path.size(): for "a;b" the entries start at 0 and 2, then start becomes 4
  // and ends the loop. Empty entries are turned away by tryIn.
  while (start <= path.size()) {
    size_t stop = path.find(';', start);
    if (stop == std::string::npos) stop = path.size();
    std::string entry = path.substr(start, stop - start);
    if (entry.size() >= 2 && entry.front() == '"' && entry.back() == '"') entry = entry.substr(1, entry.size() - 2);
    if (tryIn(entry)) return 1;
    start = stop + 1;
  }
  return 0;
}
