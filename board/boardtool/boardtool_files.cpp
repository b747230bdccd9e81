#include "board/boardtool/boardtool_files.h"

#include "board/boardtool/boardtool_commands.h"
#include "common/filecodes.h"
#include "common/managedfile.h"
#include "common/tempfile.h"

int ReadBoardToolFile(const std::string& path, const BoardToolRecordReader& take) {
  CManagedFile in(CPathName(path.c_str()), "rb");
  if (in.m_state != MF_STATE_OPEN) return BoardToolFail(FILE_ERR_CANNOT_OPEN, path);
  char line[kBoardToolLineSize];
  int code = 0;
  int first = 0;
  char* at = in.ReadLine(line, sizeof line, &code);
  while (at != nullptr) {
    int status = 0;
    if (!take(&in, &at, sizeof line, &status)) at = in.ReadLine(line, sizeof line, &code);
    if (first == 0) first = status;
  }
  if (first == 0 && code != 0) first = code;
  if (first != 0) return BoardToolFail(static_cast<unsigned>(first), "(" + path + ")");
  return 0;
}

int WriteBoardToolFile(const std::string& path, const char* backup, const std::function<int(CManagedFile* out)>& write) {
  std::unique_ptr<CManagedFile> out;
  if (int rc = OpenReplacementFile(path.c_str(), "wb", &out, backup, true))
    return BoardToolFail(static_cast<unsigned>(rc), path);
  if (write(out.get()) != 0) {
    DiscardReplacementFile(&out);
    return BoardToolFail(FILE_ERR_DISK_FULL, path);
  }
  if (int rc = CommitReplacementFile(&out, path.c_str())) return BoardToolFail(static_cast<unsigned>(rc), path);
  return 0;
}
