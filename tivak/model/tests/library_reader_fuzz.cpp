// The fuzz entry of the stimulus library reader.
#include "tivak/model/tests/library_reader_fuzz.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tivak/model/stim_library.h"
#include "tivak/model/stim_object.h"

namespace {

// The two files of this process, in its temporary folder.
const std::string& Folder() {
  // Built once, on the first call. An unset or empty TMPDIR falls back to /tmp, and the process id
  // keeps parallel runs from overwriting each other's files.
  static const std::string folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kstv-stl-fuzz-" +
           std::to_string(static_cast<long>(getpid()));
  }();
  return folder;
}

// Parameters come first, then stimuli, each in list order, so comparing two results also catches a
// changed order or count.
std::vector<std::string> Entries(const stimLibrary& library) {
  std::vector<std::string> out;
  for (stimBase* list : {library.parameters(), library.stimuli()})
    for (stimBase* e = list; e != nullptr; e = e->nameNext) out.push_back(e->name + " " + std::to_string(e->kind));
  return out;
}

// Must be set before read, so that warnings go nowhere and each question is answered yes.
void Quiet(stimLibrary& library) {
  library.m_user.warn = [](const std::string&) {};
  library.m_user.ask = [](const std::string&) { return true; };
}

}  // namespace

int LibraryReaderFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  stimMessageScope quiet(0);
  mkdir(Folder().c_str(), 0700);  // there already after the first input
  const std::string first = Folder() + "/in.stl";
  const std::string second = Folder() + "/out.stl";
  std::FILE* f = std::fopen(first.c_str(), "wb");
  // Failing to write the input says nothing about the reader, so it counts as a pass.
  if (f == nullptr) return 0;
  // Buffered bytes may fail only at the close, so both results are checked.
  const bool written = std::fwrite(data, 1, size, f) == size;
  if (std::fclose(f) != 0 || !written) return 0;
  int rc = 0;
  {
    stimLibrary library;
    Quiet(library);
    if (library.read(first.c_str()) != 0) return 1;
    const std::vector<std::string> before = Entries(library);
    if (library.save(second.c_str()) != 0) {
      rc = 2;
    } else {
      // A fresh library ensures that the entries compared come from the saved file alone.
      stimLibrary again;
      Quiet(again);
      if (again.read(second.c_str()) != 0) rc = 3;
      else if (Entries(again) != before) rc = 4;
    }
  }
  std::remove(first.c_str());
  std::remove(second.c_str());
  return rc;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The fuzzer notices a failure only as a crash.
  if (LibraryReaderFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
