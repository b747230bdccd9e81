// The fuzz entry of the text (CSDF) import.
#include "simulator/datafile/tests/csdf_fuzz.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "simulator/datafile/csdf_import.h"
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
  return record.text == nullptr && ResultFitsStatus(result, record.status) ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (CsdfImportFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
