// Net segments and bus segments. (Bodies to come with the net code.)
#include "schematic/objects/conn_point.h"

#include "schematic/objects/net_object.h"

CConnPoint::CConnPoint(const CSchPoint* point) : m_net(nullptr), m_formerNet(nullptr) {
  if (point) m_position = *point;
  m_end = m_position;
  EnsureAttributes();
}

CConnPoint::~CConnPoint() {
  if (!m_net) return;
  CPtrDListNode* node = nullptr;
  if (m_net->GetSegments()->Find(this, node)) {
    CPtrDListCursor c{node};
    m_net->GetSegments()->RemoveAt(c);
  }
}

CSchObject* CConnPoint::GetOwnerNet() { return m_net; }
void CConnPoint::CallRubberBand(int dx, int dy, int force) { DrawRubberBand(dx, dy, force); }
bool CConnPoint::HasName() { return HasLabelAttribute(); }
void CConnPoint::SetStoredName(const char*) {}
const char* CConnPoint::GetStoredName() { return nullptr; }

CNamedConnPoint::CNamedConnPoint(const CSchPoint* point) : CConnPoint(point) {}
CNamedConnPoint::~CNamedConnPoint() = default;

int CNamedConnPoint::AttachToPage(CSchPage*, int) { return 0; }
int CNamedConnPoint::DetachFromPage(CSchPage*, int) { return 0; }
CSchObject* CNamedConnPoint::Clone() { return nullptr; }
int CNamedConnPoint::Highlight(int, int) { return 0; }
int CNamedConnPoint::ShowHighlight(int) { return 0; }
int CNamedConnPoint::Draw(const CSchRect*) { return 0; }
int CNamedConnPoint::Erase(const CSchRect*) { return 0; }
char* CNamedConnPoint::Read(CManagedFile*, char*, int, int*) { return nullptr; }
int CNamedConnPoint::Write(CManagedFile*) { return 0; }
CSchObject* CNamedConnPoint::NewSnapshot(int) { return nullptr; }
CSchObject* CNamedConnPoint::BeginEdit(CSchPage*) { return nullptr; }
void* CNamedConnPoint::AddToPageList(CSchPage*) { return nullptr; }
int CNamedConnPoint::DiscardEditCopy(CSchPage*) { return 0; }
void CNamedConnPoint::AddToSelection(CPtrDList*, int) {}
int CNamedConnPoint::CanCommit(CSchPage*) { return 1; }
int CNamedConnPoint::Connect(CSchPage*, CPtrDList*) { return 0; }
CConnPoint* CNamedConnPoint::CloneGeometry() { return nullptr; }
void CNamedConnPoint::DrawRubberBand(int, int, int) {}
bool CNamedConnPoint::HasName() { return !m_storedName.empty() || HasLabelAttribute(); }
CConnPoint* CNamedConnPoint::CopyForPage(CSchPage*) { return nullptr; }
void CNamedConnPoint::SetStoredName(const char* text) { m_storedName = text ? text : ""; }
const char* CNamedConnPoint::GetStoredName() { return m_storedName.empty() ? nullptr : m_storedName.c_str(); }
