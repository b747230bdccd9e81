// The warning boxes of the model library reader, the symbol generation and
// the symbol index file: task-modal, without owner, texts from the string
// table.
#pragma once

#include <initializer_list>

// String-table ids of their texts.
namespace modelmsg {
inline constexpr int kOutOfMemory = 51;            // "Out of memory"
inline constexpr int kCannotOpen = 805;            // "Cannot open file: "
inline constexpr int kLineTooLong = 3301;          // "Warning: line too long (>%d char) in library %s"
inline constexpr int kNestedSubckt = 3302;         // "ERROR DETECTED - SUBCKT within subckt <%s>"
inline constexpr int kAddNodeNoFile = 3303;        // "INTERNAL ERROR: modLib::addnode - fp NULL pointer"
inline constexpr int kGetlineNoFile = 3304;        // "INTERNAL ERROR: modLib::getline - fp NULL pointer"
inline constexpr int kStatFailed = 3305;           // "Error encountered while stat library"
inline constexpr int kTextNotSymbol = 3306;        // "INTERNAL ERROR: while reading symbol %s from %s"
inline constexpr int kCopiedNotSymbol = 3307;      // "Error reading symbol %s from %s"
inline constexpr int kSaveCannotOpen = 3309;       // "Cannot open library file - library not saved"
inline constexpr int kSaveCannotCreate = 3310;     // "Cannot create new library file - library not saved"
inline constexpr int kSaveCannotRename = 3311;     // "Cannot rename library file - library not saved"
inline constexpr int kCannotModify = 3308;         // "Cannot modify symbol library \"%s\", it is ..."
}  // namespace modelmsg

// The warning box of string 805 with the path after it.
void WarnCannotOpen(const char* path);
// The warning box of a string-table text whose "%s" and "%d" places take
// the arguments in order.
void WarnText(int id, std::initializer_list<const char*> args);
