// The interaction options and their "options" line.
#include "board/model/interaction_options.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "board/model/board_diag_reporter.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"

namespace {

// The lettered switches in the order their letters stand in the line.
struct Letter {
  char letter;
  std::uint32_t bit;
};
// WriteRecord puts entry i at position i of the letters word, so the order here is the file's
// order, while ReadRecord matches by letter wherever it stands. Flags 0x14 come out as
// "rd-------".
const Letter kLetters[] = {
    {'r', PCB_OPT_RUBBERBANDING},      {'d', PCB_OPT_ONLINE_DRC},   {'x', PCB_OPT_CROSSHAIR},
    {'b', PCB_OPT_BEST_REP},           {'a', PCB_OPT_AUTO_COMPLETE_QDT}, {'e', PCB_OPT_AUTO_NETLIST_CHECK},
    {'o', PCB_OPT_OPTIMIZE_RATS},      {'w', PCB_OPT_DRC_SOUND},    {'l', PCB_OPT_AUTO_LOOP_REMOVE},
};
constexpr int kLetterCount = static_cast<int>(sizeof kLetters / sizeof kLetters[0]);
// The bits the letters carry (0x4 to 0x800); a read clears them first.
constexpr std::uint32_t kLetteredBits = 0xFFC;

// The longest word the line holds.
constexpr int kWordSize = 100;

}  // namespace

int PCBOptions::GetUnitName(char* buffer, int size) const {
  if (buffer == nullptr) return -1;
  const char* unitName = units == 1 ? "mil" : "mm";
  const int length = static_cast<int>(std::strlen(unitName));
  if (size <= 0) return length;
  // A name as long as the buffer already counts as too long, since the terminator needs a byte:
  // size 2 with "mil" leaves "m" and returns 3.
  if (length >= size) {
    std::memcpy(buffer, unitName, static_cast<std::size_t>(size - 1));
    buffer[size - 1] = '\0';
    return length;
  }
  std::memcpy(buffer, unitName, static_cast<std::size_t>(length) + 1);
  return 0;
}

int PCBOptions::WriteRecord(CManagedFile* file) const {
  if (file == nullptr) return 1;
  char letters[kLetterCount + 1];
  for (int i = 0; i < kLetterCount; ++i) letters[i] = (flags & kLetters[i].bit) ? kLetters[i].letter : '-';
  letters[kLetterCount] = '\0';
  char unitName[8];
  GetUnitName(unitName, sizeof unitName);
  return file->Printf("%s %s %s %d %g %g\n", "options", letters, unitName, traceAngleMode, rotationIncrement,
                      snapToPinThreshold) != 0
             ? 1
             : 0;
}

char* PCBOptions::ReadRecord(PCBDesign*, CManagedFile* file, char* line, int size, int* status) {
  int ignored = 0;
  int& code = status != nullptr ? *status : ignored;
  code = 0;
  if (file == nullptr || line == nullptr || size <= 0) return line;
  char word[kWordSize];
  int position = 0;
  // A word that is missing or too long to read whole.
  auto missing = [&]() {
    const int length = GetToken(word, sizeof word, line, &position);
    return length == 0 || length >= kWordSize;
  };
  auto syntax = [&]() {
    // The report comes first because ReadLine overwrites line. The status of that read goes to
    // readCode and is dropped, so the caller still sees 10325.
    BoardDiagReporter().ReportInContext(BOARD_MSG_OPTIONS_SYNTAX, line);
    code = BOARD_MSG_OPTIONS_SYNTAX;
    int readCode = 0;
    return file->ReadLine(line, size, &readCode);
  };
  // Nothing but the status has changed at this point: a line without its first word leaves the
  // options as they were. The word itself is not compared.
  if (missing()) return syntax();
  // From here on a line that breaks off early keeps the words read so far and these defaults for
  // the rest.
  units = 1;
  traceAngleMode = PCB_ANGLE_ANY;
  tolerance = 0.001;
  reserved1 = 0.0;
  reserved2 = 0.0;
  rotationIncrement = 90.0;
  snapToPinThreshold = 0.005;
  // Autosave (0x1) and autopan (0x2) lie outside the mask and survive the read.
  flags &= ~kLetteredBits;

  if (missing()) return syntax();
  // Letters count in lower case and in any order; '-' and unknown characters match no entry and
  // set nothing.
  for (const char* c = word; *c != '\0'; ++c)
    for (const Letter& l : kLetters)
      if (*c == l.letter) flags |= l.bit;
  if (missing()) return syntax();
  units = strcasecmp(word, "mm") == 0 ? 2 : 1;
  if (missing()) return syntax();
  // Whole words are compared, so "2" gives 2 while "4" or "02" falls back to PCB_ANGLE_ANY.
  traceAngleMode = (std::strcmp(word, "1") == 0 || std::strcmp(word, "2") == 0 || std::strcmp(word, "3") == 0)
                       ? word[0] - '0'
                       : PCB_ANGLE_ANY;
  if (missing()) return syntax();
  rotationIncrement = std::atof(word);
  if (missing()) return syntax();
  snapToPinThreshold = std::atof(word);

  int readCode = 0;
  char* next = file->ReadLine(line, size, &readCode);
  if (readCode != 0) code = readCode;
  return next;
}
