/*
 * Writes single comment lines between a caller's prefix and suffix, and builds on that a heading
 * line with a file's name and the current time.
 */
#include "board/model/comment_line.h"

#include <string>

#include "common/managedfile.h"
#include "common/pathname.h"
#include "common/timestamp.h"

namespace {
bool Given(const char* text) { return text != nullptr && text[0] != '\0'; }
}  // namespace

// With prefix ";", indent 3, text "Hi" and suffix "*" the line is ";", four spaces, "Hi *". A null
// text joins prefix and suffix without spaces; an empty text still takes the spaced form.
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

int WriteFileHeader(CManagedFile* file, const char* prefix, const char* suffix, const char* shownName) {
  if (file == nullptr) return 1;
  const char* path = Given(shownName) ? shownName : static_cast<const char*>(file->m_path);
  std::string text(static_cast<const char*>(PathGetFileName(path)));
  // Trailing line ends are stripped, since one left in would push the suffix onto the next line.
  std::string when(CurrentTimeText());
  while (!when.empty() && (when.back() == '\n' || when.back() == '\r')) when.pop_back();
  text += " written on ";
  text += when;
  return WriteCommentLine(file, text.c_str(), 0, prefix, suffix) != 0 ? 1 : 0;
}
