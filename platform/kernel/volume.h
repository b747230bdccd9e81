// Volume information for the path name space.
#pragma once

#include "platform/kernel/wintypes.h"

// File-system flag reported by GetVolumeInformation: names keep their case.
constexpr DWORD FILE_CASE_PRESERVED_NAMES = 0x00000002;

// rootPath is a drive root ("C:\") or a UNC root ("\\srv\share\"). The file
// system name is the host's, in capitals ("EXT4", "TMPFS", "XFS", "BTRFS",
// "OVERLAY", "FAT" for a FAT volume ...); the maximum component length is the
// host's name limit (255 on the usual file systems).
BOOL GetVolumeInformation(const char* rootPath, char* volumeNameBuf, DWORD volumeNameSize,
                          DWORD* serialNumber, DWORD* maxComponentLength, DWORD* fileSystemFlags,
                          char* fileSystemNameBuf, DWORD fileSystemNameSize);

// Tests only: make a drive answer as a volume of the given kind (for example
// "FAT" with 12 for a short-name volume). A null fsName removes the override.
void KernelSetVolumeOverride(char driveLetter, const char* fsName, DWORD maxComponentLength);
