// String-table ids of the IBIS checker and translator (parts/ibis/ibis.kres).
#pragma once

// The checker's message table: entry e is text kIbisMessageFirst + e for the
// first 20 entries and kIbisMessageSecond + (e - 20) for the rest.
constexpr unsigned kIbisMessageFirst = 12073;
constexpr unsigned kIbisMessageSecond = 12140;
constexpr int kIbisMessageCount = 65;

// The translator's templates.
constexpr unsigned kIbisTemplateFirst = 12185;
constexpr unsigned kIbisTemplateLast = 12229;

// Status texts of a run and the command's boxes.
constexpr unsigned kIbisTextChecking = 12274;
constexpr unsigned kIbisTextNoError = 12275;
constexpr unsigned kIbisTextCounts = 12276;
constexpr unsigned kIbisTextFailed = 12277;
constexpr unsigned kIbisTextPassed = 12278;
constexpr unsigned kIbisTextCompleted = 12279;
constexpr unsigned kIbisTextNotUsable = 12280;

// The command's open dialog and its missing-file message.
constexpr unsigned kIbisTextDefaultExt = 12247;
constexpr unsigned kIbisTextDialogTitle = 12248;
constexpr unsigned kIbisTextDialogFilter = 12249;
constexpr unsigned kIbisTextNoSuchFile = 12050;

// The checker's messages, by their place in the table.
enum ibisMessageEntry {
  kIbmKeywordTable = 0,
  kIbmSubparamTable,
  kIbmUnhandledKeyword,
  kIbmMaxPins,
  kIbmUnhandledSubparam,
  kIbmNeedsIbsAbort,
  kIbmMissingKeyword,
  kIbmCannotOpen,
  kIbmCannotRewind,
  kIbmPackageSubparamUndefined,
  kIbmKeywordUndefinedForComponent,
  kIbmSubparamUndefinedForModel,
  kIbmNoVoltageRange,
  kIbmNoRamp,
  kIbmRampSubparamUndefined,
  kIbmKeywordNoDataForModel,
  kIbmCurveOneEntry,
  kIbmPinNoData,
  kIbmCurveTypicalNa,
  kIbmKeywordColumn,
  kIbmKeywordMissing,
  kIbmKeywordAlreadyDefined,
  kIbmSubparamMissing,
  kIbmItemCount,
  kIbmTooManyItems,
  kIbmOrphanedKeyword,
  kIbmInvalidValue,
  kIbmExpectingKeyword,
  kIbmOver80,
  kIbmNoEndingBracket,
  kIbmInvalidKeyword,
  kIbmInvalidCommentChar,
  kIbmInvalidCommentDefinition,
  kIbmLineAfterEnd,
  kIbmTooLong,
  kIbmPinFieldTooLong,
  kIbmFileNameTooLong,
  kIbmFileNameMismatch,
  kIbmFileNameNeedsIbs,
  kIbmFileNameBadChar,
  kIbmVersionNotFirst,
  kIbmVersionUnknownAbort,
  kIbmVersionInvalidAbort,
  kIbmKeywordMissingName,
  kIbmKeywordAlreadyForComponent,
  kIbmUnknownLine,
  kIbmPackageSubparamAgain,
  kIbmDefinitionMissingData,
  kIbmPinSubparamMustBe,
  kIbmInvalidPinSubparam,
  kIbmPinSubparamMultiple,
  kIbmPinSubparamMissing,
  kIbmSixItemsNotAllowed,
  kIbmPinAlreadyDefined,
  kIbmModelUndefinedForPin,
  kIbmReservedName,
  kIbmModelAgain,
  kIbmAlreadyForModel,
  kIbmInvalidLineForModel,
  kIbmInvalidForModel,
  kIbmInvalidForModelTry,
  kIbmTooManyPoints,
  kIbmItemTooLong,
  kIbmRampSubparamAgain,
  kIbmSuspiciousScale,
  // Past the table: bad input the table has no text for (kind 2 and 3).
  kIbmOutputIsInput,
  kIbmBinaryByte,
};
constexpr unsigned kIbisTextOutputIsInput = 12281;
constexpr unsigned kIbisTextBinaryByte = 12282;
