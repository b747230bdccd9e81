// DME_fileCategoryEnum and DME_fileTypeEnum: their member tables and the
// attributes read from them. The icon ids are those of the engine's icon
// resources; 0 stands for the default icon.
#include "orvath/enums/file_kind_enums.h"

namespace {

// Describes file categories and file types through two constant tables, each indexed by the
// enumeration's value. The attribute getters go through EnumRow, so an object holding the end
// mark, or a number outside the table, reads the last row, "invalid". The tables are linked: a
// type names its category by value, and a category names its parent by value in its own table.
// Assignment keeps the stored value within the members or turns it into the end mark, and the
// getters rely on nothing else.
struct CategoryRow {
  const char* fileString;
  int messageID;
  int parent;  // a category value; the end mark for a top-level category
  int iconID;
};

// A row's position is its category value, so the order must match the enumeration and the parent
// numbers must move with any inserted row. Row 27, "Gerber Output", has parent 3, "Trazelon",
// whose own parent 38 makes it top-level. Keywords repeat: "User Files" stands at 11 and 12,
// "Checkpoints" at 13 and 19, "System Files" at six places. The search in
// enumBaseClass::setByFileString stops at the first match, so it finds 11, 13 and 23 for these;
// the later ones are reached by value only.
const CategoryRow kCategoryRows[] = {
    {"Tornvik", 17, 38, 126},  // 0
    {"File Based Simulation", 18, 38, 125},  // 1
    {"Simulation Stimuli", 19, 38, 128},  // 2
    {"Trazelon", 20, 38, 115},  // 3
    {"Kavro", 21, 38, 119},  // 4
    {"Model Libraries", 22, 38, 114},  // 5
    {"Symbol Libraries", 23, 38, 130},  // 6
    {"Footprint Libraries", 25, 38, 137},  // 7
    {"Padstack Libraries", 26, 38, 143},  // 8
    {"Sendrik", 27, 38, 118},  // 9
    {"Miscellaneous Files", 51, 38, 125},  // 10
    {"User Files", 28, 38, 144},  // 11
    {"User Files", 28, 38, 134},  // 12
    {"Checkpoints", 15, 0, 134},  // 13
    {"Dependency Files", 14, 0, 134},  // 14
    {"System Library Files", 16, 0, 134},  // 15
    {"Reports", 49, 0, 134},  // 16
    {"Simulation Output", 34, 0, 134},  // 17
    {"Netlists", 33, 0, 134},  // 18
    {"Checkpoints", 15, 0, 134},  // 19
    {"Local Dependencies", 30, 0, 134},  // 20
    {"External Dependencies", 31, 0, 134},  // 21
    {"System Dependencies", 32, 0, 134},  // 22
    {"System Files", 35, 0, 134},  // 23
    {"Output", 36, 1, 134},  // 24
    {"System Files", 37, 1, 134},  // 25
    {"Reports", 38, 3, 134},  // 26
    {"Gerber Output", 39, 3, 134},  // 27
    {"Drill Output", 40, 3, 134},  // 28
    {"Autorouter Control", 41, 3, 134},  // 29
    {"System Files", 42, 3, 134},  // 30
    {"Reports", 45, 4, 134},  // 31
    {"Device Programming Output", 46, 4, 134},  // 32
    {"Physical Implementation", 44, 4, 134},  // 33
    {"Dependencies", 43, 4, 134},  // 34
    {"System Files", 47, 4, 134},  // 35
    {"System Files", 48, 5, 134},  // 36
    {"System Files", 50, 6, 134},  // 37
    {"invalid", 1, 38, 134},  // 38
};

// The icons that stand for a row's icon id 0.
constexpr int kDefaultCategoryIcon = 134;
// Differs from the category default, so the same icon id 0 leads to 134 for a category and 102 for
// a type.
constexpr int kDefaultTypeIcon = 102;

// What a kind of file can have (the flags column).
constexpr int kDependencies = 1;
// Set for FLB, LIB, PLB and SLB. It is independent of the other flags: FLB and PLB carry it alone,
// while LIB and SLB carry all three.
constexpr int kLibrary = 2;
// The flags are separate bits to be combined with |: CIR has 1 | 4 = 5, LIB has 1 | 2 | 4 = 7. In
// this table the rows with kDependencies are the same ones that have kSubcategories.
constexpr int kSubcategories = 4;

// One file type's attributes. The category links to kCategoryRows by value, with 38 for a type
// that belongs to none. An icon id of 0 is replaced on reading by kDefaultTypeIcon. The command
// key is handed out as the stored pointer, null included.
struct TypeRow {
  const char* fileString;  // the extension in capitals, without its dot
  int messageID;
  int category;  // a category value; the end mark for none
  int flags;
  int iconID;
  const char* commandKey;  // null for none
};

// A row's position is its type value. The message ids don't follow that order (CNL is row 20 with
// message 1130), and neither does the alphabet throughout (QDT is row 16, between CCO and CDI), so
// neither can be used to compute a row. For example, SCH is value 105: message 1095, category 0,
// flags 1 | 4 = 5, icon 127 and the command key TORNVIKCMD. XRF and XRV share message 1117, so a
// search by message text meets XRF first. The last row must stay the "invalid" one, because
// EnumRow falls back to it.
const TypeRow kTypeRows[] = {
    {"1OP", 1001, 38, 0, 135, nullptr},  // 0
    {"ADF", 1002, 38, 0, 138, "INKVARETCMD"},  // 1
    {"AFB", 1003, 38, 0, 135, nullptr},  // 2
    {"ALS", 1004, 38, 0, 135, "INKVARETCMD"},  // 3
    {"ALT", 1005, 38, 0, 138, "INKVARETCMD"},  // 4
    {"APR", 1006, 38, 0, 138, "INKVARETCMD"},  // 5
    {"ASC", 1007, 3, 0, 0, nullptr},  // 6
    {"ATR", 1008, 38, 0, 138, "INKVARETCMD"},  // 7
    {"AVL", 1009, 38, 0, 0, nullptr},  // 8
    {"BCO", 1010, 38, 0, 135, "INKVARETCMD"},  // 9
    {"BLG", 1011, 38, 0, 139, "INKVARETCMD"},  // 10
    {"BNL", 1012, 38, 0, 135, "INKVARETCMD"},  // 11
    {"BOM", 1013, 38, 0, 139, "INKVARETCMD"},  // 12
    {"BST", 1014, 9, 0, 142, "INKVARETCMD"},  // 13
    {"CAT", 1015, 9, 0, 122, "REZUDARU"},  // 14
    {"CCO", 1016, 38, 0, 138, "INKVARETCMD"},  // 15
    {"QDT", 1017, 38, 0, 135, "INKVARETCMD"},  // 16
    {"CDI", 1018, 38, 0, 138, "INKVARETCMD"},  // 17
    {"CIR", 1019, 1, kDependencies|kSubcategories, 125, "INKVARETCMD"},  // 18
    {"CMD", 1020, 38, 0, 135, "INKVARETCMD"},  // 19
    {"CNL", 1130, 38, 0, 135, "INKVARETCMD"},  // 20
    {"CHKPT", 1125, 38, 0, 145, nullptr},  // 21
    {"CSD", 1131, 38, 0, 122, "REZUDARU"},  // 22
    {"CST", 1021, 38, 0, 135, nullptr},  // 23
    {"CUR", 1022, 38, 0, 135, nullptr},  // 24
    {"DAT", 1023, 38, 0, 122, "REZUDARU"},  // 25
    {"DBF", 1024, 38, 0, 0, nullptr},  // 26
    {"DBX", 1025, 9, 0, 142, nullptr},  // 27
    {"DID", 1132, 38, 0, 138, "INKVARETCMD"},  // 28
    {"DLG", 1026, 38, 0, 138, "INKVARETCMD"},  // 29
    {"DMP", 1027, 9, 0, 142, nullptr},  // 30
    {"DO", 1028, 38, kDependencies|kSubcategories, 138, "INKVARETCMD"},  // 31
    {"DOC", 1029, 38, 0, 120, "INKVARETCMD"},  // 32
    {"DRC", 1030, 38, 0, 138, "INKVARETCMD"},  // 33
    {"DRILL", 1031, 38, 0, 138, "INKVARETCMD"},  // 34
    {"DSC", 1139, 38, 0, 135, nullptr},  // 35
    {"DSL", 1032, 4, kDependencies|kSubcategories, 132, "INKVARETCMD"},  // 36
    {"DXF", 1033, 38, 0, 135, nullptr},  // 37
    {"EDF", 1034, 38, 0, 135, "INKVARETCMD"},  // 38
    {"ERR", 1035, 9, 0, 135, "INKVARETCMD"},  // 39
    {"FB", 1036, 38, 0, 135, nullptr},  // 40
    {"FLB", 1037, 7, kLibrary, 137, "TRAZELONCMD"},  // 41
    {"FLG", 1038, 38, 0, 138, "INKVARETCMD"},  // 42
    {"FLV", 1039, 38, 0, 135, nullptr},  // 43
    {"FPD", 1040, 7, 0, 137, "TRAZELONCMD"},  // 44
    {"FPR", 1041, 38, 0, 138, "INKVARETCMD"},  // 45
    {"GERBER", 1042, 38, 0, 138, "INKVARETCMD"},  // 46
    {"GLG", 1043, 38, 0, 138, "INKVARETCMD"},  // 47
    {"HDR", 1044, 38, 0, 138, "INKVARETCMD"},  // 48
    {"INC", 1045, 38, 0, 125, "INKVARETCMD"},  // 49
    {"IND", 1046, 38, 0, 135, nullptr},  // 50
    {"INF", 1047, 38, 0, 135, "INKVARETCMD"},  // 51
    {"INI", 1048, 38, 0, 0, nullptr},  // 52
    {"JEDEC", 1049, 38, 0, 120, "INKVARETCMD"},  // 53
    {"JOB", 1050, 38, 0, 138, "INKVARETCMD"},  // 54
    {"JRN", 1051, 9, 0, 142, nullptr},  // 55
    {"LIB", 1052, 5, kDependencies|kLibrary|kSubcategories, 114, "VUVEDEZO"},  // 56
    {"LOC", 1053, 38, 0, 138, "INKVARETCMD"},  // 57
    {"LOG", 1054, 38, 0, 120, "INKVARETCMD"},  // 58
    {"MA", 1138, 38, 0, 135, nullptr},  // 59
    {"MDF", 1123, 38, 0, 0, nullptr},  // 60
    {"MIF", 1124, 38, kDependencies|kSubcategories, 135, "INKVARETCMD"},  // 61
    {"MOD", 1128, 5, 0, 0, nullptr},  // 62
    {"MSG", 1055, 38, 0, 120, "INKVARETCMD"},  // 63
    {"MVL", 1056, 38, 0, 109, "NOXLUMECMD"},  // 64
    {"NCD", 1057, 38, 0, 138, "INKVARETCMD"},  // 65
    {"NET", 1058, 38, 0, 125, "INKVARETCMD"},  // 66
    {"NLF", 1059, 38, kDependencies|kSubcategories, 138, "INKVARETCMD"},  // 67
    {"NPI", 1060, 38, 0, 120, "INKVARETCMD"},  // 68
    {"NPR", 1061, 38, 0, 135, "INKVARETCMD"},  // 69
    {"OLG", 1062, 38, 0, 135, "INKVARETCMD"},  // 70
    {"OOT", 1063, 38, 0, 140, "INKVARETCMD"},  // 71
    {"OPT", 1064, 38, 0, 111, "OPTIMIZERCMD"},  // 72
    {"VNR", 1065, 38, 0, 138, "INKVARETCMD"},  // 73
    {"OUT", 1066, 38, 0, 125, "INKVARETCMD"},  // 74
    {"PAD", 1067, 38, 0, 138, "INKVARETCMD"},  // 75
    {"PAR", 1068, 38, 0, 135, "INKVARETCMD"},  // 76
    {"PBA", 1129, 38, 0, 135, "INKVARETCMD"},  // 77
    {"TZA", 1070, 3, kDependencies|kSubcategories, 116, "TRAZELONCMD"},  // 78
    {"PCR", 1071, 9, 0, 135, nullptr},  // 79
    {"TZV", 1072, 3, kDependencies|kSubcategories, 116, "TRAZELONCMD"},  // 80
    {"PDF", 1073, 38, 0, 0, nullptr},  // 81
    {"PDT", 1074, 9, 0, 122, "REZUDARU"},  // 82
    {"PDX", 1075, 9, 0, 142, "SENDRIKCMD"},  // 83
    {"PI", 1076, 38, 0, 120, "INKVARETCMD"},  // 84
    {"PKG", 1077, 38, 0, 135, nullptr},  // 85
    {"PLB", 1078, 38, kLibrary, 135, nullptr},  // 86
    {"PLN", 1133, 38, 0, 135, "INKVARETCMD"},  // 87
    {"PMD", 1079, 9, 0, 135, "INKVARETCMD"},  // 88
    {"PMP", 1080, 9, 0, 135, "INKVARETCMD"},  // 89
    {"PNT", 1081, 9, 0, 135, "INKVARETCMD"},  // 90
    {"POT", 1082, 9, 0, 125, "INKVARETCMD"},  // 91
    {"PRB", 1083, 38, 0, 135, "INKVARETCMD"},  // 92
    {"PRO", 1084, 38, 0, 138, "INKVARETCMD"},  // 93
    {"PSL", 1085, 8, 0, 135, nullptr},  // 94
    {"RAMROM", 1086, 38, 0, 120, "INKVARETCMD"},  // 95
    {"RDC", 1087, 9, 0, 135, "INKVARETCMD"},  // 96
    {"RDM", 1140, 38, 0, 132, "INKVARETCMD"},  // 97
    {"RDN", 1088, 9, 0, 135, "INKVARETCMD"},  // 98
    {"RDP", 1089, 9, 0, 135, "INKVARETCMD"},  // 99
    {"RDS", 1090, 9, 0, 135, "INKVARETCMD"},  // 100
    {"RIN", 1091, 38, 0, 135, "INKVARETCMD"},  // 101
    {"RPT", 1092, 38, 0, 120, "INKVARETCMD"},  // 102
    {"RTE", 1093, 38, 0, 138, "INKVARETCMD"},  // 103
    {"RUL", 1094, 38, 0, 138, "INKVARETCMD"},  // 104
    {"SCH", 1095, 0, kDependencies|kSubcategories, 127, "TORNVIKCMD"},  // 105
    {"SCV", 1134, 0, kDependencies|kSubcategories, 127, "TORNVIKCMD"},  // 106
    {"SI", 1096, 38, 0, 135, nullptr},  // 107
    {"SIF", 1097, 38, 0, 138, "INKVARETCMD"},  // 108
    {"SLB", 1098, 6, kDependencies|kLibrary|kSubcategories, 130, "TORNVIKCMD"},  // 109
    {"SNF", 1099, 9, 0, 135, "INKVARETCMD"},  // 110
    {"STA", 1100, 38, 0, 138, "INKVARETCMD"},  // 111
    {"STL", 1101, 2, 0, 129, "TIVAKCMD"},  // 112
    {"STS", 1102, 38, 0, 138, "INKVARETCMD"},  // 113
    {"SUB", 1103, 38, 0, 135, "INKVARETCMD"},  // 114
    {"SUBCAT", 1135, 38, 0, 134, nullptr},  // 115
    {"SYM", 1104, 6, 0, 130, "TORNVIKCMD"},  // 116
    {"TAN", 1105, 38, 0, 138, "INKVARETCMD"},  // 117
    {"TDF", 1137, 38, 0, 138, "INKVARETCMD"},  // 118
    {"TPT", 1107, 38, 0, 138, "INKVARETCMD"},  // 119
    {"TV", 1108, 38, 0, 135, "INKVARETCMD"},  // 120
    {"TXT", 1109, 38, 0, 132, "INKVARETCMD"},  // 121
    {"UCR", 1110, 38, 0, 138, "INKVARETCMD"},  // 122
    {"UPL", 1111, 38, 0, 138, "INKVARETCMD"},  // 123
    {"USER", 1121, 11, 0, 102, nullptr},  // 124
    {"WRE", 1112, 38, 0, 135, "INKVARETCMD"},  // 125
    {"XMP", 1113, 38, 0, 138, "INKVARETCMD"},  // 126
    {"XNF", 1114, 38, 0, 0, nullptr},  // 127
    {"XNT", 1115, 38, 0, 0, nullptr},  // 128
    {"XPK", 1116, 38, 0, 138, "INKVARETCMD"},  // 129
    {"XRF", 1117, 38, 0, 135, "INKVARETCMD"},  // 130
    {"XRV", 1117, 38, 0, 135, "INKVARETCMD"},  // 131
    {"XTF", 1118, 38, 0, 138, "INKVARETCMD"},  // 132
    {"YMP", 1119, 38, 0, 138, "INKVARETCMD"},  // 133
    {"YPK", 1120, 38, 0, 138, "INKVARETCMD"},  // 134
    {"invalid", 1, 38, 0, 0, nullptr},  // 135
};

}  // namespace

// --- DME_fileCategoryEnum --------------------------------------------------------

const char* const DME_fileCategoryEnum::fileKeyword = "fileCategory";

// The end mark itself passes, so an object may hold 38; -1 or 39 becomes 38.
int DME_fileCategoryEnum::validate(int v) { return v >= 0 && v <= invalid ? v : invalid; }
int DME_fileCategoryEnum::begin() const { return Tornvik; }
int DME_fileCategoryEnum::end() const { return invalid; }
const char* DME_fileCategoryEnum::getFileString() const { return EnumRow(kCategoryRows, m_value).fileString; }
int DME_fileCategoryEnum::getMessageID() const { return EnumRow(kCategoryRows, m_value).messageID; }

// Checks the number before storing it, so m_value never holds one outside the table, even for a
// moment.
DME_fileCategoryEnum& DME_fileCategoryEnum::operator=(const int& v) {
  m_value = validate(v);
  return *this;
}

DME_fileCategoryEnum& DME_fileCategoryEnum::operator=(const DME_fileCategoryEnum& other) {
  m_value = other.m_value;
  // The qualified name selects the inherited check, which takes no argument, instead of the static
  // one above. It is called without virtual dispatch, but its range test still uses this class's
  // begin and end.
  designManagerDLLenum::validate();
  return *this;
}

// The invalid row also has the end mark as its parent, so without the validity test the end mark
// would count as a top-level category. Values 0 to 12 answer 1; 13, whose parent is 0, answers 0.
int DME_fileCategoryEnum::topLevel() const {
  if (!isValid()) return 0;
  return kCategoryRows[m_value].parent == invalid;
}

// Reads the row through EnumRow, so the end mark has an icon too: 134, from its own row.
int DME_fileCategoryEnum::getIconID() const {
  const int id = EnumRow(kCategoryRows, m_value).iconID;
  return id ? id : kDefaultCategoryIcon;
}

// --- DME_fileTypeEnum ------------------------------------------------------------

const char* const DME_fileTypeEnum::fileKeyword = "fileType";

// Same rule as for categories, with the end mark at 135: 134 stays YPK, while 136 or -1 becomes
// 135.
int DME_fileTypeEnum::validate(int v) { return v >= 0 && v <= invalid ? v : invalid; }
int DME_fileTypeEnum::begin() const { return _1OP; }
int DME_fileTypeEnum::end() const { return invalid; }
const char* DME_fileTypeEnum::getFileString() const { return EnumRow(kTypeRows, m_value).fileString; }
int DME_fileTypeEnum::getMessageID() const { return EnumRow(kTypeRows, m_value).messageID; }

// An out-of-range number is no error for the caller to see; it shows only in the object then being
// the end mark.
DME_fileTypeEnum& DME_fileTypeEnum::operator=(const int& v) {
  m_value = validate(v);
  return *this;
}

// As in the category class, the value is copied and then put through the inherited range check.
DME_fileTypeEnum& DME_fileTypeEnum::operator=(const DME_fileTypeEnum& other) {
  m_value = other.m_value;
  designManagerDLLenum::validate();
  return *this;
}

// The cast is sound because the column holds category values only: LIB gives 5, "Model Libraries",
// and TXT gives 38, the category end mark. The end mark of the types gives 38 as well, so a result
// of 38 doesn't tell an unknown type from one without a category.
DME_fileCategoryEnum::eType DME_fileTypeEnum::getCategory() const {
  return static_cast<DME_fileCategoryEnum::eType>(EnumRow(kTypeRows, m_value).category);
}

// The comparison with 0 turns the masked bit into 0 or 1. The end mark has no flags and answers 0
// to all three questions.
int DME_fileTypeEnum::canHaveDependencies() const { return (EnumRow(kTypeRows, m_value).flags & kDependencies) != 0; }
int DME_fileTypeEnum::isLibraryFile() const { return (EnumRow(kTypeRows, m_value).flags & kLibrary) != 0; }
// Without the comparison a set flag would come back as 4, not 1.
int DME_fileTypeEnum::canHaveSubcategories() const {
  return (EnumRow(kTypeRows, m_value).flags & kSubcategories) != 0;
}
// Null for types without a command, such as PDF or DSC, and for the end mark, so callers must test
// the result before using it as a string. The pointer refers to constant table text and isn't to
// be freed.
const char* DME_fileTypeEnum::getIniFileCommandString() const { return EnumRow(kTypeRows, m_value).commandKey; }

// ASC, INI and the end mark, among others, store 0 and so get 102; USER stores 102 itself and
// looks the same.
int DME_fileTypeEnum::getIconID() const {
  const int id = EnumRow(kTypeRows, m_value).iconID;
  return id ? id : kDefaultTypeIcon;
}
