// page-roundtrip <design> <page>, check-ids <design> and replace <design>
// <old> <new> [<out>]: a page read from its block and written back, the
// object id check over every page, and the symbol replacement on every
// page, on the command line. The design is opened through the program's
// registry of open designs, as the editor opens it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/filecodes.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/tempfile.h"
#include "schematic/design/local_libraries.h"
#include "schematic/design/schematic.h"
#include "schematic/design/design_file.h"
#include "schematic/design/schematic_list.h"
#include "schematic/library/page_index.h"
#include "schematic/sheets/page.h"
#include "schematic/tools/schtool_commands.h"

namespace {

// Copies the whole of file to standard output: 0 or a file code.
int CopyToStdout(CManagedFile* file) {
  if (int rc = file->Seek(0, SEEK_SET)) return rc;
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    size_t got = 0;
    if (int rc = file->Read(buffer.data(), 1, buffer.size(), &got)) return rc;
    if (got == 0) break;
    if (std::fwrite(buffer.data(), 1, got, stdout) != got) return FILE_ERR_DISK_FULL;
  }
  return std::fflush(stdout) == 0 ? 0 : FILE_ERR_DISK_FULL;
}

constexpr int kSymbolNotFound = 3220;  // "Part not found"

}  // namespace

CSchematic* SchToolOpenDesign(const std::string& path, int* status) {
  *status = 0;
  if (!PathIsFile(path.c_str())) {
    *status = SchToolFail(FILE_ERR_CANNOT_OPEN, path);
    return nullptr;
  }
  CSchematic* design = nullptr;
  const int read = GetSchematicList()->Open(path.c_str(), nullptr, nullptr, nullptr, &design, 0);
  // A missing local library is only a warning: its symbols read as missing.
  if (read != 0 && read != kLibraryNotFound) {
    GetSchematicList()->Release(&design, 1);
    *status = SchToolFail(read, path);
    return nullptr;
  }
  return design;
}

int RunPageRoundtrip(const SchToolArgs& args) {
  char* end = nullptr;
  const long number = args.size() == 2 ? std::strtol(args[1].c_str(), &end, 10) : 0;
  if (args.size() != 2 || end == args[1].c_str() || *end != '\0' || number < 1) {
    std::fputs("usage: kstv-schtool page-roundtrip <design> <page>\n", stderr);
    return 1;
  }
  int status = 0;
  CSchematic* design = SchToolOpenDesign(args[0], &status);
  if (!design) return status;
  CSchPage* page = nullptr;
  int rc = design->GetPage(static_cast<int>(number), &page, 0);
  CManagedFile* out = nullptr;
  if (rc == 0) rc = OpenTempFile("w+b", &out, nullptr, nullptr, "pg", nullptr);
  if (rc == 0) rc = page->Write(out, nullptr);
  if (rc == 0) rc = CopyToStdout(out);
  if (out) {
    const std::string name = static_cast<const char*>(out->m_path.GetFullPath());
    out->Close();
    delete out;
    PathDeleteFile(name.c_str());
  }
  GetSchematicList()->Release(&design, 1);
  return rc == 0 ? 0 : SchToolFail(rc, args[0] + " page " + args[1]);
}

int RunCheckIds(const SchToolArgs& args) {
  if (args.size() != 1) {
    std::fputs("usage: kstv-schtool check-ids <design>\n", stderr);
    return 1;
  }
  int status = 0;
  CSchematic* design = SchToolOpenDesign(args[0], &status);
  if (!design) return status;
  const int result = design->CheckObjectIds(0);
  std::printf("%d\n", result);
  GetSchematicList()->Release(&design, 1);
  return result == 1 ? 0 : 2;
}

int RunReplace(const SchToolArgs& args) {
  if (args.size() != 3 && args.size() != 4) {
    std::fputs("usage: kstv-schtool replace <design> <old> <new> [<out>]\n", stderr);
    return 1;
  }
  int status = 0;
  CSchematic* design = SchToolOpenDesign(args[0], &status);
  if (!design) return status;
  // Every page is read and changed before anything is written: a page that
  // does not read cleanly, or a new symbol that does not exist, leaves the
  // file as it was.
  std::vector<int> numbers;
  for (CPtrDListNode* n = design->pageIndex.GetHead(); n; n = n->next)
    numbers.push_back(static_cast<const CPageLoc*>(n->data)->pageNumber);
  std::string lines;
  for (int number : numbers) {
    CSchPage* page = nullptr;
    int count = 0;
    int rc = design->GetPage(number, &page, 0);
    // The instances keep their own attributes and package: a batch
    // replacement asks nobody which values to give up.
    if (rc == 0) rc = page->ReplaceSymbol(&count, args[1].c_str(), args[2].c_str(), 1, nullptr, 0);
    // As the editor saves: each changed page to a page file of its own,
    // which the design's save then takes in place of the old block.
    if (rc == 0 && page->IsModified()) rc = page->Write(nullptr, nullptr);
    if (rc != 0) {
      GetSchematicList()->Release(&design, 1);
      return SchToolFail(rc, rc == kSymbolNotFound ? args[2] : args[0] + " page " + std::to_string(number));
    }
    lines += "page " + std::to_string(number) + " " + std::to_string(count) + "\n";
  }
  const std::string& out = args.size() == 4 ? args[3] : args[0];
  const int rc = GetSchematicList()->GetDesignFile(design)->Save(CPathName(out.c_str()));
  GetSchematicList()->Release(&design, 1);
  if (rc != 0) return SchToolFail(rc, out);
  std::fputs(lines.c_str(), stdout);
  return 0;
}
