// parseLibraryLine: words at blanks and brackets, then the bracket text
// split at commas.
#include "orvath/library/library_line.h"

#include <algorithm>
#include <cstring>

#include "simulator/util/text_tokens.h"

int parseLibraryLine(const char* line, UtlString& first, UtlString& second) {
  if (!line) line = "";
  UtlTokenizer words(line, " \t\n[]", 1, "\"");
  const UtlString base = words.GetToken(0);
  if (words.GetCount() < 2 || words.GetToken(1).IsEmpty()) {
    first = line;
    return 0;
  }

  UtlString brackets;
  if (words.GetCount() == 2) {
    brackets = words.GetToken(1);
  } else {
    // Found in the line itself, from the position of the base name's length
    // on: the text after '[' up to the last ']', or without a '[' the rest
    // of the line.
    const size_t length = std::strlen(line);
    const size_t from = std::min(static_cast<size_t>(base.GetLength()), length);
    const char* open = std::strchr(line + from, '[');
    if (open) {
      const char* close = std::strrchr(open + 1, ']');
      brackets = UtlString(open + 1).Left(close ? static_cast<int>(close - open - 1) : static_cast<int>(std::strlen(open + 1)));
    } else {
      brackets = line + from;
    }
  }

  UtlTokenizer pieces(brackets, ",", 0, "\"");
  UtlString a = pieces.GetCount() >= 1 ? pieces.GetToken(0) : UtlString();
  UtlString b = pieces.GetCount() >= 2 ? pieces.GetToken(1) : UtlString();
  a.TrimLeft();
  a.TrimRight();
  b.TrimLeft();
  b.TrimRight();
  if (!a.IsEmpty()) first = base + a;
  if (!b.IsEmpty()) second = base + b;
  return 0;
}
