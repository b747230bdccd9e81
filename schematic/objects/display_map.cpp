#include "schematic/objects/display_map.h"

int GetPrintingFlag() { return 0; }
void SetPrintingFlag(int) {}
CDisplayElement::CDisplayElement() {}
void CDisplayElement::SetNames(const char*, const char*) {}
void CDisplayElement::SetAttrs(const CDisplayAttrs&) {}
bool CDisplayElement::operator==(const CDisplayElement&) const { return true; }
int CDisplayElement::IsVisible() const { return 1; }
CString CDisplayElement::FormatProperties() const { return CString(); }
void CDisplayElement::ParseProperties(const char*) {}
bool IsSavedElement(int) { return true; }
bool HasFontSettings(int) { return true; }
bool IsDisplayFixed(int) { return false; }
bool IsPrintFixed(int) { return false; }
bool ElementTestA(int) { return true; }
bool ElementTestB(int) { return true; }
bool IsBackground(int n) { return n == 19; }
void CDisplayMap::EnsureElements() { if (!m_slots) m_slots.reset(new Slot[kElementCount]); }
CDisplayElement& CDisplayMap::GetItem(int n) { EnsureElements(); if (n < 0 || n >= kElementCount) n = 0; return m_slots[n].element; }
void CDisplayMap::SetItem(int, const CDisplayElement&) {}
CString CDisplayMap::GetLabel(const CDisplayAttrs*) { return CString(); }
CDisplayElement& CDisplayMap::FindByAttrs(const CDisplayAttrs*) { return GetItem(0); }
int CDisplayMap::IndexOfAttrs(const CDisplayAttrs*) { return -1; }
bool CDisplayMap::GetSaveFlag(int) const { return false; }
void CDisplayMap::BuildDefaults(CDisplayElement*) {}
void CDisplayMap::Load(const char*) {}
void CDisplayMap::Save() {}
CDisplayMap& GetDisplayMap() { static CDisplayMap map; return map; }
void MakeDefaultCopies(CDisplayElement** holder) { delete[] *holder; *holder = new CDisplayElement[DISPLAY_ELEMENT_COUNT]; }
