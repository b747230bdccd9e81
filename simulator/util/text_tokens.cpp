// UtlTokenizer: splits once on construction into token records (start,
// length, quoted flag); tokens are copied out on request.
#include "simulator/util/text_tokens.h"

#include <cstring>

UtlTokenizer::UtlTokenizer(const char* text, const char* delimiters, int skipEmpty, const char* quoteChars)
    : m_text(text), m_delimiters(delimiters), m_quotes(quoteChars), m_skipEmpty(skipEmpty) {
  Split();
}

void UtlTokenizer::Split() {
  m_tokens.clear();
  const int len = m_text.GetLength();
  if (len == 0 || m_delimiters.IsEmpty()) return;
  const char* s = m_text.GetText();
  const char* delims = m_delimiters.GetText();
  const char* quotes = m_quotes.GetText();
  auto isDelim = [&](char c) { return c != '\0' && std::strchr(delims, c) != nullptr; };
  auto isQuote = [&](char c) { return c != '\0' && std::strchr(quotes, c) != nullptr; };

  int pos = 0;
  for (;;) {
    // One token from pos up to the next delimiter outside quotes.
    int end = pos;
    bool inside = false, quoted = false;
    while (end < len && (inside || !isDelim(s[end]))) {
      if (isQuote(s[end])) {
        inside = !inside;
        quoted = true;
      }
      ++end;
    }
    const int n = end - pos;
    if (n > 0)
      m_tokens.push_back(Token{pos, n, quoted});
    else if (!m_skipEmpty)
      m_tokens.push_back(Token{-1, 0, false});
    if (end >= len) break;  // no delimiter left
    pos = end + 1;          // past the delimiter
    if (pos == len) {
      // A delimiter at the very end leaves one more, empty, token.
      if (!m_skipEmpty) m_tokens.push_back(Token{-1, 0, false});
      break;
    }
  }
}

UtlString UtlTokenizer::GetToken(int index) const {
  if (index < 0 || index >= GetCount()) return UtlString();
  const Token& t = m_tokens[static_cast<size_t>(index)];
  if (t.start < 0) return UtlString();
  UtlString token = m_text.Mid(t.start, t.length);
  if (t.quoted) token.RemoveChars(m_quotes);
  return token;
}

void UtlTokenizer::ResetMarks(int mode) {
  m_tokens.clear();
  if (mode) Split();
}

void UtlSplitCommandLine(const char* command, UtlString& program, UtlString& arguments) {
  program.Empty();
  arguments.Empty();
  const UtlTokenizer tokens(command, " \t\n", 1, "\"");
  if (tokens.GetCount() == 0) return;
  // The hosts we run on all take long names, so the program is always quoted.
  program = "\"" + tokens.GetToken(0) + "\"";
  if (tokens.GetCount() > 1) arguments = tokens.m_text.Mid(tokens.m_tokens[1].start);
}
