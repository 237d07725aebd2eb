/*
 * Draws chart symbols off screen with GDI. RenderSymbolImage draws one character into a 24-bit
 * bitmap, wraps it in a CImage and saves it to a file. VisibleSymbolCodes draws codes 33-255 one
 * at a time on a 40-pixel square and records which of them change any pixel. Both create their own
 * memory DC, bitmap and font, and release them on every path.
 */
#include "designfile/SymbolImage.h"

#include "core/FileUtils.h"
#include "image/Image.h"
#include "platform/gdi.h"

bool RenderSymbolImage(const CSymbolSet& symbols, int height, SIZE size, UINT code, const CString& path,
                       COLORREF background, COLORREF textColor) {
  // The old file is removed before the size is checked, so a call with an empty size still leaves
  // no file at the path.
  if (FileExists(path)) RemoveFile(path);
  if (size.cx <= 0 || size.cy <= 0) return false;

  LOGFONT logFont;
  symbols.GetLogFont(logFont);
  logFont.lfHeight = height;
  CString text;
  // Only the low byte of the code is drawn: 0x141 is formatted as 0x41.
  text.Format("%c", static_cast<int>(static_cast<unsigned char>(code)));

  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return false;
  bool ok = false;
  // The GDI objects are created up front and freed together at the end, so a failure of either
  // skips drawing but still deletes whichever one exists.
  HBITMAP bitmap = CreateBitmap(size.cx, size.cy, 1, 24, nullptr);
  HFONT font = CreateFontIndirect(&logFont);
  if (bitmap && font) {
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ oldFont = SelectObject(dc, font);
    RECT all{0, 0, size.cx, size.cy};
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, textColor);
    SIZE extent{0, 0};
    GetTextExtentPoint32(dc, text.GetString(), text.GetLength(), &extent);
    // Centred from the measured extent: a 40-pixel-wide square and a glyph 18 pixels wide give x =
    // (40 - 18) / 2 = 11.
    TextOut(dc, (size.cx - extent.cx) / 2, (size.cy - extent.cy) / 2, text.GetString(), text.GetLength());
    SelectObject(dc, oldFont);
    // The original bitmap is selected back before CImage takes the bitmap, so it is no longer held
    // by the DC.
    SelectObject(dc, oldBitmap);
    CImage picture(bitmap);
    ok = picture.IsValid() && picture.SaveFile(path);
  }
  if (font) DeleteObject(font);
  if (bitmap) DeleteObject(bitmap);
  DeleteDC(dc);
  return ok;
}

std::array<bool, 256> VisibleSymbolCodes(const CSymbolSet& symbols) {
  // Value-initialised, so codes 0-32, which the loops never visit, stay false.
  std::array<bool, 256> visible{};
  constexpr int kSide = 40;
  LOGFONT logFont;
  symbols.GetLogFont(logFont);
  // A 24-pixel font drawn at (6, 4) stays within the 40-pixel square for the scan below.
  logFont.lfHeight = 24;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = dc ? CreateBitmap(kSide, kSide, 1, 24, nullptr) : nullptr;
  HFONT font = CreateFontIndirect(&logFont);
  if (dc && bitmap && font) {
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ oldFont = SelectObject(dc, font);
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    const RECT all{0, 0, kSide, kSide};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    // Control characters and DEL are never symbols; every other code is
    // drawn once and counts when it leaves ink.
    for (int code = 33; code < 256; ++code) {
      if (code == 127) continue;
      FillRect(dc, &all, white);
      const char text[2] = {static_cast<char>(code), 0};
      TextOut(dc, 6, 4, text, 1);
      bool ink = false;
      for (int y = 0; y < kSide && !ink; ++y)
        for (int x = 0; x < kSide && !ink; ++x) ink = (GetPixel(dc, x, y) & 0xFFFFFF) != 0xFFFFFF;
      visible[static_cast<size_t>(code)] = ink;
    }
    DeleteObject(white);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
  } else {
    // Without a surface to try them on, the printable codes.
    for (int code = 33; code < 256; ++code) visible[static_cast<size_t>(code)] = code != 127 && code != 160;
  }
  if (font) DeleteObject(font);
  if (bitmap) DeleteObject(bitmap);
  if (dc) DeleteDC(dc);
  return visible;
}
