// CTokenizer: splits one text into tokens at a set of delimiter characters.
// Delimiters inside a quoted stretch do not split; the quote characters are
// dropped from the token texts. Tokens are kept as positions into the text in
// a linked list; an index table for random access is built on first use.
// Cursors attached to a tokenizer walk its tokens; a re-split resets them and
// the tokenizer's destruction marks them orphaned, so a cursor never reads a
// freed token.
#pragma once

#include <vector>

#include "platform/framework/cstring.h"

class CTokenizer;

// One token: a stretch of the tokenizer's text.
struct CToken {
  int start = -1;     // position in the text, -1 for an empty token
  int length = 0;     // bytes, quote characters included
  int quoted = 0;     // nonzero when the stretch held a quote character
  CToken* next = nullptr;
  CToken* prev = nullptr;
};

// A walking position over a tokenizer's tokens.
class CTokenCursor {
 public:
  enum State { kReset = 0, kActive = 1, kOrphaned = 2 };

  CTokenCursor() = default;
  // A cursor still attached leaves its tokenizer's list on destruction.
  ~CTokenCursor();
  CTokenCursor(const CTokenCursor&) = delete;
  CTokenCursor& operator=(const CTokenCursor&) = delete;

  int GetState() const { return state_; }
  CTokenizer* GetTokenizer() const { return tokenizer_; }

 private:
  friend class CTokenizer;
  CToken* current_ = nullptr;
  int state_ = kReset;
  CTokenizer* tokenizer_ = nullptr;
};

class CTokenizer {
 public:
  CTokenizer();
  // Splits text at any of the delimiter characters. skipEmpty nonzero: runs
  // of adjacent delimiters give no empty tokens. quotes: the characters that
  // open and close stretches in which delimiters do not split. With an empty
  // text or no delimiters there are no tokens.
  CTokenizer(const char* text, const char* delimiters, int skipEmpty,
             const char* quotes = "");
  ~CTokenizer();
  CTokenizer(const CTokenizer&) = delete;
  CTokenizer& operator=(const CTokenizer&) = delete;

  // Splits a new text as the constructor does; every attached cursor is
  // reset (state 0, no current token).
  void Reset(const char* text, const char* delimiters, int skipEmpty,
             const char* quotes = "");

  int GetCount() const { return count_; }
  // 1 and the token's text for 0 <= index < count, else 0 and an empty text.
  int GetToken(int index, CString& text);
  // The token's text, empty for an index out of range.
  CString GetTokenText(int index);
  // The token's start position in the text (-1 for an empty token), 0 when
  // there is no such token.
  int GetTokenStart(int index);

  // Attaching twice is harmless; a cursor attached elsewhere moves here.
  void AttachCursor(CTokenCursor* cursor);
  void DetachCursor(CTokenCursor* cursor);
  // 1 and the text of the first / next token; 0 and an empty text when the
  // cursor is not active on this tokenizer or no token is left.
  int CursorFirst(CTokenCursor* cursor, CString& text);
  int CursorNext(CTokenCursor* cursor, CString& text);

 private:
  struct CursorLink {
    CTokenCursor* cursor;
    CursorLink* next;
  };

  void Split();
  void AddToken(int start, int length, int quoted);
  void FreeTokens();
  void BuildIndex();
  CToken* TokenAt(int index);
  CString TextOf(const CToken* token) const;

  CString text_;
  CString delimiters_;
  CString quotes_;
  int skipEmpty_ = 0;
  int textLength_ = 0;
  int count_ = 0;
  CToken* first_ = nullptr;
  CToken* last_ = nullptr;
  CursorLink* cursors_ = nullptr;
  std::vector<CToken*> index_;  // empty until first random access
  bool indexBuilt_ = false;
};
