// The environment's "view" record.
#include "board/model/view_record.h"

#include <strings.h>

#include <cstdlib>

#include "board/model/board_diag_reporter.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"

namespace {

// Turns the "view" lines of a board file into PCBViewSettings and writes them back. Read takes the
// "view" line already in the caller's buffer, then reuses that buffer for each following line
// until one has a keyword it does not know. Read and Write share this key table, whose order must
// match PCBViewColourIndex because the index also selects the colour.
constexpr const char* kColourKeys[PCB_VIEW_COLOUR_COUNT] = {"backgrRGB", "hiliteRGB", "selectRGB", "snapgrRGB"};
constexpr int kTokenSize = 100;

// The next word of line into word: false when there is none (or it does not
// fit, which is no number either).
bool NextWord(const char* line, int* position, char (&word)[kTokenSize]) {
  const int length = GetToken(word, kTokenSize, line, position);
  return length > 0 && length < kTokenSize;
}

}  // namespace

COLORREF PCBColour::Ref() const {
  // The casts keep the low eight bits of each component, so 300 from a file becomes 44.
  return RGB(static_cast<BYTE>(red), static_cast<BYTE>(green), static_cast<BYTE>(blue));
}

const char* PCBViewColourKey(int index) {
  return index >= 0 && index < PCB_VIEW_COLOUR_COUNT ? kColourKeys[index] : nullptr;
}

char* PCBViewSettings::Read(CManagedFile* file, char* line, int size, int* code) {
  if (file == nullptr || line == nullptr || size <= 0) return line;
  int readCode = 0;
  auto fail = [&](const char* at) -> char* {
    // Report first: the ReadLine below reuses the buffer that holds the offending text.
    BoardDiagReporter().ReportInContext(BOARD_MSG_VIEW_SYNTAX, at);
    if (code != nullptr) *code = BOARD_MSG_VIEW_SYNTAX;
    return file->ReadLine(line, size, &readCode);
  };
  repaintStyle.passes = PCB_PASSES_ONE_PASS;
  repaintStyle.style = PCB_STYLE_FILL;
  repaintStyle.currentLayerLast = 1;
  areaGiven = 0;
  char word[kTokenSize];
  int position = 0;
  double numbers[3];
  // Steps over the keyword itself.
  NextWord(line, &position, word);
  for (double& number : numbers) {
    if (!NextWord(line, &position, word)) return fail(line);
    number = std::atof(word);
  }
  // Stored only once all three words are present, so a short line leaves the centre and width
  // untouched and areaGiven 0.
  centreX = numbers[0];
  centreY = numbers[1];
  width = numbers[2];
  areaGiven = 1;
  char* at = file->ReadLine(line, size, &readCode);
  while (at != nullptr && at[0] != '\0' && readCode == 0) {
    position = 0;
    if (!NextWord(at, &position, word)) return at;
    if (strcasecmp(word, "repaintStyle") == 0) {
      const int styleCode = repaintStyle.Read(at);
      // The next line is fetched even when the style failed, so the caller never gets the bad line
      // again.
      at = file->ReadLine(line, size, &readCode);
      if (styleCode != 0) {
        if (code != nullptr) *code = styleCode;
        return at;
      }
      continue;
    }
    int index = -1;
    for (int i = 0; i < PCB_VIEW_COLOUR_COUNT; ++i)
      if (strcasecmp(word, kColourKeys[i]) == 0) index = i;
    if (index < 0) return at;
    int values[3];
    for (int& value : values) {
      if (!NextWord(at, &position, word)) return fail(at);
      value = std::atoi(word);
    }
    // "hiliteRGB 255 0 0" sets colours[1] and coloursGiven[1]; a repeated key overwrites the
    // earlier colour.
    colours[index] = PCBColour{values[0], values[1], values[2]};
    coloursGiven[index] = 1;
    at = file->ReadLine(line, size, &readCode);
  }
  // An error already in *code is kept over the read error.
  if (readCode != 0 && code != nullptr && *code == 0) *code = readCode;
  return at;
}

int PCBViewSettings::Write(CManagedFile* file) const {
  if (file == nullptr) return -1;
  if (file->Printf("%s %g %g %g\n", "view", centreX, centreY, width) != 0) return 1;
  for (int i = 0; i < PCB_VIEW_COLOUR_COUNT; ++i)
    if (file->Printf("%s %d %d %d\n", kColourKeys[i], colours[i].red, colours[i].green, colours[i].blue) != 0)
      return 1;
  return repaintStyle.WriteLine(file) != 0 ? 1 : 0;
}
