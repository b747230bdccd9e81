// The small enumerations of the engine's workspaces and operations:
// DME_Status (result of a workspace operation), DME_Locality (where a file
// lies relative to its workspace), DME_localizeEnum (how far an operation
// follows dependencies) and DME_severityLevel (how serious a report is).
#pragma once

#include "orvath/enums/enumeration_base.h"

// The four classes wrap a plain enum around the integer m_value of their common base. A number
// entering through a constructor or an int assignment is reduced to a member or to the end mark
// invalid, and value() hands it back as eType. The overrides let code that knows only the base
// find the end of the range and fetch a value's keyword and message id. Default construction
// yields the end mark, except for DME_Status, which starts as NoError.
class DME_Status : public designManagerDLLenum {
 public:
  enum eType {
    NoError,
    DirectoryNotFound,
    DesignFileAlreadyExists,
    DesignFileDoesNotExist,
    CouldNotCreateDirectory,
    InvalidArgument,
    ErrorReadingDirectory,
    NoPathGiven,
    invalid
  };
  DME_Status() : designManagerDLLenum(NoError) {}
  DME_Status(eType v) : designManagerDLLenum(validate(v)) {}
  // validate() is static, so it can run before the base part exists. DME_Status(42) holds invalid,
  // so an unknown code does not read as NoError.
  DME_Status(int v) : designManagerDLLenum(validate(v)) {}
  DME_Status(const DME_Status&) = default;
  DME_Status& operator=(const int& v);
  DME_Status& operator=(const DME_Status& other);

  eType value() const { return static_cast<eType>(m_value); }
  // begin() is left to the base here, while the other three classes override it.
  int end() const override;
  static int endStatic();
  const char* getFileString() const override;
  int getMessageID() const override;
  // v when it is a member, else the end mark.
  static int validate(int v);
  using designManagerDLLenum::validate;

  // Initialized with a string literal in the source file, so it is set before any dynamic
  // initializer runs.
  static const char* const fileKeyword;
};

class DME_Locality : public designManagerDLLenum {
 public:
  enum eType { Local, Local_subdir, External, System, invalid };
  DME_Locality() : designManagerDLLenum(invalid) {}
  DME_Locality(eType v) : designManagerDLLenum(validate(v)) {}
  DME_Locality(int v) : designManagerDLLenum(validate(v)) {}
  DME_Locality(const DME_Locality&) = default;
  DME_Locality& operator=(const int& v);
  DME_Locality& operator=(const DME_Locality& other);
  // Compares by position in eType: Local < Local_subdir < External < System. The end mark has the
  // highest number, so an unset locality ranks above System; reordering the enumerators changes
  // these results.
  bool operator<(const DME_Locality& other) const { return m_value < other.m_value; }
  bool operator>(const DME_Locality& other) const { return m_value > other.m_value; }

  eType value() const { return static_cast<eType>(m_value); }
  int begin() const override;
  int end() const override;
  const char* getFileString() const override;
  int getMessageID() const override;
  static int validate(int v);
  using designManagerDLLenum::validate;

  static const char* const fileKeyword;
};

class DME_localizeEnum : public designManagerDLLenum {
 public:
  // DME_severityLevel takes these over by number, so a change of order here also changes which
  // severity an assignment produces.
  enum eType { IncludeNone, IncludeLocal, IncludeGlobal, LocalizeAll, invalid };
  DME_localizeEnum() : designManagerDLLenum(invalid) {}
  DME_localizeEnum(eType v) : designManagerDLLenum(validate(v)) {}
  DME_localizeEnum(int v) : designManagerDLLenum(validate(v)) {}
  DME_localizeEnum(const DME_localizeEnum&) = default;
  DME_localizeEnum& operator=(const int& v);
  DME_localizeEnum& operator=(const DME_localizeEnum& other);

  eType value() const { return static_cast<eType>(m_value); }
  int begin() const override;
  int end() const override;
  const char* getFileString() const override;
  int getMessageID() const override;
  using designManagerDLLenum::validate;

  static const char* const fileKeyword;

 private:
  // Private, unlike in DME_Status and DME_Locality: outside code gets a number bounded by
  // constructing or assigning an object. The inherited overload stays public through the using
  // declaration.
  static int validate(int v);
};

class DME_severityLevel : public designManagerDLLenum {
 public:
  enum eType { Informational, Warning, Error, CriticalError, invalid };
  // A fresh object holds the end mark (4), which keeps a severity not yet set distinct from
  // Informational (0).
  DME_severityLevel() : designManagerDLLenum(invalid) {}
  DME_severityLevel(eType v) : designManagerDLLenum(validate(v)) {}
  DME_severityLevel(int v) : designManagerDLLenum(validate(v)) {}
  DME_severityLevel(const DME_severityLevel&) = default;
  DME_severityLevel& operator=(const int& v);
  DME_severityLevel& operator=(const DME_severityLevel& other);
  // The localize value, bounded by the severity end mark.
  DME_severityLevel& operator=(const DME_localizeEnum& other);

  eType value() const { return static_cast<eType>(m_value); }
  int begin() const override;
  int end() const override;
  const char* getFileString() const override;
  int getMessageID() const override;
  using designManagerDLLenum::validate;

  static const char* const fileKeyword;

 private:
  // Reached from outside only through the constructors and assignments, including the one that
  // takes a DME_localizeEnum.
  static int validate(int v);
};
