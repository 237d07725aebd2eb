// Windows metafiles: a placeable WMF or an EMF is played at its own size
// (at most 4000 pixels a side) onto a bitmap in the window colour, and the
// bitmap's pixels become the picture. The screen's values are fixed: 96 dots
// per inch, 32 bits (so a 24-bit picture), a white window colour.
#include "image/codec/CodecWMF.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "image/codec/CodecFile.h"
#include "platform/gdi.h"

namespace {

// Carries the message that Decode's catch hands to SetLastError; every failure is thrown as one,
// so CRenderTarget's destructor frees the GDI objects on the way out.
struct WmfError {
  const char* text;
};

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr long kMaxSide = 4000;

std::uint16_t Le16(const BYTE* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Le32(const BYTE* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The GDI objects of one decode, freed on every path.
struct CRenderTarget {
  HDC screen = nullptr;
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ oldBitmap = nullptr;
  HPALETTE palette = nullptr;
  HPALETTE oldPalette = nullptr;
  HENHMETAFILE metafile = nullptr;
  // Frees in reverse order of use. The old palette and the old bitmap go back into the memory DC
  // before the palette and the bitmap are deleted, because a GDI object still selected into a DC
  // must not be deleted. The memory DC is deleted before the screen DC it was made from is
  // released.
  ~CRenderTarget() {
    if (dc && oldPalette) SelectPalette(dc, oldPalette, FALSE);
    if (dc && oldBitmap) SelectObject(dc, oldBitmap);
    if (palette) DeleteObject(palette);
    if (bitmap) DeleteObject(bitmap);
    if (dc) DeleteDC(dc);
    if (screen) ReleaseDC(nullptr, screen);
    if (metafile) DeleteEnhMetaFile(metafile);
  }
};

}  // namespace

bool CCodecWMF::Decode(CCodecFile* hFile, long nMaxWidth, long nMaxHeight) {
  if (!hFile) return false;
  try {
    CRenderTarget t;
    t.screen = GetDC(nullptr);
    const int dpiX = GetDeviceCaps(t.screen, LOGPIXELSX), dpiY = GetDeviceCaps(t.screen, LOGPIXELSY);
    const long start = hFile->Tell();
    const long streamSize = hFile->Size();
    long width = 0, height = 0;

    BYTE placeable[22] = {};
    const bool isPlaceable = hFile->Read(placeable, 1, 22) == 22 && Le32(placeable) == kPlaceableKey;
    if (isPlaceable) {
      std::uint16_t sum = 0;
      // Checksum: the XOR of the header's first ten 16-bit words must equal the word at offset 20.
      for (int i = 0; i < 10; ++i) sum ^= Le16(placeable + 2 * i);
      const auto left = static_cast<std::int16_t>(Le16(placeable + 6)), top = static_cast<std::int16_t>(Le16(placeable + 8));
      const auto right = static_cast<std::int16_t>(Le16(placeable + 10)),
                 bottom = static_cast<std::int16_t>(Le16(placeable + 12));
      const std::uint16_t inch = Le16(placeable + 14);
      if (sum != Le16(placeable + 20) || inch < 1 || inch > 2540) throw WmfError{"corrupted WMF"};
      BYTE header[18];
      if (hFile->Read(header, 1, 18) != 18) throw WmfError{"corrupted WMF"};
      const std::uint16_t type = Le16(header);
      // The size field counts 16-bit words, so it is doubled to give bytes; 64 bits keep a large
      // field from overflowing before it is checked against the stream size.
      const std::uint64_t bytes = std::uint64_t{Le32(header + 6)} * 2;
      if ((type != 1 && type != 2) || bytes < 18 || bytes > static_cast<std::uint64_t>(streamSize))
        throw WmfError{"corrupted WMF"};
      std::vector<BYTE> bits(static_cast<size_t>(bytes));
      // Seeking back to start + 22 puts the 18 header bytes just read at the front of bits, so
      // bits holds the whole metafile from its header on.
      if (!hFile->Seek(start + 22, SEEK_SET) || hFile->Read(bits.data(), 1, bits.size()) != bits.size())
        throw WmfError{"corrupted WMF"};
      // Placeable units become screen pixels: a frame 1440 units wide at 1440 units per inch and
      // 96 dpi gives 96 pixels.
      width = (static_cast<long>(right) - left) * dpiX / inch;
      height = (static_cast<long>(bottom) - top) * dpiY / inch;
      METAFILEPICT pict{MM_ANISOTROPIC, static_cast<LONG>(width), static_cast<LONG>(height), nullptr};
      // While the extents are small, both are multiplied by ten, which keeps their ratio. For 100
      // by 50 this gives 1000 by 500, then 10000 by 5000, where xExt reaching 6553 stops the loop.
      if (pict.xExt < 6554)
        while (pict.yExt < 6554) {
          pict.xExt *= 10;
          pict.yExt *= 10;
          if (pict.xExt >= 6553 || pict.xExt == 0) break;
        }
      t.metafile = SetWinMetaFileBits(static_cast<UINT>(bits.size()), bits.data(), t.screen, &pict);
      if (!t.metafile) {
        pict.mm = MM_TEXT;
        t.metafile = SetWinMetaFileBits(static_cast<UINT>(bits.size()), bits.data(), t.screen, &pict);
      }
      if (!t.metafile) throw WmfError{"corrupted WMF"};
    } else {
      // Anything without the placeable key is read from start to the end of the stream and handed
      // to GDI as an enhanced metafile.
      if (!hFile->Seek(start, SEEK_SET) || streamSize - start <= 0) throw WmfError{"corrupted WMF"};
      std::vector<BYTE> bits(static_cast<size_t>(streamSize - start));
      if (hFile->Read(bits.data(), 1, bits.size()) != bits.size()) throw WmfError{"corrupted WMF"};
      t.metafile = SetEnhMetaFileBits(static_cast<UINT>(bits.size()), bits.data());
      ENHMETAHEADER h{};
      if (!t.metafile || !GetEnhMetaFileHeader(t.metafile, sizeof h, &h)) throw WmfError{"corrupted WMF"};
      width = static_cast<long>(h.rclBounds.right) - h.rclBounds.left;
      height = static_cast<long>(h.rclBounds.bottom) - h.rclBounds.top;
    }
    if (info.nEscape) throw WmfError{"Cancelled"};
    if (width == 0 || height == 0) throw WmfError{"empty WMF"};
    if (width < 0 || height < 0) throw WmfError{"corrupted WMF"};
    // A positive maximum replaces that side outright rather than limiting it, and the other side
    // is not rescaled with it.
    if (nMaxWidth > 0) width = nMaxWidth;
    if (nMaxHeight > 0) height = nMaxHeight;
    // A side over 4000 scales the other side in proportion: 8000 by 3000 becomes 4000 by 1500. The
    // 64-bit product keeps a large side from overflowing long.
    if (width > kMaxSide) {
      height = static_cast<long>(static_cast<std::int64_t>(height) * kMaxSide / width);
      width = kMaxSide;
    }
    if (height > kMaxSide) {
      width = static_cast<long>(static_cast<std::int64_t>(width) * kMaxSide / height);
      height = kMaxSide;
    }
    // Scaling can round a thin side down to zero: 10000 by 1 becomes 4000 by 0.
    if (width <= 0 || height <= 0) throw WmfError{"empty WMF"};
    // A picture the codec layer cannot hold is not drawn at all.
    if (!FitsMemoryLimit(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height), 24))
      throw WmfError{"Cancelled"};

    t.dc = CreateCompatibleDC(t.screen);
    // The bitmap is made compatible with the screen DC rather than the new memory DC, whose only
    // bitmap is monochrome, so it takes the screen's colour depth.
    t.bitmap = t.dc ? CreateCompatibleBitmap(t.screen, static_cast<int>(width), static_cast<int>(height)) : nullptr;
    if (!t.bitmap) throw WmfError{"Cancelled"};
    t.oldBitmap = SelectObject(t.dc, t.bitmap);
    HBRUSH window = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    const RECT all{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    FillRect(t.dc, &all, window);
    DeleteObject(window);
    // With null entries the call answers the palette's size. When there is a palette, it is built,
    // selected and realized before playback, so drawing uses the metafile's colours.
    const UINT entries = GetEnhMetaFilePaletteEntries(t.metafile, 0, nullptr);
    if (entries && entries != GDI_ERROR) {
      std::vector<BYTE> buf(sizeof(LOGPALETTE) + entries * sizeof(PALETTEENTRY));
      auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
      lp->palVersion = 0x300;
      lp->palNumEntries = static_cast<WORD>(std::min<UINT>(entries, 0xFFFF));
      GetEnhMetaFilePaletteEntries(t.metafile, lp->palNumEntries, lp->palPalEntry);
      t.palette = CreatePalette(lp);
      if (!t.palette) throw WmfError{"Cancelled"};
      t.oldPalette = SelectPalette(t.dc, t.palette, FALSE);
      RealizePalette(t.dc);
    }
    if (!PlayEnhMetaFile(t.dc, t.metafile, &all)) throw WmfError{"corrupted WMF"};
    if (info.nEscape) throw WmfError{"Cancelled"};
    // 16- and 32-bit screens give 24-bit pictures.
    const int screenBpp = GetDeviceCaps(t.screen, BITSPIXEL);
    const DWORD bpp = screenBpp > 8 ? 24 : static_cast<DWORD>(screenBpp);
    if (!Create(static_cast<DWORD>(width), static_cast<DWORD>(height), bpp, CODEC_FORMAT_WMF))
      throw WmfError{"Cancelled"};
    // The bitmap is taken out of the DC before GetDIBits reads it, and oldBitmap is cleared so the
    // destructor does not select it again.
    SelectObject(t.dc, t.oldBitmap);
    t.oldBitmap = nullptr;
    std::vector<std::uint32_t> infoBuf((sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD)) / 4, 0);
    auto* bi = reinterpret_cast<BITMAPINFO*>(infoBuf.data());
    // The header is built from the image that Create has just set up, so GetDIBits writes rows of
    // the image's own width, height and depth into GetBits().
    bi->bmiHeader = MakeDibHeader(head.biWidth, head.biHeight, head.biBitCount);
    const int lines =
        GetDIBits(t.dc, t.bitmap, 0, static_cast<UINT>(height), GetBits(), bi, DIB_RGB_COLORS);
    // At 8 bits or fewer, GetDIBits also fills the colour table, which becomes the image's
    // palette.
    if (bpp <= 8 && lines)
      for (DWORD i = 0; i < head.biClrUsed && i < 256; ++i)
        SetPaletteColor(static_cast<BYTE>(i), bi->bmiColors[i].rgbRed, bi->bmiColors[i].rgbGreen,
                        bi->bmiColors[i].rgbBlue);
    return lines != 0;
  } catch (const WmfError& e) {
    SetLastError(e.text);
    return false;
  } catch (const std::bad_alloc&) {
    SetLastError("Cancelled");
    return false;
  }
}

bool CCodecWMF::Encode(CCodecFile* hFile) {
  if (EncodeSafeCheck(hFile)) return false;
  SetLastError("Save WMF not supported");
  return false;
}
