// The file categories under which the design manager lists a workspace's
// files (DME_fileCategoryEnum: rows 0 to 12 top-level, 13 to 37
// subcategories with their parent) and the kinds of file a workspace holds
// (DME_fileTypeEnum: keyed by the file-name extension, with a fixed
// category, what the kind can have, and the settings key of the command
// that opens it).
#pragma once

#include "orvath/enums/enumeration_base.h"
#include "platform/window/wintypes_ui.h"

class DME_fileCategoryEnum : public designManagerDLLenum {
 public:
  enum eType {
    Tornvik, FileBasedSimulation, SimulationStimuli, Trazelon, Kavro, ModelLibraries,
    SymbolLibraries, FootprintLibraries, PadstackLibraries, Sendrik, MiscellaneousFiles, UserFiles,
    UserFilesSecond, TornvikCheckpoints, TornvikDependencyFiles, TornvikSystemLibraryFiles,
    TornvikReports, TornvikSimulationOutput, TornvikNetlists, TornvikCheckpointsSecond,
    TornvikLocalDependencies, TornvikExternalDependencies, TornvikSystemDependencies,
    TornvikSystemFiles, FileBasedSimulationOutput, FileBasedSimulationSystemFiles, TrazelonReports,
    TrazelonGerberOutput, TrazelonDrillOutput, TrazelonAutorouterControl, TrazelonSystemFiles,
    KavroReports, KavroDeviceProgrammingOutput, KavroPhysicalImplementation, KavroDependencies,
    KavroSystemFiles, ModelLibrariesSystemFiles, SymbolLibrariesSystemFiles, invalid
  };
  DME_fileCategoryEnum() : designManagerDLLenum(invalid) {}
  DME_fileCategoryEnum(eType v) : designManagerDLLenum(validate(v)) {}
  DME_fileCategoryEnum(int v) : designManagerDLLenum(validate(v)) {}
  DME_fileCategoryEnum(const DME_fileCategoryEnum&) = default;
  DME_fileCategoryEnum& operator=(const int& v);
  DME_fileCategoryEnum& operator=(const DME_fileCategoryEnum& other);

  eType value() const { return static_cast<eType>(m_value); }
  int begin() const override;
  int end() const override;
  const char* getFileString() const override;
  int getMessageID() const override;
  static int validate(int v);
  using designManagerDLLenum::validate;

  // 1 for a category without a parent; 0 for a subcategory and the end mark.
  int topLevel() const;
  // The id of the row's icon resource (134 stands for a row's 0). The
  // engine's icons are registered in 16, 32 and 48 pixels (resources/icons).
  int getIconID() const;
  // The row's icon at 16, 32 or 48 pixels from the engine's own resources
  // (file_kind_icons.cpp, in kstv_orvath_icons: only what shows icons links
  // the drawing layer). Icons are shared by the platform, so the handle the
  // caller owns stays valid for the whole program.
  HICON getSmallIcon() const;
  HICON getNormalIcon() const;
  HICON getLargeIcon() const;

  static const char* const fileKeyword;
};

class DME_fileTypeEnum : public designManagerDLLenum {
 public:
  enum eType {
    _1OP, ADF, AFB, ALS, ALT, APR, ASC, ATR, AVL, BCO, BLG, BNL, BOM, BST, CAT, CCO, QDT, CDI, CIR,
    CMD, CNL, CHKPT, CSD, CST, CUR, DAT, DBF, DBX, DID, DLG, DMP, DO, DOC, DRC, DRILL, DSC, DSL,
    DXF, EDF, ERR, FB, FLB, FLG, FLV, FPD, FPR, GERBER, GLG, HDR, INC, IND, INF, INI, JEDEC, JOB,
    JRN, LIB, LOC, LOG, MA, MDF, MIF, MOD, MSG, MVL, NCD, NET, NLF, NPI, NPR, OLG, OOT, OPT, VNR,
    OUT, PAD, PAR, PBA, TZA, PCR, TZV, PDF, PDT, PDX, PI, PKG, PLB, PLN, PMD, PMP, PNT, POT, PRB,
    PRO, PSL, RAMROM, RDC, RDM, RDN, RDP, RDS, RIN, RPT, RTE, RUL, SCH, SCV, SI, SIF, SLB, SNF, STA,
    STL, STS, SUB, SUBCAT, SYM, TAN, TDF, TPT, TV, TXT, UCR, UPL, USER, WRE, XMP, XNF, XNT, XPK,
    XRF, XRV, XTF, YMP, YPK, invalid
  };
  DME_fileTypeEnum() : designManagerDLLenum(invalid) {}
  DME_fileTypeEnum(eType v) : designManagerDLLenum(validate(v)) {}
  DME_fileTypeEnum(int v) : designManagerDLLenum(validate(v)) {}
  DME_fileTypeEnum(const DME_fileTypeEnum&) = default;
  DME_fileTypeEnum& operator=(const int& v);
  DME_fileTypeEnum& operator=(const DME_fileTypeEnum& other);

  eType value() const { return static_cast<eType>(m_value); }
  int begin() const override;
  int end() const override;
  const char* getFileString() const override;
  int getMessageID() const override;
  static int validate(int v);
  using designManagerDLLenum::validate;

  // The type's fixed category (the category end mark when it has none).
  DME_fileCategoryEnum::eType getCategory() const;
  int canHaveDependencies() const;
  int isLibraryFile() const;
  int canHaveSubcategories() const;
  // The key of the suite settings whose value is the command that opens
  // files of this type; null for none.
  const char* getIniFileCommandString() const;
  // The id of the row's icon resource (102 stands for a row's 0).
  int getIconID() const;
  // As for categories: the row's icon at 16, 32 or 48 pixels.
  HICON getSmallIcon() const;
  HICON getNormalIcon() const;
  HICON getLargeIcon() const;

  static const char* const fileKeyword;
};
