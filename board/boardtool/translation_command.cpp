// kstv-boardtool translation: one "translation" line read as the board file
// reader reads it, and the placement it gives written back.
#include <cstdio>
#include <string>

#include "board/boardtool/boardtool_commands.h"
#include "board/boardtool/boardtool_files.h"
#include "board/geometry/placement.h"
#include "board/model/board_record_reporter.h"
#include "common/filecodes.h"
#include "common/managedfile.h"
#include "common/tempfile.h"
#include "platform/kernel/files.h"

namespace {

// The whole text of a managed file from its start; 0 or the file's code.
int ReadBack(CManagedFile* file, std::string* text) {
  int code = file->Seek(0, SEEK_SET);
  char chunk[4096];
  std::size_t got = 0;
  while (code == 0 && (code = file->Read(chunk, 1, sizeof chunk, &got)) == 0 && got > 0) text->append(chunk, got);
  return code;
}

// A temporary file, closed and removed when done.
class TempFile {
 public:
  int Open() { return OpenTempFile("w+b", &m_file, nullptr, nullptr, "trn", nullptr); }
  ~TempFile() {
    if (m_file == nullptr) return;
    std::string path = static_cast<const char*>(m_file->m_path.GetFullPath());
    m_file->Close();
    delete m_file;
    DeleteFile(path.c_str());
  }
  CManagedFile* get() const { return m_file; }

 private:
  CManagedFile* m_file = nullptr;
};

}  // namespace

int RunTranslation(const BoardToolArgs& args) {
  if (args.size() != 1) return -1;
  // The line goes through a file, so that it is read as a board file's.
  TempFile in;
  if (int code = in.Open()) return BoardToolFail(static_cast<unsigned>(code), "");
  if (int code = in.get()->Printf("%s\n", args[0].c_str())) return BoardToolFail(static_cast<unsigned>(code), "");
  if (int code = in.get()->Seek(0, SEEK_SET)) return BoardToolFail(static_cast<unsigned>(code), "");
  char line[kBoardToolLineSize] = "";
  int code = 0;
  if (in.get()->ReadLine(line, sizeof line, &code) == nullptr) line[0] = '\0';
  const std::string read = line;

  PCBPlacement placement;
  int error = 0;
  placement.Read(in.get(), line, sizeof line, &error, &BoardRecordReporter());

  // Written to a file first, so that a failing write is seen before anything
  // is printed.
  TempFile out;
  if (int c = out.Open()) return BoardToolFail(static_cast<unsigned>(c), "");
  std::string text;
  if (placement.Write(out.get()) != 0) return BoardToolFail(FILE_ERR_DISK_FULL, "");
  if (int c = ReadBack(out.get(), &text)) return BoardToolFail(static_cast<unsigned>(c), "");
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
    return BoardToolFail(FILE_ERR_DISK_FULL, "standard output");
  // A key that is none of the eight is not reported by the reader: the tool
  // says it.
  if (error == BOARD_MSG_MISSING_KEYWORD) return BoardToolFail(BOARD_MSG_MISSING_KEYWORD, read);
  return error != 0 ? 2 : 0;
}
