// A message of a design window: its severity's word and bitmap, its time
// stamp and its record in a message list file.
#include "noxlume/model/message_item.h"

#include "platform/framework/archive.h"
#include "platform/kernel/strings.h"

IMPLEMENT_DYNAMIC(CMessageItem, CObject)

namespace {

// One row per severity: its word and its bitmaps without and with the plus.
struct SeverityRow {
  UINT wordId;
  UINT plain;
  UINT withExtended;
};
constexpr SeverityRow kSeverities[4] = {
    {IDS_SEV_INFO, IDB_SEV_INFO, IDB_SEV_INFO},  // information keeps its disc
    {IDS_SEV_WARNING, IDB_SEV_WARNING, IDB_SEV_WARNING_EXT},
    {IDS_SEV_ERROR, IDB_SEV_ERROR, IDB_SEV_ERROR_EXT},
    {IDS_SEV_FATAL, IDB_SEV_FATAL, IDB_SEV_FATAL_EXT},
};

int KnownSeverity(int severity) { return severity >= 0 && severity < 4 ? severity : 0; }

}  // namespace

UINT MessageBitmapId(int severity, bool hasExtendedText) {
  const SeverityRow& row = kSeverities[KnownSeverity(severity)];
  return hasExtendedText ? row.withExtended : row.plain;
}

void CMessageItem::SetSeverity(int severity) {
  m_nSeverity = KnownSeverity(severity);
  char word[32];
  LoadString(nullptr, kSeverities[m_nSeverity].wordId, word, sizeof word);
  m_strSeverity = word;
  m_nBitmapId = static_cast<LONG>(MessageBitmapId(m_nSeverity, !m_strExtended.IsEmpty()));
}

void CMessageItem::StampTime(const CTime& when) { m_strTimeStamp = when.Format("%I:%M%p"); }

CString CMessageItem::ShortOrigin(const char* origin) {
  CString o(origin);
  int semicolon = o.Find(';');
  return semicolon < 0 ? o : o.Left(semicolon);
}

void CMessageItem::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_nSequence << LONG(0) << m_nSeverity << m_nBitmapId << m_nFlags << m_nHelpId;
    ar << m_strSeverity << m_strText << m_strExtended << m_strOrigin << m_strHelpFile << m_strTarget
       << m_strObject << m_strCommand << m_strTimeStamp;
    return;
  }
  LONG selected = 0, severity = 0, bitmap = 0;
  ar >> m_nSequence >> selected >> severity >> bitmap >> m_nFlags >> m_nHelpId;
  // The severity first (its word and bitmap), then what the file says of them.
  SetSeverity(severity);
  m_nBitmapId = bitmap;
  ar >> m_strSeverity >> m_strText >> m_strExtended >> m_strOrigin >> m_strHelpFile >> m_strTarget >> m_strObject >>
      m_strCommand >> m_strTimeStamp;
  m_bSelected = FALSE;
  m_strOriginShort = ShortOrigin(m_strOrigin);
}
