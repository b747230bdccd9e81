// The fuzz entry of the message list file reader (see the header).
#include "noxlume/tests/mvl_reader_fuzz.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "noxlume/model/mwmdi_doc.h"
#include "platform/framework/archive.h"
#include "platform/framework/exceptions.h"
#include "platform/framework/file.h"

namespace {
namespace mvl_reader_fuzz {

// Longer inputs are cut to 65536 bytes, not refused, so their head is still tried.
constexpr std::size_t kMaxInput = 1 << 16;

// The document the bytes hold, or null when they are refused.
std::unique_ptr<CMwmdiDoc> Read(const std::vector<unsigned char>& bytes) {
  CMemFile file;
  file.SetBytes(bytes);
  try {
    CArchive ar(&file, CArchive::load);
    std::unique_ptr<CMwmdiDoc> doc(static_cast<CMwmdiDoc*>(ar.ReadObject(RUNTIME_CLASS(CMwmdiDoc))));
    // A version mismatch does not throw, so it is checked apart from the exceptions; returning
    // null here also frees the document.
    if (doc->IsVersionMismatch()) return nullptr;
    return doc;
  } catch (CException* e) {
    // Framework exceptions are thrown as pointers, and whoever catches one releases it with
    // Delete.
    e->Delete();
  } catch (std::bad_alloc&) {
  }
  return nullptr;
}

std::vector<unsigned char> Write(CMwmdiDoc& doc) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  ar.WriteObject(&doc);
  return file.Bytes();
}

}  // namespace mvl_reader_fuzz
}  // namespace

int MvlReaderFuzzOne(const std::uint8_t* data, std::size_t size) {
  using namespace mvl_reader_fuzz;
  std::vector<unsigned char> bytes(data, data + (size < kMaxInput ? size : kMaxInput));
  std::unique_ptr<CMwmdiDoc> first = Read(bytes);
  // Refusing the bytes is a valid outcome; the checks below bind only what was accepted.
  if (!first) return 0;
  const std::vector<unsigned char> written = Write(*first);
  std::unique_ptr<CMwmdiDoc> second = Read(written);
  if (!second) return 1;
  if (second->GetMessageCount() != first->GetMessageCount()) return 1;
  // Held against the first writing, not the input: Read ignores bytes left behind the object, so
  // an accepted input may differ from what Write gives.
  return Write(*second) == written ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (MvlReaderFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
