// The fuzz entry of the design settings' sub-record readers.
#include "board/model/tests/environment_fuzz.h"

#include <strings.h>

#include <cstdlib>
#include <string>

#include "board/model/selection_filter.h"
#include "board/model/snap_grids.h"
#include "board/model/style_lists.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace environment_fuzz {

// Each round of the fuzz entry reads into a fresh one, so nothing of an earlier read can hide a
// loss. The grids start with their default spacings, so an input without "@snapGrids" still writes
// that block.
struct Settings {
  PCBSelectionFilter filter;
  SnapGridSettings grids;
  TraceStyleList traces;
  GraphicStyleList graphics;
  TextStyleList texts;
};

// Every sub-record of the file, as the settings block dispatches them.
void ReadAll(const std::string& path, int size, Settings* s) {
  CManagedFile file(CPathName(path.c_str()), "rb");
  std::string buffer(static_cast<std::size_t>(size), '\0');
  char* line = buffer.data();
  int code = 0;
  char* at = file.ReadLine(line, size, &code);
  // Each branch has to move at least one line on. The sub-record readers hand back the line that
  // follows their record, so only the last branch reads a line here; reading one after a block too
  // would skip a record.
  while (at != nullptr) {
    char word[64];
    int position = 0;
    GetToken(word, sizeof word, at, &position);
    // The status is dropped: a faulty record is a normal input, and only the bounds and the
    // writings are judged.
    int status = 0;
    if (strcasecmp(word, "selFilter") == 0) at = s->filter.ReadLine(nullptr, &file, at, size, &status);
    else if (strcasecmp(word, "@snapGrids") == 0) at = s->grids.ReadBlock(nullptr, &file, at, size, &status);
    else if (strcasecmp(word, "@traceStyles") == 0) at = s->traces.ReadBlock(nullptr, &file, at, size, &status, nullptr);
    else if (strcasecmp(word, "@graphicStyles") == 0) at = s->graphics.ReadBlock(nullptr, &file, at, size, &status, nullptr);
    else if (strcasecmp(word, "@textStyles") == 0) at = s->texts.ReadBlock(nullptr, &file, at, size, &status, nullptr);
    else at = file.ReadLine(line, size, &code);
  }
}

// Compares addresses only, so a current style left over from a replaced list is found without
// being read. No current style is a valid state.
template <typename List>
bool CurrentIsAnEntry(const List& list) {
  if (list.GetCurrent() == nullptr) return true;
  for (int i = 0; i < list.Count(); ++i)
    if (list.At(i) == list.GetCurrent()) return true;
  return false;
}

bool Bounded(Settings& s) {
  // The thirteen letters fill 0x1FFF; the mask is the four bits above them, 0x2000 to 0x10000,
  // which a read of the filter line clears.
  if (s.filter.word & 0x1E000u) return false;
  if (!CurrentIsAnEntry(s.traces) || !CurrentIsAnEntry(s.graphics) || !CurrentIsAnEntry(s.texts)) return false;
  for (int i = 0; i < s.traces.Count(); ++i) {
    const TraceStyle& t = *s.traces.At(i);
    if (t.width <= 0.0 || t.clearance <= 0.0 || t.name.size() > 99 || t.viaPadstack.size() > 99) return false;
  }
  for (int i = 0; i < s.graphics.Count(); ++i)
    if (s.graphics.At(i)->width <= 0.0 || s.graphics.At(i)->name.size() > 99) return false;
  for (int i = 0; i < s.texts.Count(); ++i) {
    const TextStyle& t = *s.texts.At(i);
    // The angle's test is negated as a whole so that a NaN, which fails both comparisons, is
    // refused too.
    if (t.justification < 0 || t.justification > 8 || !(t.angle >= 0.0 && t.angle < 360.0) || t.name.size() > 99)
      return false;
    if (t.height < 0.0 || t.width < 0.0 || t.lineWidth < 0.0) return false;
  }
  return (s.grids.flags & ~3u) == 0;
}

bool Write(Settings& s, const kstv::testing::TestDir& dir, const std::string& name, std::string* text) {
  {
    CManagedFile out(CPathName(dir.win(name).c_str()), "wb");
    // The fixed order of the blocks makes the text depend on the settings alone. Close is checked
    // because buffered bytes may fail to reach the disk only then.
    if (s.filter.WriteLine(nullptr, &out) != 0 || s.grids.WriteBlock(nullptr, &out) != 0 ||
        s.traces.WriteBlock(nullptr, &out, s.traces.GetCurrent()) != 0 ||
        s.graphics.WriteBlock(nullptr, &out, s.graphics.GetCurrent()) != 0 ||
        s.texts.WriteBlock(nullptr, &out, s.texts.GetCurrent()) != 0 || out.Close() != 0)
      return false;
  }
  *text = dir.read(name);
  return true;
}

}  // namespace environment_fuzz

int EnvironmentFuzzOne(const std::uint8_t* data, std::size_t size) {
  using namespace environment_fuzz;
  if (size > 65536) return 0;
  kstv::testing::TestDir t;
  t.write("work/in.tza", std::string(reinterpret_cast<const char*>(data), size));
  Settings first;
  // The raw bytes are read with a short line buffer, the writings with a larger one, as a trace
  // style alone may hold two texts of 99 characters.
  ReadAll(t.win("work/in.tza"), 256, &first);
  std::string one, two, three;
  if (!Bounded(first) || !Write(first, t, "work/one.tza", &one)) return 1;
  Settings second;
  ReadAll(t.win("work/one.tza"), 4096, &second);
  if (!Bounded(second) || !Write(second, t, "work/two.tza", &two)) return 1;
  Settings third;
  ReadAll(t.win("work/two.tza"), 4096, &third);
  if (!Bounded(third) || !Write(third, t, "work/three.tza", &three)) return 1;
  // The first writing is not compared, so a value that changes once on its way to the second
  // passes; one that changes again fails.
  return two == three ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer records an input as failing when the process dies, not by a return value of 1.
  if (EnvironmentFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
