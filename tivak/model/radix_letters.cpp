// Radix letters and the digital value field's text.
#include "tivak/model/radix_letters.h"

#include <cstring>
#include <string>

#include "common/appenv.h"
#include "common/textops.h"
#include "tivak/model/bus_value.h"
#include "tivak/model/fill_choices.h"

namespace {

// One table serves both directions: letters holds the spellings accepted when reading, written the
// single letter produced. Each written letter must also occur in its own row's letters, or a text
// written here would not read back.
struct RadixRow {
  int radix;
  const char* letters;
  char written;
};
constexpr RadixRow kRadixRows[] = {
    {RADIX_HEX, "HhXx", 'H'},
    {RADIX_DEC, "Dd", 'D'},
    {RADIX_OCT, "Oo8", 'O'},
    {RADIX_BIN, "Bb", 'B'},
};

// Texts of at most 1020 characters: the field's number.
constexpr std::size_t kNumberRoom = 1021;

}  // namespace

char RadixLetter(int radix) {
  for (const RadixRow& row : kRadixRows)
    if (row.radix == radix) return row.written;
  return 0;
}

int RadixFromLetter(char letter) {
  // strchr also finds the terminating null of a string, so without this test a missing letter
  // would match the first row and come back as hexadecimal.
  if (letter == '\0') return 0;
  for (const RadixRow& row : kRadixRows)
    if (std::strchr(row.letters, letter)) return row.radix;
  return 0;
}

int ParseRadixSuffix(const char* text, const char** start, int* length) {
  const char* from = text;
  const char* end = nullptr;
  if (*text == '\'') {
    from = text + 1;
    // "'1010'B" gives start at the first 1, length 4 and letter B. An unclosed quote leaves end
    // null, and the separators are then looked for after the quote.
    end = std::strchr(from, '\'');
  }
  if (!end) {
    end = std::strchr(from, ':');
    if (!end) end = std::strchr(from, ';');
  }
  *start = from;
  if (!end) {
    *length = static_cast<int>(std::strlen(from));
    return 0;
  }
  *length = static_cast<int>(end - from);
  // A text that stops at its separator, such as "FF;", has the terminating null here, which
  // RadixFromLetter turns into 0, no radix named.
  return RadixFromLetter(end[1]);
}

std::string DigitalFieldText(const busValue& value, int signMode, int radix) {
  std::string text = signMode == FIELD_INCREMENT ? "+" : signMode == FIELD_DECREMENT ? "-" : "";
  BusFillChoice named;
  fillChoiceFromClass(&named, value.classify());
  if (named.isValid()) {
    char label[100];
    AppLoadText(named.labelId(), label, sizeof label);
    return text + label;
  }
  char number[kNumberRoom];
  int used = radix;
  int flags = value.formatCompact(number, sizeof number, used);
  // A decimal that lost bits or states, or an octal with a mixed digit, is
  // written in hexadecimal instead, and a mixed hexadecimal digit in
  // binary, so that reading the text back gives the value.
  if ((used == RADIX_DEC || used == RADIX_OCT) && (flags & (FORMAT_HIGH_LOST | FORMAT_NOT_BINARY | FORMAT_MIXED))) {
    used = RADIX_HEX;
    flags = value.formatCompact(number, sizeof number, used);
  }
  // The flags are those of the latest attempt, so a decimal can fall back to hexadecimal above and
  // go on to binary here.
  if (used == RADIX_HEX && (flags & FORMAT_MIXED)) {
    used = RADIX_BIN;
    value.formatCompact(number, sizeof number, used);
  }
  const char letter = RadixLetter(used);
  text += number;
  text += ';';
  if (letter) text += letter;
  return text;
}

int ReadDigitalFieldText(const char* text, int defaultRadix, busValue* value, int* signMode, int* radix) {
  CString typed(text);
  CStringCollapseSpaces(typed);
  std::string rest(static_cast<const char*>(typed));
  *signMode = FIELD_PLAIN;
  if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
    *signMode = rest[0] == '+' ? FIELD_INCREMENT : FIELD_DECREMENT;
    // The sign has to go before the name lookup and the parse, since neither is meant to see it:
    // "-FF;H" becomes a decrement with "FF;H" left.
    rest.erase(0, 1);
  }
  BusFillChoice named;
  named.setByLabel(rest.c_str());
  if (named.isValid()) {
    value->fill(fillChoiceState(named));
    return 0;
  }
  const char* start = nullptr;
  int length = 0;
  const int given = ParseRadixSuffix(rest.c_str(), &start, &length);
  *radix = given ? given : defaultRadix;
  // start points into rest, so rest must stay unchanged until the parse is done; the end passed
  // leaves out the separator and letter.
  return value->parseCompact(start, *radix, start + length);
}
