// The fuzz entry of the text (CSDF) import.
#include "simulator/datafile/tests/csdf_fuzz.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "simulator/datafile/csdf_import.h"
#include "simulator/datafile/data_request.h"
#include "simulator/datafile/datfile.h"

namespace {

// The scratch text and binary files of the inputs, made once.
struct Scratch {
  std::string text, binary;
  Scratch() : text(Make()), binary(Make()) {}
  ~Scratch() {
    unlink(text.c_str());
    unlink(binary.c_str());
  }
  static std::string Make() {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kstv-csdf-fuzz-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd >= 0) close(fd);
    return pattern;
  }
};

Scratch& Files() {
  static Scratch scratch;
  return scratch;
}

bool WriteText(const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(Files().text.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

// What a result may come with: 0 only with a status that stops at a
// section boundary, -1 only with a status of malformed text.
bool ResultFitsStatus(int result, int status) {
  if (result == 0) return status == CSDF_OK || status == CSDF_TOO_MANY_SECTIONS || status == CSDF_NO_HEADER_LINE;
  if (result == -1 && status != CSDF_WRITE_FAILED) return status != CSDF_OK && status != CSDF_TOO_MANY_SECTIONS;
  return status == CSDF_WRITE_FAILED;
}

// A binary the import called a success reads back: its first section is
// located and every analog column of each section without subsections
// gives all the rows its header counts.
bool BinaryReadsBack() {
  DataFile* f = DatOpen(Files().binary.c_str(), DAT_READ);
  if (!f) return false;
  bool ok = true;
  for (int s = 0; ok && s < 4; ++s) {
    SectionHeader h;
    if (DataAsk(f, DATA_SECTION, 1, s, 0, &h) != DATA_OK) {
      ok = s > 0;
      break;
    }
    SectionSummary sum;
    if (DataAsk(f, DATA_SUMMARY, 0, s, 0, &sum) != DATA_OK) ok = false;
    if (!ok || sum.subsections != 0 || h.analogRows <= 0 || h.analogRows > 4096) continue;
    std::vector<double> re(static_cast<std::size_t>(h.analogRows)), im(re.size());
    for (int c = 1; ok && c < h.analogColumns && c < 8; ++c) {
      ColumnRecord col;
      col.column = static_cast<std::int16_t>(c);
      col.rowCount = h.analogRows;
      col.re = re.data();
      col.im = im.data();
      ok = DataAsk(f, DATA_ANALOG, 3, s, 0, &col) == DATA_OK && col.rowCount == h.analogRows;
    }
  }
  DatClose(f);
  return ok;
}

}  // namespace

int CsdfImportFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (!WriteText(data, size)) return 0;
  CsdfImportRecord record;
  record.text = std::fopen(Files().text.c_str(), "rb");
  record.binary = DatOpen(Files().binary.c_str(), DAT_WRITE);
  if (!record.text || !record.binary) {
    if (record.text) std::fclose(record.text);
    if (record.binary) DatClose(record.binary);
    return 0;
  }
  const int result = CsdfImport(&record);
  DatClose(record.binary);
  if (record.text != nullptr || !ResultFitsStatus(result, record.status)) return 1;
  return result != 0 || BinaryReadsBack() ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (CsdfImportFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
