// kstv-boardtool layers: the layer sections of a new board, or of a board
// file read into a new board's table, on standard output.
#include <strings.h>

#include <cstdio>
#include <string>

#include "board/boardtool/boardtool_commands.h"
#include "board/boardtool/boardtool_files.h"
#include "board/model/layer_table.h"
#include "common/filecodes.h"
#include "common/managedfile.h"
#include "common/tempfile.h"
#include "platform/kernel/files.h"

namespace {

// Every "*Layers" section of the file into the table: 0, or the first
// status a section gave (its reports are already on standard error).
int ReadBoard(const std::string& path, PCBLayerTable* table) {
  return ReadBoardToolFile(path, [&](CManagedFile* file, char** at, int size, int* status) {
    // A line that starts no section is passed over.
    if (strncasecmp(*at, "*Layers", 7) != 0) return false;
    *at = table->ReadSection(nullptr, file, *at, size, status);
    return true;
  });
}

// The sections written to a fresh temporary file, then copied to standard
// output, so that a failing write is seen before anything is printed.
int PrintSections(const PCBLayerTable& table) {
  CManagedFile* out = nullptr;
  if (int code = OpenTempFile("w+b", &out, nullptr, nullptr, "lay", nullptr)) return BoardToolFail(code, "");
  std::string path = static_cast<const char*>(out->m_path.GetFullPath());
  int code = table.WriteSection(out);
  std::string text;
  if (code == 0 && (code = out->Seek(0, SEEK_SET)) == 0) {
    char chunk[4096];
    std::size_t got = 0;
    while ((code = out->Read(chunk, 1, sizeof chunk, &got)) == 0 && got > 0) text.append(chunk, got);
  }
  int closed = out->Close();
  delete out;
  DeleteFile(path.c_str());
  if (code == 0) code = closed;
  if (code != 0) return BoardToolFail(static_cast<unsigned>(code), path);
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
    return BoardToolFail(FILE_ERR_DISK_FULL, "standard output");
  return 0;
}

}  // namespace

int RunLayers(const BoardToolArgs& args) {
  if (args.size() > 1) return -1;
  PCBLayerTable table(0, 1);
  if (args.size() == 1) {
    if (int code = ReadBoard(args[0], &table)) return code;
  }
  return PrintSections(table);
}
