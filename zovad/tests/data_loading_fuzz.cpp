// The fuzz entries of the viewer's data-file loading (see the header).
#include "zovad/tests/data_loading_fuzz.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "plot/texts/plot_texts.h"
#include "simulator/datafile/data_request.h"
#include "zovad/app/viewer_document.h"
#include "zovad/app/viewer_host.h"
#include "zovad/data/data_file_loading.h"
#include "zovad/data/variable_tables.h"

namespace {
namespace data_loading_fuzz {

DataColumnsFuzzLoad g_lastLoad;

// The viewer's host with boxes that answer at once: the load's reports
// are shown and gone, nothing waits for a user.
class QuietHost : public ViewerPlotHost {
 public:
  int MessageBoxInfo(const char*, const char*, HWND) override { return 1; }
  int MessageBoxOkCancel(const char*, const char*, HWND, int) override { return 1; }
  void MessageBoxWarning(const char*, HWND) override {}
};

// The input as a private file of the current temporary folder, made anew
// for every input (a replay changes folders between corpora) and removed
// with the run.
class InputFile {
 public:
  InputFile(const std::uint8_t* data, std::size_t size) {
    const char* tmp = std::getenv("TMPDIR");
    path_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/kstv-data-loading-fuzz-XXXXXX";
    const int fd = mkstemp(path_.data());
    if (fd < 0) {
      path_.clear();
      return;
    }
    close(fd);
    std::FILE* out = std::fopen(path_.c_str(), "wb");
    if (!out) return;
    const bool written = size == 0 || std::fwrite(data, 1, size, out) == size;
    ok_ = std::fclose(out) == 0 && written;
  }
  ~InputFile() {
    if (!path_.empty()) unlink(path_.c_str());
  }
  bool ok() const { return ok_; }
  const char* path() const { return path_.c_str(); }

 private:
  std::string path_;
  bool ok_ = false;
};

// The file opened and checked as the viewer does, a text file converted:
// true when the sections are to be read.
bool OpenAsViewer(DataFileEntry* entry, const InputFile& input) {
  if (OpenAndCheckDataFile(entry, input.path()) != 2) return false;
  return !entry->textFile || ConvertEntryTextFile(entry) == 0;
}

// The promises of a load (see the header).
bool LoadKeepsPromises(const DataFileEntry& entry, int loaded) {
  if (loaded != 0) return entry.sections.empty();
  if (entry.sections.empty() || entry.sections.size() > static_cast<std::size_t>(kMaxSectionsPerFile)) return false;
  for (std::size_t k = 0; k < entry.sections.size(); ++k) {
    const DataSection* s = entry.sections[k];
    if (!s || s->entry != &entry || s->sectionNumber != static_cast<int>(k) ||
        s->subsections.size() > static_cast<std::size_t>(kMaxSubsections))
      return false;
  }
  return true;
}

// What the reports of a run left in the message buffer goes, so that each
// input starts from an empty one.
void EndRun(QuietHost& host, DataFileEntry* entry) {
  DataFileEntryFree(entry, false);  // obtained from no hub
  MessageBufferShow();
  SetPlotHost(nullptr);
  (void)host;
}

}  // namespace data_loading_fuzz
}  // namespace

int DataSectionsFuzzOne(const std::uint8_t* data, std::size_t size) {
  using namespace data_loading_fuzz;
  static QuietHost host;
  const InputFile input(data, size);
  if (!input.ok()) return 0;
  SetPlotHost(&host);
  auto* entry = new DataFileEntry();
  int broken = 0;
  if (OpenAsViewer(entry, input)) {
    const int loaded = LoadDataFileSections(entry);
    if (!LoadKeepsPromises(*entry, loaded)) broken = 1;
  }
  EndRun(host, entry);
  return broken;
}

int DataColumnsFuzzOne(const std::uint8_t* data, std::size_t size) {
  using namespace data_loading_fuzz;
  static QuietHost host;
  const InputFile input(data, size);
  if (!input.ok()) return 0;
  SetPlotHost(&host);
  auto* entry = new DataFileEntry();
  int broken = 0;
  g_lastLoad = {};
  if (OpenAsViewer(entry, input)) {
    const int loaded = LoadDataFileSections(entry);
    if (!LoadKeepsPromises(*entry, loaded)) broken = 1;
    if (loaded == 0 && !broken) {
      entry->reader = MakeDataFileReader(entry);
      DUzavuZer doc;
      doc.openedForOptimizer = true;  // every section, no question
      doc.dataFiles = {entry};
      if (doc.ChooseAnalysis(true)) {
        // The first analog variables of the tables, each as a trace loads it.
        const int count = static_cast<int>(doc.analogTable.size());
        for (int index = 0; index < count && index < 24; ++index) doc.ColumnsLoad(1, &index);
        // Whatever was loaded holds its section's rows, which the file's
        // bytes hold (each row keeps at least a 4-byte value): the binary
        // file's, converted from a text file or not.
        DatPos bytes = 0;
        DataRequestBlock sizeRequest;
        sizeRequest.kind = CONTROL_SIZE;
        sizeRequest.data = &bytes;
        if (DataFileControl(&sizeRequest, entry->file) != DATA_OK) broken = 1;
        for (const DataSection* s : entry->sections) {
          std::int64_t rows = 0;
          for (const DataSubsection& u : s->subsections)
            if (u.valid) rows += u.analogRows;
          if (rows == 0) rows = s->analogRows;
          for (const AnalogColumnValues& v : s->analogValues) {
            if (!v.loaded) continue;
            ++g_lastLoad.columns;
            g_lastLoad.values += static_cast<std::int64_t>(v.re.size());
            if (static_cast<std::int64_t>(v.re.size()) != rows || v.re.size() * 4 > static_cast<std::size_t>(bytes)) broken = 1;
            if (!v.im.empty() && v.im.size() != v.re.size()) broken = 1;
          }
        }
      }
      VariableTablesRelease(doc);
    }
  }
  EndRun(host, entry);
  return broken;
}

DataColumnsFuzzLoad DataColumnsFuzzLastLoad() { return data_loading_fuzz::g_lastLoad; }

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
#ifdef KSTV_FUZZ_DATA_COLUMNS
  if (DataColumnsFuzzOne(data, size) != 0) std::abort();
#else
  if (DataSectionsFuzzOne(data, size) != 0) std::abort();
#endif
  return 0;
}
#endif
