/*
 * Wraps opening, reading and writing so that a sub-command can return the result as its exit code:
 * a fault becomes one BoardToolFail message and 2. Input goes from the managed file straight to
 * the caller's callback or the board's design. Output is held back, in a replacement file or a
 * temporary, until the callback has answered 0.
 */
#include "board/boardtool/boardtool_files.h"

#include <cstdio>

#include "board/boardtool/boardtool_board.h"
#include "board/boardtool/boardtool_commands.h"
#include "board/model/board_file.h"
#include "board/model/jobs.h"
#include "common/filecodes.h"
#include "common/managedfile.h"
#include "common/tempfile.h"
#include "platform/kernel/files.h"

int ReadBoardToolBoard(BoardToolBoard* board, const std::string& path) {
  CManagedFile in(CPathName(path.c_str()), "rb");
  if (in.m_state != MF_STATE_OPEN) return BoardToolFail(FILE_ERR_CANNOT_OPEN, path);
  const int read = board->design.ReadBoardFile(&board->ctx, &in);
  // 1 is the general read fault and gets a fixed message; any other non-zero value is itself the
  // string id to print.
  if (read == 1) return BoardToolFail(BOARD_MSG_FILE_READIN, "(" + path + ")");
  if (read != 0) return BoardToolFail(static_cast<unsigned>(read), path);
  // As the board editor opens it: the fills poured and the connections the
  // copper joins known, so that every command answers on the same board.
  board->design.RefreshConnections(&board->canvas);
  return 0;
}

int ReadBoardToolFile(const std::string& path, const BoardToolRecordReader& take) {
  CManagedFile in(CPathName(path.c_str()), "rb");
  if (in.m_state != MF_STATE_OPEN) return BoardToolFail(FILE_ERR_CANNOT_OPEN, path);
  char line[kBoardToolLineSize];
  int code = 0;
  int first = 0;
  char* at = in.ReadLine(line, sizeof line, &code);
  while (at != nullptr) {
    int status = 0;
    // A taken record has already moved at to the line after it, so only a refused line is advanced
    // here; a callback answering true without moving at would loop forever. A bad record does not
    // stop the reading: statuses 0, 12, 7 leave first at 12.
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
  // The callback's own code is not passed on: any non-zero value discards the replacement and is
  // told as a full disk.
  if (write(out.get()) != 0) {
    DiscardReplacementFile(&out);
    return BoardToolFail(FILE_ERR_DISK_FULL, path);
  }
  if (int rc = CommitReplacementFile(&out, path.c_str())) return BoardToolFail(static_cast<unsigned>(rc), path);
  return 0;
}

int PrintBoardToolOutput(const char* prefix, const std::function<int(CManagedFile* out)>& write) {
  CManagedFile* out = nullptr;
  if (int code = OpenTempFile("w+b", &out, nullptr, nullptr, prefix, nullptr)) return BoardToolFail(code, "");
  // Copied now, because out is deleted before the path is needed for the removal and the error
  // message.
  std::string path = static_cast<const char*>(out->m_path.GetFullPath());
  int code = write(out);
  std::string text;
  if (code == 0 && (code = out->Seek(0, SEEK_SET)) == 0) {
    char chunk[4096];
    std::size_t got = 0;
    while ((code = out->Read(chunk, 1, sizeof chunk, &got)) == 0 && got > 0) text.append(chunk, got);
  }
  // Reached after a failed write too, so the temporary is still removed; a close error counts only
  // when nothing failed before it.
  int closed = out->Close();
  delete out;
  DeleteFile(path.c_str());
  if (code == 0) code = closed;
  if (code != 0) return BoardToolFail(static_cast<unsigned>(code), path);
  // The flush brings out errors that buffering would hide until after the return.
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
    return BoardToolFail(FILE_ERR_DISK_FULL, "standard output");
  return 0;
}

std::string BoardToolOutputBase(const std::string& boardPath, const std::string& outDir) {
  const std::size_t slash = boardPath.find_last_of("/\\");
  std::string folder = outDir.empty() ? (slash == std::string::npos ? std::string() : boardPath.substr(0, slash + 1))
                                      : outDir;
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  std::string name = slash == std::string::npos ? boardPath : boardPath.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  // The dot is sought in the name alone, so "v1.2/board" keeps its folder, and only the last
  // extension goes: "a/b.v2.tza" with no outDir gives "a/b.v2". A name such as ".tza" stays whole.
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return folder + name;
}

// Null means the reason is already printed, but not through BoardToolFail, so the caller must
// supply the exit code.
PCBJob* FindBoardToolJob(BoardToolBoard* board, const std::string& boardPath, const std::string& name, int type,
                         const char* typeWord) {
  PCBJob* job = board->design.GetJobList().FindByName(name.c_str());
  if (job == nullptr) {
    std::fprintf(stderr, "kstv-boardtool: no job \"%s\" in %s\n", name.c_str(), boardPath.c_str());
    return nullptr;
  }
  if (job->type.Get() != type) {
    std::fprintf(stderr, "kstv-boardtool: job \"%s\" is no %s job\n", job->GetName(), typeWord);
    return nullptr;
  }
  return job;
}
