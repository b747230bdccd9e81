// The fuzz entry of the view record and repaint style readers.
#include "board/model/tests/view_record_fuzz.h"

#include <cstdlib>
#include <string>

#include "board/model/repaint_style.h"
#include "board/model/token_reader.h"
#include "board/model/view_record.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace view_record_fuzz {

// Runs arbitrary bytes through the view and repaint style readers and checks that what they keep
// settles into a stable text. A Records is filled by ReadAll, checked by Bounded and put out by
// Write, in that order, three times over, each later reading taking the writing before it as
// input.
struct Records {
  PCBViewSettings view;
  PCBRepaintStyle style;
};

void ReadAll(const std::string& path, int size, Records* r) {
  CManagedFile file(CPathName(path.c_str()), "rb");
  std::string buffer(static_cast<std::size_t>(size), '\0');
  char* line = buffer.data();
  int code = 0;
  char* at = file.ReadLine(line, size, &code);
  while (at != nullptr) {
    int status = 0;
    if (FirstWordIs(at, "view")) {
      // A view record spans several lines, so its reader gets the file and hands back the line it
      // stopped at. That line goes round the loop unread by ReadLine, as it may start another
      // record. The status is not looked at: an error does not end the reading.
      at = r->view.Read(&file, at, size, &status);
    } else {
      if (FirstWordIs(at, "repaintStyle")) r->style.Read(at);
      at = file.ReadLine(line, size, &code);
    }
  }
}

bool Bounded(const PCBRepaintStyle& s) {
  return s.passes >= 0 && s.passes <= 2 && s.style >= 0 && s.style <= 2 &&
         (s.currentLayerLast == 0 || s.currentLayerLast == 1);
}

bool Bounded(const Records& r) {
  // The view carries a repaint style of its own, apart from the job's in r.style, so both are
  // checked.
  for (int given : r.view.coloursGiven)
    if (given != 0 && given != 1) return false;
  return Bounded(r.view.repaintStyle) && Bounded(r.style);
}

bool Write(const Records& r, kstv::testing::TestDir& dir, const char* name, std::string* text) {
  {
    CManagedFile out(CPathName(dir.win(name).c_str()), "wb");
    // The job's line first: a view record would take a repaintStyle line
    // that follows it as its own.
    if (r.style.WriteLine(&out) != 0 || r.view.Write(&out) != 0 || out.Close() != 0) return false;
  }
  *text = dir.read(name);
  return true;
}

}  // namespace view_record_fuzz

int ViewRecordFuzzOne(const std::uint8_t* data, std::size_t size) {
  using namespace view_record_fuzz;
  if (size > 65536) return 0;
  kstv::testing::TestDir t;
  t.write("work/in.tza", std::string(reinterpret_cast<const char*>(data), size));
  Records first;
  ReadAll(t.win("work/in.tza"), 256, &first);
  std::string one, two, three;
  if (!Bounded(first) || !Write(first, t, "work/one.tza", &one)) return 1;
  // A fresh object for each reading: a value the writing left out cannot survive from the reading
  // before.
  Records second;
  ReadAll(t.win("work/one.tza"), 4096, &second);
  if (!Bounded(second) || !Write(second, t, "work/two.tza", &two)) return 1;
  Records third;
  ReadAll(t.win("work/two.tza"), 4096, &third);
  if (!Bounded(third) || !Write(third, t, "work/three.tza", &three)) return 1;
  // The first writing is not compared, so it may differ from the second; from the second on the
  // text must stay the same.
  return two == three ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (ViewRecordFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
