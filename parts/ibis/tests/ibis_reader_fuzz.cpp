/*
 * Runs the checker twice over the same bytes, each run with a recording sink of its own, and
 * compares messages, model text and counts; the result is a plain 0 or 1, which the libFuzzer
 * entry turns into an abort.
 */
#include "parts/ibis/tests/ibis_reader_fuzz.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "parts/ibis/ibis_checker.h"

namespace ibis_reader_fuzz {

struct recorded : ibisMessageSink {
  void message(int kind, const std::string& text, long line) override {
    kinds.push_back(kind);
    lines.push_back(ibisMessageLine(kind, text, line));
    lastLine = std::max(lastLine, line);
  }
  std::vector<int> kinds;
  std::vector<std::string> lines;
  long lastLine = 0;
};

}  // namespace ibis_reader_fuzz

int IbisReaderFuzzOne(const std::uint8_t* data, std::size_t size) {
  using ibis_reader_fuzz::recorded;
  const std::string text(reinterpret_cast<const char*>(data), size);
  recorded first, second;
  ibisRun a(text, "fuzz.ibs", first);
  a.check();
  ibisRun b(text, "fuzz.ibs", second);
  b.check();
  bool good = first.lines == second.lines && a.output() == b.output();
  const ibisCounts& c = a.counts();
  const auto count = [&](int kind) {
    return static_cast<int>(std::count(first.kinds.begin(), first.kinds.end(), kind));
  };
  // Two message kinds share one counter: two of kIbisKindError and one of kIbisKindLineError must
  // give errors 3.
  good = good && c.bugs == count(kIbisKindBug) && c.warnings == count(kIbisKindWarning) &&
         c.errors == count(kIbisKindError) + count(kIbisKindLineError);
  // The added 1 covers a last line without a newline: "a\nb" holds one newline and two lines.
  const long fileLines = static_cast<long>(std::count(text.begin(), text.end(), '\n')) + 1;
  good = good && first.lastLine <= fileLines;
  return good ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (IbisReaderFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
