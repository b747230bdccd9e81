#include "platform/framework/cstring.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }
}  // namespace

CString::CString(const char* s, int n) {
  if (s && n > 0) {
    const void* nul = std::memchr(s, 0, static_cast<size_t>(n));
    s_.assign(s, nul ? static_cast<const char*>(nul) - s : n);
  }
}

CString::CString(char c, int repeat) {
  if (c && repeat > 0) s_.assign(static_cast<size_t>(repeat), c);
}

void CString::SetAt(int i, char c) {
  if (i >= 0 && i < GetLength() && c) s_[static_cast<size_t>(i)] = c;
}

CString& CString::operator=(const char* s) {
  s_ = s ? s : "";
  return *this;
}
CString& CString::operator=(char c) {
  s_.clear();
  if (c) s_.push_back(c);
  return *this;
}
CString& CString::operator+=(const char* s) {
  if (s) s_ += s;
  return *this;
}
CString& CString::operator+=(const CString& s) {
  s_ += s.s_;
  return *this;
}
CString& CString::operator+=(char c) {
  if (c) s_.push_back(c);
  return *this;
}
CString operator+(const CString& a, const CString& b) { CString r(a); r += b; return r; }
CString operator+(const CString& a, const char* b) { CString r(a); r += b; return r; }
CString operator+(const char* a, const CString& b) { CString r(a); r += b; return r; }
CString operator+(const CString& a, char b) { CString r(a); r += b; return r; }
CString operator+(char a, const CString& b) { CString r(a); r += b; return r; }

int CString::Compare(const char* s) const { return std::strcmp(s_.c_str(), s ? s : ""); }

int CString::CompareNoCase(const char* s) const {
  const unsigned char* a = reinterpret_cast<const unsigned char*>(s_.c_str());
  const unsigned char* b = reinterpret_cast<const unsigned char*>(s ? s : "");
  for (;; ++a, ++b) {
    int ca = std::toupper(*a), cb = std::toupper(*b);
    if (ca != cb || !ca) return ca - cb;
  }
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  first = Clamp(first, 0, GetLength());
  count = Clamp(count, 0, GetLength() - first);
  return CString(s_.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}
CString CString::Left(int count) const { return Mid(0, count); }
CString CString::Right(int count) const {
  count = Clamp(count, 0, GetLength());
  return Mid(GetLength() - count, count);
}
CString CString::SpanIncluding(const char* set) const {
  return Left(static_cast<int>(std::strspn(s_.c_str(), set ? set : "")));
}
CString CString::SpanExcluding(const char* set) const {
  return Left(static_cast<int>(std::strcspn(s_.c_str(), set ? set : "")));
}

int CString::Find(char c, int start) const {
  if (start < 0 || start >= GetLength() || !c) return -1;
  size_t p = s_.find(c, static_cast<size_t>(start));
  return p == std::string::npos ? -1 : static_cast<int>(p);
}
int CString::Find(const char* sub, int start) const {
  if (!sub || start < 0 || start > GetLength()) return -1;
  size_t p = s_.find(sub, static_cast<size_t>(start));
  return p == std::string::npos ? -1 : static_cast<int>(p);
}
int CString::ReverseFind(char c) const {
  if (!c) return -1;
  size_t p = s_.rfind(c);
  return p == std::string::npos ? -1 : static_cast<int>(p);
}
int CString::FindOneOf(const char* set) const {
  if (!set) return -1;
  size_t p = s_.find_first_of(set);
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

void CString::MakeUpper() { std::transform(s_.begin(), s_.end(), s_.begin(), Upper); }
void CString::MakeLower() { std::transform(s_.begin(), s_.end(), s_.begin(), Lower); }
void CString::MakeReverse() { std::reverse(s_.begin(), s_.end()); }

void CString::TrimLeft() {
  size_t i = 0;
  while (i < s_.size() && IsSpace(s_[i])) ++i;
  s_.erase(0, i);
}
void CString::TrimRight() {
  while (!s_.empty() && IsSpace(s_.back())) s_.pop_back();
}
void CString::TrimLeft(char c) {
  size_t i = 0;
  while (i < s_.size() && s_[i] == c) ++i;
  s_.erase(0, i);
}
void CString::TrimRight(char c) {
  while (!s_.empty() && s_.back() == c) s_.pop_back();
}
void CString::TrimLeft(const char* set) {
  if (!set) return;
  size_t i = s_.find_first_not_of(set);
  s_.erase(0, i == std::string::npos ? s_.size() : i);
}
void CString::TrimRight(const char* set) {
  if (!set) return;
  size_t i = s_.find_last_not_of(set);
  s_.erase(i == std::string::npos ? 0 : i + 1);
}

int CString::Replace(char from, char to) {
  if (!from || !to) return 0;
  int n = 0;
  for (char& ch : s_)
    if (ch == from) { ch = to; ++n; }
  return n;
}
int CString::Replace(const char* from, const char* to) {
  if (!from || !*from) return 0;
  const std::string f(from), t(to ? to : "");
  int n = 0;
  for (size_t p = s_.find(f); p != std::string::npos; p = s_.find(f, p + t.size())) {
    s_.replace(p, f.size(), t);
    ++n;
  }
  return n;
}
int CString::Remove(char c) {
  size_t before = s_.size();
  s_.erase(std::remove(s_.begin(), s_.end(), c), s_.end());
  return static_cast<int>(before - s_.size());
}
int CString::Insert(int index, char c) {
  if (c) s_.insert(static_cast<size_t>(Clamp(index, 0, GetLength())), 1, c);
  return GetLength();
}
int CString::Insert(int index, const char* s) {
  if (s) s_.insert(static_cast<size_t>(Clamp(index, 0, GetLength())), s);
  return GetLength();
}
int CString::Delete(int index, int count) {
  if (index < 0) index = 0;
  if (count > 0 && index < GetLength()) s_.erase(static_cast<size_t>(index), static_cast<size_t>(count));
  return GetLength();
}

void CString::Format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  FormatV(fmt, args);
  va_end(args);
}

void CString::FormatV(const char* fmt, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (n < 0) {
    s_.clear();
    return;
  }
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), fmt, args);
  out.resize(std::strlen(out.c_str()));
  s_ = std::move(out);
}

char* CString::GetBuffer(int minLength) {
  // The room beyond the text is zero-filled, so a caller that writes fewer
  // characters still leaves a terminated text; ReleaseBuffer trims it.
  if (minLength > GetLength()) s_.resize(static_cast<size_t>(minLength), '\0');
  return s_.data();
}

char* CString::GetBufferSetLength(int length) {
  s_.resize(static_cast<size_t>(std::max(length, 0)), '\0');
  return s_.data();
}

void CString::ReleaseBuffer(int newLength) {
  size_t len = std::strlen(s_.c_str());
  if (newLength >= 0 && static_cast<size_t>(newLength) < len) len = static_cast<size_t>(newLength);
  s_.resize(len);
}
