// The fuzz entry of the job file's import.
#include "board/output/tests/job_import_fuzz.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "board/model/jobs.h"
#include "board/output/tests/support/output_doubles.h"

namespace {

// Every job is the one its name finds.
bool NamesUnique(const PCBJobList& jobs) {
  for (int i = 0; i < jobs.GetCount(); ++i)
    if (jobs.FindByName(jobs.GetAt(i)->GetName()) != jobs.GetAt(i)) return false;
  return true;
}

// The names of the jobs a fresh list imports from bytes; false when the
// import fails.
bool ImportedNames(const std::string& bytes, std::vector<std::string>* names) {
  ScratchFile file(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  PCBJobList jobs;
  int removed = 0;
  if (file.path().empty() || jobs.Import(file.path().c_str(), &removed) != 0) return false;
  for (int i = 0; i < jobs.GetCount(); ++i) names->push_back(jobs.GetAt(i)->GetName());
  return true;
}

}  // namespace

int JobImportFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  KeptTexts kept;
  ScratchFile file(data, size);
  if (file.path().empty()) return 1;
  PCBJobList jobs;
  int removed = -1;
  if (jobs.Import(file.path().c_str(), &removed) != 0 || removed < 0 || !NamesUnique(jobs)) return 1;
  std::vector<const PCBJob*> first;
  for (int i = 0; i < jobs.GetCount(); ++i) {
    if ((jobs.GetAt(i)->flags & PCBJob::kMark) == 0) return 1;
    first.push_back(jobs.GetAt(i));
  }
  if (jobs.Import(file.path().c_str(), &removed) != 0 || !NamesUnique(jobs)) return 1;
  std::size_t stayed = 0, marked = 0;
  for (int i = 0; i < jobs.GetCount(); ++i) {
    const PCBJob* job = jobs.GetAt(i);
    if ((job->flags & PCBJob::kMark) != 0) {
      ++marked;
    } else {
      if (stayed >= first.size() || first[stayed] != job) return 1;
      ++stayed;
    }
  }
  if (stayed != first.size() || marked != first.size()) return 1;
  // A job whose page has no number after the lines of the file's first
  // half ends the import there: the jobs are those of that half alone.
  const std::size_t cut = HalfAtLineEnd(data, size);
  std::vector<std::string> part, before;
  if (!ImportedNames(std::string(reinterpret_cast<const char*>(data), cut), &part)) return 1;
  if (!ImportedNames(InsertedAt(data, size, cut, "*job Stop\n@page\n"), &before)) return 1;
  return part == before ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (JobImportFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
