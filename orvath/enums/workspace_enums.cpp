// DME_Status, DME_Locality, DME_localizeEnum and DME_severityLevel: their
// member tables (keyword and string-table id per member, the end mark
// last) and the operations that answer from them.
#include "orvath/enums/workspace_enums.h"

namespace {

// Each enumeration answers from its table here: row n belongs to the enumerator with value n, so
// the rows must stay in the order of eType in the header. The int constructors and assignments
// pass their number through validate(), which uses the table's length to settle on a member or the
// end mark; the keyword and message lookups then ask for the row of m_value. A row added without
// its enumerator shifts the following rows and makes validate() and end() disagree about the end
// mark.
const EnumKeywordRow kStatusRows[] = {
    {"NoError", 301},
    {"DirectoryNotFound", 302},
    {"DesignFileAlreadyExists", 303},
    {"DesignFileDoesNotExist", 304},
    {"CouldNotCreateDirectory", 305},
    {"InvalidArgument", 306},
    {"ErrorReadingDirectory", 307},
    {"NoPathGiven", 308},
    {"invalid", 1},
};

const EnumKeywordRow kLocalityRows[] = {
    {"Local", 539},
    {"Local_subdir", 540},
    {"External", 541},
    {"System", 542},
    {"invalid", 1},
};

const EnumKeywordRow kLocalizeRows[] = {
    {"IncludeNone", 400},
    {"IncludeLocal", 401},
    {"IncludeGlobal", 402},
    {"LocalizeAll", 403},
    {"invalid", 1},
};

const EnumKeywordRow kSeverityRows[] = {
    {"Informational", 552},
    {"Warning", 553},
    {"Error", 554},
    {"CriticalError", 555},
    {"invalid", 1},
};

// The members of a table of count rows are 0 .. count - 2; the last row is
// the end mark.
template <int count>
int Bounded(const EnumKeywordRow (&)[count], int v) {
  // The array type supplies count, so the limit follows the table. With the 9 status rows, 7 stays
  // 7, while 8, 42 and -1 all give 8, the end mark.
  return v >= 0 && v < count - 1 ? v : count - 1;
}

}  // namespace

// --- DME_Status ------------------------------------------------------------------

const char* const DME_Status::fileKeyword = "status";

int DME_Status::validate(int v) { return Bounded(kStatusRows, v); }
int DME_Status::end() const { return endStatic(); }
// Gives the end mark to callers that hold no object; end() forwards here, so the two answers
// cannot drift apart.
int DME_Status::endStatic() { return invalid; }
const char* DME_Status::getFileString() const { return EnumRow(kStatusRows, m_value).fileString; }
int DME_Status::getMessageID() const { return EnumRow(kStatusRows, m_value).messageID; }

// An eType on the right-hand side also lands here, because its promotion to int is preferred to
// building a temporary DME_Status. A number outside the members becomes the end mark, not NoError.
DME_Status& DME_Status::operator=(const int& v) {
  m_value = validate(v);
  return *this;
}

// The inherited validate() takes no argument, so the number has to be stored in m_value before the
// call.
DME_Status& DME_Status::operator=(const DME_Status& other) {
  m_value = other.m_value;
  designManagerDLLenum::validate();
  return *this;
}

// --- DME_Locality ----------------------------------------------------------------

const char* const DME_Locality::fileKeyword = "Locality";

int DME_Locality::validate(int v) { return Bounded(kLocalityRows, v); }
// With end() this bounds a half-open range: counting from begin() while below end() visits 0 to 3
// and leaves out the end mark.
int DME_Locality::begin() const { return Local; }
int DME_Locality::end() const { return invalid; }
const char* DME_Locality::getFileString() const { return EnumRow(kLocalityRows, m_value).fileString; }
int DME_Locality::getMessageID() const { return EnumRow(kLocalityRows, m_value).messageID; }

DME_Locality& DME_Locality::operator=(const int& v) {
  m_value = validate(v);
  return *this;
}

DME_Locality& DME_Locality::operator=(const DME_Locality& other) {
  m_value = other.m_value;
  designManagerDLLenum::validate();
  return *this;
}

// --- DME_localizeEnum ------------------------------------------------------------

const char* const DME_localizeEnum::fileKeyword = "localize";

int DME_localizeEnum::validate(int v) { return Bounded(kLocalizeRows, v); }
int DME_localizeEnum::begin() const { return IncludeNone; }
int DME_localizeEnum::end() const { return invalid; }
const char* DME_localizeEnum::getFileString() const { return EnumRow(kLocalizeRows, m_value).fileString; }
int DME_localizeEnum::getMessageID() const { return EnumRow(kLocalizeRows, m_value).messageID; }

DME_localizeEnum& DME_localizeEnum::operator=(const int& v) {
  m_value = validate(v);
  return *this;
}

// Bounds the other object's number with this class's own validate(int) before storing it, where
// the other three classes store first and then call the inherited validate().
DME_localizeEnum& DME_localizeEnum::operator=(const DME_localizeEnum& other) {
  m_value = validate(other.m_value);
  return *this;
}

// --- DME_severityLevel -----------------------------------------------------------

const char* const DME_severityLevel::fileKeyword = "severity";

int DME_severityLevel::validate(int v) { return Bounded(kSeverityRows, v); }
int DME_severityLevel::begin() const { return Informational; }
int DME_severityLevel::end() const { return invalid; }
const char* DME_severityLevel::getFileString() const { return EnumRow(kSeverityRows, m_value).fileString; }
int DME_severityLevel::getMessageID() const { return EnumRow(kSeverityRows, m_value).messageID; }

DME_severityLevel& DME_severityLevel::operator=(const int& v) {
  m_value = validate(v);
  return *this;
}

DME_severityLevel& DME_severityLevel::operator=(const DME_severityLevel& other) {
  m_value = other.m_value;
  designManagerDLLenum::validate();
  return *this;
}

// Carries over the number, not the meaning: IncludeNone (0) becomes Informational and LocalizeAll
// (3) becomes CriticalError. Both enumerations have four members, so an unset localize value (4)
// arrives as the severity end mark.
DME_severityLevel& DME_severityLevel::operator=(const DME_localizeEnum& other) {
  m_value = validate(other.value());
  return *this;
}
