// Description search expressions: parsing into terms and matching texts.
#include "schematic/library/name_filter.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/textops.h"
#include "platform/framework/cstring.h"

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

bool IsWordChar(unsigned c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// At most kFilterTextMax characters of text.
std::string Limited(const char* text) {
  if (text == nullptr) return std::string();
  return std::string(text, strnlen(text, kFilterTextMax));
}

// The text with every run of white space reduced to one blank and no white
// space at either end.
std::string Collapsed(const std::string& text) {
  CString s(text.c_str());
  CStringCollapseSpaces(s);
  return std::string(s.c_str());
}

// Leading and trailing blanks, tabs and line feeds removed.
std::string Trimmed(const std::string& text) {
  std::string copy = text;
  copy.push_back('\0');
  TrimWhitespace(copy.data());
  return std::string(copy.c_str());
}

// Case-insensitive substring search (ASCII letters folded).
bool ContainsNoCase(const std::string& text, const char* phrase) {
  const size_t n = std::strlen(phrase);
  if (n > text.size()) return false;
  for (size_t i = 0; i + n <= text.size(); ++i)
    if (strncasecmp(text.c_str() + i, phrase, n) == 0) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// CNameFilterTerm

CNameFilterTerm::CNameFilterTerm(const char* text, bool isQuoted, int32_t joinedBy)
    : connective(joinedBy), quoted(isQuoted ? 1 : 0) {
  if (quoted) {
    pattern = StrDup(text != nullptr ? text : "");
    return;
  }
  std::string word = Trimmed(text != nullptr ? text : "");
  for (char& c : word)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  pattern = StrDup(word.c_str());
  wildcard = HasWildcards(pattern) ? 1 : 0;
  // Code 255 is no separator: only 0 to 254 are flagged.
  for (unsigned c = 0; c < 255; ++c) separators[c] = !IsWordChar(c);
  if (wildcard) separators[static_cast<unsigned char>('?')] = separators[static_cast<unsigned char>('*')] = false;
}

CNameFilterTerm::~CNameFilterTerm() { std::free(pattern); }

bool CNameFilterTerm::Matches(const char* text) const {
  if (pattern == nullptr || pattern[0] == '\0') return false;  // an empty term never matches
  const std::string copy = Limited(text);
  if (quoted) return ContainsNoCase(copy, pattern);
  size_t at = 0;
  while (at < copy.size()) {
    while (at < copy.size() && separators[static_cast<unsigned char>(copy[at])]) ++at;
    size_t end = at;
    while (end < copy.size() && !separators[static_cast<unsigned char>(copy[end])]) ++end;
    if (end > at) {
      const std::string word = copy.substr(at, end - at);
      if (strcasecmp(word.c_str(), pattern) == 0) return true;
      if (wildcard && WildcardMatch(pattern, word.c_str())) return true;
    }
    at = end;
  }
  return false;
}

// ---------------------------------------------------------------------------
// CNameFilter

void CNameFilter::RemoveAll() {
  for (CPtrDListNode* n = m_terms.GetHead(); n != nullptr; n = n->next)
    delete static_cast<CNameFilterTerm*>(n->data);
  m_terms.RemoveAll();
}

const CNameFilterTerm* CNameFilter::GetTerm(int i) const {
  int k = 0;
  for (CPtrDListNode* n = m_terms.GetHead(); n != nullptr; n = n->next, ++k)
    if (k == i) return static_cast<const CNameFilterTerm*>(n->data);
  return nullptr;
}

void CNameFilter::Parse(const char* expression) {
  RemoveAll();
  std::string text = Limited(expression);
  text = text.find('"') != std::string::npos ? Trimmed(text) : Collapsed(text);

  std::string current;
  bool currentQuoted = false;
  // How the next term joins the ones before it. A separator that ends an
  // empty term (two blanks in a row, a blank after a closing quote) makes
  // no term; an '&' seen since the last term still counts.
  int32_t pending = CNameFilterTerm::kFirst;
  auto finish = [&](int32_t next) {
    if (!current.empty() || currentQuoted) {
      const int32_t join = m_terms.GetCount() == 0 ? CNameFilterTerm::kFirst : pending;
      m_terms.AddTail(new CNameFilterTerm(current.c_str(), currentQuoted, join));
      pending = next;
    } else if (next == CNameFilterTerm::kAnd) {
      pending = next;
    } else if (pending == CNameFilterTerm::kFirst) {
      pending = next;
    }
    current.clear();
    currentQuoted = false;
  };

  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      // A phrase runs to the next double quote, or to the end when none.
      const size_t close = text.find('"', i + 1);
      const size_t end = close == std::string::npos ? text.size() : close;
      current += text.substr(i + 1, end - i - 1);
      currentQuoted = true;
      i = end;
    } else if (IsSpace(c)) {
      if (i + 1 < text.size() && text[i + 1] == '&') continue;
      finish(CNameFilterTerm::kOr);
    } else if (c == '&') {
      finish(CNameFilterTerm::kAnd);
      if (i + 1 < text.size() && text[i + 1] == ' ') ++i;
    } else {
      current += c;
    }
  }
  finish(CNameFilterTerm::kOr);
}

bool CNameFilter::Evaluate(const char* text) const {
  if (m_terms.GetCount() == 0) return false;
  const std::string copy = Collapsed(Limited(text));
  bool result = false;
  for (CPtrDListNode* n = m_terms.GetHead(); n != nullptr; n = n->next) {
    const auto* term = static_cast<const CNameFilterTerm*>(n->data);
    const bool hit = term->Matches(copy.c_str());
    switch (term->connective) {
      case CNameFilterTerm::kAnd: result = result && hit; break;
      case CNameFilterTerm::kOr: result = result || hit; break;
      default: result = hit; break;
    }
  }
  return result;
}

// ---------------------------------------------------------------------------
// CNameFilterSet

bool CNameFilterSet::Matches(int32_t textKind, const char* text) const {
  if (textKind != kind) return false;
  return filter.Evaluate(text);
}
