// The fuzz entry of the data-file reader (see reader_fuzz.h). The reader
// works on a file, so each input is written to one private temporary file
// first.
#include "simulator/datafile/tests/reader_fuzz.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "simulator/datafile/data_request.h"

namespace {

// Writes each fuzz input to a temporary file, opens it as a data file and sends the reader a fixed
// round of requests. Control runs from DataReaderFuzzOne through ReadFile, which walks the
// sections, to ReadValues for their rows, then refreshes the file and asks for its first section
// again. Counts found in the input steer the loops, but each loop has a small cap. Answers are
// ignored except where a later step depends on them.
int Ask(DataFile* f, int kind, int sub, int a, int b, void* data) { return DataAsk(f, kind, sub, a, b, data); }

// The name is made at the first call and kept, so later inputs overwrite the same file.
const std::string& InputPath() {
  static const std::string path = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/kstv-reader-fuzz-XXXXXX";
    // mkstemp fills in the X characters in place, so it needs a writable array with its closing
    // zero, and the final name is read back from there.
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    const int fd = mkstemp(buffer.data());
    if (fd >= 0) close(fd);
    return std::string(buffer.data());
  }();
  return path;
}

// Reads a bounded share of one section or subsection's values.
void ReadValues(DataFile* f, int s, int u, const SectionHeader& h, std::int32_t rows, std::int32_t events) {
  constexpr int kRows = 64;
  // Never more than the arrays hold: 1000 rows ask for 64, 5 rows for 5.
  const int count = rows < kRows ? rows : kRows;
  std::vector<double> re(kRows), im(kRows);
  for (int c = 0; c < h.analogColumns && c < 8; ++c) {
    ColumnRecord col;
    col.column = static_cast<std::int16_t>(c);
    col.rowCount = count;
    col.re = re.data();
    col.im = im.data();
    Ask(f, DATA_ANALOG, 3, s, u, &col);
  }
  ColumnRecord range;
  range.column = 1;
  range.x1 = -1e30;
  range.x2 = 1e30;
  Ask(f, DATA_ANALOG, 1, s, u, &range);
  SweepRecord sweep;
  sweep.count = count;
  sweep.values = re.data();
  Ask(f, DATA_SWEEP, 2, s, u, &sweep);
  // Sub-request 1 steps to the next sweep value at each call, unlike the block read above.
  for (int k = 0; k < 3; ++k) Ask(f, DATA_SWEEP, 1, s, u, &sweep);
  std::vector<std::int16_t> nodes(256), extended(256);
  std::vector<std::uint8_t> states(256), strengths(256);
  for (int k = 0; k < events && k < 16; ++k) {
    DigitalRecord d;
    // Every third request uses -1, which goes on from the event last read, so direct and
    // sequential access are mixed.
    d.index = k % 3 == 2 ? -1 : k;
    d.nodes = nodes.data();
    d.states = states.data();
    d.strengths = strengths.data();
    d.extended = extended.data();
    // Must match the length of the four arrays, since the reader learns their size from here
    // alone.
    d.capacity = 256;
    Ask(f, DATA_DIGITAL, 2, s, u, &d);
    Ask(f, DATA_DIGITAL, 1, s, u, &d);
    SweepRecord t;
    t.first = k;
    t.values = re.data();
    Ask(f, DATA_DIGITAL_TIME, 2, s, u, &t);
    Ask(f, DATA_DIGITAL_TIME, 1, s, u, &t);
  }
  for (int k = 0; k < 4; ++k) {
    MessageRecord m;
    m.index = static_cast<std::int16_t>(k);
    Ask(f, DATA_MESSAGE, 1, s, u, &m);
  }
}

void ReadFile(DataFile* f) {
  MarkerInfo marker;
  Ask(f, DATA_FIRST_MARKER, 0, 0, 0, &marker);
  for (int s = 0; s < 8; ++s) {
    SectionHeader h;
    if (Ask(f, DATA_SECTION, 1, s, 0, &h) != DATA_OK) break;
    for (int kind : {DATA_ANALOG_NAMES, DATA_DIGITAL_NAMES}) {
      NameRecord n;
      // May ask for more names than there are; the cursor then starts again at the first.
      for (int k = 0; k < 6; ++k) Ask(f, kind, 1, s, 0, &n);
      Ask(f, kind, 2, s, 0, &n);
      Ask(f, kind, 3, s, 0, &n);
    }
    SectionSummary sum;
    // A section without a summary is skipped, but the ones after it are still tried.
    if (Ask(f, DATA_SUMMARY, 0, s, 0, &sum) != DATA_OK) continue;
    // Without subsections the row counts come from the section header, otherwise from each
    // subsection's own; the column count is the section's in both cases.
    if (sum.subsections == 0) ReadValues(f, s, 0, h, h.analogRows, h.digitalRows);
    for (int u = 0; u < sum.subsections && u < 4; ++u) {
      SubsectionHeader sh;
      if (Ask(f, DATA_SUBSECTION, 1, s, u, &sh) == DATA_OK) ReadValues(f, s, u, h, sh.analogRows, sh.digitalRows);
      SubsectionRows rows;
      Ask(f, DATA_SUBSECTION_ROWS, 0, s, u, &rows);
    }
  }
  MessageRecord count;
  count.sections = {0, 1, 2};
  Ask(f, DATA_MESSAGE, 2, 0, 0, &count);
}

}  // namespace

int DataReaderFuzzOne(const std::uint8_t* data, std::size_t size) {
  const std::string& path = InputPath();
  if (path.empty()) return 0;
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return 0;
  // An empty input may come with a null pointer, so fwrite is not called for it and the empty file
  // is read as it is.
  const bool written = size == 0 || std::fwrite(data, 1, size, out) == size;
  std::fclose(out);
  if (!written) return 0;
  DataFile* f = DatOpen(path.c_str(), DAT_READ);
  if (!f) return 0;
  ReadFile(f);
  // The same file again after a refresh: every position is found anew.
  DataFileRefresh(f);
  SectionHeader h;
  Ask(f, DATA_SECTION, 1, 0, 0, &h);
  // Closed before returning, as the next input rewrites the same path.
  DatClose(f);
  return 0;
}

#ifdef KSTV_LIBFUZZER
// libFuzzer looks this function up by its C name, hence the C linkage.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return DataReaderFuzzOne(data, size);
}
#endif
