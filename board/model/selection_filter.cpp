// The "selFilter" line: one letter per bit of the filter word.
#include "board/model/selection_filter.h"

#include <string>

#include "board/model/board_diag_reporter.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"

namespace {

// The letters of the line in their order; letter i stands for bit 1 << i.
constexpr char kFilterLetters[PCBSelectionFilter::kLetterCount + 1] = "psvrfgthkmcae";
// The bits a read starts from clear: the written ones and 0x2000-0x10000.
constexpr std::uint32_t kReadClears = 0x1FFFF;

}  // namespace

int PCBSelectionFilter::WriteLine(PCBItemContext*, CManagedFile* file) const {
  if (file == nullptr) return 1;
  char letters[kLetterCount + 1];
  for (int i = 0; i < kLetterCount; ++i) letters[i] = (word & (1u << i)) ? kFilterLetters[i] : '-';
  letters[kLetterCount] = '\0';
  return file->Printf("%s %s\n", "selFilter", letters);
}

char* PCBSelectionFilter::ReadLine(PCBItemContext*, CManagedFile* file, char* line, int size, int* status) {
  int ignored = 0;
  int& code = status != nullptr ? *status : ignored;
  if (file == nullptr || line == nullptr || size <= 0) return nullptr;
  word &= ~kReadClears;
  std::string token(static_cast<std::size_t>(size), '\0');
  int position = 0;
  GetToken(token.data(), size, line, &position);
  if (GetToken(token.data(), size, line, &position) == 0) {
    code = BOARD_MSG_SEL_FILTER_SYNTAX;
    BoardDiagReporter().ReportInContext(BOARD_MSG_SEL_FILTER_SYNTAX, line);
  } else {
    for (const char* c = token.c_str(); *c != '\0'; ++c)
      for (int i = 0; i < kLetterCount; ++i)
        if (*c == kFilterLetters[i]) word |= 1u << i;
  }
  int readCode = 0;
  char* next = file->ReadLine(line, size, &readCode);
  if (readCode != 0) code = readCode;
  return next;
}
