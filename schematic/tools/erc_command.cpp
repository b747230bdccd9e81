// erc <design>: the connectivity checks of every page of a design, as the
// netlisters run them before forming nets. The findings go through the
// editor's reporter to a message-viewer client that keeps the records it
// is sent; each record is read back into one line "code page x y text".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/mvrecord.h"
#include "common/pathname.h"
#include "schematic/design/design_file.h"
#include "schematic/design/sch_diag_reporter.h"
#include "schematic/design/schematic.h"
#include "schematic/design/viewer_records.h"
#include "schematic/library/design_library_files.h"
#include "schematic/library/page_index.h"
#include "schematic/objects/symbol_instance.h"
#include "schematic/sheets/page.h"
#include "schematic/tools/schtool_commands.h"

namespace {

constexpr int kErcErrors = 2911;
constexpr int kErcWarnings = 2912;

}  // namespace

int RunErc(const SchToolArgs& args) {
  if (args.size() != 1) {
    std::fputs("usage: kstv-schtool erc <design>\n", stderr);
    return 1;
  }
  CDesignFile design;
  CDesignLibraryFiles files(&design.Design());
  design.libraries.SetFiles(&files);
  const int read = design.Read(CPathName(args[0].c_str()));
  if (read != 0 && read != kLibraryNotFound) return SchToolFail(read, args[0]);

  SchToolRecordingClient client(design.Design().GetPathName().GetFullPath().c_str());
  // The findings go to the design's record, else to the reporter's client:
  // both are the recording client while the checks run.
  CMessageViewerClient* designRecord = design.Design().diagRecord;
  design.Design().diagRecord = &client;
  CSchDiagReporter& reporter = SchDiagReporter();
  CMessageViewerClient* previousClient = reporter.SetViewerClient(&client);
  CDiagReporter* previousReporter = CSymbolInstance::SetReporter(&reporter);
  int result = 0;
  int failure = 0;
  std::string failedPage;
  for (CPtrDListNode* n = design.Design().pageIndex.GetHead(); n; n = n->next) {
    CPageLoc* loc = static_cast<CPageLoc*>(n->data);
    CSchPage page(&design.Design(), loc);
    page.ReadBlock();
    if (page.GetBlockReadError()) {
      failure = page.GetBlockReadError();
      failedPage = args[0] + " page " + std::to_string(loc->pageNumber);
      break;
    }
    const int checked = page.CheckConnectivity();
    if (checked == kErcErrors || (checked && !result)) result = checked;
  }
  CSymbolInstance::SetReporter(previousReporter);
  reporter.SetViewerClient(previousClient);
  design.Design().diagRecord = designRecord;

  for (const std::string& record : client.records) {
    if (SchToolRecordField(record, "CMD") != MwWordText(MW_DISPLAY)) continue;
    const long code = std::strtol(SchToolRecordField(record, "HID").c_str(), nullptr, 16);
    long x = 0, y = 0, pageNumber = 0;
    SchToolActionPlace(SchToolRecordField(record, "EXT"), &x, &y, &pageNumber);
    std::printf("%ld %ld %ld %ld %s\n", code, pageNumber, x, y, SchToolRecordField(record, "TXT").c_str());
  }
  std::fflush(stdout);
  if (failure) return SchToolFail(failure, failedPage);
  return result == kErcErrors ? 4 : result == kErcWarnings ? 3 : 0;
}
