#include "schematic/objects/geometry.h"

int CSchPoint::Transform(const CSchPoint*, int, int, int, int) { return 1; }
int CSchPoint::DistanceTo(const CSchPoint*) const { return 0; }
void CSchRect::Normalize() {}
void CSchRect::Inflate(int) {}
void CSchRect::Union(const CSchRect*) {}
int CSchRect::IsStrictlyInside(const CSchRect*) const { return 0; }
int CSchRect::DistanceTo(const CSchPoint*) const { return 0; }
int CSchRect::CentreDistance(const CSchPoint*) const { return 0; }
void CSchRect::NearestOutlinePoint(const CSchPoint*, CSchPoint*) const {}
int CSchRect::SegmentDistance(const CSchPoint*) const { return 0; }
void CSchRect::SegmentNearestPoint(const CSchPoint*, CSchPoint*) const {}
int CSchRect::SegmentContains(const CSchPoint*) const { return 0; }
int CSchRect::SegmentIntersect(const CSchRect*, CSchPoint*) const { return 0; }
long double CSchRect::Slope() const { return 0; }
CSchPolygon::CSchPolygon(const CSchPoint* points, int count) : m_points(points, points + (count > 0 ? count : 0)) {}
void CSchPolygon::GetBounds(CSchRect*) const {}
int CSchPolygon::Contains(const CSchPoint*) const { return 0; }
bool CBox::Contains(const CSchRect&, const CSchPoint&) { return false; }
int CBox::Intersect(const CSchRect&, const CSchRect&, CSchRect*) { return 0; }
bool CBox::IsOnEdge(const CSchRect&, const CSchPoint&) { return false; }
void CircleFrom3Points(const CSchPoint&, const CSchPoint&, const CSchPoint&, int*, int*, int*) {}
int ArcSweepParameter(const CSchPoint&, int, int, int) { return 0; }
int SegmentHit(const CSchPoint&, const CSchPoint&, const CSchPoint&, int, int*) { return 0; }
int OnArc(const CSchPoint&, const CSchPoint&, const CSchPoint&, const CSchPoint&, int, int*) { return 0; }
bool IsStraightArc(const CSchPoint&, const CSchPoint&, const CSchPoint&) { return false; }
