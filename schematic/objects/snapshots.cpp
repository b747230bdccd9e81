// Snapshot classes and pin specifications.
#include "schematic/objects/snapshots.h"

#include "schematic/sheets/page.h"

CPinSpec::CPinSpec(const char* name, int type) : m_name(name ? name : ""), m_type(type), m_spare(0) {}
CPinSpec::~CPinSpec() = default;

int CountInputPins(CPtrDList*) { return 0; }
int CountOutputPins(CPtrDList*) { return 0; }
int CountBidirectionalPins(CPtrDList*) { return 0; }
void DeletePinSpecs(CPtrDList*) {}

CPartSnapshot::CPartSnapshot() : CSnapshotOf<CPartInstance>(nullptr, nullptr) { AddFlags(SCHOBJ_SNAPSHOT); }
int CPartSnapshot::AttachToPage(CSchPage*, int) { return 0; }
int CPartSnapshot::DetachFromPage(CSchPage*, int) { return 0; }
CSchObject* CPartSnapshot::Clone() { return new CPartSnapshot; }
CSchObject* CPartSnapshot::NewEditCopy(CSchPage*) { return nullptr; }
void* CPartSnapshot::AddToPageList(CSchPage*) { return nullptr; }

CWireSnapshot::CWireSnapshot() { AddFlags(SCHOBJ_SNAPSHOT); }
int CWireSnapshot::AttachToPage(CSchPage*, int) { return 0; }
int CWireSnapshot::DetachFromPage(CSchPage*, int) { return 0; }
CSchObject* CWireSnapshot::Clone() { return new CWireSnapshot; }
CSchObject* CWireSnapshot::NewEditCopy(CSchPage*) { return nullptr; }
void* CWireSnapshot::AddToPageList(CSchPage*) { return nullptr; }

CBusSnapshot::CBusSnapshot() { AddFlags(SCHOBJ_SNAPSHOT); }
int CBusSnapshot::AttachToPage(CSchPage*, int) { return 0; }
int CBusSnapshot::DetachFromPage(CSchPage*, int) { return 0; }
CSchObject* CBusSnapshot::Clone() { return new CBusSnapshot; }
CSchObject* CBusSnapshot::NewEditCopy(CSchPage*) { return nullptr; }
void* CBusSnapshot::AddToPageList(CSchPage*) { return nullptr; }
