#include "winlayer/wl_path.h"

#include <cstring>

#include "common/appenv.h"
#include "common/fsquery.h"
#include "common/pathname.h"
#include "platform/kernel/wintypes.h"

void dropZeroFraction(char* text) {
  if (!text) return;
  const size_t n = std::strlen(text);
  size_t i = n;
  while (i > 0 && text[i - 1] == '0') --i;
  if (i > 0 && text[i - 1] == '.') text[i - 1] = '\0';
}

int IsPathInvalid(const char* path) {
  if (!path || !*path) return 0;
  // The system's path buffers hold 260 characters with the NUL.
  if (PathResolveFull(path).GetLength() > MAX_PATH - 1) return 1;
  return PathIsInvalidOnVolume(path);
}

// The string class lives in the utility library, which the programs without
// a string table link too; its one member that reads the program's table is
// defined here, with the layer that has one.
int UtlString::LoadString(unsigned id) {
  char buf[1024] = "";
  AppLoadText(id, buf, sizeof buf);
  *this = buf;
  return GetLength();
}
