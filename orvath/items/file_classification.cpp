// The extension table and the content signatures of the design file items.
#include "orvath/items/file_classification.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "orvath/paths/pathstring.h"
#include "platform/kernel/files.h"

namespace {

using T = DME_fileTypeEnum;

// Every kind has its own key as its pattern, except the kinds whose
// extensions carry digits, and the few that must show a signature. CHKPT,
// SUBCAT and USER have no row; the CSD pattern stands for text output.
const ExtensionRow kExtensionRows[] = {
    {"#OP", T::_1OP, nullptr},
    {"ADF", T::ADF, "ASC,0,9,*aperture"},
    {"AFB", T::AFB, nullptr},
    {"ALS", T::ALS, nullptr},
    {"ALT", T::ALT, nullptr},
    {"APR", T::APR, nullptr},
    {"ASC", T::ASC, nullptr},
    {"ATR", T::ATR, nullptr},
    {"AVL", T::AVL, nullptr},
    {"BCO", T::BCO, nullptr},
    {"BLG", T::BLG, nullptr},
    {"BNL", T::BNL, nullptr},
    {"BOM", T::BOM, nullptr},
    {"BST", T::BST, nullptr},
    {"CAT", T::CAT, "BIN,0,4,0xFFFFFFFF"},
    {"CCO", T::CCO, nullptr},
    {"QDT", T::QDT, nullptr},
    {"CDI", T::CDI, nullptr},
    {"CIR", T::CIR, nullptr},
    {"CMD", T::CMD, nullptr},
    {"CNL", T::CNL, nullptr},
    {"CSD", T::TXT, "ASC,0,2,#H"},
    {"CST", T::CST, nullptr},
    {"CUR", T::CUR, nullptr},
    {"DAT", T::DAT, "BIN,0,4,0xFFFFFFFF"},
    {"DBF", T::DBF, nullptr},
    {"DBX", T::DBX, nullptr},
    {"DID", T::DID, nullptr},
    {"DLG", T::DLG, nullptr},
    {"DMP", T::DMP, nullptr},
    {"DO", T::DO, nullptr},
    {"DOC", T::DOC, "ASC,0,10,KVDocument"},
    {"DRC", T::DRC, nullptr},
    {"D##", T::DRILL, nullptr},
    {"DSC", T::DSC, nullptr},
    {"DSL", T::DSL, nullptr},
    {"DXF", T::DXF, nullptr},
    {"EDF", T::EDF, nullptr},
    {"ERR", T::ERR, nullptr},
    {"FB", T::FB, nullptr},
    {"FLB", T::FLB, nullptr},
    {"FLG", T::FLG, nullptr},
    {"FLV", T::FLV, nullptr},
    {"FPD", T::FPD, nullptr},
    {"FPR", T::FPR, nullptr},
    {"G##", T::GERBER, nullptr},
    {"GLG", T::GLG, nullptr},
    {"HDR", T::HDR, nullptr},
    {"INC", T::INC, nullptr},
    {"IND", T::IND, nullptr},
    {"INF", T::INF, nullptr},
    {"INI", T::INI, nullptr},
    {"J#", T::JEDEC, nullptr},
    {"J##", T::JEDEC, nullptr},
    {"JOB", T::JOB, nullptr},
    {"JRN", T::JRN, nullptr},
    {"LIB", T::LIB, nullptr},
    {"LOC", T::LOC, nullptr},
    {"LOG", T::LOG, nullptr},
    {"MA", T::MA, nullptr},
    {"MDF", T::MDF, nullptr},
    {"MIF", T::MIF, nullptr},
    {"MOD", T::MOD, nullptr},
    {"MSG", T::MSG, nullptr},
    {"MVL", T::MVL, nullptr},
    {"NCD", T::NCD, nullptr},
    {"NET", T::NET, nullptr},
    {"NLF", T::NLF, nullptr},
    {"NPI", T::NPI, nullptr},
    {"NPR", T::NPR, nullptr},
    {"OLG", T::OLG, nullptr},
    {"OOT", T::OOT, nullptr},
    {"OPT", T::OPT, nullptr},
    {"VNR", T::VNR, nullptr},
    {"OUT", T::OUT, nullptr},
    {"PAD", T::PAD, nullptr},
    {"PAR", T::PAR, nullptr},
    {"PBA", T::PBA, nullptr},
    {"TZA", T::TZA, nullptr},
    {"PCR", T::PCR, nullptr},
    {"TZV", T::TZV, nullptr},
    {"PDF", T::PDF, nullptr},
    {"PDT", T::PDT, nullptr},
    {"PDX", T::PDX, nullptr},
    {"PI", T::PI, nullptr},
    {"PKG", T::PKG, nullptr},
    {"PLB", T::PLB, nullptr},
    {"PLN", T::PLN, nullptr},
    {"PMD", T::PMD, nullptr},
    {"PMP", T::PMP, nullptr},
    {"PNT", T::PNT, nullptr},
    {"POT", T::POT, nullptr},
    {"PRB", T::PRB, nullptr},
    {"PRO", T::PRO, nullptr},
    {"PSL", T::PSL, nullptr},
    {"R#", T::RAMROM, nullptr},
    {"R##", T::RAMROM, nullptr},
    {"R###", T::RAMROM, nullptr},
    {"RDC", T::RDC, nullptr},
    {"RDM", T::RDM, nullptr},
    {"RDN", T::RDN, nullptr},
    {"RDP", T::RDP, nullptr},
    {"RDS", T::RDS, nullptr},
    {"RIN", T::RIN, nullptr},
    {"RPT", T::RPT, nullptr},
    {"RTE", T::RTE, nullptr},
    {"RUL", T::RUL, nullptr},
    {"SCH", T::SCH, "ASC,0,8,*version"},
    {"SCV", T::SCV, nullptr},
    {"SI", T::SI, nullptr},
    {"SIF", T::SIF, nullptr},
    {"SLB", T::SLB, nullptr},
    {"SNF", T::SNF, nullptr},
    {"STA", T::STA, nullptr},
    {"STL", T::STL, nullptr},
    {"STS", T::STS, nullptr},
    {"SUB", T::SUB, nullptr},
    {"SYM", T::SYM, nullptr},
    {"TAN", T::TAN, nullptr},
    {"TDF", T::TDF, nullptr},
    {"TPT", T::TPT, nullptr},
    {"TV", T::TV, nullptr},
    {"TXT", T::TXT, "ASC,0,2,#H"},
    {"UCR", T::UCR, nullptr},
    {"UPL", T::UPL, nullptr},
    {"WRE", T::WRE, nullptr},
    {"XMP", T::XMP, nullptr},
    {"XNF", T::XNF, nullptr},
    {"XNT", T::XNT, nullptr},
    {"XPK", T::XPK, nullptr},
    {"XRF", T::XRF, nullptr},
    {"XRV", T::XRV, nullptr},
    {"XTF", T::XTF, nullptr},
    {"YMP", T::YMP, nullptr},
    {"YPK", T::YPK, nullptr},
};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = Lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A signature's fields; false when it is not "mode,offset,length,expected"
// with a non-negative offset, a positive length and an expected text.
struct Signature {
  std::string mode, expected;
  long offset = 0, length = 0;
};

bool ParseNumber(const std::string& text, long& out) {
  if (text.empty() || text.size() > 6) return false;
  out = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

bool Parse(const char* text, Signature& s) {
  const std::string all(text);
  const size_t c1 = all.find(','), c2 = c1 == std::string::npos ? c1 : all.find(',', c1 + 1),
               c3 = c2 == std::string::npos ? c2 : all.find(',', c2 + 1);
  if (c3 == std::string::npos || c1 == 0) return false;
  s.mode = all.substr(0, c1);
  s.expected = all.substr(c3 + 1);
  return ParseNumber(all.substr(c1 + 1, c2 - c1 - 1), s.offset) &&
         ParseNumber(all.substr(c2 + 1, c3 - c2 - 1), s.length) && s.length > 0 && !s.expected.empty();
}

// The file at path, unless the path cannot name one (a NUL byte inside
// would make it name another).
FILE* Open(const pathstring& path, const char* mode) {
  if (path.empty() || path.find('\0') != std::string::npos) return nullptr;
  return kfopen(path.c_str(), mode);
}

// One byte at the offset against the number after "0x": both read as
// signed, the byte as 8 bits, the number as 32 (so 0xFFFFFFFF asks for a
// first byte of 0xFF).
int BinaryHolds(const Signature& s, const pathstring& path) {
  if (s.expected.size() < 2 || !EqualNoCase(s.expected.c_str(), "0x", 2)) return 0;
  // At most two digits per byte of the length, and never more than fit.
  const size_t maxDigits = static_cast<size_t>(s.length) * 2 < 8 ? static_cast<size_t>(s.length) * 2 : 8;
  uint32_t number = 0;
  size_t digits = 0;
  for (size_t i = 2; i < s.expected.size() && digits < maxDigits && HexDigit(s.expected[i]) >= 0; ++i, ++digits)
    number = number * 16 + static_cast<uint32_t>(HexDigit(s.expected[i]));
  if (digits == 0) return 0;
  FILE* f = Open(path, "rb");
  if (!f) return 0;
  std::string bytes(static_cast<size_t>(s.offset + s.length), '\0');
  const size_t got = fread(bytes.data(), 1, bytes.size(), f);
  fclose(f);
  if (got != bytes.size()) return 0;
  const int8_t byte = static_cast<int8_t>(static_cast<unsigned char>(bytes[static_cast<size_t>(s.offset)]));
  return static_cast<int32_t>(byte) == static_cast<int32_t>(number);
}

// The expected text at the offset of the first line, letter case ignored.
int TextHolds(const Signature& s, const pathstring& path) {
  if (s.expected.size() != static_cast<size_t>(s.length)) return 0;
  FILE* f = Open(path, "rt");
  if (!f) return 0;
  const size_t want = static_cast<size_t>(s.offset + s.length);
  std::string line(want + 1, '\0');
  const bool read = fgets(line.data(), static_cast<int>(line.size()), f) != nullptr;
  fclose(f);
  if (!read || strnlen(line.data(), line.size()) < want) return 0;
  return EqualNoCase(line.data() + s.offset, s.expected.c_str(), static_cast<size_t>(s.length));
}

}  // namespace

const ExtensionRow* ExtensionTable(int& count) {
  count = static_cast<int>(sizeof kExtensionRows / sizeof kExtensionRows[0]);
  return kExtensionRows;
}

int SignatureHolds(const char* signature, const pathstring& path) {
  Signature s;
  if (!signature || !Parse(signature, s)) return 0;
  if (s.mode.size() == 3 && EqualNoCase(s.mode.c_str(), "BIN", 3)) return BinaryHolds(s, path);
  return TextHolds(s, path);
}

DME_fileTypeEnum::eType FileTypeOfName(const char* name, size_t nameLength, const pathstring& path,
                                       bool readable) {
  const void* dot = nameLength ? memrchr(name, '.', nameLength) : nullptr;
  if (!dot) return T::USER;
  const char* ext = static_cast<const char*>(dot) + 1;
  const size_t extLength = nameLength - static_cast<size_t>(ext - name);
  if (extLength == 0 || extLength > 4) return T::USER;
  char pattern[4];
  for (size_t i = 0; i < extLength; ++i) pattern[i] = ext[i] >= '0' && ext[i] <= '9' ? '#' : ext[i];
  for (const ExtensionRow& row : kExtensionRows) {
    if (strlen(row.pattern) != extLength || !EqualNoCase(row.pattern, pattern, extLength)) continue;
    if (!row.signature || (readable && SignatureHolds(row.signature, path))) return row.type;
  }
  return T::USER;
}
