// pkg-report: reads a stand-alone package file and writes its report.
#include <cstdio>
#include <memory>

#include "common/filecodes.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/tempfile.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/tools/schtool_commands.h"

// Loads the package before opening any output, so an unreadable package never touches an existing
// report. With two arguments the report goes to a replacement file that is then committed or
// discarded; with one it is spooled and copied to standard output.
int RunPkgReport(const SchToolArgs& args) {
  if (args.empty() || args.size() > 2) {
    std::fputs("usage: kstv-schtool pkg-report <package file> [<report file>]\n", stderr);
    return 1;
  }
  int code = 0;
  std::unique_ptr<CPackageDef> package(ReadPackageFile(args[0].c_str(), &code));
  if (!package) return SchToolFail(code, args[0]);
  if (args.size() == 2) {
    // Beside the report file, which it replaces only when whole.
    std::unique_ptr<CManagedFile> out;
    if (OpenReplacementFile(args[1].c_str(), "wb", &out) != 0) return SchToolFail(1033, args[1]);
    const int written = package->WriteReport(out.get());
    if (written != 0) {
      DiscardReplacementFile(&out);
      return SchToolFail(written, args[1]);
    }
    // A commit that cannot open its target is reported as 1033, the same code as a failed open
    // above.
    const int committed = CommitReplacementFile(&out, args[1].c_str());
    return committed == 0 ? 0 : SchToolFail(committed == FILE_ERR_CANNOT_OPEN ? 1033 : committed, args[1]);
  }
  // Onto standard output, through a temporary file.
  CManagedFile* temp = nullptr;
  if (OpenTempFile("w+b", &temp, nullptr, nullptr, "rpt", nullptr) || !temp) return SchToolFail(1033, "");
  package->WriteReport(temp);
  // Writing left the position at the report's end, so reading must restart from the beginning.
  temp->Seek(0, SEEK_SET);
  char buffer[2048];
  size_t got = 0;
  while (temp->Read(buffer, 1, sizeof buffer, &got) == 0 && got > 0) std::fwrite(buffer, 1, got, stdout);
  // Copied because deleting temp destroys its m_path, while the file is removed only after
  // closing.
  const CPathName path = temp->m_path;
  temp->Close();
  delete temp;
  PathDeleteFile(path);
  return 0;
}
