// The enhanced-metafile player: each record of a metafile becomes the
// drawing call it stands for on the target DC.
//
// The player keeps the metafile's own coordinate state (world transform,
// mapping mode, window and viewport) and maps every point itself, through
// that state and then from the picture frame of the reference device onto
// the target rectangle; the target DC draws in plain device pixels
// meanwhile. Pens and fonts are made on the target when selected, at the
// width and height the mapping gives them then. A record is read only
// after its size was found to hold the fields and the points it names;
// one that does not is passed over and playing answers FALSE at the end.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/gdi/metafile_records.h"

namespace kstv::gdi::metafile {
namespace {

// x' = a x + c y + e, y' = b x + d y + f.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  bool AxisAligned() const { return b == 0 && c == 0; }
};

// first, then second.
Affine Compose(const Affine& first, const Affine& second) {
  Affine r;
  r.a = second.a * first.a + second.c * first.b;
  r.c = second.a * first.c + second.c * first.d;
  r.e = second.a * first.e + second.c * first.f + second.e;
  r.b = second.b * first.a + second.d * first.b;
  r.d = second.b * first.c + second.d * first.d;
  r.f = second.b * first.e + second.d * first.f + second.f;
  return r;
}

// Device coordinates stay well inside what the raster engine's arithmetic
// takes; a picture scaled past them is clipped away anyway.
// Halves round away from zero. Every point of every record comes through
// here, so the rounding is done in line rather than by a library call:
// taking a double's integer part off leaves its fraction exactly.
int ToPixel(double v) {
  if (!(v == v)) return 0;  // NaN
  constexpr double kLimit = 1 << 26;
  const double c = std::clamp(v, -kLimit, kLimit);
  int i = static_cast<int>(c);  // towards zero
  const double fraction = c - i;
  if (fraction >= 0.5)
    ++i;
  else if (fraction <= -0.5)
    --i;
  return i;
}

// How many straight pieces a curve is drawn in, from the count it asks
// for: bounded before it becomes an int, since a curve of a broken file may
// ask for more than any int, or for no number at all.
int PieceCount(double wanted, int low, int high) {
  if (!(wanted > low)) return low;  // NaN too
  return wanted >= high ? high : static_cast<int>(wanted);
}

// Whether record fields that name pixels of bitmaps and blocks stay within
// +-2^28: further out they reach no surface, and sums of them would overflow.
bool Sane(std::initializer_list<double> values) {
  constexpr double kLimit = 1 << 28;
  for (double v : values)
    if (!(v >= -kLimit && v <= kLimit)) return false;
  return true;
}

// An object of the metafile's object table.
struct MetaObject {
  enum Kind { None, Pen, Brush, Font, Palette } kind = None;
  // Pens: PS_* bits, logical width, colour; extended pens' brush style.
  DWORD penStyle = PS_SOLID;
  LONG penWidth = 0;
  COLORREF color = 0;
  bool extendedPen = false;
  UINT penBrushStyle = BS_SOLID;
  // Brushes and palettes are made on the target when created.
  HGDIOBJ made = nullptr;
  LOGFONT font{};  // logical height and width
};

// The metafile's coordinate state and what SaveDC keeps of the player.
struct MapState {
  Affine world;
  int mapMode = MM_TEXT;
  double winOrgX = 0, winOrgY = 0, winExtX = 1, winExtY = 1;
  double vpOrgX = 0, vpOrgY = 0, vpExtX = 1, vpExtY = 1;
  double curX = 0, curY = 0;  // logical
  std::uint32_t pen = 0, font = 0;  // selected object indexes (0: not the metafile's)
};

// The bitmap a record carries: its header and colours as a BITMAPINFO
// (colours as the table gives them) and its rows inside the record.
struct RecordDib {
  std::vector<std::uint32_t> info;
  const std::uint8_t* bits = nullptr;
  std::size_t bitsSize = 0;  // bytes of rows there are (checked against what is drawn)
  BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(info.data()); }
  int Width() const { return reinterpret_cast<const BITMAPINFO*>(info.data())->bmiHeader.biWidth; }
  int Height() const {
    const LONG h = reinterpret_cast<const BITMAPINFO*>(info.data())->bmiHeader.biHeight;
    return h < 0 ? -h : h;
  }
  // Header, colours and all the rows in one block (a packed DIB).
  std::vector<std::uint32_t> Packed() const {
    const auto* bmi = reinterpret_cast<const BITMAPINFO*>(info.data());
    const std::size_t head = sizeof(BITMAPINFOHEADER) + bmi->bmiHeader.biClrUsed * 4;
    const std::size_t stride = ((static_cast<std::size_t>(Width()) * bmi->bmiHeader.biBitCount + 31) / 32) * 4;
    const std::size_t rows = stride * static_cast<std::size_t>(Height());
    std::vector<std::uint32_t> out((head + rows + 3) / 4, 0);
    std::memcpy(out.data(), info.data(), head);
    std::memcpy(reinterpret_cast<std::uint8_t*>(out.data()) + head, bits, rows);
    return out;
  }
};

class Player {
 public:
  Player(HDC dc, const std::vector<std::uint8_t>& bytes) : dc_(dc), bytes_(bytes) {}
  ~Player();
  bool Play(const RECT& target);

 private:
  // --- mapping ---
  Affine PageToDevice() const;
  const Affine& Transform();
  POINT Map(double x, double y);
  // A logical length along x / y in device pixels.
  double ScaleX() { return std::hypot(Transform().a, Transform().b); }
  double ScaleY() { return std::hypot(Transform().c, Transform().d); }
  void Changed() { dirty_ = true; }

  // --- records ---
  void Record(std::uint32_t type, Bytes& r);
  bool Points(Bytes& r, std::size_t countAt, std::size_t pointsAt, bool small, std::vector<POINT>* out,
              std::vector<std::pair<double, double>>* logical);
  void PolyRecord(std::uint32_t type, Bytes& r, bool small);
  void PolyPolyRecord(std::uint32_t type, Bytes& r, bool small);
  void BoxRecord(std::uint32_t type, Bytes& r);
  void ArcRecord(std::uint32_t type, Bytes& r);
  void TextRecord(Bytes& r, bool wide);
  void BlitRecord(std::uint32_t type, Bytes& r);
  void SetDibRecord(Bytes& r);
  void MaskBltRecord(Bytes& r);
  void PlgBltRecord(Bytes& r);
  void AngleArcRecord(Bytes& r);
  void PolyDrawRecord(Bytes& r, bool small);
  void FloodFillRecord(Bytes& r);
  void ClipRegionRecord(Bytes& r);
  void RegionRecord(std::uint32_t type, Bytes& r);
  bool ReadDib(Bytes& r, std::uint32_t offBmi, std::uint32_t cbBmi, std::uint32_t offBits, std::uint32_t cbBits,
               std::uint32_t rows, RecordDib* out);
  HBRUSH BrushOf(std::uint32_t index);
  void CreateObjectRecord(std::uint32_t type, Bytes& r);
  void SelectObjectRecord(std::uint32_t index);
  void DeleteObjectRecord(std::uint32_t index);
  void RealizePen();
  void RealizeFont();

  // --- drawing helpers ---
  void Lines(const std::vector<POINT>& pts);
  void Fill(const std::vector<POINT>& pts);
  void Bezier(double x0, double y0, const std::vector<std::pair<double, double>>& controls,
              std::vector<POINT>* out);
  std::vector<POINT> EllipsePoints(double l, double t, double r, double b);
  std::vector<POINT> ArcPoints(double l, double t, double r, double b, double xs, double ys, double xe,
                               double ye);
  void AddFigure(std::vector<POINT> pts, bool closed);
  void PathDone(std::uint32_t type);
  HRGN RegionFromData(Bytes& r, std::size_t at, std::uint32_t size, bool logical);
  void SetClip(HRGN rgn, int mode);
  void Bad() { failed_ = true; }

  HDC dc_;
  const std::vector<std::uint8_t>& bytes_;
  Affine frameToTarget_;
  double devicePxX_ = 1, devicePxY_ = 1, deviceMmX_ = 1, deviceMmY_ = 1;
  MapState st_;
  std::vector<MapState> saved_;
  Affine transform_;
  bool dirty_ = true;
  std::vector<MetaObject> objects_;
  HGDIOBJ pen_ = nullptr;   // the pen made for the selected metafile pen
  HGDIOBJ font_ = nullptr;  // and the font
  HRGN initialClip_ = nullptr;
  bool inPath_ = false;
  std::vector<std::vector<POINT>> figures_;
  std::vector<bool> closed_;
  bool failed_ = false;
  // PolyRecord's points, logical and on the device.
  std::vector<std::pair<double, double>> logicalPoints_;
  std::vector<POINT> devicePoints_;
};

Player::~Player() {
  for (MetaObject& o : objects_)
    if (o.made) DeleteObject(o.made);
  if (pen_) DeleteObject(pen_);
  if (font_) DeleteObject(font_);
  if (initialClip_) DeleteObject(initialClip_);
}

Affine Player::PageToDevice() const {
  Affine m;
  double sx = 1, sy = 1;
  // Logical units of the fixed modes, in millimetres.
  double unitMm = 0;
  switch (st_.mapMode) {
    case MM_LOMETRIC: unitMm = 0.1; break;
    case MM_HIMETRIC: unitMm = 0.01; break;
    case MM_LOENGLISH: unitMm = 0.254; break;
    case MM_HIENGLISH: unitMm = 0.0254; break;
    case MM_TWIPS: unitMm = 25.4 / 1440; break;
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC:
      sx = st_.winExtX != 0 ? st_.vpExtX / st_.winExtX : 1;
      sy = st_.winExtY != 0 ? st_.vpExtY / st_.winExtY : 1;
      if (st_.mapMode == MM_ISOTROPIC) {
        const double s = std::min(std::fabs(sx), std::fabs(sy));
        sx = std::copysign(s, sx);
        sy = std::copysign(s, sy);
      }
      break;
    default: break;
  }
  if (unitMm > 0) {
    sx = unitMm * devicePxX_ / deviceMmX_;
    sy = -unitMm * devicePxY_ / deviceMmY_;
  }
  m.a = sx;
  m.d = sy;
  m.e = st_.vpOrgX - st_.winOrgX * sx;
  m.f = st_.vpOrgY - st_.winOrgY * sy;
  return m;
}

const Affine& Player::Transform() {
  if (dirty_) {
    transform_ = Compose(Compose(st_.world, PageToDevice()), frameToTarget_);
    dirty_ = false;
  }
  return transform_;
}

POINT Player::Map(double x, double y) {
  const Affine& t = Transform();
  return POINT{ToPixel(t.a * x + t.c * y + t.e), ToPixel(t.b * x + t.d * y + t.f)};
}

bool Player::Play(const RECT& target) {
  Bytes h(bytes_.data(), bytes_.size());
  const RECT frame{h.S32(24), h.S32(28), h.S32(32), h.S32(36)};
  devicePxX_ = h.S32(72) > 0 ? h.S32(72) : 1;
  devicePxY_ = h.S32(76) > 0 ? h.S32(76) : 1;
  deviceMmX_ = h.S32(80) > 0 ? h.S32(80) : 1;
  deviceMmY_ = h.S32(84) > 0 ? h.S32(84) : 1;
  objects_.resize(std::min<std::size_t>(h.U16(56) + 1u, 65536));

  // The frame (hundredths of a millimetre) in reference-device pixels,
  // mapped onto the target rectangle in device pixels.
  POINT corners[2] = {POINT{target.left, target.top}, POINT{target.right, target.bottom}};
  LPtoDP(dc_, corners, 2);
  const double fl = frame.left * devicePxX_ / (deviceMmX_ * 100.0);
  const double ft = frame.top * devicePxY_ / (deviceMmY_ * 100.0);
  const double fw = (static_cast<double>(frame.right) - frame.left) * devicePxX_ / (deviceMmX_ * 100.0);
  const double fh = (static_cast<double>(frame.bottom) - frame.top) * devicePxY_ / (deviceMmY_ * 100.0);
  frameToTarget_.a = fw != 0 ? (corners[1].x - corners[0].x) / fw : 1;
  frameToTarget_.d = fh != 0 ? (corners[1].y - corners[0].y) / fh : 1;
  frameToTarget_.e = corners[0].x - fl * frameToTarget_.a;
  frameToTarget_.f = corners[0].y - ft * frameToTarget_.d;

  const int saved = SaveDC(dc_);
  if (!saved) return false;
  SetMapMode(dc_, MM_TEXT);
  SetWindowOrgEx(dc_, 0, 0, nullptr);
  SetViewportOrgEx(dc_, 0, 0, nullptr);
  initialClip_ = CreateRectRgn(0, 0, 0, 0);
  if (GetClipRgn(dc_, initialClip_) != 1) {
    DeleteObject(initialClip_);
    initialClip_ = nullptr;
  }

  std::size_t at = h.U32(4);
  while (h.Has(at, 8)) {
    const std::uint32_t type = h.U32(at);
    const std::uint32_t size = h.U32(at + 4);
    if (size < 8 || !h.Has(at, size)) break;  // checked when the metafile was made
    if (type == EMR_EOF) break;
    Bytes record(bytes_.data() + at, size);
    Record(type, record);
    if (record.Bad()) failed_ = true;
    at += size;
  }
  RestoreDC(dc_, saved);
  return !failed_;
}

// ---- records ----

void Player::Record(std::uint32_t type, Bytes& r) {
  switch (type) {
    case EMR_POLYBEZIER:
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO: PolyRecord(type, r, false); break;
    case EMR_POLYBEZIER16:
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16: PolyRecord(type, r, true); break;
    case EMR_POLYPOLYLINE:
    case EMR_POLYPOLYGON: PolyPolyRecord(type, r, false); break;
    case EMR_POLYPOLYLINE16:
    case EMR_POLYPOLYGON16: PolyPolyRecord(type, r, true); break;
    case EMR_SETWINDOWEXTEX:
      st_.winExtX = r.S32(8);
      st_.winExtY = r.S32(12);
      Changed();
      break;
    case EMR_SETWINDOWORGEX:
      st_.winOrgX = r.S32(8);
      st_.winOrgY = r.S32(12);
      Changed();
      break;
    case EMR_SETVIEWPORTEXTEX:
      st_.vpExtX = r.S32(8);
      st_.vpExtY = r.S32(12);
      Changed();
      break;
    case EMR_SETVIEWPORTORGEX:
      st_.vpOrgX = r.S32(8);
      st_.vpOrgY = r.S32(12);
      Changed();
      break;
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX: {
      const std::int32_t xNum = r.S32(8), xDen = r.S32(12), yNum = r.S32(16), yDen = r.S32(20);
      if (r.Bad() || xDen == 0 || yDen == 0) return Bad();
      double& ex = type == EMR_SCALEVIEWPORTEXTEX ? st_.vpExtX : st_.winExtX;
      double& ey = type == EMR_SCALEVIEWPORTEXTEX ? st_.vpExtY : st_.winExtY;
      ex = ex * xNum / xDen;
      ey = ey * yNum / yDen;
      Changed();
      break;
    }
    case EMR_SETMAPMODE: {
      const std::uint32_t mode = r.U32(8);
      if (mode >= MM_TEXT && mode <= MM_ANISOTROPIC) st_.mapMode = static_cast<int>(mode);
      Changed();
      break;
    }
    case EMR_SETWORLDTRANSFORM:
    case EMR_MODIFYWORLDTRANSFORM: {
      Affine x;
      x.a = r.F32(8), x.b = r.F32(12), x.c = r.F32(16), x.d = r.F32(20), x.e = r.F32(24), x.f = r.F32(28);
      for (double v : {x.a, x.b, x.c, x.d, x.e, x.f})
        if (!std::isfinite(v)) return Bad();
      const std::uint32_t mode = type == EMR_SETWORLDTRANSFORM ? 4 : r.U32(32);
      if (r.Bad()) return;
      if (mode == 1) st_.world = Affine{};
      else if (mode == 2) st_.world = Compose(x, st_.world);
      else if (mode == 3) st_.world = Compose(st_.world, x);
      else if (mode == 4) st_.world = x;
      Changed();
      break;
    }
    case EMR_SETBKMODE: SetBkMode(dc_, static_cast<int>(r.U32(8))); break;
    case EMR_SETPOLYFILLMODE: SetPolyFillMode(dc_, static_cast<int>(r.U32(8))); break;
    case EMR_SETROP2: SetROP2(dc_, static_cast<int>(r.U32(8))); break;
    case EMR_SETSTRETCHBLTMODE: SetStretchBltMode(dc_, static_cast<int>(r.U32(8))); break;
    case EMR_SETTEXTALIGN: SetTextAlign(dc_, r.U32(8) & ~TA_UPDATECP); break;
    case EMR_SETTEXTCOLOR: SetTextColor(dc_, r.U32(8) & 0x00FFFFFF); break;
    case EMR_SETBKCOLOR: SetBkColor(dc_, r.U32(8) & 0x00FFFFFF); break;
    case EMR_SETARCDIRECTION: SetArcDirection(dc_, static_cast<int>(r.U32(8))); break;
    case EMR_MOVETOEX:
      st_.curX = r.S32(8);
      st_.curY = r.S32(12);
      if (inPath_ && !r.Bad()) AddFigure({Map(st_.curX, st_.curY)}, false);
      break;
    case EMR_LINETO: {
      const double x = r.S32(8), y = r.S32(12);
      if (r.Bad()) return;
      const std::vector<POINT> pts = {Map(st_.curX, st_.curY), Map(x, y)};
      st_.curX = x;
      st_.curY = y;
      if (inPath_) AddFigure(pts, false);
      else Lines(pts);
      break;
    }
    case EMR_SETPIXELV: {
      const POINT p = Map(r.S32(8), r.S32(12));
      if (!r.Bad()) SetPixelV(dc_, p.x, p.y, r.U32(16) & 0x00FFFFFF);
      break;
    }
    case EMR_RECTANGLE:
    case EMR_ELLIPSE:
    case EMR_ROUNDRECT: BoxRecord(type, r); break;
    case EMR_ARC:
    case EMR_CHORD:
    case EMR_PIE:
    case EMR_ARCTO: ArcRecord(type, r); break;
    case EMR_SAVEDC:
      if (SaveDC(dc_)) saved_.push_back(st_);
      break;
    case EMR_RESTOREDC: {
      const std::int32_t relative = r.S32(8);
      if (r.Bad() || relative >= 0 || static_cast<std::size_t>(-static_cast<std::int64_t>(relative)) > saved_.size())
        return Bad();
      for (std::int32_t i = 0; i < -relative; ++i) {
        st_ = saved_.back();
        saved_.pop_back();
      }
      RestoreDC(dc_, relative);
      Changed();
      break;
    }
    case EMR_CREATEPEN:
    case EMR_EXTCREATEPEN:
    case EMR_CREATEBRUSHINDIRECT:
    case EMR_EXTCREATEFONTINDIRECTW:
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT:
    case EMR_CREATEPALETTE: CreateObjectRecord(type, r); break;
    case EMR_SELECTOBJECT: SelectObjectRecord(r.U32(8)); break;
    case EMR_DELETEOBJECT: DeleteObjectRecord(r.U32(8)); break;
    case EMR_SELECTPALETTE: {
      const std::uint32_t index = r.U32(8);
      if (index & kStockObjectFlag) SelectPalette(dc_, GetStockObject(DEFAULT_PALETTE), TRUE);
      else if (index < objects_.size() && objects_[index].kind == MetaObject::Palette)
        SelectPalette(dc_, objects_[index].made, TRUE);
      break;
    }
    case EMR_REALIZEPALETTE: RealizePalette(dc_); break;
    case EMR_BEGINPATH:
      inPath_ = true;
      figures_.clear();
      closed_.clear();
      break;
    case EMR_ENDPATH: inPath_ = false; break;
    case EMR_ABORTPATH:
      inPath_ = false;
      figures_.clear();
      closed_.clear();
      break;
    case EMR_CLOSEFIGURE:
      if (!closed_.empty()) closed_.back() = true;
      break;
    case EMR_FILLPATH:
    case EMR_STROKEANDFILLPATH:
    case EMR_STROKEPATH:
    case EMR_SELECTCLIPPATH: PathDone(type == EMR_SELECTCLIPPATH ? r.U32(8) << 8 | type : type); break;
    case EMR_INTERSECTCLIPRECT:
    case EMR_EXCLUDECLIPRECT: {
      const POINT a = Map(r.S32(8), r.S32(12)), b = Map(r.S32(16), r.S32(20));
      if (r.Bad()) return;
      HRGN rgn = CreateRectRgn(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
      SetClip(rgn, type == EMR_INTERSECTCLIPRECT ? RGN_AND : RGN_DIFF);
      DeleteObject(rgn);
      break;
    }
    case EMR_OFFSETCLIPRGN: {
      const Affine& t = Transform();
      const double dx = r.S32(8), dy = r.S32(12);
      if (r.Bad()) return;
      OffsetClipRgn(dc_, ToPixel(t.a * dx + t.c * dy), ToPixel(t.b * dx + t.d * dy));
      if (initialClip_) ExtSelectClipRgn(dc_, initialClip_, RGN_AND);
      break;
    }
    case EMR_EXTSELECTCLIPRGN: ClipRegionRecord(r); break;
    case EMR_FILLRGN:
    case EMR_FRAMERGN:
    case EMR_INVERTRGN:
    case EMR_PAINTRGN: RegionRecord(type, r); break;
    case EMR_BITBLT:
    case EMR_STRETCHBLT:
    case EMR_STRETCHDIBITS: BlitRecord(type, r); break;
    case EMR_SETDIBITSTODEVICE: SetDibRecord(r); break;
    case EMR_MASKBLT: MaskBltRecord(r); break;
    case EMR_PLGBLT: PlgBltRecord(r); break;
    case EMR_ANGLEARC: AngleArcRecord(r); break;
    case EMR_POLYDRAW: PolyDrawRecord(r, false); break;
    case EMR_POLYDRAW16: PolyDrawRecord(r, true); break;
    case EMR_EXTFLOODFILL: FloodFillRecord(r); break;
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW: TextRecord(r, type == EMR_EXTTEXTOUTW); break;
    default: break;  // not drawn here: passed over
  }
}

bool Player::Points(Bytes& r, std::size_t countAt, std::size_t pointsAt, bool small, std::vector<POINT>* out,
                    std::vector<std::pair<double, double>>* logical) {
  const std::uint32_t count = r.U32(countAt);
  const std::size_t each = small ? 4 : 8;
  if (r.Bad() || !r.Has(pointsAt, std::size_t{count} * each)) {
    Bad();
    return false;
  }
  if (out) out->reserve(out->size() + count);
  if (logical) logical->reserve(logical->size() + count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t at = pointsAt + i * each;
    const double x = small ? r.S16(at) : r.S32(at);
    const double y = small ? r.S16(at + 2) : r.S32(at + each / 2);
    if (out) out->push_back(Map(x, y));
    if (logical) logical->emplace_back(x, y);
  }
  return true;
}

void Player::PolyRecord(std::uint32_t type, Bytes& r, bool small) {
  // Bounds (16 bytes), a count, the points. The point lists are the
  // player's own, kept from record to record so that a picture of many
  // small figures asks for memory once.
  std::vector<std::pair<double, double>>& pts = logicalPoints_;
  std::vector<POINT>& device = devicePoints_;
  pts.clear();
  device.clear();
  if (!Points(r, 24, 28, small, nullptr, &pts)) return;
  const std::uint32_t kind = small ? type - (EMR_POLYBEZIER16 - EMR_POLYBEZIER) : type;
  if (kind == EMR_POLYBEZIER || kind == EMR_POLYBEZIERTO) {
    if (pts.empty()) return;
    double x0 = st_.curX, y0 = st_.curY;
    std::size_t first = 0;
    if (kind == EMR_POLYBEZIER) {
      x0 = pts[0].first;
      y0 = pts[0].second;
      first = 1;
    }
    device.push_back(Map(x0, y0));
    Bezier(x0, y0, std::vector<std::pair<double, double>>(pts.begin() + static_cast<long>(first), pts.end()),
           &device);
  } else {
    if (kind == EMR_POLYLINETO) device.push_back(Map(st_.curX, st_.curY));
    for (const auto& p : pts) device.push_back(Map(p.first, p.second));
  }
  if ((kind == EMR_POLYLINETO || kind == EMR_POLYBEZIERTO) && !pts.empty()) {
    st_.curX = pts.back().first;
    st_.curY = pts.back().second;
  }
  if (inPath_) {
    AddFigure(device, kind == EMR_POLYGON);
    return;
  }
  if (kind == EMR_POLYGON) Fill(device);
  else Lines(device);
}

void Player::PolyPolyRecord(std::uint32_t type, Bytes& r, bool small) {
  // Bounds, the number of polygons, the number of points, the counts, the points.
  const std::uint32_t polys = r.U32(24);
  const std::uint32_t total = r.U32(28);
  const std::size_t each = small ? 4 : 8;
  if (r.Bad() || !r.Has(32, std::size_t{polys} * 4) ||
      !r.Has(32 + std::size_t{polys} * 4, std::size_t{total} * each))
    return Bad();
  const bool polygon = type == EMR_POLYPOLYGON || type == EMR_POLYPOLYGON16;
  std::vector<POINT> all;
  std::vector<int> counts;
  std::size_t at = 32 + std::size_t{polys} * 4;
  std::uint64_t used = 0;
  for (std::uint32_t i = 0; i < polys; ++i) {
    const std::uint32_t n = r.U32(32 + i * 4);
    used += n;
    if (used > total) return Bad();
    std::vector<POINT> figure;
    for (std::uint32_t k = 0; k < n; ++k, at += each) {
      const double x = small ? r.S16(at) : r.S32(at);
      const double y = small ? r.S16(at + 2) : r.S32(at + each / 2);
      figure.push_back(Map(x, y));
    }
    if (inPath_) {
      AddFigure(figure, polygon);
    } else if (polygon) {
      all.insert(all.end(), figure.begin(), figure.end());
      counts.push_back(static_cast<int>(n));
    } else {
      Lines(figure);
    }
  }
  if (polygon && !inPath_ && !counts.empty())
    PolyPolygon(dc_, all.data(), counts.data(), static_cast<int>(counts.size()));
}

void Player::BoxRecord(std::uint32_t type, Bytes& r) {
  const double l = r.S32(8), t = r.S32(12), rt = r.S32(16), b = r.S32(20);
  const double cw = type == EMR_ROUNDRECT ? r.S32(24) : 0, ch = type == EMR_ROUNDRECT ? r.S32(28) : 0;
  if (r.Bad()) return;
  if (inPath_ || !Transform().AxisAligned()) {
    std::vector<POINT> pts = type == EMR_ELLIPSE ? EllipsePoints(l, t, rt, b)
                                                 : std::vector<POINT>{Map(l, t), Map(rt, t), Map(rt, b), Map(l, b)};
    if (inPath_) AddFigure(pts, true);
    else Fill(pts);
    return;
  }
  const POINT a = Map(l, t), z = Map(rt, b);
  const int left = std::min(a.x, z.x), top = std::min(a.y, z.y), right = std::max(a.x, z.x),
            bottom = std::max(a.y, z.y);
  if (type == EMR_RECTANGLE) Rectangle(dc_, left, top, right, bottom);
  else if (type == EMR_ELLIPSE) Ellipse(dc_, left, top, right, bottom);
  else RoundRect(dc_, left, top, right, bottom, ToPixel(cw * ScaleX()), ToPixel(ch * ScaleY()));
}

void Player::ArcRecord(std::uint32_t type, Bytes& r) {
  const double l = r.S32(8), t = r.S32(12), rt = r.S32(16), b = r.S32(20);
  const double xs = r.S32(24), ys = r.S32(28), xe = r.S32(32), ye = r.S32(36);
  if (r.Bad()) return;
  if (type == EMR_ARCTO || inPath_ || !Transform().AxisAligned()) {
    std::vector<POINT> pts = ArcPoints(l, t, rt, b, xs, ys, xe, ye);
    if (type == EMR_ARCTO) {
      // A line from the current position to the arc, which ends where the
      // ray through the end point meets the ellipse.
      pts.insert(pts.begin(), Map(st_.curX, st_.curY));
      const double cx = (l + rt) / 2, cy = (t + b) / 2;
      const double rx = (rt - l) / 2 ? (rt - l) / 2 : 1, ry = (b - t) / 2 ? (b - t) / 2 : 1;
      const double angle = std::atan2(-(ye - cy) / ry, (xe - cx) / rx);
      st_.curX = cx + rx * std::cos(angle);
      st_.curY = cy - ry * std::sin(angle);
    }
    if (type == EMR_PIE) pts.push_back(Map((l + rt) / 2, (t + b) / 2));
    const bool closed = type == EMR_CHORD || type == EMR_PIE;
    if (inPath_) AddFigure(pts, closed);
    else if (closed) Fill(pts);
    else Lines(pts);
    return;
  }
  const POINT a = Map(l, t), z = Map(rt, b), s = Map(xs, ys), e = Map(xe, ye);
  const int left = std::min(a.x, z.x), top = std::min(a.y, z.y), right = std::max(a.x, z.x),
            bottom = std::max(a.y, z.y);
  if (type == EMR_ARC) Arc(dc_, left, top, right, bottom, s.x, s.y, e.x, e.y);
  else if (type == EMR_CHORD) Chord(dc_, left, top, right, bottom, s.x, s.y, e.x, e.y);
  else Pie(dc_, left, top, right, bottom, s.x, s.y, e.x, e.y);
}

void Player::TextRecord(Bytes& r, bool wide) {
  // Bounds, graphics mode, x and y scale, then the text record: reference
  // point, characters, string offset, options, rectangle, offset of the
  // character advances.
  const double x = r.S32(36), y = r.S32(40);
  const std::uint32_t chars = r.U32(44), offString = r.U32(48), options = r.U32(52);
  const double rl = r.S32(56), rt = r.S32(60), rr = r.S32(64), rb = r.S32(68);
  const std::uint32_t offDx = r.U32(72);
  if (r.Bad() || chars > 0x10000 || !r.Has(offString, std::size_t{chars} * (wide ? 2 : 1))) return Bad();
  std::string text;
  for (std::uint32_t i = 0; i < chars; ++i) {
    const std::uint32_t ch = wide ? r.U16(offString + i * 2) : r.U8(offString + i);
    // Characters outside the single-byte set have no glyph here.
    text.push_back(static_cast<char>(ch < 256 ? ch : '?'));
  }
  std::vector<int> dx;
  if (offDx && r.Has(offDx, std::size_t{chars} * 4)) {
    const double scale = ScaleX();
    for (std::uint32_t i = 0; i < chars; ++i) dx.push_back(ToPixel(r.S32(offDx + i * 4) * scale));
  }
  const POINT p = Map(x, y);
  const POINT a = Map(rl, rt), z = Map(rr, rb);
  const RECT box{std::min(a.x, z.x), std::min(a.y, z.y), std::max(a.x, z.x), std::max(a.y, z.y)};
  const UINT drawOptions = options & (ETO_OPAQUE | ETO_CLIPPED);
  ExtTextOut(dc_, p.x, p.y, drawOptions, drawOptions ? &box : nullptr, text.data(), static_cast<UINT>(text.size()),
             dx.empty() ? nullptr : dx.data());
}

void Player::BlitRecord(std::uint32_t type, Bytes& r) {
  // Destination (x, y, width, height), raster operation and source fields.
  std::int32_t x, y, w, h, xSrc, ySrc, wSrc, hSrc;
  std::uint32_t rop, usage, offBmi, cbBmi, offBits, cbBits;
  if (type == EMR_STRETCHDIBITS) {
    x = r.S32(24), y = r.S32(28), xSrc = r.S32(32), ySrc = r.S32(36), wSrc = r.S32(40), hSrc = r.S32(44);
    offBmi = r.U32(48), cbBmi = r.U32(52), offBits = r.U32(56), cbBits = r.U32(60);
    usage = r.U32(64), rop = r.U32(68), w = r.S32(72), h = r.S32(76);
  } else {
    x = r.S32(24), y = r.S32(28), w = r.S32(32), h = r.S32(36), rop = r.U32(40);
    xSrc = r.S32(44), ySrc = r.S32(48);
    usage = r.U32(80), offBmi = r.U32(84), cbBmi = r.U32(88), offBits = r.U32(92), cbBits = r.U32(96);
    wSrc = type == EMR_STRETCHBLT ? r.S32(100) : w;
    hSrc = type == EMR_STRETCHBLT ? r.S32(104) : h;
  }
  if (r.Bad()) return;
  const POINT a = Map(x, y), z = Map(static_cast<double>(x) + w, static_cast<double>(y) + h);
  if (cbBmi == 0) {
    // No source: the brush and the destination only.
    PatBlt(dc_, a.x, a.y, z.x - a.x, z.y - a.y, rop);
    return;
  }
  RecordDib dib;
  if (!ReadDib(r, offBmi, cbBmi, offBits, cbBits, 0, &dib)) return Bad();
  BITMAPINFO* bmi = dib.Info();
  StretchDIBits(dc_, a.x, a.y, z.x - a.x, z.y - a.y, xSrc, ySrc, wSrc, hSrc, dib.bits, bmi,
                usage == DIB_PAL_COLORS ? DIB_PAL_COLORS : DIB_RGB_COLORS, rop);
}

bool Player::ReadDib(Bytes& r, std::uint32_t offBmi, std::uint32_t cbBmi, std::uint32_t offBits, std::uint32_t cbBits,
                     std::uint32_t rows, RecordDib* out) {
  // The header and colours, read field by field, and rows enough for what
  // is drawn (all of them, or the first `rows`).
  if (cbBmi < 40 || !r.Has(offBmi, cbBmi) || !r.Has(offBits, cbBits)) return false;
  BITMAPINFOHEADER bh{};
  bh.biSize = 40;
  bh.biWidth = r.S32(offBmi + 4);
  bh.biHeight = r.S32(offBmi + 8);
  bh.biPlanes = 1;
  bh.biBitCount = r.U16(offBmi + 14);
  bh.biCompression = r.U32(offBmi + 16);
  bh.biClrUsed = r.U32(offBmi + 32);
  const int bits = bh.biBitCount;
  if ((bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) || bh.biCompression != BI_RGB ||
      bh.biWidth <= 0 || bh.biWidth > 32768 || bh.biHeight == 0 || bh.biHeight > 32768 || bh.biHeight < -32768)
    return false;
  const std::uint64_t stride = ((static_cast<std::uint64_t>(bh.biWidth) * bits + 31) / 32) * 4;
  const std::uint64_t all = static_cast<std::uint64_t>(bh.biHeight < 0 ? -bh.biHeight : bh.biHeight);
  if (rows > all) return false;
  if (stride * (rows ? rows : all) > cbBits) return false;
  const std::uint32_t headerSize = r.U32(offBmi);
  const std::uint32_t colors = bits <= 8 ? (bh.biClrUsed ? bh.biClrUsed : 1u << bits) : 0;
  if (colors > 256u) return false;
  if (headerSize < 40 || headerSize > cbBmi || std::uint64_t{headerSize} + colors * 4 > cbBmi) return false;
  out->info.assign((sizeof(BITMAPINFOHEADER) + 4 * (colors + 1) + 3) / 4, 0);
  BITMAPINFO* bmi = out->Info();
  bmi->bmiHeader = bh;
  bmi->bmiHeader.biClrUsed = colors;
  for (std::uint32_t i = 0; i < colors; ++i) {
    const std::size_t at = offBmi + headerSize + i * 4;
    bmi->bmiColors[i] = RGBQUAD{r.U8(at), r.U8(at + 1), r.U8(at + 2), 0};
  }
  out->bits = r.At(offBits);
  out->bitsSize = cbBits;
  return !r.Bad();
}

HBRUSH Player::BrushOf(std::uint32_t index) {
  if (index & kStockObjectFlag) {
    HGDIOBJ stock = GetStockObject(static_cast<int>(index & ~kStockObjectFlag));
    return stock && GetObjectType(stock) == OBJ_BRUSH ? stock : nullptr;
  }
  if (index < objects_.size() && objects_[index].kind == MetaObject::Brush) return objects_[index].made;
  return nullptr;
}

void Player::SetDibRecord(Bytes& r) {
  // Bounds, destination, source position and extent, the bitmap's fields,
  // colour usage, the first scan line and the number of them in the record.
  const std::int32_t x = r.S32(24), y = r.S32(28), xSrc = r.S32(32), ySrc = r.S32(36);
  const std::int32_t w = r.S32(40), h = r.S32(44);
  const std::uint32_t offBmi = r.U32(48), cbBmi = r.U32(52), offBits = r.U32(56), cbBits = r.U32(60);
  const std::uint32_t usage = r.U32(64), startScan = r.U32(68), scans = r.U32(72);
  if (r.Bad()) return;
  RecordDib dib;
  if (!Sane({static_cast<double>(x), static_cast<double>(y), static_cast<double>(xSrc), static_cast<double>(ySrc),
             static_cast<double>(w), static_cast<double>(h)}) ||
      w < 0 || h < 0 || scans == 0 || !ReadDib(r, offBmi, cbBmi, offBits, cbBits, scans, &dib) ||
      std::uint64_t{startScan} + scans > static_cast<std::uint64_t>(dib.Height()))
    return Bad();
  const UINT use = usage == DIB_PAL_COLORS ? DIB_PAL_COLORS : DIB_RGB_COLORS;
  // The destination point is the bitmap's top-left corner; its extent runs
  // right and down on the device whatever way the mapping turns the axes
  // (the call's extents are device pixels), scaled as the picture is.
  const POINT a = Map(x, y), z = Map(static_cast<double>(x) + w, static_cast<double>(y) + h);
  const int dw = std::abs(z.x - a.x), dh = std::abs(z.y - a.y);
  if (dw == w && dh == h) {
    SetDIBitsToDevice(dc_, a.x, a.y, static_cast<DWORD>(w), static_cast<DWORD>(h), xSrc, ySrc, startScan, scans, dib.bits,
                      dib.Info(), use);
    return;
  }
  // A picture drawn at another size: the scan lines there are, as a bitmap
  // of their own, stretched into the mapped rectangle. The source position
  // counts from the first scan line either way up.
  BITMAPINFO* bmi = dib.Info();
  const LONG rows = static_cast<LONG>(scans);
  bmi->bmiHeader.biHeight = bmi->bmiHeader.biHeight < 0 ? -rows : rows;
  StretchDIBits(dc_, a.x, a.y, dw, dh, xSrc, ySrc - static_cast<std::int32_t>(startScan), w, h, dib.bits, bmi, use,
                SRCCOPY);
}

void Player::MaskBltRecord(Bytes& r) {
  // Bounds, destination, the operation (a foreground and a background
  // one), source position and transform, background colour, the source
  // bitmap's fields, the mask's position and its bitmap's fields.
  const std::int32_t x = r.S32(24), y = r.S32(28), w = r.S32(32), h = r.S32(36);
  const std::uint32_t rop4 = r.U32(40);
  const std::int32_t xSrc = r.S32(44), ySrc = r.S32(48);
  const std::uint32_t bk = r.U32(76), offBmi = r.U32(84), cbBmi = r.U32(88), offBits = r.U32(92), cbBits = r.U32(96);
  const std::int32_t xMask = r.S32(100), yMask = r.S32(104);
  const std::uint32_t offMask = r.U32(112), cbMask = r.U32(116), offMaskBits = r.U32(120), cbMaskBits = r.U32(124);
  if (r.Bad()) return;
  if (!Sane({static_cast<double>(x), static_cast<double>(y), static_cast<double>(w), static_cast<double>(h),
             static_cast<double>(xSrc), static_cast<double>(ySrc), static_cast<double>(xMask), static_cast<double>(yMask)}))
    return Bad();
  if (w <= 0 || h <= 0) return;
  RecordDib source, mask;
  const bool hasSource = cbBmi != 0, hasMask = cbMask != 0;
  if (hasSource && !ReadDib(r, offBmi, cbBmi, offBits, cbBits, 0, &source)) return Bad();
  if (hasMask && (!ReadDib(r, offMask, cbMask, offMaskBits, cbMaskBits, 0, &mask) ||
                  mask.Info()->bmiHeader.biBitCount != 1))
    return Bad();
  // The mask covers the whole block from its offset on, as the call needs.
  if (hasMask && (xMask < 0 || yMask < 0 || std::int64_t{xMask} + w > mask.Width() ||
                  std::int64_t{yMask} + h > mask.Height()))
    return Bad();
  const POINT a = Map(x, y), z = Map(static_cast<double>(x) + w, static_cast<double>(y) + h);
  const int left = std::min(a.x, z.x), top = std::min(a.y, z.y);
  const int dw = std::abs(z.x - a.x), dh = std::abs(z.y - a.y);
  if (dw == 0 || dh == 0) return;
  // The source and the mask are laid out at the size they are drawn, so
  // that the transfer itself is one to one whatever the picture's scale.
  constexpr std::int64_t kMostPixels = 1 << 24;
  if (std::int64_t{dw} * dh > kMostPixels) return Bad();
  HDC scratch = CreateCompatibleDC(nullptr);
  SetStretchBltMode(scratch, COLORONCOLOR);  // a shrunk source or mask keeps its pixels, not their AND
  HBITMAP sourceBitmap = nullptr, maskBitmap = nullptr;
  if (hasSource) {
    sourceBitmap = CreateBitmap(dw, dh, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(scratch, sourceBitmap);
    SetBkColor(scratch, bk & 0x00FFFFFF);
    // Source rows count from the top here; a bottom-up bitmap's from its bottom.
    const LONG sh = source.Info()->bmiHeader.biHeight;
    const int dibY = sh < 0 ? ySrc : source.Height() - ySrc - h;
    StretchDIBits(scratch, 0, 0, dw, dh, xSrc, dibY, w, h, source.bits, source.Info(), DIB_RGB_COLORS, SRCCOPY);
    SelectObject(scratch, old);
  }
  if (hasMask) {
    // The mask's 1 bits are its white pixels.
    HBITMAP whole = CreateBitmap(mask.Width(), mask.Height(), 1, 1, nullptr);
    SetDIBits(nullptr, whole, 0, static_cast<UINT>(mask.Height()), mask.bits, mask.Info(), DIB_RGB_COLORS);
    maskBitmap = CreateBitmap(dw, dh, 1, 1, nullptr);
    HDC from = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFrom = SelectObject(from, whole);
    HGDIOBJ old = SelectObject(scratch, maskBitmap);
    StretchBlt(scratch, 0, 0, dw, dh, from, xMask, yMask, w, h, SRCCOPY);
    SelectObject(scratch, old);
    SelectObject(from, oldFrom);
    DeleteDC(from);
    DeleteObject(whole);
  }
  HGDIOBJ old = sourceBitmap ? SelectObject(scratch, sourceBitmap) : nullptr;
  if (!MaskBlt(dc_, left, top, dw, dh, sourceBitmap ? scratch : nullptr, 0, 0, maskBitmap, 0, 0, rop4)) Bad();
  if (old) SelectObject(scratch, old);
  DeleteDC(scratch);
  if (sourceBitmap) DeleteObject(sourceBitmap);
  if (maskBitmap) DeleteObject(maskBitmap);
}

void Player::PlgBltRecord(Bytes& r) {
  // Bounds, the three corners (for the source's top-left, top-right and
  // bottom-left), the source rectangle and transform, background colour,
  // the source bitmap's fields, the mask's position and its bitmap's fields.
  double corners[6];
  for (int i = 0; i < 6; ++i) corners[i] = r.S32(24 + 4 * static_cast<std::size_t>(i));
  const std::int32_t xSrc = r.S32(48), ySrc = r.S32(52), w = r.S32(56), h = r.S32(60);
  const std::uint32_t bk = r.U32(88), offBmi = r.U32(96), cbBmi = r.U32(100), offBits = r.U32(104), cbBits = r.U32(108);
  const std::int32_t xMask = r.S32(112), yMask = r.S32(116);
  const std::uint32_t offMask = r.U32(124), cbMask = r.U32(128), offMaskBits = r.U32(132), cbMaskBits = r.U32(136);
  if (r.Bad()) return;
  if (!Sane({corners[0], corners[1], corners[2], corners[3], corners[4], corners[5], static_cast<double>(xSrc),
             static_cast<double>(ySrc), static_cast<double>(w), static_cast<double>(h), static_cast<double>(xMask),
             static_cast<double>(yMask)}))
    return Bad();
  RecordDib source, mask;
  const bool hasMask = cbMask != 0;
  if (!ReadDib(r, offBmi, cbBmi, offBits, cbBits, 0, &source)) return Bad();
  if (hasMask && (!ReadDib(r, offMask, cbMask, offMaskBits, cbMaskBits, 0, &mask) ||
                  mask.Info()->bmiHeader.biBitCount != 1))
    return Bad();
  // The corners go through the whole mapping, turns and shears included;
  // the bitmaps stay at their own size, the transfer scales them.
  POINT pts[3];
  for (int i = 0; i < 3; ++i) pts[i] = Map(corners[2 * i], corners[2 * i + 1]);
  HDC scratch = CreateCompatibleDC(nullptr);
  HBITMAP sourceBitmap = CreateBitmap(source.Width(), source.Height(), 1, 32, nullptr);
  HBITMAP maskBitmap = hasMask ? CreateBitmap(mask.Width(), mask.Height(), 1, 1, nullptr) : nullptr;
  if (!sourceBitmap || (hasMask && !maskBitmap)) {
    Bad();
  } else {
    SetDIBits(nullptr, sourceBitmap, 0, static_cast<UINT>(source.Height()), source.bits, source.Info(), DIB_RGB_COLORS);
    if (maskBitmap)
      SetDIBits(nullptr, maskBitmap, 0, static_cast<UINT>(mask.Height()), mask.bits, mask.Info(), DIB_RGB_COLORS);
    HGDIOBJ old = SelectObject(scratch, sourceBitmap);
    SetBkColor(scratch, bk & 0x00FFFFFF);
    if (!PlgBlt(dc_, pts, scratch, xSrc, ySrc, w, h, maskBitmap, xMask, yMask)) Bad();
    SelectObject(scratch, old);
  }
  DeleteDC(scratch);
  if (sourceBitmap) DeleteObject(sourceBitmap);
  if (maskBitmap) DeleteObject(maskBitmap);
}

void Player::AngleArcRecord(Bytes& r) {
  // Centre, radius, start and sweep angles in degrees.
  const double cx = r.S32(8), cy = r.S32(12), radius = r.U32(16);
  const float start = r.F32(20), sweep = r.F32(24);
  if (r.Bad()) return;
  if (!std::isfinite(start) || !std::isfinite(sweep) || radius > (1 << 26)) return Bad();
  const double end = (static_cast<double>(start) + sweep) * std::numbers::pi / 180;
  const double endX = cx + radius * std::cos(end), endY = cy - radius * std::sin(end);
  const Affine& t = Transform();
  const bool round = t.AxisAligned() && std::fabs(std::fabs(t.a) - std::fabs(t.d)) <= 1e-9 * std::fabs(t.a);
  if (!inPath_ && round) {
    // A circle stays a circle: the drawing layer's own arc, its angles
    // turned as the mapping mirrors the axes.
    double a0 = start, sw = sweep;
    if (t.a < 0) a0 = 180 - a0, sw = -sw;
    if (t.d < 0) a0 = -a0, sw = -sw;
    const POINT from = Map(st_.curX, st_.curY), c = Map(cx, cy);
    MoveToEx(dc_, from.x, from.y, nullptr);
    AngleArc(dc_, c.x, c.y, static_cast<DWORD>(ToPixel(radius * std::fabs(t.a))), static_cast<float>(a0),
             static_cast<float>(sw));
  } else {
    // Otherwise the line and the arc as points of the metafile's plane.
    std::vector<POINT> pts{Map(st_.curX, st_.curY)};
    const double a0 = start * std::numbers::pi / 180;
    const double span = std::clamp(static_cast<double>(sweep), -360.0, 360.0) * std::numbers::pi / 180;
    const int steps = PieceCount(std::fabs(span) * 16, 1, 128);
    for (int k = 0; k <= steps; ++k) {
      const double a = a0 + span * k / steps;
      pts.push_back(Map(cx + radius * std::cos(a), cy - radius * std::sin(a)));
    }
    if (inPath_) AddFigure(pts, false);
    else Lines(pts);
  }
  st_.curX = endX;
  st_.curY = endY;
}

void Player::PolyDrawRecord(Bytes& r, bool small) {
  // Bounds, the count, the points, then one type byte per point.
  const std::uint32_t count = r.U32(24);
  const std::size_t each = small ? 4 : 8;
  if (r.Bad() || !r.Has(28, std::size_t{count} * (each + 1))) return Bad();
  std::vector<std::pair<double, double>> pts;
  std::vector<BYTE> types(count);
  pts.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t at = 28 + i * each;
    pts.emplace_back(small ? r.S16(at) : r.S32(at), small ? r.S16(at + 2) : r.S32(at + 4));
    types[i] = r.U8(28 + std::size_t{count} * each + i);
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const BYTE kind = types[i] & ~PT_CLOSEFIGURE;
    if (kind == PT_BEZIERTO) {
      if (i + 2 >= count || (types[i + 1] & ~PT_CLOSEFIGURE) != PT_BEZIERTO ||
          (types[i + 2] & ~PT_CLOSEFIGURE) != PT_BEZIERTO)
        return Bad();
      i += 2;
    } else if (kind != PT_LINETO && types[i] != PT_MOVETO) {
      return Bad();
    }
  }
  if (count == 0) return;
  if (!inPath_) {
    std::vector<POINT> device;
    device.reserve(count);
    for (const auto& p : pts) device.push_back(Map(p.first, p.second));
    const POINT from = Map(st_.curX, st_.curY);
    MoveToEx(dc_, from.x, from.y, nullptr);
    if (!PolyDraw(dc_, device.data(), types.data(), static_cast<int>(count))) Bad();
  } else {
    // Into the path: figures of the metafile's points, curves cut up as
    // the player's own Bezier records are.
    double lastX = st_.curX, lastY = st_.curY, startX = lastX, startY = lastY;
    std::vector<POINT> figure{Map(lastX, lastY)};
    for (std::uint32_t i = 0; i < count; ++i) {
      const BYTE kind = types[i] & ~PT_CLOSEFIGURE;
      if (types[i] == PT_MOVETO) {
        if (figure.size() >= 2) AddFigure(figure, false);
        figure.assign(1, Map(pts[i].first, pts[i].second));
        startX = lastX = pts[i].first;
        startY = lastY = pts[i].second;
        continue;
      }
      if (kind == PT_BEZIERTO) {
        Bezier(lastX, lastY, {pts[i], pts[i + 1], pts[i + 2]}, &figure);
        i += 2;
      } else {
        figure.push_back(Map(pts[i].first, pts[i].second));
      }
      lastX = pts[i].first;
      lastY = pts[i].second;
      if (types[i] & PT_CLOSEFIGURE) {
        AddFigure(figure, true);
        figure.assign(1, Map(startX, startY));
        lastX = startX;
        lastY = startY;
      }
    }
    if (figure.size() >= 2) AddFigure(figure, false);
  }
  // The current position: the last point, or the start of its figure when
  // that point closed it.
  std::pair<double, double> cur{st_.curX, st_.curY}, figureStart = cur;
  for (std::uint32_t i = 0; i < count; ++i) {
    cur = pts[i];
    if (types[i] == PT_MOVETO) figureStart = cur;
    else if (types[i] & PT_CLOSEFIGURE) cur = figureStart;
  }
  st_.curX = cur.first;
  st_.curY = cur.second;
}

void Player::FloodFillRecord(Bytes& r) {
  // The seed, the colour and the kind of fill.
  const double x = r.S32(8), y = r.S32(12);
  const std::uint32_t color = r.U32(16), mode = r.U32(20);
  if (r.Bad()) return;
  if (mode != FLOODFILLBORDER && mode != FLOODFILLSURFACE) return Bad();
  const POINT p = Map(x, y);
  // A seed on the border, or not of the surface colour, fills nothing, as
  // the call does; that is the picture, not a fault of the record.
  ExtFloodFill(dc_, p.x, p.y, color & 0x00FFFFFF, mode);
}

HRGN Player::RegionFromData(Bytes& r, std::size_t at, std::uint32_t size, bool logical) {
  // The region header (size, type, count, size, bounds), then rectangles.
  if (size < 32 || !r.Has(at, size)) return nullptr;
  const std::uint32_t count = r.U32(at + 8);
  if (count > (size - 32) / 16) return nullptr;
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t p = at + 32 + i * 16;
    const double l = r.S32(p), t = r.S32(p + 4), rt = r.S32(p + 8), b = r.S32(p + 12);
    POINT c1, c2;
    if (logical) {
      c1 = Map(l, t);
      c2 = Map(rt, b);
    } else {
      // Device units of the reference device: only the frame mapping.
      const Affine& f = frameToTarget_;
      c1 = POINT{ToPixel(f.a * l + f.e), ToPixel(f.d * t + f.f)};
      c2 = POINT{ToPixel(f.a * rt + f.e), ToPixel(f.d * b + f.f)};
    }
    HRGN piece = CreateRectRgn(std::min(c1.x, c2.x), std::min(c1.y, c2.y), std::max(c1.x, c2.x), std::max(c1.y, c2.y));
    CombineRgn(rgn, rgn, piece, RGN_OR);
    DeleteObject(piece);
  }
  return rgn;
}

void Player::SetClip(HRGN rgn, int mode) {
  if (mode == RGN_COPY) {
    if (!rgn) {
      SelectClipRgn(dc_, initialClip_);
      return;
    }
    SelectClipRgn(dc_, rgn);
  } else {
    ExtSelectClipRgn(dc_, rgn, mode);
  }
  // The metafile's clipping never reaches outside the clip it was played in.
  if (initialClip_) ExtSelectClipRgn(dc_, initialClip_, RGN_AND);
}

void Player::ClipRegionRecord(Bytes& r) {
  const std::uint32_t size = r.U32(8), mode = r.U32(12);
  if (r.Bad() || mode < RGN_AND || mode > RGN_COPY) return Bad();
  if (size == 0) {
    if (mode == RGN_COPY) SetClip(nullptr, RGN_COPY);
    return;
  }
  HRGN rgn = RegionFromData(r, 16, size, false);
  if (!rgn) return Bad();
  SetClip(rgn, static_cast<int>(mode));
  DeleteObject(rgn);
}

void Player::RegionRecord(std::uint32_t type, Bytes& r) {
  // Bounds, the region's size, then for the fill and the frame a brush
  // index (and the frame's width and height), then the region (logical
  // units).
  const std::uint32_t size = r.U32(24);
  HBRUSH brush = nullptr;
  std::size_t at = 28;
  double frameW = 0, frameH = 0;
  if (type == EMR_FILLRGN || type == EMR_FRAMERGN) {
    brush = BrushOf(r.U32(28));
    at = 32;
    if (type == EMR_FRAMERGN) {
      frameW = r.S32(32);
      frameH = r.S32(36);
      at = 40;
    }
    if (r.Bad()) return;
    if (!brush) return Bad();
  }
  if (r.Bad()) return;
  HRGN rgn = RegionFromData(r, at, size, true);
  if (!rgn) return Bad();
  switch (type) {
    case EMR_FILLRGN: FillRgn(dc_, rgn, brush); break;
    case EMR_PAINTRGN: PaintRgn(dc_, rgn); break;
    case EMR_INVERTRGN: InvertRgn(dc_, rgn); break;
    default: {
      auto across = [](double v, double scale) { return v == 0 ? 0 : std::max(1, ToPixel(std::fabs(v) * scale)); };
      FrameRgn(dc_, rgn, brush, across(frameW, ScaleX()), across(frameH, ScaleY()));
      break;
    }
  }
  DeleteObject(rgn);
}

// ---- objects ----

void Player::CreateObjectRecord(std::uint32_t type, Bytes& r) {
  const std::uint32_t index = r.U32(8);
  if (r.Bad() || index == 0 || index >= objects_.size()) return Bad();
  MetaObject o;
  switch (type) {
    case EMR_CREATEPEN:
      o.kind = MetaObject::Pen;
      o.penStyle = r.U32(12);
      o.penWidth = r.S32(16);
      o.color = r.U32(24) & 0x00FFFFFF;
      break;
    case EMR_EXTCREATEPEN:
      // Bitmap offsets and sizes (16 bytes), then the extended pen.
      o.kind = MetaObject::Pen;
      o.extendedPen = true;
      o.penStyle = r.U32(28);
      o.penWidth = r.S32(32);
      o.penBrushStyle = r.U32(36);
      o.color = r.U32(40) & 0x00FFFFFF;
      break;
    case EMR_CREATEBRUSHINDIRECT: {
      o.kind = MetaObject::Brush;
      LOGBRUSH lb{r.U32(12), r.U32(16) & 0x00FFFFFF, r.U32(20)};
      if (lb.lbStyle != BS_SOLID && lb.lbStyle != BS_NULL && lb.lbStyle != BS_HATCHED) lb.lbStyle = BS_SOLID;
      if (!r.Bad()) o.made = CreateBrushIndirect(&lb);
      break;
    }
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT: {
      // Colour usage, then the bitmap's fields: the pattern.
      o.kind = MetaObject::Brush;
      const std::uint32_t usage = r.U32(12), offBmi = r.U32(16), cbBmi = r.U32(20);
      const std::uint32_t offBits = r.U32(24), cbBits = r.U32(28);
      RecordDib dib;
      if (r.Bad() || !ReadDib(r, offBmi, cbBmi, offBits, cbBits, 0, &dib)) return Bad();
      if (type == EMR_CREATEMONOBRUSH) {
        // A monochrome pattern: its 0 bits draw in the text colour, its 1
        // bits in the background colour, as a monochrome bitmap's do.
        if (dib.Info()->bmiHeader.biBitCount != 1) return Bad();
        HBITMAP bitmap = CreateBitmap(dib.Width(), dib.Height(), 1, 1, nullptr);
        if (!bitmap) return Bad();
        SetDIBits(nullptr, bitmap, 0, static_cast<UINT>(dib.Height()), dib.bits, dib.Info(), DIB_RGB_COLORS);
        o.made = CreatePatternBrush(bitmap);
        DeleteObject(bitmap);
      } else {
        // Colours given as palette indexes are not kept by the pattern.
        if (usage != DIB_RGB_COLORS) return Bad();
        const std::vector<std::uint32_t> packed = dib.Packed();
        o.made = CreateDIBPatternBrushPt(packed.data(), DIB_RGB_COLORS);
      }
      if (!o.made) return Bad();
      break;
    }
    case EMR_EXTCREATEFONTINDIRECTW: {
      o.kind = MetaObject::Font;
      LOGFONT& f = o.font;
      f.lfHeight = r.S32(12);
      f.lfWidth = r.S32(16);
      f.lfEscapement = r.S32(20);
      f.lfOrientation = r.S32(24);
      f.lfWeight = r.S32(28);
      f.lfItalic = r.U8(32);
      f.lfUnderline = r.U8(33);
      f.lfStrikeOut = r.U8(34);
      f.lfCharSet = r.U8(35);
      f.lfOutPrecision = r.U8(36);
      f.lfClipPrecision = r.U8(37);
      f.lfQuality = r.U8(38);
      f.lfPitchAndFamily = r.U8(39);
      for (int i = 0; i < LF_FACESIZE - 1; ++i) {
        const std::uint16_t ch = r.U16(40 + static_cast<std::size_t>(i) * 2);
        if (!ch) break;
        f.lfFaceName[i] = static_cast<char>(ch < 256 ? ch : '?');
      }
      break;
    }
    case EMR_CREATEPALETTE: {
      const std::uint32_t count = r.U16(14);
      if (r.Bad() || count == 0 || !r.Has(16, std::size_t{count} * 4)) return Bad();
      std::vector<std::uint32_t> storage(1 + count, 0);
      auto* lp = reinterpret_cast<LOGPALETTE*>(storage.data());
      lp->palVersion = 0x300;
      lp->palNumEntries = static_cast<WORD>(count);
      for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = 16 + i * 4;
        lp->palPalEntry[i] = PALETTEENTRY{r.U8(at), r.U8(at + 1), r.U8(at + 2), r.U8(at + 3)};
      }
      o.kind = MetaObject::Palette;
      o.made = CreatePalette(lp);
      break;
    }
    default: return;
  }
  if (r.Bad()) {
    if (o.made) DeleteObject(o.made);
    return Bad();
  }
  // A slot that is reused drops what it held.
  DeleteObjectRecord(index);
  objects_[index] = o;
}

void Player::SelectObjectRecord(std::uint32_t index) {
  if (index & kStockObjectFlag) {
    HGDIOBJ stock = GetStockObject(static_cast<int>(index & ~kStockObjectFlag));
    if (!stock) return Bad();
    SelectObject(dc_, stock);
    const DWORD kind = GetObjectType(stock);
    if (kind == OBJ_PEN) st_.pen = 0;
    if (kind == OBJ_FONT) st_.font = 0;
    return;
  }
  if (index >= objects_.size()) return Bad();
  const MetaObject& o = objects_[index];
  switch (o.kind) {
    case MetaObject::Pen:
      st_.pen = index;
      RealizePen();
      break;
    case MetaObject::Font:
      st_.font = index;
      RealizeFont();
      break;
    case MetaObject::Brush:
      if (o.made) SelectObject(dc_, o.made);
      break;
    case MetaObject::Palette: SelectPalette(dc_, o.made, TRUE); break;
    case MetaObject::None: Bad(); break;
  }
}

void Player::DeleteObjectRecord(std::uint32_t index) {
  if (index & kStockObjectFlag || index == 0 || index >= objects_.size()) return;
  MetaObject& o = objects_[index];
  // An object still selected stays in use until it is replaced (the
  // drawing layer frees it then).
  if (o.made) DeleteObject(o.made);
  o = MetaObject{};
}

void Player::RealizePen() {
  if (st_.pen == 0 || st_.pen >= objects_.size()) return;
  const MetaObject& o = objects_[st_.pen];
  if (o.kind != MetaObject::Pen) return;
  const bool geometric = o.extendedPen && (o.penStyle & PS_TYPE_MASK) == PS_GEOMETRIC;
  int width = o.penWidth;
  if (!o.extendedPen || geometric) {
    const double scaled = std::fabs(o.penWidth) * (ScaleX() + ScaleY()) / 2;
    width = o.penWidth ? std::max(1, ToPixel(scaled)) : 0;
  } else {
    width = 1;  // cosmetic: one pixel at any scale
  }
  HPEN pen;
  if (geometric) {
    const LOGBRUSH lb{o.penBrushStyle == BS_NULL ? BS_NULL : BS_SOLID, o.color, 0};
    pen = ExtCreatePen(o.penStyle & ~PS_USERSTYLE, static_cast<DWORD>(width), &lb, 0, nullptr);
  } else {
    const UINT style = o.penStyle & PS_STYLE_MASK;
    pen = CreatePen(static_cast<int>(style == PS_USERSTYLE || style == PS_ALTERNATE ? PS_SOLID : style), width,
                    o.color);
  }
  if (!pen) return Bad();
  SelectObject(dc_, pen);
  if (pen_) DeleteObject(pen_);
  pen_ = pen;
}

void Player::RealizeFont() {
  if (st_.font == 0 || st_.font >= objects_.size()) return;
  const MetaObject& o = objects_[st_.font];
  if (o.kind != MetaObject::Font) return;
  LOGFONT f = o.font;
  f.lfHeight = ToPixel(f.lfHeight * ScaleY());
  f.lfWidth = std::abs(ToPixel(f.lfWidth * ScaleX()));
  HFONT font = CreateFontIndirect(&f);
  if (!font) return Bad();
  SelectObject(dc_, font);
  if (font_) DeleteObject(font_);
  font_ = font;
}

// ---- drawing helpers ----

void Player::Lines(const std::vector<POINT>& pts) {
  if (pts.size() >= 2) Polyline(dc_, pts.data(), static_cast<int>(pts.size()));
}

void Player::Fill(const std::vector<POINT>& pts) {
  if (pts.size() >= 2) Polygon(dc_, pts.data(), static_cast<int>(pts.size()));
}

void Player::Bezier(double x0, double y0, const std::vector<std::pair<double, double>>& controls,
                    std::vector<POINT>* out) {
  // Each curve: the current point, two control points and an end point,
  // cut into straight pieces about four device pixels long.
  for (std::size_t i = 0; i + 3 <= controls.size(); i += 3) {
    const auto [x1, y1] = controls[i];
    const auto [x2, y2] = controls[i + 1];
    const auto [x3, y3] = controls[i + 2];
    const double reach = std::hypot(x1 - x0, y1 - y0) + std::hypot(x2 - x1, y2 - y1) + std::hypot(x3 - x2, y3 - y2);
    const int steps = PieceCount(reach * std::max(ScaleX(), ScaleY()) / 4, 4, 256);
    for (int k = 1; k <= steps; ++k) {
      const double t = static_cast<double>(k) / steps, u = 1 - t;
      const double x = u * u * u * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x3;
      const double y = u * u * u * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y3;
      out->push_back(Map(x, y));
    }
    x0 = x3;
    y0 = y3;
  }
}

std::vector<POINT> Player::EllipsePoints(double l, double t, double r, double b) {
  std::vector<POINT> pts;
  constexpr int kSteps = 64;
  for (int k = 0; k < kSteps; ++k) {
    const double a = 2 * std::numbers::pi * k / kSteps;
    pts.push_back(Map((l + r) / 2 + (r - l) / 2 * std::cos(a), (t + b) / 2 + (b - t) / 2 * std::sin(a)));
  }
  return pts;
}

std::vector<POINT> Player::ArcPoints(double l, double t, double r, double b, double xs, double ys, double xe,
                                     double ye) {
  // The ellipse of the box from the ray through the start point to the ray
  // through the end point, counter-clockwise as seen with y downwards
  // (clockwise when the DC's arc direction says so).
  const double cx = (l + r) / 2, cy = (t + b) / 2;
  const double rx = (r - l) / 2 ? (r - l) / 2 : 1, ry = (b - t) / 2 ? (b - t) / 2 : 1;
  double a0 = std::atan2(-(ys - cy) / ry, (xs - cx) / rx);
  double a1 = std::atan2(-(ye - cy) / ry, (xe - cx) / rx);
  const bool clockwise = GetArcDirection(dc_) == AD_CLOCKWISE;
  if (clockwise) {
    while (a1 >= a0) a1 -= 2 * std::numbers::pi;
  } else {
    while (a1 <= a0) a1 += 2 * std::numbers::pi;
  }
  const int steps = PieceCount(std::fabs(a1 - a0) * 16, 2, 128);
  std::vector<POINT> pts;
  for (int k = 0; k <= steps; ++k) {
    const double a = a0 + (a1 - a0) * k / steps;
    pts.push_back(Map(cx + rx * std::cos(a), cy - ry * std::sin(a)));
  }
  return pts;
}

void Player::AddFigure(std::vector<POINT> pts, bool closed) {
  // Lines that go on from where the last open figure ended join it.
  if (!figures_.empty() && !closed_.back() && !pts.empty() && !figures_.back().empty() &&
      figures_.back().back().x == pts.front().x && figures_.back().back().y == pts.front().y) {
    figures_.back().insert(figures_.back().end(), pts.begin() + 1, pts.end());
    if (closed) closed_.back() = true;
    return;
  }
  figures_.push_back(std::move(pts));
  closed_.push_back(closed);
}

void Player::PathDone(std::uint32_t what) {
  const std::uint32_t type = what & 0xFF;
  std::vector<POINT> all;
  std::vector<int> counts;
  for (const auto& f : figures_) {
    if (f.size() < 2) continue;
    all.insert(all.end(), f.begin(), f.end());
    counts.push_back(static_cast<int>(f.size()));
  }
  if (type == EMR_SELECTCLIPPATH) {
    const int mode = static_cast<int>(what >> 8);
    if (!counts.empty() && mode >= RGN_AND && mode <= RGN_COPY) {
      // Drawing never reaches past the device area (the clip a DC draws
      // through ends there), so the path's region is built over that area
      // only: a path of wild coordinates costs the device's rows, not the
      // millions of its own extent.
      DcObject* dc = FindDc(dc_);
      HRGN rgn = dc ? PolyPolygonRegionWithin(all.data(), counts.data(), static_cast<int>(counts.size()),
                                              GetPolyFillMode(dc_), DeviceArea(dc))
                    : nullptr;
      if (rgn) {
        SetClip(rgn, mode);
        DeleteObject(rgn);
      } else {
        Bad();
      }
    }
  } else if (!counts.empty()) {
    if (type == EMR_FILLPATH || type == EMR_STROKEANDFILLPATH) {
      HGDIOBJ oldPen = type == EMR_FILLPATH ? SelectObject(dc_, GetStockObject(NULL_PEN)) : nullptr;
      PolyPolygon(dc_, all.data(), counts.data(), static_cast<int>(counts.size()));
      if (oldPen) SelectObject(dc_, oldPen);
    } else {
      for (std::size_t i = 0; i < figures_.size(); ++i) {
        std::vector<POINT> f = figures_[i];
        if (closed_[i] && f.size() > 2) f.push_back(f.front());
        Lines(f);
      }
    }
  }
  figures_.clear();
  closed_.clear();
  inPath_ = false;
}

}  // namespace
}  // namespace kstv::gdi::metafile

using namespace kstv::gdi::metafile;

BOOL PlayEnhMetaFile(HDC hdc, HENHMETAFILE emf, const RECT* rect) {
  EnhMetaFileObject* object = FindEnhMetaFile(emf);
  if (!object || !rect || !kstv::gdi::FindDc(hdc)) return FALSE;
  Player player(hdc, object->bytes);
  return player.Play(*rect) ? TRUE : FALSE;
}
