// Tokenizer: splitting, token access and cursor bookkeeping.
#include "common/tokenizer.h"

#include <cstring>

CTokenCursor::~CTokenCursor() {
  if (tokenizer_ != nullptr) tokenizer_->DetachCursor(this);
}

CTokenizer::CTokenizer() = default;

CTokenizer::CTokenizer(const char* text, const char* delimiters, int skipEmpty,
                       const char* quotes) {
  Reset(text, delimiters, skipEmpty, quotes);
}

CTokenizer::~CTokenizer() {
  // Cursors may outlive us: leave them orphaned, never pointing at us.
  for (CursorLink* link = cursors_; link != nullptr;) {
    CursorLink* next = link->next;
    link->cursor->state_ = CTokenCursor::kOrphaned;
    link->cursor->tokenizer_ = nullptr;
    link->cursor->current_ = nullptr;
    delete link;
    link = next;
  }
  cursors_ = nullptr;
  FreeTokens();
}

void CTokenizer::Reset(const char* text, const char* delimiters, int skipEmpty,
                       const char* quotes) {
  // Copies first: the arguments may point into our own strings.
  CString newText(text), newDelims(delimiters), newQuotes(quotes);
  FreeTokens();
  skipEmpty_ = skipEmpty;
  if (!newText.IsEmpty() && !newDelims.IsEmpty()) {
    text_ = newText;
    delimiters_ = newDelims;
    quotes_ = newQuotes;
    textLength_ = text_.GetLength();
    Split();
  } else {
    text_.Empty();
    delimiters_ = newDelims;
    quotes_ = newQuotes;
    textLength_ = 0;
  }
  for (CursorLink* link = cursors_; link != nullptr; link = link->next) {
    link->cursor->state_ = CTokenCursor::kReset;
    link->cursor->current_ = nullptr;
  }
}

void CTokenizer::Split() {
  const char* s = text_.c_str();
  const char* delims = delimiters_.c_str();
  const char* quotes = quotes_.c_str();
  int start = 0;
  bool inQuotes = false;
  int quoted = 0;
  for (int i = 0; i < textLength_; ++i) {
    const char c = s[i];
    if (!quotes_.IsEmpty() && std::strchr(quotes, c) != nullptr) {
      quoted = 1;
      inQuotes = !inQuotes;
      continue;
    }
    if (inQuotes || std::strchr(delims, c) == nullptr) continue;
    AddToken(start, i - start, quoted);
    quoted = 0;
    start = i + 1;
  }
  AddToken(start, textLength_ - start, quoted);
}

void CTokenizer::AddToken(int start, int length, int quoted) {
  if (length <= 0) {
    if (skipEmpty_) return;
    start = -1;
    length = 0;
  }
  CToken* token = new CToken;
  token->start = start;
  token->length = length;
  token->quoted = quoted;
  token->prev = last_;
  if (last_ != nullptr)
    last_->next = token;
  else
    first_ = token;
  last_ = token;
  ++count_;
}

void CTokenizer::FreeTokens() {
  for (CToken* token = first_; token != nullptr;) {
    CToken* next = token->next;
    delete token;
    token = next;
  }
  first_ = last_ = nullptr;
  count_ = 0;
  index_.clear();
  indexBuilt_ = false;
}

void CTokenizer::BuildIndex() {
  if (indexBuilt_) return;
  index_.clear();
  index_.reserve(static_cast<size_t>(count_));
  for (CToken* token = first_; token != nullptr; token = token->next)
    index_.push_back(token);
  indexBuilt_ = true;
}

CToken* CTokenizer::TokenAt(int index) {
  if (index < 0 || index >= count_) return nullptr;
  BuildIndex();
  return index_[static_cast<size_t>(index)];
}

CString CTokenizer::TextOf(const CToken* token) const {
  if (token == nullptr || token->start < 0) return CString();
  CString out = text_.Mid(token->start, token->length);
  if (token->quoted) {
    for (const char* q = quotes_.c_str(); *q != '\0'; ++q) out.Remove(*q);
  }
  return out;
}

int CTokenizer::GetToken(int index, CString& text) {
  CToken* token = TokenAt(index);
  if (token == nullptr) {
    text.Empty();
    return 0;
  }
  text = TextOf(token);
  return 1;
}

CString CTokenizer::GetTokenText(int index) {
  return TextOf(TokenAt(index));
}

int CTokenizer::GetTokenStart(int index) {
  CToken* token = TokenAt(index);
  return token != nullptr ? token->start : 0;
}

void CTokenizer::AttachCursor(CTokenCursor* cursor) {
  if (cursor == nullptr) return;
  for (CursorLink* link = cursors_; link != nullptr; link = link->next)
    if (link->cursor == cursor) return;
  if (cursor->tokenizer_ != nullptr) cursor->tokenizer_->DetachCursor(cursor);
  cursors_ = new CursorLink{cursor, cursors_};
  cursor->tokenizer_ = this;
  cursor->state_ = CTokenCursor::kActive;
  cursor->current_ = nullptr;
}

void CTokenizer::DetachCursor(CTokenCursor* cursor) {
  for (CursorLink** at = &cursors_; *at != nullptr; at = &(*at)->next) {
    if ((*at)->cursor != cursor) continue;
    CursorLink* gone = *at;
    *at = gone->next;
    delete gone;
    cursor->tokenizer_ = nullptr;
    cursor->current_ = nullptr;
    cursor->state_ = CTokenCursor::kReset;
    return;
  }
}

int CTokenizer::CursorFirst(CTokenCursor* cursor, CString& text) {
  text.Empty();
  if (cursor == nullptr || cursor->state_ != CTokenCursor::kActive ||
      cursor->tokenizer_ != this)
    return 0;
  cursor->current_ = first_;
  if (cursor->current_ == nullptr) return 0;
  text = TextOf(cursor->current_);
  return 1;
}

int CTokenizer::CursorNext(CTokenCursor* cursor, CString& text) {
  text.Empty();
  if (cursor == nullptr || cursor->state_ != CTokenCursor::kActive ||
      cursor->tokenizer_ != this || cursor->current_ == nullptr)
    return 0;
  cursor->current_ = cursor->current_->next;
  if (cursor->current_ == nullptr) return 0;
  text = TextOf(cursor->current_);
  return 1;
}
