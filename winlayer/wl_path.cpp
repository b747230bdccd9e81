#include "winlayer/wl_path.h"

#include <cstring>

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
