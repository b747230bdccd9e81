// enumBaseClass and designManagerDLLenum: the family's default operations,
// which every enumeration inherits unless it answers from its own table.
#include "orvath/enums/enumeration_base.h"

#include <memory>
#include <string>

#include "orvath/library/library_state.h"
#include "platform/kernel/strings.h"

// Supplies the default behaviour of the enumerations: values counted up from begin to an exclusive
// end mark. Assignment, stepping and lookup go through virtual calls, so a derived class that
// overrides the range or the keywords changes them all. The text functions add string table
// lookups, and both searches walk from setFirst by setNext, leaving the end mark when nothing
// matches.
enumBaseClass& enumBaseClass::operator=(const int& v) {
  m_value = v;
  validate();
  return *this;
}

enumBaseClass& enumBaseClass::operator=(const enumBaseClass& other) {
  m_value = other.m_value;
  validate();
  return *this;
}

enumBaseClass& enumBaseClass::operator++() {
  setNext();
  return *this;
}

// The result is a plain base object whose own range is empty, so only its value is of use.
enumBaseClass enumBaseClass::operator++(int) {
  const int old = m_value;
  setNext();
  return enumBaseClass(old);
}

int enumBaseClass::begin() const { return 0; }
int enumBaseClass::end() const { return 0; }
const char* enumBaseClass::getFileString() const { return "invalid"; }
int enumBaseClass::getIndex() const { return isValid() ? m_value : end(); }
int enumBaseClass::getMessageID() const { return 0; }
int enumBaseClass::isValid() const { return m_value >= begin() && m_value < end(); }
// Equals the member count only where values start at 0 without gaps; others must override it.
int enumBaseClass::numValidMembers() const { return end(); }

void enumBaseClass::setByFileString(const char* text) {
  const int e = end();
  setFirst();
  while (m_value != e) {
    if (lstrcmpi(getFileString(), text) == 0) return;
    setNext();
  }
}

void enumBaseClass::setByIndex(int i) { m_value = i; }
void enumBaseClass::setFirst() { m_value = begin(); }
// Stepping from the end mark stays there, which lets the searches finish.
void enumBaseClass::setNext() { m_value = isValid() ? m_value + 1 : end(); }

void enumBaseClass::validate() {
  if (!isValid()) m_value = end();
}

int designManagerDLLenum::getMessageString(char* buffer, int size) const {
  if (!buffer || size <= 0) return 0;
  return LoadString(OrvathModuleHandle(), static_cast<UINT>(getMessageID()), buffer, size);
}

void designManagerDLLenum::setByMessageString(const char* text) {
  if (!text) text = "";
  // Room for one character more than the text: a longer message loads
  // n + 1 characters and so never equals it.
  const int n = static_cast<int>(std::char_traits<char>::length(text));
  // With the text "Ok" n is 2, and a size of 4 loads "Oka" from a message "Okay", which differs
  // from the text.
  std::unique_ptr<char[]> buffer(new char[static_cast<size_t>(n) + 4]);
  setFirst();
  while (isValid()) {
    getMessageString(buffer.get(), n + 2);
    if (lstrcmpi(buffer.get(), text) == 0) return;
    setNext();
  }
}
