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
#include "schematic/library/design_library_files.h"
#include "schematic/library/page_index.h"
#include "schematic/objects/symbol_instance.h"
#include "schematic/sheets/page.h"
#include "schematic/tools/schtool_commands.h"

namespace {

constexpr int kErcErrors = 2911;
constexpr int kErcWarnings = 2912;

// Keeps the records instead of sending them to a viewer.
class RecordingClient : public CMessageViewerClient {
 public:
  // The design is set once the client can keep records itself.
  explicit RecordingClient(const char* design) : CMessageViewerClient(nullptr, "schtool.hlp", nullptr) {
    SetDesign(design, nullptr, FALSE);
  }
  int SendRecord(const char* record) override {
    records.emplace_back(record);
    return 1;
  }
  std::vector<std::string> records;

 protected:
  bool IsViewerRunning() override { return true; }
};

// The value of "KEY~=" up to the line end; empty when the record has none.
std::string Field(const std::string& record, const char* key) {
  const std::string tag = std::string(key) + "~=";
  std::size_t at = record.rfind("\n" + tag);
  at = at == std::string::npos ? (record.compare(0, tag.size(), tag) == 0 ? 0 : std::string::npos) : at + 1;
  if (at == std::string::npos) return "";
  at += tag.size();
  const std::size_t end = record.find('\n', at);
  return record.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The point and page of the record's locating action ("GOTO \"design\" X=x
// Y=y PAGE=p "); false without one.
bool ActionPlace(const std::string& action, long* x, long* y, long* page) {
  const std::size_t at = action.find("\" X=");
  return at != std::string::npos && std::sscanf(action.c_str() + at + 1, " X=%ld Y=%ld PAGE=%ld", x, y, page) == 3;
}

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

  RecordingClient client(design.Design().GetPathName().GetFullPath().c_str());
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
    if (Field(record, "CMD") != MwWordText(MW_DISPLAY)) continue;
    const long code = std::strtol(Field(record, "HID").c_str(), nullptr, 16);
    long x = 0, y = 0, pageNumber = 0;
    ActionPlace(Field(record, "EXT"), &x, &y, &pageNumber);
    std::printf("%ld %ld %ld %ld %s\n", code, pageNumber, x, y, Field(record, "TXT").c_str());
  }
  std::fflush(stdout);
  if (failure) return SchToolFail(failure, failedPage);
  return result == kErcErrors ? 4 : result == kErcWarnings ? 3 : 0;
}
