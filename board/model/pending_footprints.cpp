// The pending footprint list: look-ups and updates by name, case ignored.
#include "board/model/pending_footprints.h"

#include <strings.h>

#include <algorithm>
#include <vector>

#include "board/model/board_diag_reporter.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"

PendingFootprint* PendingFootprintList::Find(const char* name) const {
  if (name == nullptr) return nullptr;
  for (const auto& pair : m_pairs)
    if (strcasecmp(pair->name.c_str(), name) == 0) return pair.get();
  return nullptr;
}

// The parameters run new name first, the reverse of Append and of the pair's constructor.
int PendingFootprintList::Set(const char* newName, const char* name) {
  if (PendingFootprint* pair = Find(name)) {
    pair->newName = newName != nullptr ? newName : "";
    return 1;
  }
  m_pairs.push_back(std::make_unique<PendingFootprint>(name, newName));
  return 1;
}

void PendingFootprintList::Append(const char* name, const char* newName) {
  m_pairs.push_back(std::make_unique<PendingFootprint>(name, newName));
}

// The collected pointers still belong to this list: they outlast later appends, since each pair
// has its own allocation, but not RemoveByName or DeleteAll of their pair.
void PendingFootprintList::CollectByNewName(const char* newName, std::vector<PendingFootprint*>* target) const {
  if (newName == nullptr || target == nullptr) return;
  for (const auto& pair : m_pairs)
    if (strcasecmp(pair->newName.c_str(), newName) == 0) target->push_back(pair.get());
}

void PendingFootprintList::RemoveByName(const char* name) {
  if (name == nullptr) return;
  std::erase_if(m_pairs, [name](const std::unique_ptr<PendingFootprint>& pair) {
    return strcasecmp(pair->name.c_str(), name) == 0;
  });
}

char* PendingFootprintList::ReadRecord(CManagedFile* file, char* line, int size, int* error) {
  int ignored = 0;
  int& code = error != nullptr ? *error : ignored;
  code = 0;
  if (file == nullptr || line == nullptr || size < 2) return nullptr;
  BoardDiagReporter().SetContext("*pendingNewFPs");
  int readCode = 0;
  char* at = file->ReadLine(line, size, &readCode);
  // Each word buffer is as large as the line buffer, so a word that fills the whole line still
  // fits.
  std::vector<char> name(static_cast<std::size_t>(size));
  std::vector<char> newName(static_cast<std::size_t>(size));
  // A line starting with '*' opens the next record and is left in the buffer for the caller. After
  // a syntax error one more line is still read before the test on code ends the loop.
  while (at != nullptr && code == 0 && at[0] != '*') {
    int position = 0;
    const int first = GetToken(name.data(), size, at, &position);
    const int second = GetToken(newName.data(), size, at, &position);
    if (first == 0 || second == 0) {
      code = BOARD_MSG_PENDING_SYNTAX;
      BoardDiagReporter().ReportInContext(BOARD_MSG_PENDING_SYNTAX, at);
    } else {
      Append(name.data(), newName.data());
    }
    at = file->ReadLine(line, size, &readCode);
  }
  // A syntax error keeps its own code; the file's code is passed on only when reading stopped for
  // want of a line.
  if (at == nullptr && code == 0) code = readCode;
  return at;
}

int PendingFootprintList::WriteRecord(CManagedFile* file) const {
  if (m_pairs.empty()) return 0;
  if (file == nullptr) return 1;
  // Printf answers 0 on success, so the first non-zero code ends the record and lines already
  // written stay in the file.
  if (int rc = file->Printf("*pendingNewFPs\n")) return rc;
  for (const auto& pair : m_pairs)
    if (int rc = file->Printf("%s %s\n", pair->name.c_str(), pair->newName.c_str())) return rc;
  return 0;
}
