// CImage's ways in and out: picture files by extension, saving by type,
// encoded pictures in memory blocks, the picture block of byte streams, and
// the clipboard.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/ByteStream.h"
#include "core/PathUtils.h"
#include "image/Collage.h"
#include "image/Image.h"
#include "image/JpegRows.h"
#include "image/OlePicture.h"
#include "image/PsdReader.h"
#include "image/TiffLoader.h"
#include "image/codec/BaseImage.h"
#include "platform/base/codepage.h"

namespace {

// Fill value handed to CreateBlankInPlace by DecodeJpeg; the decoder then writes every row of that
// blank picture.
constexpr COLORREF kNoFill = 0xFFFFFFFFu;

// These are the only types SaveFile accepts; any other type makes it return false before m_type or
// m_fileName is touched.
bool IsWritableType(int type) {
  return type == kImageTypeBMP || type == kImageTypeJPG || type == kImageTypeGIF || type == kImageTypePNG;
}

// Maps a save type to the codec's format id. BMP falls to the default because SaveFile writes BMP
// through the impl and returns before reaching the codec.
DWORD CodecFormatForType(int type) {
  switch (type) {
    case kImageTypeJPG: return CODEC_FORMAT_JPG;
    case kImageTypeGIF: return CODEC_FORMAT_GIF;
    case kImageTypePNG: return CODEC_FORMAT_PNG;
    default: return CODEC_FORMAT_UNKNOWN;
  }
}

}  // namespace

// ---- Loading files ------------------------------------------------------------------

void CImage::LoadFileImpl(const char* path, bool& ok, int type, IProgress* progress) {
  // Failure is the default result. The old picture is dropped before any decoder runs, so a failed
  // load leaves no picture at all.
  ok = false;
  DeleteImpl();
  m_fileName = path ? path : "";
  try {
    // The extension alone picks the decoder, and case is ignored, so "photo.JPG" takes the JPEG
    // branch; the type argument is only used in the final fallback branch.
    const CString ext = GetPathExtension(path);
    int newType = kImageTypeNone;
    if (ext.CompareNoCase(".png") == 0) {
      newType = kImageTypePNG;
      ok = LoadViaCodec(path);
    } else if (ext.CompareNoCase(".jpg") == 0 || ext.CompareNoCase(".jpeg") == 0) {
      newType = kImageTypeJPG;
      // The JPEG row decoder is tried first; if it fails, the general codec gets a second try at
      // the same file.
      ok = LoadJpegFile(path) || LoadViaCodec(path);
    } else if (ext.CompareNoCase(".tif") == 0 || ext.CompareNoCase(".tiff") == 0) {
      newType = kImageTypeTIF;
      ok = LoadTiff(path);
    } else if (ext.CompareNoCase(".psd") == 0) {
      newType = kImageTypePSD;
      ok = LoadPsd(path);
    } else if (ext.CompareNoCase(".tga") == 0) {
      newType = kImageTypeTGA;
      ok = LoadViaCodec(path);
    } else if (ext.CompareNoCase(".pcx") == 0) {
      newType = kImageTypePCX;
      ok = LoadViaCodec(path);
    } else if (ext.CompareNoCase(".emf") == 0) {
      newType = kImageTypeEMF;
      ok = LoadViaCodec(path);
    } else if (ext.CompareNoCase(".tsw") == 0) {
      newType = kImageTypeTSW;
      ok = LoadCollageFile(*this, path, progress);
    } else {
      // Unknown extensions go through the impl chosen by Load, then through OLE picture loading;
      // newType takes whatever m_type Load left behind.
      ok = Load(path, type);
      if (!ok) ok = LoadOlePicture(path);
      newType = m_type;
    }
    // m_type is set from the extension's branch even when loading failed.
    m_type = newType;
  } catch (...) {
    ok = false;
  }
}

// Resolves the type from the name's extension when none is given, and recreates the impl only when
// there is none or the type changed, so repeated loads of one type reuse the same impl object.
bool CImage::Load(const char* name, int type) {
  const int oldType = m_type;
  m_fileName = name ? name : "";
  if (type == kImageTypeNone) type = ImageTypeFromExtension(GetFileExtension(name));
  m_type = type;
  if (!m_impl || type != oldType)
    if (!CreateImpl(name, type)) return false;
  return m_impl->Load(name);
}

// Returns false for an invalid codec picture before touching the current one; otherwise the old
// impl is deleted and a new 24-bit BMP impl is filled row by row.
bool CImage::FromCodecImage(CBaseImage& codec) {
  if (!codec.IsValid()) return false;
  const int w = static_cast<int>(codec.GetWidth()), h = static_cast<int>(codec.GetHeight());
  DeleteImpl();
  m_impl = new (std::nothrow) CImageBMP("");
  // A Create that returns 0, for example for a size past the memory limit, makes the conversion
  // fail.
  if (!m_impl || !m_impl->Create(w, h, 24, -1)) return false;
  BYTE* bits = m_impl->GetBits();
  const size_t stride = static_cast<size_t>(m_impl->GetRowStride());
  // Rows of colours (no palette) are the same bytes in both.
  const bool sameRows = codec.GetBpp() == 24 && codec.GetNumColors() == 0;
  for (int y = 0; y < h; ++y) {
    BYTE* row = bits + static_cast<size_t>(y) * stride;
    if (sameRows) {
      // Each copy is w*3 bytes; the destination stride can be wider because DIB rows are padded,
      // and the padding bytes are left as Create left them.
      std::memcpy(row, codec.GetBits(static_cast<DWORD>(y)), static_cast<size_t>(w) * 3);
      continue;
    }
    for (int x = 0; x < w; ++x) {
      // Other depths go through per-pixel colour lookup and are stored in DIB byte order: blue,
      // green, red.
      const RGBQUAD c = codec.GetPixelColor(x, y, false);
      row[3 * x] = c.rgbBlue;
      row[3 * x + 1] = c.rgbGreen;
      row[3 * x + 2] = c.rgbRed;
    }
  }
  return true;
}

// The unknown format id lets the codec work out the format from the file itself; exceptions become
// failure.
bool CImage::LoadViaCodec(const char* name) {
  try {
    CBaseImage codec;
    if (!codec.Load(name, CODEC_FORMAT_UNKNOWN) || !codec.IsValid()) return false;
    return FromCodecImage(codec);
  } catch (...) {
    return false;
  }
}

bool CImage::DecodeJpeg(const CJpegSource& source) {
  try {
    const long start = source.file ? std::ftell(source.file) : 0;
    CJpegInfo info;
    // The chain stops at the first false. Only 3- or 1-component JPEGs that fit the memory limit
    // are decoded; e.g. 4000x3000 with 3 components asks FitsMemoryLimit about 4000, 3000 and 24
    // bits. The file is then rewound to where the header read started, so the row decoder sees the
    // whole stream.
    bool ok =
        ReadJpegInfo(source, info) && (info.components == 3 || info.components == 1) &&
        CBaseImage::FitsMemoryLimit(static_cast<std::uint64_t>(info.width), static_cast<std::uint64_t>(info.height),
                                    8 * static_cast<std::uint64_t>(info.components)) &&
        (!source.file || std::fseek(source.file, start, SEEK_SET) == 0) &&
        CreateBlankInPlace(info.width, info.height, kNoFill);
    if (ok) {
      // The sink writes info.height decoded rows straight into this image's block, stepping by its
      // row stride.
      CJpegBlockSink sink(GetBits(), GetRowStride(), info.height);
      ok = DecodeJpegRows(source, info.width, info.height, sink, true);
    }
    // Any failure after the blank picture was created throws it away, so a half-decoded picture is
    // not kept.
    if (!ok) DeleteImpl();
    return ok;
  } catch (...) {
    DeleteImpl();
    return false;
  }
}

bool CImage::LoadJpegFile(const char* name) {
  if (!name || !*name) return false;
  // The file is opened with the UTF-8 form of the name, and it is closed here whatever DecodeJpeg
  // returns.
  FILE* file = std::fopen(ToUtf8(CString(name)).c_str(), "rb");
  if (!file) return false;
  CJpegSource source;
  source.file = file;
  const bool ok = DecodeJpeg(source);
  std::fclose(file);
  return ok;
}

// Builds a 24-bit BMP impl and sets pixels one by one. Loader rows hold 4 bytes per pixel, of
// which the first three go to SetPixelRGB as red, green and blue. A missing row or a refused pixel
// stops the copy with a false result.
bool CImage::LoadTiff(const char* name) {
  try {
    CTiffLoader loader;
    if (!loader.Open(name)) return false;
    const CSize size = loader.GetSize();
    DeleteImpl();
    m_impl = new (std::nothrow) CImageBMP("");
    if (!m_impl || !m_impl->Create(size.cx, size.cy, 24, -1)) return false;
    for (int y = 0; y < size.cy; ++y) {
      const BYTE* row = loader.GetRow(y);
      if (!row) return false;
      for (int x = 0; x < size.cx; ++x)
        if (!m_impl->SetPixelRGB(x, y, row[4 * x], row[4 * x + 1], row[4 * x + 2])) return false;
    }
    return true;
  } catch (...) {
    return false;
  }
}

bool CImage::LoadPsd(const char* name) {
  try {
    CPsdReader reader;
    if (reader.Load(name) != 0) return false;
    // DetachBitmap hands the HBITMAP to this function, which deletes it once TakeBitmap has used
    // it. Success is judged by IsValid afterwards, and reader.Load reports success as 0.
    HBITMAP bitmap = reader.DetachBitmap();
    if (!bitmap) return false;
    TakeBitmap(bitmap);
    DeleteObject(bitmap);
    return IsValid();
  } catch (...) {
    return false;
  }
}

bool CImage::LoadOlePicture(const char* name) {
  try {
    COlePicture picture;
    if (!picture.LoadFromFile(name)) return false;
    HDC screen = GetDC(nullptr);
    const CSize size = picture.GetSizeInPixels(screen);
    bool ok = false;
    // The picture is rendered at its pixel size measured against the screen DC. A zero or negative
    // size skips creating the bitmap, so ok stays false.
    HBITMAP bitmap = size.cx > 0 && size.cy > 0 ? CreateCompatibleBitmap(screen, size.cx, size.cy) : nullptr;
    if (bitmap) {
      SetBitmapDimensionEx(bitmap, size.cx, size.cy, nullptr);
      HDC mem = CreateCompatibleDC(screen);
      HGDIOBJ old = SelectObject(mem, bitmap);
      ok = picture.Render(mem, 0, 0, size.cx, size.cy, nullptr);
      // The old object is selected back and the DC deleted before TakeBitmap and DeleteObject use
      // the bitmap, so it is no longer selected into any DC.
      SelectObject(mem, old);
      DeleteDC(mem);
      if (ok) {
        TakeBitmap(bitmap);
        ok = IsValid();
      }
      DeleteObject(bitmap);
    }
    // The screen DC is released whether or not rendering worked.
    ReleaseDC(nullptr, screen);
    return ok;
  } catch (...) {
    return false;
  }
}

// ---- Saving -------------------------------------------------------------------------------

bool CImage::SaveFile(const char* name, int type, const BYTE* quality, const int* resolution) {
  // A picture and a non-empty name are required; with kImageTypeNone the name's extension chooses
  // the type.
  if (!m_impl || !name || !*name) return false;
  if (type == kImageTypeNone) type = ImageTypeFromExtension(GetFileExtension(name));
  // Only BMP, JPEG, GIF and PNG are written; anything else writes nothing.
  if (!IsWritableType(type)) return false;
  const int oldType = m_type;
  m_fileName = name;
  m_type = type;
  // BMP writing needs the impl to be a CImageBMP. Other types are written through the codec, so
  // their impl class only matters when the type changes.
  const bool needsBmpClass = type == kImageTypeBMP && !dynamic_cast<CImageBMP*>(m_impl);
  // Swaps in an impl for the new type and moves the pixels across with TakeOver. If creating the
  // new impl fails, the old impl is put back and its pixels are unchanged.
  if (type != oldType || needsBmpClass) {
    CFileImageImpl* old = m_impl;
    m_impl = nullptr;
    if (!CreateImpl(name, type)) {
      m_impl = old;
      return false;
    }
    m_impl->TakeOver(*old);
    delete old;
  }
  // BMP is saved by the impl; every other writable type goes through a codec copy of the picture.
  if (type == kImageTypeBMP) return m_impl->Save(name);
  CBaseImage* codec = nullptr;
  bool ok = false;
  try {
    if (ToCodecImage(&codec)) {
      // Quality is only read for JPEG. resolution must point to two ints, x DPI then y DPI.
      if (type == kImageTypeJPG && quality) codec->SetJpegQuality(*quality);
      if (resolution) {
        codec->SetXDPI(resolution[0]);
        codec->SetYDPI(resolution[1]);
      }
      ok = codec->Save(name, CodecFormatForType(type));
    }
  } catch (...) {
    ok = false;
  }
  // codec starts null and ToCodecImage may set it, so deleting it after the try covers every path,
  // including a thrown exception.
  delete codec;
  return ok;
}

// ---- Memory blocks --------------------------------------------------------------------

bool CImage::LoadFromMemoryBlock(const CImageMemBlock& block) {
  // The block's name is an extension such as ".png", and it chooses both the impl class and
  // m_type. The file name is cleared because the picture comes from memory.
  const int oldType = m_type;
  m_fileName.Empty();
  m_type = ImageTypeFromExtension(GetFileExtension(block.name));
  // As in Load, the impl is only recreated when it is missing or the type changed.
  if (!m_impl || m_type != oldType)
    if (!CreateImpl("", m_type)) return false;
  const CString name(block.name);
  // The name is compared again to set m_type explicitly. TIFF and PSD blocks, and names outside
  // this list, return false without decoding.
  if (name.CompareNoCase(".bmp") == 0) m_type = kImageTypeBMP;
  else if (name.CompareNoCase(".png") == 0) m_type = kImageTypePNG;
  else if (name.CompareNoCase(".jpg") == 0 || name.CompareNoCase(".jpeg") == 0) m_type = kImageTypeJPG;
  else if (name.CompareNoCase(".tif") == 0 || name.CompareNoCase(".tiff") == 0) {
    m_type = kImageTypeTIF;
    return false;
  } else if (name.CompareNoCase(".psd") == 0) {
    m_type = kImageTypePSD;
    return false;
  } else if (name.CompareNoCase(".tga") == 0) m_type = kImageTypeTGA;
  else if (name.CompareNoCase(".pcx") == 0) m_type = kImageTypePCX;
  else if (name.CompareNoCase(".emf") == 0) m_type = kImageTypeEMF;
  else if (name.CompareNoCase(".gif") == 0) m_type = kImageTypeGIF;
  else return false;
  return DecodeMemoryBlock(block);
}

bool CImage::DecodeMemoryBlock(const CImageMemBlock& block) {
  try {
    // Null or empty data is rejected before any decoder sees it.
    if (!block.data || !block.size) return false;
    // JPEG blocks try the direct row decoder first; if that fails, the general codec decodes the
    // same bytes with the type taken from the block name.
    if (CBaseImage::GetTypeIdFromName(block.name) == CODEC_FORMAT_JPG) {
      CJpegSource source;
      source.data = block.data;
      source.size = block.size;
      if (DecodeJpeg(source)) return true;
    }
    CBaseImage codec;
    if (!codec.Decode(block.data, block.size, CBaseImage::GetTypeIdFromName(block.name)) || !codec.IsValid())
      return false;
    return FromCodecImage(codec);
  } catch (...) {
    return false;
  }
}

bool CImage::EncodeToMemoryBlock(CImageMemBlock& block) const {
  CBaseImage* codec = nullptr;
  bool ok = false;
  try {
    if (ToCodecImage(&codec)) {
      BYTE* buffer = nullptr;
      long size = 0;
      if (codec->Encode(buffer, size, CString(block.name)) && buffer) {
        // The size must be positive and fit a DWORD. A rejected buffer is released here with
        // std::free, because the block never took it.
        if (size > 0 && static_cast<unsigned long>(size) <= 0xFFFFFFFFul) {
          // The block's old data is only freed once a new buffer is ready, so a failed encode
          // leaves the block as it was. The owner kind records that the buffer came from the
          // codec.
          block.Free();
          block.ownerKind = CImageMemBlock::kOwnerCodec;
          block.data = buffer;
          block.size = static_cast<DWORD>(size);
          ok = true;
        } else {
          std::free(buffer);
        }
      }
    }
  } catch (...) {
    ok = false;
  }
  delete codec;
  return ok;
}

// ---- The picture block of a byte stream ----------------------------------------------

int CImage::GetStreamSize(const char* encodingName) const {
  // Encodes the picture once just to measure it. The result is the encoded size, plus the file
  // name and encoding name with one extra byte each, plus fixed amounts; e.g. name "a.png",
  // encoding ".png" and 1000 encoded bytes give 37 + 6 + 5 + 1000 + 132 = 1180. A result of 0
  // means encoding failed or the total passed INT_MAX.
  CImageMemBlock block(encodingName);
  if (!EncodeToMemoryBlock(block)) return 0;
  const long long size = (36 + 1) + (static_cast<long long>(m_fileName.GetLength()) + 1) +
                         (static_cast<long long>(std::strlen(encodingName ? encodingName : "")) + 1) +
                         static_cast<long long>(block.size) + 132;
  return size > INT_MAX ? 0 : static_cast<int>(size);
}

bool CImage::WriteToStream(CByteStream& stream, const char* encodingName) const {
  CImageMemBlock block(encodingName);
  if (!EncodeToMemoryBlock(block)) return false;
  // WriteBlob takes an int size, so larger blocks are refused. The order written is marker, file
  // name, 128 zero bytes, encoding name and blob, which ReadFromStream reads back in the same
  // order.
  if (block.size > static_cast<DWORD>(INT_MAX)) return false;
  return stream.WriteString(CString(kPictureBlockMarker)) && stream.WriteString(m_fileName) &&
         stream.WriteZeros(128) && stream.WriteString(CString(encodingName ? encodingName : "")) &&
         stream.WriteBlob(block.data, static_cast<int>(block.size));
}

bool CImage::ReadFromStream(CByteStream& stream) {
  CString fileName;
  const size_t markerLength = std::strlen(kPictureBlockMarker);
  // The marker part is optional. It is read only when more bytes than the marker's length remain
  // and the next bytes match the marker; otherwise reading starts at the encoding name and the
  // file name stays empty.
  if (stream.GetRemaining() > static_cast<int>(markerLength) &&
      std::memcmp(stream.GetBuffer() + stream.GetPosition(), kPictureBlockMarker, markerLength) == 0) {
    CString marker;
    if (!stream.ReadString(marker) || !stream.ReadString(fileName) || !stream.Skip(128)) return false;
  }
  CString encodingName;
  if (!stream.ReadString(encodingName)) return false;
  CImageMemBlock block(encodingName.GetString());
  BYTE* data = nullptr;
  int size = 0;
  if (!stream.ReadBlob(data, size)) return false;
  // The block takes the buffer ReadBlob produced, with the program recorded as its owner.
  block.ownerKind = CImageMemBlock::kOwnerProgram;
  block.data = data;
  block.size = static_cast<DWORD>(size);
  // An empty blob means no picture: the current one is dropped, and the result tells whether there
  // was one to drop.
  if (size == 0) {
    const bool had = m_impl != nullptr;
    DeleteImpl();
    return had;
  }
  const bool ok = LoadFromMemoryBlock(block);
  // The file name from the marker part is set after loading, because LoadFromMemoryBlock clears
  // it.
  m_fileName = fileName;
  return ok;
}

// ---- The clipboard ----------------------------------------------------------------------

void CImage::FromClipboardImpl(bool& ok) {
  ok = false;
  try {
    CBaseImage codec;
    // Nothing is read unless the clipboard opens, and only the CF_DIB format is accepted.
    if (!OpenClipboard(nullptr)) return;
    bool got = false;
    if (IsClipboardFormatAvailable(CF_DIB)) {
      HANDLE data = GetClipboardData(CF_DIB);
      got = data && codec.CreateFromHANDLE(data);
    }
    // The clipboard is closed before the conversion, so it is only held open while
    // CreateFromHANDLE runs.
    CloseClipboard();
    if (got) ok = FromCodecImage(codec);
  } catch (...) {
    ok = false;
  }
}

bool CImage::CopyToClipboard() const {
  CBaseImage* codec = nullptr;
  bool ok = false;
  try {
    if (ToCodecImage(&codec)) {
      // The codec produces a global block holding the DIB. On success SetClipboardData takes it;
      // on every other path it is freed below.
      HANDLE block = codec->CopyToHandle();
      if (block) {
        if (OpenClipboard(nullptr)) {
          // EmptyClipboard is called before SetClipboardData, and the data is only set when
          // emptying succeeded.
          if (EmptyClipboard() && SetClipboardData(CF_DIB, block)) {
            ok = true;
            block = nullptr;  // the clipboard owns it now
          }
          CloseClipboard();
        }
        if (block) GlobalFree(block);
      }
    }
  } catch (...) {
    ok = false;
  }
  delete codec;
  return ok;
}
