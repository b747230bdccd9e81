#include "common/filecodes.h"

#include "platform/kernel/strings.h"

const StringTableEntry kFileCodeStrings[] = {
    {801, "Unable to write to disk:  check if disk is full"},
    {802, "Unable to read from file - improper mode"},
    {803, "Unable to write to file - improper mode"},
    {804, "Element in list exceeds maximum length: "},
    {805, "Cannot open file: "},
    {806, "Cannot open directory for backup: "},
    {807, "File error, fseek failed"},
    {808, "File error, ftell failed"},
    {809, "File error, cannot reopen"},
    {810, "File error, cannot read requested items"},
    {811, "Previous error in opening file"},
    {812, "Backup failed: Permission denied to file"},
    {813, "Backup failed: Bad file number"},
    {814, "Backup failed: Cannot write to file"},
    {815, "Extension can only have up to three characters: "},
    {816, "Filenames can have only up to eight characters: "},
    {817, "File name contains an invalid character: "},
    {818, "Blanks are not allowed in file names: "},
    {819, "No filename?!: "},
    {820, "File has already been opened: "},
    {821, "Directory in path does not exist: "},
    {822, "Cannot open temporary file"},
    {823, "File name contains more than one period: "},
    {824, "Path component in file to long: "},
    {825, "Path and file name are to long: "},
    {1404, "Incorrect number format "},
    {1405, "Invalid replacement pattern"},
};
const std::size_t kFileCodeStringCount = sizeof(kFileCodeStrings) / sizeof(kFileCodeStrings[0]);

void EnsureFileCodeTexts() {
  static const bool registered = (RegisterDefaultStringTable(kFileCodeStrings, kFileCodeStringCount), true);
  (void)registered;
}
