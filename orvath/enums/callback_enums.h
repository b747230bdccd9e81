// The progress conversation between an engine operation and its caller:
// DME_callBackAction (what is happening or went wrong: a title, a format
// message with inserts %1 to %9, a severity, the answers allowed, and
// whether the message viewer shows it) and DME_callBackStatus (the caller's
// answer; its values are single bits so that a set of allowed answers is
// one mask, and it keeps the row index beside the value).
#pragma once

#include "orvath/enums/enumeration_base.h"
#include "orvath/enums/workspace_enums.h"

class DME_callBackStatus : public designManagerDLLenum {
 public:
  enum eType { invalid = 0, Okay = 1, Cancel = 2, Keep = 4, Overwrite = 8, Rename = 16 };
  // Store the value, then validate (which sets the index from it).
  DME_callBackStatus() : DME_callBackStatus(invalid) {}
  DME_callBackStatus(eType v) : DME_callBackStatus(static_cast<int>(v)) {}
  DME_callBackStatus(int v);
  DME_callBackStatus(const DME_callBackStatus&) = default;
  DME_callBackStatus& operator=(const int& v);
  DME_callBackStatus& operator=(const DME_callBackStatus& other);
  using designManagerDLLenum::operator==;
  bool operator==(const eType& v) const { return m_value == v; }

  eType value() const { return static_cast<eType>(m_value); }
  int begin() const override;  // 1, the first member's value
  int end() const override;    // 0, the invalid member's value
  const char* getFileString() const override;
  int getIndex() const override;
  int getMessageID() const override;
  int isValid() const override;  // the index is one of the five members'
  int numValidMembers() const override;
  void setByIndex(int i) override;
  void setFirst() override;
  void setNext() override;
  void validate() override;  // index from the value, then the row's value

  static const char* const fileKeyword;

 private:
  static int determineIndex(int value);
  static const int numValidMembersStatic;

  int m_index = 0;  // row of the value; 5 for the invalid member
};

class DME_callBackAction : public designManagerDLLenum {
 public:
  enum eType {
    DeterminingDependencies, NumberOfFilesToProcess, CopyingFile, MovingFile, CopyingFileWithRename,
    MovingFileWithRename, FileExistsAtDestination, OtherFileGoingHere, CannotAccessDir,
    CannotWriteFile, CannotReadFile, CannotMoveFile, CannotDeleteFile, FilesNotDeletedError,
    FilesNotDeletedCancel, LockSourceFile, LockTargetFile, UnlockSourceFile, UnlockTargetFile,
    SearchingLibrary, ScanningDependencies, GettingLibDependencies, LocalizingLibrary,
    BeginningCopy, BeginningArchive, BeginningMove, BeginningRestore, WritingArchive,
    ReadingArchive, DoneReadingArchive, DeletingSourceFiles, CannotFindSymbol, ErrorReadingFile,
    ErrorWritingFile, DeterminingLibSymbols, DeletingFile, OverwritingFile, Finished,
    SimulationStale, SimulationMayBeStale, DeletingGlobalLibFile, CopyingGlobalLibFile,
    DeterminingLibModels, FinishedArchive, FinishedCopy, FinishedMove, FinishedRestore,
    DoneWritingArchive, MovingGlobalLibFile, FilenameTooLong, FilenameInvalid, CannotFindPackage,
    LibraryMayBeCorrupt, invalid
  };
  DME_callBackAction() : designManagerDLLenum(invalid) {}
  DME_callBackAction(eType v) : designManagerDLLenum(validate(v)) {}
  DME_callBackAction(int v) : designManagerDLLenum(validate(v)) {}
  DME_callBackAction(const DME_callBackAction&) = default;
  DME_callBackAction& operator=(const int& v);
  DME_callBackAction& operator=(const DME_callBackAction& other);

  eType value() const { return static_cast<eType>(m_value); }
  int begin() const override;
  int end() const override;
  const char* getFileString() const override;
  int getMessageID() const override;
  using designManagerDLLenum::validate;

  int getFormatMessageID() const;
  // The format message from the engine's string table into the buffer (at
  // most size - 1 characters and a NUL); the number of characters copied.
  int getFormatMessage(char* buffer, int size) const;
  void getSeverityLevel(DME_severityLevel& out) const;
  unsigned getValidResponses() const;
  int sendToMessageViewer() const;
  int numberOfValidResponses() const;
  // The allowed answers in rising bit order: the first, then each next one;
  // the answer becomes the invalid member (value 0) after the last.
  void firstValidResponse(DME_callBackStatus& answer) const;
  void nextValidResponse(DME_callBackStatus& answer) const;

  static const char* const fileKeyword;

 private:
  static int validate(int v);
};
