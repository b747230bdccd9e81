// Imported pictures placed as graphics on a page or inside a symbol: a box
// graphic that remembers its image file and shows the image stretched into
// the box. CBitmapPicture holds a bitmap (".bmp", ".dib"), CMetafilePicture a
// metafile (".emf", ".wmf").
//
// The image decoder is a seam (SetPictureImageLoader) whose default is the
// real one: the bitmap reader (CDibPicture) and the metafile reader
// (render::CMetafilePicture), so the editor and kstv-schtool draw the same
// pictures. A picture whose image does not load keeps the box stored in its
// record and shows no image; its record is written back unchanged. A
// picture is never rotated or mirrored.
//
// Record: "i <kind> x1 y1 x2 y2 \"file\"" with kind 'b' (bitmap), 'm'
// (metafile) or '-' (no kind known).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "schematic/objects/box_item.h"

// Messages of the picture items.
enum : int {
  PICTURE_FORMAT_NOT_SUPPORTED = 3027,  // "Graphics Format Not Supported"
  PICTURE_READ_ERROR = 3028,            // "Error Reading in Graphics File"
  PICTURE_DATA_ERROR = 3029,            // "Error Processing Picture Data"
};

// Picture kinds of a file name.
enum PictureKind : int { PICTURE_METAFILE = 0, PICTURE_BITMAP = 1, PICTURE_UNSUPPORTED = 2 };

class CDibPicture;
namespace render {
class CMetafilePicture;
}

// A loaded (or failed) image: status 0 when loaded, else the loader's error
// (4 the file could not be read, 5 the format is not supported, other: bad
// data); the natural size in drawing units when known (0 otherwise); the
// bitmap's or the metafile's picture, which the item draws into its box
// (shared by the item's copies: it is not changed once loaded).
struct CPictureImage {
  int status = -1;
  int error = 0;
  int width = 0;
  int height = 0;
  std::shared_ptr<const CDibPicture> bitmap;
  std::shared_ptr<const render::CMetafilePicture> metafile;
};

// The decoder seam: loads path as kind (PICTURE_BITMAP or
// PICTURE_METAFILE) into image; a loader that leaves the status below 0
// has no decoder for the kind. A test may put a double in its place; null
// puts the bitmap and metafile readers back.
using PictureImageLoader = std::function<void(int kind, const std::string& path, CPictureImage* image)>;
void SetPictureImageLoader(PictureImageLoader loader);

// The kind from the last four characters of name, without regard to case;
// PICTURE_UNSUPPORTED also shows warning 3027.
int PictureKindOf(const char* name);
// Looks for the file part of name in the current directory, then in the
// directories of the LIBPATH setting; on success name becomes the path
// found, else it stays. true when found.
bool ResolvePictureFile(std::string* name);

class CPictureItem : public CBoxItem {
 public:
  explicit CPictureItem(int displayElement);

  const std::string& GetFileName() const { return m_fileName; }
  char GetImageKindLetter() const { return m_kindLetter; }
  // 1 when an image is loaded.
  int IsLoaded() const { return m_image.status == 0 ? 1 : 0; }
  const CPictureImage& GetImage() const { return m_image; }

  CGraphicItem* Clone() override;
  int Rotate(const CSchPoint& centre, const CSchPoint* minimum) override;
  int Flip(const CSchPoint& centre, const CSchPoint* minimum) override;
  // Nothing (1) when no image is loaded or the item lies outside clip. The
  // image is drawn stretched into the box (placed by origin, anchor,
  // rotation and mirror) with a line width of 1 when allowFill is set;
  // otherwise the box frame shows where the image goes.
  int Draw(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror, int copyMode, int keepColour,
           int allowFill, const CSchRect* clip) override;
  // The image, then the box in the selection colour, line width 1, copy
  // mode.
  int DrawSelected(const CSchPoint* origin, const CSchRect* clip) override;
  char* Read(CManagedFile* file, char* line, int size, int* err) override;
  int Write(CManagedFile* file) override;
  char GetKindLetter() override { return 'i'; }
  int HitTest(const CSchPoint& p, int tolerance, CHitInfo* hit) override;
  int CanRotate() override { return 0; }
  int CanFlip() override { return 0; }
  int FitsAfterRotate(const CSchPoint*, const CSchPoint*, const CSchPoint*) override { return 0; }
  int FitsAfterFlip(const CSchPoint*, const CSchPoint*, const CSchPoint*) override { return 0; }
  int GetItemKind() override { return ITEMKIND_INTERFACE; }

  // ---- added slot ----
  // Loads the image of file name (nothing for an empty name or in the base
  // class): on success the box takes the image's natural size and the kind
  // letter its kind; a failure shows 3027, 3028 or 3029 and leaves the
  // kind letter.
  virtual void SetFile(const char* name);  // 52

 protected:
  // The shared part of the subclasses' SetFile.
  void LoadAs(int kind, char letter, const char* name);
  void CopyPictureFrom(const CPictureItem& other);

  std::string m_fileName;
  char m_kindLetter = '-';
  CPictureImage m_image;
};

class CBitmapPicture : public CPictureItem {
 public:
  CBitmapPicture(const char* fileName, int displayElement);
  CGraphicItem* Clone() override;
  void SetFile(const char* name) override;
};

class CMetafilePicture : public CPictureItem {
 public:
  CMetafilePicture(const char* fileName, int displayElement);
  CGraphicItem* Clone() override;
  void SetFile(const char* name) override;
};

// A picture of the class that the record line's kind letter names ('b'
// bitmap, 'm' metafile), else of the file name's kind, else the base class.
CPictureItem* NewPictureForRecord(const char* line, int displayElement);
