// The fuzz entry of the design file scanner: each design file is scanned
// and fixed up into a copy with references left as found; listings and
// attribute files are read.
#include "orvath/tests/design_scan_fuzz.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "orvath/checkpoints/checkpoint.h"
#include "orvath/library/engine_entry.h"
#include "orvath/scanning/function_object.h"
#include "orvath/workspace/design_workspace.h"
#include "platform/testing/testdir.h"

namespace {

class Unchanged : public InternalFunctionObject {
 public:
  int resolveReference(pathstring&, int, int) override { return 1; }
};

size_t CountLines(const std::string& text) {
  size_t n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

}  // namespace

int DesignScanFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 65536) return 0;
  const char kind = static_cast<char>(data[0]);
  // Lines end in a line feed only and none is empty (a library section
  // drops empty lines by design), so that lines can be counted.
  std::string body;
  for (std::size_t i = 1; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\r' || c == '\0') continue;
    if (c == '\n' && (body.empty() || body.back() == '\n')) continue;
    body += c;
  }
  if (!body.empty() && body.back() != '\n') body += '\n';

  kstv::testing::TestDir t;
  if (kind == 'A') {
    t.write("work/amp/chkpoint.001/amp.dsc", body);
    CheckPoint cp(t.win("work/amp/chkpoint.001").c_str());
    if (std::string(cp.getDescription()).size() > 4999) return 1;
    return createJournal(t.win("work/amp.sch").c_str(), t.win("work/journal.txt").c_str()) == 0 ? 0 : 1;
  }
  const char* name = kind == 'S' ? "d.sch" : kind == 'L' ? "d.slb" : kind == 'D' ? "d.do" : "d.cir";
  if (kind == 'M') {
    t.write("work/ws/d.mif", body);
    body = "title\n";
  }
  t.write(std::string("work/ws/") + name, body);
  t.write("work/out/keep", "");
  DME_Status status;
  std::unique_ptr<workspace> ws(OpenWorkspace(status, t.win("work/ws").c_str()));
  if (!ws) return 1;
  auto* item = dynamic_cast<DesignFileItem*>(
      static_cast<DesignWorkspace*>(ws.get())->getOrCreateFileItem(t.win(std::string("work/ws/") + name).c_str(), nullptr));
  if (!item) return 1;
  Unchanged same;
  item->scanDependencies(&same);
  const int r = item->fixUpReferences(item->fullPathString(), pathstring(t.win(std::string("work/out/") + name).c_str()),
                                      &same);
  if (r == -1) return t.exists(std::string("work/out/") + name) ? 1 : 0;  // a failure leaves nothing
  if (r == 0) return 0;  // content that makes it another kind of file
  if (r != 1) return 1;
  std::string out = t.read(std::string("work/out/") + name);
  std::string lines;
  for (char c : out)
    if (c != '\r') lines += c;
  const size_t expected = CountLines(body) + (kind == 'C' || kind == 'M' ? 1 : 0);
  if (CountLines(lines) != expected) return 1;
  // Every locator written over: no placeholder the input did not hold.
  if (lines.find("00000000 00000000") != std::string::npos && body.find("00000000 00000000") == std::string::npos)
    return 1;
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (DesignScanFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
