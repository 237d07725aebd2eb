// TIFF over the codec streams: pages, palettes, depths, orientation, tiles.
#include <gtest/gtest.h>

#include <tiffio.h>

#include <functional>

#include "codec_helpers.h"
#include "image/codec/CodecTIF.h"
#include "tests/common/test_util.h"

using namespace codectest;

namespace {

// Returns a tag-setting callback for LibTiff that sets the basic layout through TiffTags and then
// an orientation, top-left by default; the arguments are captured by value because the callback
// runs only after Tags has returned.
std::function<void(TIFF*)> Tags(uint32_t w, uint32_t h, uint16_t bits, uint16_t samples, uint16_t photometric,
                                uint16_t orientation = ORIENTATION_TOPLEFT) {
  return [=](TIFF* tif) {
    TiffTags(tif, w, h, bits, samples, photometric);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, orientation);
  };
}

}  // namespace

// Three pictures of different depths (24-bit pattern, 8-bit palette, 1-bit) are written as the
// pages of one file, and then each page is read back by choosing it with SetFrame before decoding.
TEST(CodecTiff, PagesOfOneFile) {
  CBaseImage rgb, eight(9, 5, 8, 0), one(12, 3, 1, 0);
  MakePattern(rgb, 11, 7);
  // Each palette entry differs in red and blue, so a page decoded with the wrong palette or with
  // shifted indices shows in the colour comparison.
  for (int i = 0; i < 256; ++i) eight.SetPaletteColor(static_cast<BYTE>(i), static_cast<BYTE>(i), 3, static_cast<BYTE>(255 - i));
  for (long y = 0; y < 5; ++y)
    for (long x = 0; x < 9; ++x) eight.SetPixelIndex(x, y, static_cast<BYTE>(x * 20 + y));
  one.SetPaletteColor(0, 0, 0, 0);
  one.SetPaletteColor(1, 255, 255, 255);
  // Only row 1 has white pixels, at every even column; all other pixels stay on index 0.
  for (long x = 0; x < 12; x += 2) one.SetPixelIndex(x, 1, 1);
  CBaseImage* pages[3] = {&rgb, &eight, &one};
  CCodecMemFile out;
  out.Open();
  CCodecTIF writer;
  ASSERT_TRUE(writer.Encode(&out, pages, 3)) << writer.GetLastError();
  // The encoded bytes are copied out once, and every page below is decoded from this same buffer.
  const Bytes file(out.GetBuffer(false), out.GetBuffer(false) + out.Size());
  for (int page = 0; page < 3; ++page) {
    CBaseImage img;
    // The frame must be chosen before DecodeFrom, because the decoder reads the page given by this
    // number.
    img.SetFrame(page);
    ASSERT_TRUE(DecodeFrom(img, file, CODEC_FORMAT_TIF)) << page << img.GetLastError();
    // Every page reports the total page count, not its own position.
    EXPECT_EQ(img.GetNumFrames(), 3);
    EXPECT_TRUE(SameColors(*pages[page], img)) << page;
  }
  CBaseImage img;
  // Pages are counted from 0, so frame 3 is one past the last of the three pages.
  img.SetFrame(3);
  EXPECT_FALSE(DecodeFrom(img, file, CODEC_FORMAT_TIF));
  EXPECT_STREQ(img.GetLastError(), "Error: page not present in TIFF file");
  // The page count is still filled in when the asked-for page is missing.
  EXPECT_EQ(img.GetNumFrames(), 3);
}

TEST(CodecTiff, RoundTripsWithCompressionAndAlpha) {
  // These are the TIFF compression codes for none, LZW, Deflate and PackBits. Each one is tried at
  // every depth.
  for (DWORD compression : {1u, 5u, 8u, 32773u}) {
    for (DWORD bpp : {1u, 4u, 8u, 24u}) {
      CBaseImage img(13, 6, bpp, 0);
      img.SetGrayPalette();
      if (bpp == 4) img.SetPaletteColor(3, 200, 10, 20);  // not a grey ramp: written as a palette
      for (long y = 0; y < 6; ++y)
        for (long x = 0; x < 13; ++x) img.SetPixelColor(x, y, PatternColor(x, y));
      img.SetCodecOption(compression, CODEC_FORMAT_TIF);
      img.SetXDPI(150);
      CBaseImage back;
      ASSERT_TRUE(DecodeFrom(back, EncodeTo(img, CODEC_FORMAT_TIF), CODEC_FORMAT_UNKNOWN)) << back.GetLastError();
      EXPECT_EQ(back.GetType(), static_cast<DWORD>(CODEC_FORMAT_TIF));
      EXPECT_EQ(back.GetCodecOption(CODEC_FORMAT_TIF), compression);
      EXPECT_EQ(back.GetXDPI(), 150);
      EXPECT_TRUE(SameColors(img, back)) << bpp << " " << compression;
    }
  }
  CBaseImage rgba;
  MakePattern(rgba, 5, 4);
  ASSERT_TRUE(rgba.AlphaCreate());
  // Only pixel (2, 3) is given a partial alpha; the colour checks below use other pixels, whose
  // colours are not changed by the premultiplied read.
  rgba.AlphaSet(2, 3, 17);
  CBaseImage back;
  ASSERT_TRUE(DecodeFrom(back, EncodeTo(rgba, CODEC_FORMAT_TIF), CODEC_FORMAT_TIF));
  ASSERT_TRUE(back.AlphaIsValid());
  EXPECT_EQ(back.AlphaGet(2, 3), 17);
  // libtiff's RGBA reader gives unassociated alpha premultiplied; opaque
  // pixels keep their colour.
  EXPECT_EQ(ColorAt(back, 1, 1), ColorAt(rgba, 1, 1));
  EXPECT_EQ(ColorAt(back, 4, 0), ColorAt(rgba, 4, 0));
}

// A 16-bit grey file decodes to an 8-bit grey picture that keeps the high byte of each sample and
// does not round it.
TEST(CodecTiff, SixteenBitGreyGivesTheHighByte) {
  std::vector<Bytes> rows(2);
  for (int x = 0; x < 3; ++x) {
    // The top row holds 0x1234, 0x2468 and 0x369C, and the second row holds 0xFF00, 0xFEFF and
    // 0xFEFE.
    const uint16_t v = static_cast<uint16_t>(0x1234 * (x + 1)), w = static_cast<uint16_t>(0xFF00 - x);
    // The bytes of each sample are copied in host order, two per sample.
    rows[0].insert(rows[0].end(), reinterpret_cast<const BYTE*>(&v), reinterpret_cast<const BYTE*>(&v) + 2);
    rows[1].insert(rows[1].end(), reinterpret_cast<const BYTE*>(&w), reinterpret_cast<const BYTE*>(&w) + 2);
  }
  CBaseImage img;
  ASSERT_TRUE(DecodeFrom(img, LibTiff(Tags(3, 2, 16, 1, PHOTOMETRIC_MINISBLACK), rows), CODEC_FORMAT_TIF))
      << img.GetLastError();
  EXPECT_EQ(img.GetBpp(), 8);
  EXPECT_TRUE(img.IsGrayScale());
  // Picture rows count from the bottom, so row 1 is the first stored row: 0x1234 gives 0x12 and
  // 0x369C gives 0x36.
  EXPECT_EQ(img.GetPixelIndex(0, 1), 0x12);
  EXPECT_EQ(img.GetPixelIndex(2, 1), 0x36);
  // Stored row 1, column 1 is 0xFEFF; truncation gives 0xFE where rounding would give 0xFF.
  EXPECT_EQ(img.GetPixelIndex(1, 0), 0xFE);
}

TEST(CodecTiff, AlphaSamplesThatTheRgbaReaderLosesAreKept) {
  // Joins two tag callbacks so they run in order on the same TIFF.
  auto both = [](std::function<void(TIFF*)> a, std::function<void(TIFF*)> b) {
    return [a, b](TIFF* t) {
      a(t);
      b(t);
    };
  };
  // Packs 16-bit samples into a row of bytes in host order.
  auto words = [](std::initializer_list<uint16_t> v) {
    Bytes b;
    for (uint16_t w : v) b.insert(b.end(), reinterpret_cast<const BYTE*>(&w), reinterpret_cast<const BYTE*>(&w) + 2);
    return b;
  };
  // The kind is captured by value, so the pointer handed to TIFFSetField points at storage that
  // lives as long as the callback.
  auto alphaKind = [](uint16_t kind) { return [kind](TIFF* t) { TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &kind); }; };
  struct Case {
    const char* what;
    std::function<void(TIFF*)> tags;
    Bytes row;
    COLORREF colour;
    BYTE alpha;
  };
  const Case cases[] = {
      // Grey 0x8000 at alpha 0x4000, premultiplied to 0x2000: divided back at 16 bits.
      {"16-bit grey, premultiplied", both(Tags(1, 1, 16, 2, PHOTOMETRIC_MINISBLACK), alphaKind(EXTRASAMPLE_ASSOCALPHA)),
       words({0x2000, 0x4000}), RGB(0x80, 0x80, 0x80), 0x40},
      {"16-bit grey, straight", both(Tags(1, 1, 16, 2, PHOTOMETRIC_MINISBLACK), alphaKind(EXTRASAMPLE_UNASSALPHA)),
       words({0x1234, 0xABCD}), RGB(0x12, 0x12, 0x12), 0xAB},
      // About 0x9000, 0x3000, 0xF000 at alpha 0x0100, premultiplied to 144,
      // 48, 240: divided back at 16 bits they are 0x8FFF, 0x3000, 0xEFFF; at
      // 8 bits (libtiff's) nothing would be left of them.
      {"16-bit RGBA, premultiplied, low alpha",
       both(Tags(1, 1, 16, 4, PHOTOMETRIC_RGB), alphaKind(EXTRASAMPLE_ASSOCALPHA)), words({144, 48, 240, 0x0100}),
       RGB(0x8F, 0x30, 0xEF), 0x01},
      // Magenta and yellow ink: red.
      {"CMYK with alpha", both(Tags(1, 1, 8, 5, PHOTOMETRIC_SEPARATED), alphaKind(EXTRASAMPLE_UNASSALPHA)),
       Bytes{0, 255, 255, 0, 100}, RGB(255, 0, 0), 100},
  };
  for (const Case& c : cases) {
    // Labels any failure in this pass with the case name.
    SCOPED_TRACE(c.what);
    CBaseImage img;
    ASSERT_TRUE(DecodeFrom(img, LibTiff(c.tags, {c.row}), CODEC_FORMAT_TIF)) << img.GetLastError();
    ASSERT_TRUE(img.AlphaIsValid());
    EXPECT_EQ(ColorAt(img, 0, 0), c.colour);
    EXPECT_EQ(img.AlphaGet(0, 0), c.alpha);
  }
}

// Decodes a palette picture whose transparent index is 2, at 4 and 8 bits. Every pixel must keep
// its colour, with alpha 0 where the index was 2 and 255 everywhere else.
TEST(CodecTiff, ATransparentIndexIsWrittenAsAnAlphaSample) {
  for (DWORD bpp : {4u, 8u}) {
    SCOPED_TRACE(bpp);
    CBaseImage pal(4, 2, bpp, CODEC_FORMAT_GIF);
    for (int i = 0; i < 4; ++i) pal.SetPaletteColor(static_cast<BYTE>(i), static_cast<BYTE>(60 * i), 10, 20);
    for (long x = 0; x < 4; ++x) {
      pal.SetPixelIndex(x, 0, static_cast<BYTE>(x));
      // Row 1 is row 0 reversed, so index 2 sits at x = 2 in one row and x = 1 in the other.
      pal.SetPixelIndex(x, 1, static_cast<BYTE>(3 - x));
    }
    pal.SetTransIndex(2);
    CBaseImage back;
    ASSERT_TRUE(DecodeFrom(back, EncodeTo(pal, CODEC_FORMAT_TIF), CODEC_FORMAT_TIF)) << back.GetLastError();
    ASSERT_TRUE(back.AlphaIsValid());
    for (long y = 0; y < 2; ++y)
      for (long x = 0; x < 4; ++x) {
        EXPECT_EQ(ColorAt(back, x, y), ColorAt(pal, x, y)) << x << "," << y;
        EXPECT_EQ(back.AlphaGet(x, y), pal.GetPixelIndex(x, y) == 2 ? 0 : 255) << x << "," << y;
      }
  }
}

// For each of the eight orientations, the decoded picture must show the stored 3 x 2 grid turned
// or mirrored as that orientation says.
TEST(CodecTiff, OrientationPutsTheFirstLineInItsPlace) {
  // 3 x 2 stored, value at stored row r, column c = 1 + 3 r + c.
  const std::vector<Bytes> rows = {{1, 2, 3}, {4, 5, 6}};
  const long W = 3, H = 2;
  for (uint16_t o = 1; o <= 8; ++o) {
    CBaseImage img;
    ASSERT_TRUE(DecodeFrom(img, LibTiff(Tags(3, 2, 8, 1, PHOTOMETRIC_MINISBLACK, o), rows), CODEC_FORMAT_TIF));
    // Orientations 5 to 8 swap the axes, so the visible picture is 2 wide and 3 tall.
    const bool turned = o >= 5;
    ASSERT_EQ(img.GetWidth(), static_cast<DWORD>(turned ? H : W)) << o;
    ASSERT_EQ(img.GetHeight(), static_cast<DWORD>(turned ? W : H)) << o;
    const long vw = static_cast<long>(img.GetWidth()), vh = static_cast<long>(img.GetHeight());
    for (long yv = 0; yv < vh; ++yv)
      for (long xv = 0; xv < vw; ++xv) {
        long r = 0, c = 0;
        // Maps the visible top-down position (xv, yv) back to the stored row and column. Under
        // orientation 6, for example, the visible top row is r = 1, c = 0 and then r = 0, c = 0,
        // which reads 4 then 1.
        switch (o) {
          case 1: r = yv; c = xv; break;
          case 2: r = yv; c = W - 1 - xv; break;
          case 3: r = H - 1 - yv; c = W - 1 - xv; break;
          case 4: r = H - 1 - yv; c = xv; break;
          case 5: r = xv; c = yv; break;
          case 6: r = H - 1 - xv; c = yv; break;
          case 7: r = H - 1 - xv; c = W - 1 - yv; break;
          case 8: r = xv; c = W - 1 - yv; break;
        }
        // Picture rows count from the bottom, so visible row yv is picture row vh - 1 - yv.
        EXPECT_EQ(img.GetPixelIndex(xv, vh - 1 - yv), 1 + 3 * r + c) << "orientation " << o << " at " << xv << "," << yv;
      }
  }
}

TEST(CodecTiff, PalettesAndLowDepths) {
  // Builds a colour map with n entries. The wide form spreads red over 16 bits with green at
  // 65535; the narrow form keeps every value below 256.
  auto colormap = [](int n, bool wide) {
    return [n, wide](TIFF* tif) {
      std::vector<uint16_t> r(n), g(n), b(n);
      for (int i = 0; i < n; ++i) {
        // With n = 16, 255 / 15 = 17, so entry i has red i * 17 * 257; entry 1 gives 4369, which
        // decodes to 17, and entry 15 gives 65535, which decodes to 255.
        r[i] = static_cast<uint16_t>(wide ? i * 257 * (255 / (n - 1)) : i);
        g[i] = static_cast<uint16_t>(wide ? 65535 : 7);
        b[i] = 0;
      }
      TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
    };
  };
  auto both = [](std::function<void(TIFF*)> a, std::function<void(TIFF*)> b) {
    return [a, b](TIFF* t) {
      a(t);
      b(t);
    };
  };
  CBaseImage img;
  // The 4-bit row 0x01, 0xF0 holds the indices 0, 1, 15 and 0.
  ASSERT_TRUE(DecodeFrom(img, LibTiff(both(Tags(4, 1, 4, 1, PHOTOMETRIC_PALETTE), colormap(16, true)), {{0x01, 0xF0}}),
                         CODEC_FORMAT_TIF))
      << img.GetLastError();
  EXPECT_EQ(img.GetBpp(), 4);
  EXPECT_EQ(ColorAt(img, 1, 0), RGB(17, 255, 0));
  EXPECT_EQ(ColorAt(img, 2, 0), RGB(255, 255, 0));
  // Colour maps whose values all fit a byte are taken as they stand.
  ASSERT_TRUE(DecodeFrom(img, LibTiff(both(Tags(2, 1, 8, 1, PHOTOMETRIC_PALETTE), colormap(256, false)), {{5, 200}}),
                         CODEC_FORMAT_TIF));
  // Index 200 gives red 200 and green 7 as they stand, because the narrow map is not scaled.
  EXPECT_EQ(ColorAt(img, 1, 0), RGB(200, 7, 0));
  // 1 bit, white is zero.
  ASSERT_TRUE(DecodeFrom(img, LibTiff(Tags(8, 1, 1, 1, PHOTOMETRIC_MINISWHITE), {{0x0F}}), CODEC_FORMAT_TIF));
  EXPECT_EQ(img.GetBpp(), 1);
  EXPECT_EQ(ColorAt(img, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(ColorAt(img, 7, 0), RGB(0, 0, 0));
  // 2-bit grey: four levels in a 4-bit picture.
  ASSERT_TRUE(DecodeFrom(img, LibTiff(Tags(4, 1, 2, 1, PHOTOMETRIC_MINISBLACK), {{0x1B}}), CODEC_FORMAT_TIF));
  EXPECT_EQ(img.GetBpp(), 4);
  EXPECT_EQ(ColorAt(img, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(ColorAt(img, 1, 0), RGB(85, 85, 85));
  EXPECT_EQ(ColorAt(img, 3, 0), RGB(255, 255, 255));
  // Grey with alpha.
  ASSERT_TRUE(DecodeFrom(img, LibTiff(both(Tags(2, 1, 8, 2, PHOTOMETRIC_MINISBLACK), [](TIFF* t) {
                                        const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
                                        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
                                      }),
                                      {{100, 50, 200, 255}}),
                         CODEC_FORMAT_TIF));
  EXPECT_EQ(img.GetPixelIndex(1, 0), 200);
  EXPECT_EQ(img.AlphaGet(0, 0), 50);
}

// A 40 x 20 grey picture is stored in 16 x 16 tiles: three tiles across and two down. The edge
// tiles reach past the picture, and the decoder must crop them.
TEST(CodecTiff, TilesAndCieLab) {
  const uint32_t W = 40, H = 20;
  auto tiles = [&](TIFF* tif) {
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, 16);
  };
  auto writeTiles = [&](TIFF* tif) {
    Bytes t(16 * 16);
    for (uint32_t ty = 0; ty < H; ty += 16)
      for (uint32_t tx = 0; tx < W; tx += 16) {
        for (uint32_t y = 0; y < 16; ++y)
          for (uint32_t x = 0; x < 16; ++x) t[y * 16 + x] = static_cast<BYTE>((tx + x) * 3 + (ty + y));
        TIFFWriteTile(tif, t.data(), tx, ty, 0, 0);
      }
  };
  CBaseImage img;
  ASSERT_TRUE(DecodeFrom(img,
                         LibTiff([&](TIFF* t) {
                                   Tags(W, H, 8, 1, PHOTOMETRIC_MINISBLACK)(t);
                                   tiles(t);
                                 },
                                 {}, writeTiles),
                         CODEC_FORMAT_TIF))
      << img.GetLastError();
  for (long y = 0; y < static_cast<long>(H); ++y)
    for (long x = 0; x < static_cast<long>(W); ++x)
      ASSERT_EQ(img.GetPixelIndex(x, static_cast<long>(H) - 1 - y), static_cast<BYTE>(x * 3 + y)) << x << "," << y;

  // CIELab: L 255 is white, L 0 black, a mid grey about 119.
  ASSERT_TRUE(DecodeFrom(img, LibTiff(Tags(3, 1, 8, 3, PHOTOMETRIC_CIELAB), {{255, 0, 0, 0, 0, 0, 128, 0, 0}}),
                         CODEC_FORMAT_TIF))
      << img.GetLastError();
  EXPECT_EQ(img.GetBpp(), 24);
  const COLORREF white = ColorAt(img, 0, 0);
  EXPECT_GE(GetRValue(white), 254);
  EXPECT_GE(GetGValue(white), 254);
  EXPECT_GE(GetBValue(white), 254);
  EXPECT_EQ(ColorAt(img, 1, 0), RGB(0, 0, 0));
  const COLORREF mid = ColorAt(img, 2, 0);
  EXPECT_NEAR(GetRValue(mid), 119, 2);
  // With a and b at zero the grey is neutral, so red and blue agree to within one.
  EXPECT_NEAR(GetRValue(mid), GetBValue(mid), 1);
}

// Resolution given in centimetres is converted to dots per inch. After that, the seek and size
// callbacks of a libtiff handle opened on a memory stream are called directly.
TEST(CodecTiff, ResolutionUnitsAndStreamBinding) {
  auto res = [](TIFF* t) {
    Tags(1, 1, 8, 1, PHOTOMETRIC_MINISBLACK)(t);
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_CENTIMETER);
    TIFFSetField(t, TIFFTAG_XRESOLUTION, 100.0f);
    TIFFSetField(t, TIFFTAG_YRESOLUTION, 40.0f);
  };
  const Bytes file = LibTiff(res, {{7}});
  CBaseImage img;
  ASSERT_TRUE(DecodeFrom(img, file, CODEC_FORMAT_TIF));
  EXPECT_EQ(img.GetXDPI(), 254);
  // 100 per cm * 2.54 = 254, and 40 * 2.54 = 101.6, which is rounded up to 102.
  EXPECT_EQ(img.GetYDPI(), 102);

  // The stream constructor takes a non-const buffer, so the const of the test bytes is cast away.
  CCodecMemFile stream(const_cast<BYTE*>(file.data()), static_cast<DWORD>(file.size()));
  TIFF* tif = TIFFStreamOpen(&stream, "r");
  ASSERT_NE(tif, nullptr);
  // A seek to 0xFFFFFFFF must fail and return (toff_t)-1. A seek to 4 must return the new offset.
  EXPECT_EQ(TIFFGetSeekProc(tif)(TIFFClientdata(tif), 0xFFFFFFFFu, SEEK_SET), static_cast<toff_t>(-1));
  EXPECT_EQ(TIFFGetSeekProc(tif)(TIFFClientdata(tif), 4, SEEK_SET), 4u);
  EXPECT_EQ(TIFFGetSizeProc(tif)(TIFFClientdata(tif)), file.size());
  TIFFClose(tif);
  EXPECT_EQ(stream.Size(), static_cast<long>(file.size()));  // still open
}

// The reader must reject a truncated header with an open error, must come through a file whose
// pixel data is zeroed without the test checking the result, and must fail on every truncated
// prefix.
TEST(CodecTiff, CorruptFiles) {
  CBaseImage img;
  // A little-endian TIFF signature that stops after two bytes of the first-directory offset.
  EXPECT_FALSE(DecodeFrom(img, Bytes{'I', 'I', 42, 0, 1, 2}, CODEC_FORMAT_TIF));
  EXPECT_STREQ(img.GetLastError(), "Error encountered while opening TIFF file");
  CBaseImage src;
  MakePattern(src, 50, 50);
  Bytes file = EncodeTo(src, CODEC_FORMAT_TIF);
  // Pixel data cut off, the directory kept (libtiff writes it at the end).
  Bytes holes = file;
  // Zeroes bytes 16 to 2999. Only the return from the decode is ignored: the point is that
  // decoding finishes.
  for (size_t i = 16; i < 3000; ++i) holes[i] = 0;
  DecodeFrom(img, holes, CODEC_FORMAT_TIF);
  // Tries about 17 prefixes, spread evenly from 8 bytes up to just short of the full file.
  for (size_t cut = 8; cut < file.size(); cut += file.size() / 17) {
    CBaseImage part;
    EXPECT_FALSE(DecodeFrom(part, Bytes(file.begin(), file.begin() + static_cast<long>(cut)), CODEC_FORMAT_TIF));
  }
}

// Samples stored in separate planes (grey and alpha, colour and alpha; 8 and
// 16 bits; strips and tiles) read as the same samples stored together: the
// same colours and alpha, premultiplied ones divided back at 16 bits.
TEST(CodecTiff, SeparatePlanesReadAsInterleavedOnes) {
  struct Case {
    const char* what;
    uint16_t bits, channels, photometric, alphaKind;
    bool tiled;
  };
  const Case cases[] = {
      {"8-bit grey, straight, strips", 8, 1, PHOTOMETRIC_MINISBLACK, EXTRASAMPLE_UNASSALPHA, false},
      {"8-bit grey, premultiplied, strips", 8, 1, PHOTOMETRIC_MINISBLACK, EXTRASAMPLE_ASSOCALPHA, false},
      {"8-bit grey, straight, tiles", 8, 1, PHOTOMETRIC_MINISBLACK, EXTRASAMPLE_UNASSALPHA, true},
      {"16-bit grey, straight, strips", 16, 1, PHOTOMETRIC_MINISBLACK, EXTRASAMPLE_UNASSALPHA, false},
      {"16-bit grey, premultiplied, strips", 16, 1, PHOTOMETRIC_MINISBLACK, EXTRASAMPLE_ASSOCALPHA, false},
      {"16-bit grey, premultiplied, tiles", 16, 1, PHOTOMETRIC_MINISBLACK, EXTRASAMPLE_ASSOCALPHA, true},
      {"16-bit white-is-zero grey, straight, tiles", 16, 1, PHOTOMETRIC_MINISWHITE, EXTRASAMPLE_UNASSALPHA, true},
      {"16-bit RGBA, premultiplied, strips", 16, 3, PHOTOMETRIC_RGB, EXTRASAMPLE_ASSOCALPHA, false},
      {"16-bit RGBA, premultiplied, tiles", 16, 3, PHOTOMETRIC_RGB, EXTRASAMPLE_ASSOCALPHA, true},
      {"8-bit RGBA, straight, strips", 8, 3, PHOTOMETRIC_RGB, EXTRASAMPLE_UNASSALPHA, false},
  };
  // 21 x 18 is a multiple of neither the 16-pixel tile nor the 4-row strip, so the last tiles and
  // the last strip are partial.
  const uint32_t W = 21, H = 18, kTile = 16, kStripRows = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One alpha sample follows the colour channels, and each sample takes bits / 8 bytes.
    const int samples = c.channels + 1, bytes = c.bits / 8;
    // Sample s of pixel (x, y) at 16 bits: alpha often faint (below 16 of
    // 255), colours premultiplied where the alpha says so.
    auto value = [&](uint32_t x, uint32_t y, int s) -> uint32_t {
      // The alpha high byte cycles from 0 to 39, and (x % 3) * 40 makes the low byte nonzero so
      // that 16-bit handling matters. For x = 1, y = 0 this gives 7 * 257 + 40 = 1839.
      const uint32_t a = ((x * 7 + y * 3) % 40) * 257 + (x % 3) * 40;
      if (s == c.channels) return a;
      const uint32_t v = ((x * 13 + y * 29 + static_cast<uint32_t>(s) * 71) % 256) * 257;
      // v is at most 65535 and a at most 39 * 257 + 80 = 10103, so v * a stays within 32 bits.
      return c.alphaKind == EXTRASAMPLE_ASSOCALPHA ? v * a / 65535 : v;
    };
    auto put = [&](Bytes& b, uint32_t v) {
      if (bytes == 1) {
        // 8-bit samples keep only the high byte of the 16-bit value.
        b.push_back(static_cast<BYTE>(v >> 8));
      } else {
        const uint16_t w = static_cast<uint16_t>(v);
        b.insert(b.end(), reinterpret_cast<const BYTE*>(&w), reinterpret_cast<const BYTE*>(&w) + 2);
      }
    };
    // The two files differ only in their planar configuration; the tiling or strip size and the
    // alpha kind are the same.
    auto tags = [&](TIFF* t, uint16_t planar) {
      TiffTags(t, W, H, c.bits, static_cast<uint16_t>(samples), c.photometric);
      TIFFSetField(t, TIFFTAG_PLANARCONFIG, planar);
      TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &c.alphaKind);
      if (c.tiled) {
        TIFFSetField(t, TIFFTAG_TILEWIDTH, kTile);
        TIFFSetField(t, TIFFTAG_TILELENGTH, kTile);
      } else {
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, kStripRows);
      }
    };
    // The same samples together and in planes.
    auto write = [&](TIFF* t, bool separate) {
      if (c.tiled) {
        // Planar files need one pass per sample, each tile holding only that sample; contiguous
        // files need one pass with every sample interleaved. Positions outside the picture are
        // padded with zero.
        for (int plane = 0; plane < (separate ? samples : 1); ++plane)
          for (uint32_t ty = 0; ty < H; ty += kTile)
            for (uint32_t tx = 0; tx < W; tx += kTile) {
              Bytes tile;
              for (uint32_t y = ty; y < ty + kTile; ++y)
                for (uint32_t x = tx; x < tx + kTile; ++x)
                  for (int s = separate ? plane : 0; s < (separate ? plane + 1 : samples); ++s)
                    put(tile, x < W && y < H ? value(x, y, s) : 0);
              // TIFFWriteTile returns a negative value on failure.
              ASSERT_GE(TIFFWriteTile(t, tile.data(), tx, ty, 0, static_cast<uint16_t>(plane)), 0);
            }
        return;
      }
      for (int plane = 0; plane < (separate ? samples : 1); ++plane)
        for (uint32_t y = 0; y < H; ++y) {
          Bytes row;
          for (uint32_t x = 0; x < W; ++x)
            for (int s = separate ? plane : 0; s < (separate ? plane + 1 : samples); ++s) put(row, value(x, y, s));
          // TIFFWriteScanline returns 1 on success; the plane number selects the sample plane of a
          // planar file.
          ASSERT_EQ(TIFFWriteScanline(t, row.data(), y, static_cast<uint16_t>(plane)), 1);
        }
    };
    CBaseImage together, planes;
    ASSERT_TRUE(DecodeFrom(together,
                           LibTiff([&](TIFF* t) { tags(t, PLANARCONFIG_CONTIG); }, {},
                                   [&](TIFF* t) { write(t, false); }),
                           CODEC_FORMAT_TIF))
        << together.GetLastError();
    ASSERT_TRUE(DecodeFrom(planes,
                           LibTiff([&](TIFF* t) { tags(t, PLANARCONFIG_SEPARATE); }, {},
                                   [&](TIFF* t) { write(t, true); }),
                           CODEC_FORMAT_TIF))
        << planes.GetLastError();
    ASSERT_EQ(planes.GetBpp(), together.GetBpp());
    ASSERT_TRUE(planes.AlphaIsValid());
    int differ = 0;
    for (long y = 0; y < static_cast<long>(H); ++y)
      for (long x = 0; x < static_cast<long>(W); ++x) {
        // A pixel counts once if its colour or its alpha differs; the bool adds as 0 or 1.
        differ += ColorAt(planes, x, y) != ColorAt(together, x, y) || planes.AlphaGet(x, y) != together.AlphaGet(x, y);
      }
    EXPECT_EQ(differ, 0);
  }
}
