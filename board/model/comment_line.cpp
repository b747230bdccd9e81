#include "board/model/comment_line.h"

#include "common/managedfile.h"

namespace {
bool Given(const char* text) { return text != nullptr && text[0] != '\0'; }
}  // namespace

int WriteCommentLine(CManagedFile* file, const char* text, int indent, const char* prefix, const char* suffix) {
  if (file == nullptr) return 1;
  if (text != nullptr) {
    if (Given(prefix))
      if (int rc = file->Printf("%s ", prefix)) return rc;
    if (indent > 0)
      if (int rc = file->Printf("%*s", indent, "")) return rc;
    if (int rc = file->Printf("%s", text)) return rc;
    if (Given(suffix))
      if (int rc = file->Printf(" %s", suffix)) return rc;
  } else {
    if (Given(prefix))
      if (int rc = file->Printf("%s", prefix)) return rc;
    if (Given(suffix))
      if (int rc = file->Printf("%s", suffix)) return rc;
  }
  return file->Printf("\n");
}
