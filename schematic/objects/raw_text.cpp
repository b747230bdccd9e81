// Reading the length-prefixed raw text of the text records.
#include "schematic/objects/raw_text.h"

#include <cstdio>

#include "common/filecodes.h"
#include "common/managedfile.h"

namespace {

// The bytes from the file's position to its end; -1 when the file cannot
// tell. The position is kept.
long BytesLeft(CManagedFile* file) {
  long here = 0, end = 0;
  if (file->Tell(&here) != FILE_OK) return -1;
  if (file->Seek(0, SEEK_END) != FILE_OK || file->Tell(&end) != FILE_OK) {
    file->Seek(here, SEEK_SET);
    return -1;
  }
  if (file->Seek(here, SEEK_SET) != FILE_OK) return -1;
  return end - here;
}

}  // namespace

int ReadRawText(CManagedFile* file, long length, std::string* text) {
  text->clear();
  if (length <= 0) return FILE_OK;
  const long left = BytesLeft(file);
  if (left < 0 || length > left) return FILE_ERR_READ_ITEMS;
  std::string raw(static_cast<std::size_t>(length), '\0');
  std::size_t got = 0;
  int code = file->Read(raw.data(), 1, raw.size(), &got);
  if (code == FILE_OK && got != raw.size()) code = FILE_ERR_READ_ITEMS;
  if (code == FILE_OK) text->assign(raw.c_str());
  return code;
}
