// Result codes of the package definitions, their editing context and the
// packaging wizard. Each is also the string-table id of its message
// (library.kres).
#pragma once

namespace pkgcode {
inline constexpr int kBaseUnreadable = 1001;       // "Unable to read base part from current library: "
inline constexpr int kBadPinName = 1004;           // "Invalid pin name "
inline constexpr int kAkoReadError = 1006;         // "Package AKO definition readin error: "
inline constexpr int kDuplicateGateName = 1010;    // "Duplicate gate name: "
inline constexpr int kDuplicatePinNumber = 1012;   // "Warning:  duplicate pinumber "
inline constexpr int kPkgTypeInList = 1013;        // "Package type is already in the list"
inline constexpr int kReadingPackage = 1014;       // "reading package %s"
inline constexpr int kReadingPackageLine = 1015;   // "reading package %s (%s); line: %s"
inline constexpr int kBodyInitError = 1018;        // "File initialization error reading package"
inline constexpr int kCannotOpenFile = 1033;       // "Cannot open file: "
inline constexpr int kGateIndex = 1019;            // "Invalid gate "
inline constexpr int kSectionHeader = 1020;        // "header"
inline constexpr int kBadFormat = 1021;            // "Invalid format: "
inline constexpr int kBadGate = 1022;              // "Invalid gate "
inline constexpr int kBadGateType = 1023;          // "Invalid gate type "
inline constexpr int kBadPkgType = 1024;           // "Invalid package type "
inline constexpr int kNoDefaultPkgType = 1035;     // "No default package type "
inline constexpr int kNoGates = 1037;              // "No gates defined for this package type"
inline constexpr int kAkoNotFound = 1041;          // "No package AKO definition found: "
inline constexpr int kPartNotFound = 1043;         // "Part not found"
inline constexpr int kNoSuchPin = 1044;            // "No such pin "
inline constexpr int kReadError = 1047;            // "Error during package readin."
inline constexpr int kMissingGateType = 1048;      // "Missing gate type in pin out section"
inline constexpr int kGateTypeRead = 1049;         // "Error reading gate types"
inline constexpr int kEndOfFile = 1055;            // "Unexpected end of file, reading "
inline constexpr int kTypesSection = 1053;         // "Error reading @type subsection"
inline constexpr int kDuplicatePinName = 1073;     // "Duplicate pin name:"
inline constexpr int kPinNamesDiffer = 1074;       // "Pin names are not consistent between package types."
inline constexpr int kPinInTwoSwaps = 1075;        // "Pin exists in more than one swap entry:"
inline constexpr int kBadSwapEntry = 1076;         // "Invalid swap entry:"
inline constexpr int kAkoUnchangeable = 1077;      // "AKO packages can not be modified."
inline constexpr int kBadPinNumber = 1078;         // "Invalid pin number:"
inline constexpr int kNoSuchPkgType = 1079;        // "No such package type for this package:"
inline constexpr int kIncompletePins = 1081;       // "Incomplete pin definition(s) for package type: "
inline constexpr int kSharedPinsDiffer = 1100;     // "Shared pin names are not consistent between package types."
inline constexpr int kSymbolMismatch = 1105;       // "Pins on the package do not match pins on corresponding symbol: "

// The editing context and the wizard.
inline constexpr int kInconsistent = 1601;         // "Internal Error: Package information inconsistent."
inline constexpr int kNoPkgTypes = 1602;
inline constexpr int kPinNamesInconsistent = 1603;
inline constexpr int kSharedNamesInconsistent = 1604;
inline constexpr int kPinNamesNotUnique = 1605;
inline constexpr int kGateNamesNotUnique = 1606;
inline constexpr int kSwapsNotUnique = 1607;
inline constexpr int kDuplicateAssignment = 1612;  // "Duplicate pin assignment: "
inline constexpr int kDuplicatePinNameCtx = 1613;  // "Duplicate pin name: "
inline constexpr int kWizardAko = 1616;            // "The packaging can not be used to edit AKO packages."
inline constexpr int kPackageNameTaken = 1618;
inline constexpr int kCommaInPinName = 1620;
inline constexpr int kSharedOneNumber = 1621;
inline constexpr int kOneNumberPerGate = 1622;
inline constexpr int kBlankInNumber = 1623;
inline constexpr int kBlankInPinName = 1624;
inline constexpr int kPinNameRequired = 1625;
inline constexpr int kPinNumberRequired = 1626;
inline constexpr int kPackageNameRequired = 1627;
inline constexpr int kBlankInPackageName = 1628;
inline constexpr int kCommaInPackageName = 1629;
inline constexpr int kDuplicateNumber = 1631;
inline constexpr int kCommaSingleGate = 1634;
}  // namespace pkgcode
