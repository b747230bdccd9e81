// Splitting a text at delimiter characters. A token runs up to the next
// delimiter outside quotes; a quote character toggles the inside-quotes state
// and marks the token as quoted, and GetToken gives a quoted token without its
// quote characters. Two delimiters in a row, a leading and a trailing
// delimiter each give an empty token unless empty tokens are skipped.
#pragma once

#include <vector>

#include "simulator/util/text_string.h"

class UtlTokenizer {
 public:
  // Splits at once. skipEmpty non-zero drops the empty tokens; quoteChars
  // null or "" means no quoting. A null or empty text or delimiter set gives
  // no tokens.
  UtlTokenizer(const char* text, const char* delimiters, int skipEmpty, const char* quoteChars = nullptr);

  int GetCount() const { return static_cast<int>(m_tokens.size()); }
  // A copy of token index (0 first); empty outside the tokens.
  UtlString GetToken(int index) const;
  // Drops the token records; a non-zero mode splits the source text again.
  void ResetMarks(int mode);

 private:
  friend void UtlSplitCommandLine(const char*, UtlString&, UtlString&);
  struct Token {
    int start;    // offset in the source; -1 for an empty token
    int length;   // characters, quote characters included
    bool quoted;  // held a quote character
  };
  void Split();

  UtlString m_text;
  UtlString m_delimiters;
  UtlString m_quotes;
  int m_skipEmpty;
  std::vector<Token> m_tokens;
};

// Splits a command line at blanks, tabs and line ends ('"' quotes, empty
// tokens skipped): program = the first token, given back in double quotes;
// arguments = the rest of the command from the second token's start. Both
// empty for an empty command.
void UtlSplitCommandLine(const char* command, UtlString& program, UtlString& arguments);
