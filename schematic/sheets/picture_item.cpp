#include "schematic/sheets/picture_item.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "schematic/objects/device_settings.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/output_device.h"
#include "schematic/objects/record_io.h"
#include "schematic/sheets/dib_picture.h"
#include "schematic/sheets/metafile_picture.h"

namespace {

// "Invalid format"
constexpr int kInvalidPictureRecord = 2213;

// The program's decoder: bitmaps are read by the bitmap reader, metafiles
// by the metafile reader, and their size in pixels is the picture's
// natural size; the decoded picture stays with the item, which draws it.
void LoadPictureImage(int kind, const std::string& path, CPictureImage* image) {
  if (kind == PICTURE_METAFILE) {
    auto metafile = std::make_shared<render::CMetafilePicture>();
    const int state = metafile->Load(path.c_str());
    image->status = state == render::METAFILE_LOADED ? 0 : state;
    image->error = state;
    if (state != render::METAFILE_LOADED) return;
    image->width = metafile->GetWidth();
    image->height = metafile->GetHeight();
    image->metafile = std::move(metafile);
    return;
  }
  if (kind != PICTURE_BITMAP) return;
  auto bitmap = std::make_shared<CDibPicture>();
  const int status = bitmap->Load(path.c_str());
  image->status = status == DIB_LOADED ? 0 : status;
  image->error = status;
  if (status != DIB_LOADED) return;
  image->width = bitmap->GetWidth();
  // A top-down bitmap gives its height negative.
  image->height = bitmap->GetHeight() < 0 ? -bitmap->GetHeight() : bitmap->GetHeight();
  image->bitmap = std::move(bitmap);
}

PictureImageLoader& Loader() {
  static PictureImageLoader loader = LoadPictureImage;
  return loader;
}

bool EndsWith(const char* name, const char* ext) {
  const size_t n = std::strlen(name);
  return n >= 4 && strcasecmp(name + n - 4, ext) == 0;
}

// The kind of a file name without any warning.
int KindOfName(const char* name) {
  if (!name) return PICTURE_UNSUPPORTED;
  if (EndsWith(name, ".emf") || EndsWith(name, ".wmf")) return PICTURE_METAFILE;
  if (EndsWith(name, ".dib") || EndsWith(name, ".bmp")) return PICTURE_BITMAP;
  return PICTURE_UNSUPPORTED;
}

// The file name in the rest of a picture record (what follows the box): a
// rest that begins with a double quote holds the name up to its last quote,
// and *tail is set to what follows (the item's display token); any other
// rest with a quote in it loses its first and last characters; a rest
// without quotes is the name, every character kept.
std::string RecordFileName(const std::string& rest, const char** tail) {
  const size_t lastQuote = rest.rfind('"');
  if (!rest.empty() && rest[0] == '"' && lastQuote > 0 && lastQuote != std::string::npos) {
    if (tail) *tail = rest.c_str() + lastQuote + 1;
    return rest.substr(1, lastQuote - 1);
  }
  if (lastQuote != std::string::npos) return rest.size() >= 2 ? rest.substr(1, rest.size() - 2) : std::string();
  return rest;
}

// The fields of a picture record line (leading blanks skipped): their
// count.
int ScanRecord(const char* line, char* item, char* kind, int box[4], char (&rest)[1024]) {
  const char* p = line;
  while (*p == ' ' || *p == '\t') ++p;
  return std::sscanf(p, "%c %c %d %d %d %d %1023[^\r\n]", item, kind, &box[0], &box[1], &box[2], &box[3], rest);
}

}  // namespace

void SetPictureImageLoader(PictureImageLoader loader) {
  Loader() = loader ? std::move(loader) : PictureImageLoader(LoadPictureImage);
}

int PictureKindOf(const char* name) {
  const int kind = KindOfName(name);
  if (kind == PICTURE_UNSUPPORTED) MsgBoxWarningId(PICTURE_FORMAT_NOT_SUPPORTED, nullptr);
  return kind;
}

bool ResolvePictureFile(std::string* name) {
  if (!name || name->empty()) return false;
  // Only the file part counts: a picture never reaches outside the current
  // directory and the library directories.
  const size_t slash = name->find_last_of("/\\");
  const std::string file = slash == std::string::npos ? *name : name->substr(slash + 1);
  if (file.empty() || file == "." || file == "..") return false;
  CPathName found;
  if (!FindFileOnPath(".", g_libPath.m_value, file.c_str(), nullptr, found)) return false;
  *name = static_cast<const char*>(found.GetFullPath());
  return true;
}

CPictureItem* NewPictureForRecord(const char* line, int displayElement) {
  char item = 0, kind = 0;
  int box[4] = {};
  char rest[1024] = {};
  const int fields = line ? ScanRecord(line, &item, &kind, box, rest) : 0;
  if (kind != 'b' && kind != 'm') {
    // The kind letter of a picture whose image was never loaded: the file
    // name, taken as the reader takes it, decides.
    const int byName = fields < 7 ? PICTURE_UNSUPPORTED : KindOfName(RecordFileName(rest, nullptr).c_str());
    kind = byName == PICTURE_BITMAP ? 'b' : byName == PICTURE_METAFILE ? 'm' : 0;
  }
  if (kind == 'b') return new CBitmapPicture(nullptr, displayElement);
  if (kind == 'm') return new CMetafilePicture(nullptr, displayElement);
  return new CPictureItem(displayElement);
}

// ---- the common class ----

CPictureItem::CPictureItem(int displayElement) : CBoxItem(displayElement) {}

void CPictureItem::CopyPictureFrom(const CPictureItem& other) {
  CopyFrom(other);
  m_fileName = other.m_fileName;
  m_kindLetter = other.m_kindLetter;
  m_image = other.m_image;
}

CGraphicItem* CPictureItem::Clone() {
  auto* copy = new CPictureItem(DE_SYMBOLS);
  copy->CopyPictureFrom(*this);
  return copy;
}

int CPictureItem::Rotate(const CSchPoint&, const CSchPoint*) { return 1; }
int CPictureItem::Flip(const CSchPoint&, const CSchPoint*) { return 1; }

int CPictureItem::Draw(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror, int copyMode,
                       int keepColour, int allowFill, const CSchRect* clip) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device || !IsLoaded() || !IsVisibleIn(origin, clip)) return 1;
  if (allowFill && (m_image.bitmap || m_image.metafile)) {
    if (copyMode) device->SetDrawMode(DRAWMODE_COPY);
    CScopedLineWidth width(device, 1);
    const CSchRect placed = PlacedRect(origin, anchor, rotation, mirror);
    if (m_image.bitmap)
      device->DrawPicture(m_image.bitmap.get(), placed);
    else
      device->DrawMetafile(m_image.metafile.get(), placed);
    return 0;
  }
  // The frame shows where the image goes, with a pen one unit wide as
  // the image has.
  CDisplayAttrs attrs = GetEffectiveAttrs();
  attrs.m_lineWidth = 1;
  return DrawWith(attrs, origin, anchor, rotation, mirror, copyMode, keepColour, allowFill, clip);
}

int CPictureItem::DrawSelected(const CSchPoint* origin, const CSchRect* clip) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  Draw(origin, nullptr, 0, 0, 1, 0, 1, clip);
  // The frame in the selection colour: a picture's own pixels would hide a
  // selection drawn only in its colours.
  CScopedDrawMode mode(device, DRAWMODE_COPY);
  CScopedLineWidth width(device, 1);
  CScopedLineColor colour(device, GetDisplayMap().GetItem(DE_SELECTION).m_attrs.m_lineColor);
  device->DrawRect(PlacedRect(origin, nullptr, 0, 0));
  return 0;
}

void CPictureItem::SetFile(const char*) {}

void CPictureItem::LoadAs(int kind, char letter, const char* name) {
  if (!name || !*name) return;
  m_fileName = name;
  CPictureImage image;
  // The file named is the file loaded: searching by its base name could
  // show another picture of the same name; the placing commands resolve a
  // chosen name before it gets here.
  Loader()(kind, m_fileName, &image);
  m_image = image;
  if (image.status != 0) {
    // Without a decoder for the kind (the loader left the image untried)
    // there is nothing to report: the picture keeps its stored box and
    // shows no image.
    if (image.status < 0) return;
    const int code = image.error == 4   ? PICTURE_READ_ERROR
                     : image.error == 5 ? PICTURE_FORMAT_NOT_SUPPORTED
                                        : PICTURE_DATA_ERROR;
    MsgBoxWarningId(code, nullptr);
    return;
  }
  if (GetCurrentOutputDevice() && image.width > 0 && image.height > 0) {
    m_corner1 = CSchPoint(0, 0);
    m_corner2 = CSchPoint(image.width, image.height);
  }
  m_kindLetter = letter;
}

char* CPictureItem::Read(CManagedFile* file, char* line, int size, int* err) {
  char item = 0, kind = 0;
  int box[4] = {};
  char rest[1024] = {};
  if (ScanRecord(line, &item, &kind, box, rest) < 7) {
    if (err) *err = kInvalidPictureRecord;
    m_fileName.clear();
    return NextRecordLine(file, line, size);
  }
  const std::string whole = rest;
  const char* tail = nullptr;
  const std::string name = RecordFileName(whole, &tail);
  // A display token after the quoted name, as earlier writers put it there,
  // is taken back and kept out of the name.
  if (tail) ParseTrailingDInfo(m_attrs, tail);
  // The kind letter read is kept (a picture whose image cannot be loaded is
  // written back as it was read); a '-' takes the kind of the file name.
  if (kind == 'b' || kind == 'm') {
    m_kindLetter = kind;
  } else {
    const int byName = KindOfName(name.c_str());
    m_kindLetter = byName == PICTURE_BITMAP ? 'b' : byName == PICTURE_METAFILE ? 'm' : '-';
  }
  SetFile(name.c_str());
  if (m_fileName.empty()) m_fileName = name;
  // The stored box wins over the image's natural size.
  m_corner1 = CSchPoint(box[0], box[1]);
  m_corner2 = CSchPoint(box[2], box[3]);
  return NextRecordLine(file, line, size);
}

int CPictureItem::Write(CManagedFile* file) {
  int code = file->Printf("%c %c %d %d %d %d", 'i', m_kindLetter, m_corner1.x, m_corner1.y, m_corner2.x,
                          m_corner2.y);
  // The record ends with the quoted name: a picture carries no display
  // overrides (its graphics properties cannot be edited), and a reader takes
  // everything after the box as the name.
  if (!code) code = file->Printf(" \"%s\"", m_fileName.c_str());
  if (!code) code = file->Printf("\n");
  return code ? 1 : 0;
}

int CPictureItem::HitTest(const CSchPoint& p, int tolerance, CHitInfo* hit) {
  if (hit) hit->Reset();
  const CSchRect r = GetNormalizedRect();
  int hitNow = CBoxItem::HitTest(p, tolerance, nullptr);
  if (!hitNow && p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom) hitNow = 1;
  if (hitNow && hit) hit->hitDistance = 0;
  return hitNow;
}

// ---- bitmaps and metafiles ----

CBitmapPicture::CBitmapPicture(const char* fileName, int displayElement) : CPictureItem(displayElement) {
  SetFile(fileName);
}

CGraphicItem* CBitmapPicture::Clone() {
  auto* copy = new CBitmapPicture(nullptr, DE_SYMBOLS);
  copy->CopyPictureFrom(*this);
  return copy;
}

void CBitmapPicture::SetFile(const char* name) { LoadAs(PICTURE_BITMAP, 'b', name); }

CMetafilePicture::CMetafilePicture(const char* fileName, int displayElement) : CPictureItem(displayElement) {
  SetFile(fileName);
}

CGraphicItem* CMetafilePicture::Clone() {
  auto* copy = new CMetafilePicture(nullptr, DE_SYMBOLS);
  copy->CopyPictureFrom(*this);
  return copy;
}

void CMetafilePicture::SetFile(const char* name) { LoadAs(PICTURE_METAFILE, 'm', name); }
