// The fuzz entry of the attribute line reader.
#include "board/model/tests/attribute_fuzz.h"

#include <strings.h>

#include <cstdlib>
#include <string>

#include "board/model/attribute_list.h"
#include "board/model/pcb_attribute.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace {

// Reads every "@attribute" line of the file into list; other lines are
// passed over.
void ReadAll(const std::string& path, int size, PCBAttributeList* list) {
  CManagedFile file(CPathName(path.c_str()), "rb");
  std::string buffer(static_cast<std::size_t>(size), '\0');
  char* line = buffer.data();
  int code = 0;
  char* at = file.ReadLine(line, size, &code);
  while (at != nullptr) {
    // Only the first 10 characters are compared, without case, so "@ATTRIBUTE" matches as well.
    if (strncasecmp(at, "@attribute", 10) != 0) {
      at = file.ReadLine(line, size, &code);
      continue;
    }
    auto* attr = new PCBAttribute;
    int status = 0;
    // ReadLine hands back the first line it did not use, so the loop must test that one before
    // reading another.
    at = attr->ReadLine(nullptr, &file, at, size, &status);
    // Append keeps duplicates and ignores status, so entries stay in file order for the pairwise
    // comparison.
    list->Append(attr);
  }
}

}  // namespace

int AttributeFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  kstv::testing::TestDir t;
  t.write("work/in.tza", std::string(reinterpret_cast<const char*>(data), size));
  PCBAttributeList read;
  ReadAll(t.win("work/in.tza"), 1024, &read);
  {
    CManagedFile out(CPathName(t.win("work/out.tza").c_str()), "wb");
    if (read.WriteAll(nullptr, &out) != 0) return 1;
    if (out.Close() != 0) return 1;
  }
  PCBAttributeList again;
  // The larger buffer leaves room for lines that grow when written: LAYER=Top comes back as
  // GRPH_LAYER=Top.
  if (t.exists("work/out.tza")) ReadAll(t.win("work/out.tza"), 4096, &again);

  // The written ones, in order, against what was read back.
  PCBAttribute* back = again.First();
  for (PCBAttribute* attr = read.First(); attr != nullptr; attr = read.Next()) {
    // Repeats the writer's own rule and must change with it: SEG_WIDTH without displays is
    // skipped, while NET_CLEARANCE or a user attribute is expected back.
    bool written = attr->GetKey() == 0 || attr->Flag(PCB_MARK_TEST, PCB_MARK_STORED_KEY) ||
                   (attr->GetDisplays() != nullptr);
    if (!written) continue;
    if (back == nullptr) return 1;
    if (back->GetKey() != attr->GetKey()) return 1;
    if (std::string(back->GetName()) != attr->GetName()) return 1;
    if (std::string(back->GetValue()) != attr->GetValue()) return 1;
    back = again.Next();
  }
  // Anything left in again was read back without a written counterpart, which also counts as a
  // failure.
  return back == nullptr ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer notices a crash, not a result of 1, hence the abort.
  if (AttributeFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
