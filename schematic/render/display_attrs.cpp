/*
 * Defines the global settings for fonts, text height and line sizes, and members of CDisplayAttrs
 * and CDisplayAttrRef. The getters answer a constant zero, an empty string or a default arrow head
 * and read neither the override nor the defaults. Among the members here, only SetDefaults and the
 * destructor touch an object's state. The free functions at the end answer constants and leave
 * their output arguments unwritten.
 */
#include "schematic/render/display_attrs.h"

// These globals are constructed during static initialisation, whose order between source files is
// not defined, so another file's static initialiser must not rely on them.
CBoolSetting g_forceMono("FORCEMONO", 0, nullptr, 1);
CStringSetting g_baseFontName("BASEFONTNAME", "Arial", nullptr, 1);
CIntSetting g_textHeight("TEXTHEIGHT", 8, nullptr, 1);
CIntSetting g_veryThinLineSize("VERYTHINLINESIZE", 0, nullptr, 1);
CIntSetting g_thinLineSize("THINLINESIZE", 1, nullptr, 1);
CIntSetting g_mediumLineSize("MEDIUMLINESIZE", 2, nullptr, 1);
CIntSetting g_thickLineSize("THICKLINESIZE", 3, nullptr, 1);
CIntSetting g_veryThickLineSize("THICKLINESIZE", 4, nullptr, 1);

void CDisplayAttrs::Copy(const CDisplayAttrs&) {}
bool CDisplayAttrs::operator==(const CDisplayAttrs&) const { return true; }
CString CDisplayAttrs::FormatKeyList() const { return CString(); }
void CDisplayAttrs::ParseKeyList(const char*) {}
CDisplayAttrRef::CDisplayAttrRef(const CDisplayAttrRef&) {}
CDisplayAttrRef& CDisplayAttrRef::operator=(const CDisplayAttrRef&) { return *this; }
// The override set belongs to this object. Copying and assignment do not hand the pointer over, so
// two objects never come to delete the same set through a copy.
CDisplayAttrRef::~CDisplayAttrRef() { delete m_override; }
// Answers the former pointer so that a caller can put it back later. Only the pointer is kept and
// the destructor does not free it, so the defaults stay the caller's to manage.
const CDisplayAttrs* CDisplayAttrRef::SetDefaults(const CDisplayAttrs* d) { auto p = m_defaults; m_defaults = d; return p; }
void CDisplayAttrRef::ClearOverrides() {}
CDisplayAttrs* CDisplayAttrRef::GetOverrideSet() { return nullptr; }
COLORREF CDisplayAttrRef::GetLineColor() const { return 0; }
int CDisplayAttrRef::GetLineWidth() const { return 0; }
CArrowHead CDisplayAttrRef::GetArrowHead() const { return CArrowHead(); }
int CDisplayAttrRef::GetSecondaryOn() const { return 0; }
COLORREF CDisplayAttrRef::GetFillColor() const { return 0; }
int CDisplayAttrRef::GetFrame() const { return 0; }
COLORREF CDisplayAttrRef::GetFrameColor() const { return 0; }
int CDisplayAttrRef::GetFrameWidth() const { return 0; }
int CDisplayAttrRef::GetFrameStyle() const { return 0; }
int CDisplayAttrRef::GetFrameRounded() const { return 0; }
CString CDisplayAttrRef::GetFontName() const { return CString(); }
int CDisplayAttrRef::GetFontHeight() const { return 0; }
void CDisplayAttrRef::GetEffective(CDisplayAttrs*) const {}
void CDisplayAttrRef::SetFillColor(COLORREF) {}
void CDisplayAttrRef::SetArrowHead(const CArrowHead&) {}
void CDisplayAttrRef::SetFontSize(int) {}
int CDisplayAttrRef::Merge(const CDisplayAttrs&, std::uint32_t, std::uint32_t) { return 1; }
CString CDisplayAttrRef::FormatDInfo() const { return CString(); }
bool CDisplayAttrRef::WriteDInfo(CManagedFile*) const { return true; }
bool CDisplayAttrRef::ParseDInfo(const char*) { return false; }
std::uint32_t CommonDisplayAttrs(const CDisplayAttrs* const*, int, CDisplayAttrs*) { return 0xFFFF; }
CString FormatColor(COLORREF) { return CString(); }
COLORREF ParseColor(const char*) { return 0; }
bool ParseLineWidthName(const char*, int*) { return false; }
CString FormatArrowHead(const CArrowHead&) { return CString(); }
