// The writers' file work: bounded reads of a library's bytes, and the new
// library written beside its target and renamed into place.
#include <cerrno>
#include <cstring>

#include "orvath/library_writers/library_writers.h"
#include "orvath/scanning/function_object.h"
#include "platform/kernel/files.h"

int readLibraryBytes(FILE* file, long at, long size, std::string& out) {
  out.clear();
  if (!file || at < 0 || size < 0) return 0;
  if (std::fseek(file, 0, SEEK_END) != 0) return 0;
  const long length = std::ftell(file);
  // Size is compared with what is left after the start, since adding at and size could overflow a
  // long. In a file of 100 bytes, a start of 90 accepts a size of 10 and refuses 11.
  if (length < 0 || at > length || size > length - at) return 0;
  if (std::fseek(file, at, SEEK_SET) != 0) return 0;
  out.resize(static_cast<size_t>(size));
  if (size > 0 && std::fread(&out[0], 1, out.size(), file) != out.size()) {
    out.clear();
    return 0;
  }
  // Library texts are C strings: a zero byte ends the text.
  out.resize(std::strlen(out.c_str()));
  return 1;
}

int replaceLibraryFile(const pathstring& target, const std::string& bytes, InternalFunctionObject* fo) {
  const auto fail = [&](const char* temporary) {
    if (temporary && *temporary) kremove(temporary);
    if (fo) fo->issueReport(DME_callBackAction::CannotWriteFile, target.c_str(), nullptr);
    return 0;
  };
  const pathstring directory(target.getPath());
  if (!directory.empty() && !directory.existsDirectory() && !directory.createDirectory()) return fail(nullptr);
  char temporary[4096] = {};
  const pathstring where = directory.empty() ? pathstring(".") : pathstring(target.getPathNoSlash());
  // The working file goes into the target's own directory, because a rename cannot move a file to
  // another file system. From here on a failure hands its name to fail, which removes it.
  if (!GetTempFileName(where.c_str(), "_DM", 0, temporary)) return fail(nullptr);
  FILE* out = kfopen(temporary, "wb");
  if (!out) return fail(temporary);
  const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  const bool flushed = std::fflush(out) == 0;
  // fclose stands first in the test so that the stream is closed even after a failed write or
  // flush. Its own result counts too, as a late write error can show up there.
  if (std::fclose(out) != 0 || !written || !flushed) return fail(temporary);
  kreplacemode(temporary, target.c_str());
  if (krename(temporary, target.c_str()) != 0) return fail(temporary);
  return 1;
}
