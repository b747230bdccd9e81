// Search expressions over description texts (the part browser's filter):
// words separated by blanks are alternatives (OR), words joined by '&' must
// all appear (AND), evaluated from left to right without precedence; a word
// with '*' or '?' is a wildcard pattern, and a phrase in double quotes
// matches anywhere in the text. Letter case never matters.
#pragma once

#include <cstdint>

#include "common/ptrlist.h"

// Expressions and texts are looked at up to this many characters.
inline constexpr int kFilterTextMax = 1023;

class CNameFilterTerm {
 public:
  enum Connective : int32_t { kFirst = 0, kAnd = 1, kOr = 2 };

  // A term of the text written (quoted: the phrase between the quotes).
  CNameFilterTerm(const char* text, bool isQuoted, int32_t joinedBy);
  ~CNameFilterTerm();
  CNameFilterTerm(const CNameFilterTerm&) = delete;
  CNameFilterTerm& operator=(const CNameFilterTerm&) = delete;

  // Quoted: the phrase occurs in text. Unquoted: a word of text (cut at the
  // separator characters) equals the pattern or matches it as a wildcard
  // pattern.
  bool Matches(const char* text) const;

  bool separators[256] = {};  // character codes at which a text is cut into words
  char* pattern = nullptr;    // owned; upper-cased unless quoted
  int32_t connective = kFirst;
  int32_t wildcard = 0;
  int32_t quoted = 0;
};

class CNameFilter {
 public:
  CNameFilter() = default;
  ~CNameFilter() { RemoveAll(); }
  CNameFilter(const CNameFilter&) = delete;
  CNameFilter& operator=(const CNameFilter&) = delete;

  // Replaces the terms by those of expression.
  void Parse(const char* expression);
  void RemoveAll();

  int GetCount() const { return m_terms.GetCount(); }
  // Term i in the order written; null past the end.
  const CNameFilterTerm* GetTerm(int i) const;
  // The terms applied left to right to text (white-space runs taken as one
  // blank); false without terms.
  bool Evaluate(const char* text) const;

 private:
  CPtrDList m_terms;  // CNameFilterTerm*, owned
};

// A filter that answers for texts of one kind (the part browser's
// descriptions are kind 0).
class CNameFilterSet {
 public:
  explicit CNameFilterSet(int32_t filterKind = 0) : kind(filterKind) {}

  // False for another kind or an empty filter; else the filter's result.
  bool Matches(int32_t textKind, const char* text) const;

  int32_t kind;
  CNameFilter filter;
};
