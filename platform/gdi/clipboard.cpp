// The clipboard over QClipboard. Pictures go to the desktop clipboard as
// images and come back as packed 24-bit bottom-up DIBs; texts are converted
// between the interface code page and UTF-8 there.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <map>

#include "platform/base/codepage.h"
#include "platform/base/memory.h"
#include "platform/gdi/clipboard.h"
#include "platform/gdi/internal.h"

namespace {

// The clipboard session of this process: open and owner follow OpenClipboard and CloseClipboard,
// and image and text hold what SetClipboardData last put, so Publish can offer both at once.
struct ClipState {
  bool open = false;
  HWND owner = nullptr;
  // What this process put on the clipboard since it was last emptied.
  QImage image;
  // Flags kept next to the data, since EmptyClipboard clears both and Publish offers only what is
  // set.
  bool hasImage = false;
  QString text;
  bool hasText = false;
  // Blocks and bitmaps handed in or out; the clipboard owns them.
  std::vector<HGLOBAL> blocks;
  std::vector<HBITMAP> bitmaps;
};

ClipState& C() {
  // Allocated on first use and never destroyed, so it stays usable during static destruction.
  static ClipState* c = new ClipState;
  return *c;
}

// Frees every handle handed in or out since the last emptying; only EmptyClipboard calls it.
void FreeOwned() {
  ClipState& c = C();
  for (HGLOBAL h : c.blocks) GlobalFree(h);
  for (HBITMAP b : c.bitmaps) DeleteObject(b);
  c.blocks.clear();
  c.bitmaps.clear();
}

void Publish() {
  ClipState& c = C();
  // A new QMimeData with both kinds each time, so setting text keeps an image set earlier in the
  // same session; QClipboard takes ownership of it.
  auto* md = new QMimeData;
  if (c.hasImage) md->setImageData(c.image);
  if (c.hasText) md->setText(c.text);
  QGuiApplication::clipboard()->setMimeData(md);
}

// A packed DIB (header, table, rows) checked against the block's size.
bool DibToImage(const BYTE* p, size_t size, QImage& out) {
  if (size < sizeof(BITMAPINFOHEADER)) return false;
  std::vector<BYTE> head(p, p + std::min<size_t>(size, 40 + 1024 + 12));
  const BITMAPINFO* bi = reinterpret_cast<const BITMAPINFO*>(head.data());
  // hb counts the header and colour table bytes; zero means DIBHeaderBytes rejected the header,
  // and it must fit in the block.
  const size_t hb = DIBHeaderBytes(bi, DIB_RGB_COLORS);
  if (!hb || hb > size) return false;
  const BITMAPINFOHEADER& h = bi->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER)) return false;
  const unsigned long long stride = DibRowStride(h.biWidth, h.biBitCount);
  // A negative height means top-down rows; its magnitude is the row count.
  const unsigned long long rows = h.biHeight < 0 ? -static_cast<long long>(h.biHeight) : h.biHeight;
  // The pixel rows must fit after the header: 10 x 4 pixels at 24 bits has a stride of 32 and
  // needs 128 bytes beyond hb.
  if (stride * rows > size - hb) return false;
  HDC mem = CreateCompatibleDC(nullptr);
  // A 32-bit bitmap receives the rows through SetDIBits, which converts them, and GetBitmapImage
  // reads it back; the bitmap and DC are freed on each path.
  HBITMAP bm = CreateBitmap(h.biWidth, static_cast<int>(rows), 1, 32, nullptr);
  bool ok = bm && SetDIBits(mem, bm, 0, static_cast<UINT>(rows), p + hb, bi, DIB_RGB_COLORS) > 0;
  if (ok) ok = GetBitmapImage(bm, &out);
  if (bm) DeleteObject(bm);
  DeleteDC(mem);
  if (ok) out = out.convertToFormat(QImage::Format_RGB32);
  return ok;
}

HGLOBAL ImageToDib(const QImage& src) {
  // Each RGB32 pixel is 0xffRRGGBB, so its low three bytes give blue, green and red in DIB order.
  const QImage img = src.convertToFormat(QImage::Format_RGB32);
  const int w = img.width(), h = img.height();
  if (w <= 0 || h <= 0) return nullptr;
  const size_t stride = static_cast<size_t>(DibRowStride(w, 24));
  // Header plus h rows, with no colour table at 24 bits; width 5 gives a 16-byte stride, of which
  // 15 bytes are written.
  HGLOBAL block = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + stride * static_cast<size_t>(h));
  if (!block) return nullptr;
  BYTE* p = static_cast<BYTE*>(GlobalLock(block));
  BITMAPINFOHEADER bih = MakeDibHeader(w, h, 24);
  bih.biSizeImage = static_cast<DWORD>(stride * static_cast<size_t>(h));
  bih.biXPelsPerMeter = bih.biYPelsPerMeter = 3780;
  std::memcpy(p, &bih, sizeof bih);
  for (int y = 0; y < h; ++y) {
    // DIB row y takes image row h - 1 - y, making the block bottom-up.
    const uint32_t* row = reinterpret_cast<const uint32_t*>(img.constScanLine(h - 1 - y));
    BYTE* d = p + sizeof bih + stride * static_cast<size_t>(y);
    for (int x = 0; x < w; ++x) {
      d[3 * x] = static_cast<BYTE>(row[x]);
      d[3 * x + 1] = static_cast<BYTE>(row[x] >> 8);
      d[3 * x + 2] = static_cast<BYTE>(row[x] >> 16);
    }
  }
  GlobalUnlock(block);
  return block;
}

}  // namespace

// Fails without a QGuiApplication (ERROR_NOT_SUPPORTED) or while already open, even for the same
// owner (ERROR_ACCESS_DENIED).
BOOL OpenClipboard(HWND owner) {
  ClipState& c = C();
  if (!qGuiApp) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  if (c.open) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  c.open = true;
  c.owner = owner;
  return TRUE;
}

// Nothing is published here; SetClipboardData already did that.
BOOL CloseClipboard() {
  ClipState& c = C();
  if (!c.open) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  c.open = false;
  return TRUE;
}

// Frees the handles owned so far and clears both the session and the desktop clipboard.
BOOL EmptyClipboard() {
  ClipState& c = C();
  if (!c.open) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  FreeOwned();
  c.hasImage = c.hasText = false;
  c.image = QImage();
  c.text.clear();
  QGuiApplication::clipboard()->clear();
  return TRUE;
}

// On success the clipboard keeps data and frees it at the next EmptyClipboard; on failure the
// caller still owns it. Each call republishes all that is held.
HANDLE SetClipboardData(UINT format, HANDLE data) {
  ClipState& c = C();
  if (!c.open || !data) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  switch (format) {
    case CF_DIB: {
      const BYTE* p = static_cast<const BYTE*>(GlobalLock(data));
      QImage img;
      const bool ok = p && DibToImage(p, GlobalSize(data), img);
      GlobalUnlock(data);
      if (!ok) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
      }
      c.image = img;
      c.hasImage = true;
      c.blocks.push_back(data);
      break;
    }
    case CF_BITMAP: {
      QImage img;
      if (!GetBitmapImage(static_cast<HBITMAP>(data), &img)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
      }
      c.image = img.convertToFormat(QImage::Format_RGB32);
      c.hasImage = true;
      c.bitmaps.push_back(static_cast<HBITMAP>(data));
      break;
    }
    case CF_TEXT: {
      const char* p = static_cast<const char*>(GlobalLock(data));
      // strnlen stops at the block's end when no zero byte comes first; the bytes are converted
      // from the ANSI code page.
      const size_t n = p ? strnlen(p, GlobalSize(data)) : 0;
      if (!p) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
      }
      c.text = QString::fromStdString(CodePageToUtf8(std::string_view(p, n), GetAnsiCodePage()));
      GlobalUnlock(data);
      c.hasText = true;
      c.blocks.push_back(data);
      break;
    }
    case CF_UNICODETEXT: {
      const char16_t* p = static_cast<const char16_t*>(GlobalLock(data));
      if (!p) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
      }
      // Counts UTF-16 units up to the first zero or the block's end.
      const size_t max = GlobalSize(data) / 2;
      size_t n = 0;
      while (n < max && p[n]) ++n;
      c.text = QString::fromUtf16(p, static_cast<qsizetype>(n));
      GlobalUnlock(data);
      c.hasText = true;
      c.blocks.push_back(data);
      break;
    }
    default: SetLastError(ERROR_NOT_SUPPORTED); return nullptr;
  }
  Publish();
  return data;
}

// Reads the desktop clipboard, not ClipState, so data another program put there is returned too.
// Each call makes a new handle, owned by the clipboard until the next EmptyClipboard.
HANDLE GetClipboardData(UINT format) {
  ClipState& c = C();
  if (!c.open) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const QMimeData* md = QGuiApplication::clipboard()->mimeData();
  switch (format) {
    case CF_DIB:
    case CF_BITMAP: {
      if (!md || !md->hasImage()) break;
      const QImage img = qvariant_cast<QImage>(md->imageData());
      if (img.isNull()) break;
      // A CF_BITMAP is filled by a round trip through a temporary 24-bit DIB.
      if (format == CF_BITMAP) {
        const QImage rgb = img.convertToFormat(QImage::Format_RGB32);
        HBITMAP bm = CreateBitmap(rgb.width(), rgb.height(), 1, 32, nullptr);
        if (!bm) return nullptr;
        HDC mem = CreateCompatibleDC(nullptr);
        HGLOBAL dib = ImageToDib(rgb);
        if (dib) {
          const BYTE* p = static_cast<const BYTE*>(GlobalLock(dib));
          SetDIBits(mem, bm, 0, static_cast<UINT>(rgb.height()), p + sizeof(BITMAPINFOHEADER),
                    reinterpret_cast<const BITMAPINFO*>(p), DIB_RGB_COLORS);
          GlobalUnlock(dib);
          GlobalFree(dib);
        }
        DeleteDC(mem);
        c.bitmaps.push_back(bm);
        return bm;
      }
      HGLOBAL block = ImageToDib(img);
      if (!block) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
      }
      c.blocks.push_back(block);
      return block;
    }
    case CF_TEXT: {
      if (!md || !md->hasText()) break;
      const CString t = FromUtf8(md->text().toStdString());
      // One byte more than the text; only the text's bytes are copied.
      HGLOBAL block = GlobalAlloc(GHND, static_cast<size_t>(t.GetLength()) + 1);
      if (!block) return nullptr;
      std::memcpy(GlobalLock(block), t.GetString(), static_cast<size_t>(t.GetLength()));
      GlobalUnlock(block);
      c.blocks.push_back(block);
      return block;
    }
    case CF_UNICODETEXT: {
      if (!md || !md->hasText()) break;
      const QString t = md->text();
      // Two bytes per UTF-16 unit, one unit more than the text.
      HGLOBAL block = GlobalAlloc(GHND, (static_cast<size_t>(t.size()) + 1) * 2);
      if (!block) return nullptr;
      std::memcpy(GlobalLock(block), t.utf16(), static_cast<size_t>(t.size()) * 2);
      GlobalUnlock(block);
      c.blocks.push_back(block);
      return block;
    }
    default: break;
  }
  // Reached for unknown formats and when the clipboard holds no data of the kind asked for.
  SetLastError(ERROR_NOT_SUPPORTED);
  return nullptr;
}

// Does not need the clipboard open; it only asks the desktop clipboard.
BOOL IsClipboardFormatAvailable(UINT format) {
  if (!qGuiApp) return FALSE;
  const QMimeData* md = QGuiApplication::clipboard()->mimeData();
  if (!md) return FALSE;
  switch (format) {
    case CF_DIB:
    case CF_BITMAP: return md->hasImage();
    case CF_TEXT:
    case CF_UNICODETEXT: return md->hasText();
    default: return FALSE;
  }
}

int CountClipboardFormats() {
  int n = 0;
  // Each kind counts as two formats, an image as CF_DIB and CF_BITMAP and a text as CF_TEXT and
  // CF_UNICODETEXT, so an image and a text together give 4.
  if (IsClipboardFormatAvailable(CF_DIB)) n += 2;
  if (IsClipboardFormatAvailable(CF_TEXT)) n += 2;
  return n;
}
