/*
 * Encodes raw pixel arrays into PNG, JPEG, TIFF and WebP bytes with the real image libraries, so
 * that decoder tests need no binary files on disk. Each encoder takes tightly packed rows, top row
 * first, and trusts the caller that the array matches the given size and channel count. PNG, JPEG
 * and WebP are written to memory, while TIFF goes through a file in a TempFolder that is read
 * back. TempFolder, readBytes and writeBytes also serve tests directly.
 */
#include "ImageFixtures.h"

#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <dirent.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>
#include <webp/encode.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace gxtest {

// `channels` must be 1 to 4, as it indexes the format table unchecked. A libpng failure yields an
// empty result.
Bytes makePng(int width, int height, int channels, const Bytes& pixels) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  const png_uint_32 formats[] = {PNG_FORMAT_GRAY, PNG_FORMAT_GA, PNG_FORMAT_RGB, PNG_FORMAT_RGBA};
  image.format = formats[channels - 1];
  png_alloc_size_t size = 0;
  // With a null buffer libpng only works out the encoded size; the second call then writes into a
  // buffer of that size. A row stride of 0 means rows without padding.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) return {};
  Bytes out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

namespace {
// Write callback for libpng, called once per piece of output. The io pointer is the Bytes object
// handed to png_set_write_fn.
void appendPngBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
}  // namespace

Bytes makePng16(int width, int height, int channels, const std::vector<uint16_t>& samples, bool interlaced,
                bool srgbChunk) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  Bytes out;
  // Rows in PNG order: 16-bit samples big-endian.
  std::vector<png_byte> data(samples.size() * 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    // High byte first: sample 0x1234 is stored as 0x12, 0x34, whatever the byte order of the
    // machine.
    data[i * 2] = static_cast<png_byte>(samples[i] >> 8);
    data[i * 2 + 1] = static_cast<png_byte>(samples[i] & 0xFF);
  }
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  // The pointers lead into `data`, which must not be resized after this. For RGB at width 2, row 1
  // starts at 1 * 2 * 3 * 2 = 12.
  for (int y = 0; y < height; ++y) rows[size_t(y)] = data.data() + size_t(y) * size_t(width) * size_t(channels) * 2;
  // libpng reports errors by jumping back here. The vectors are built above this point so that the
  // jump skips no constructor or destructor; keep new ones above it too.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, appendPngBytes, nullptr);
  const int types[] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGBA};
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 16, types[channels - 1],
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Must come before png_write_info, which writes the chunks that precede the pixels.
  if (srgbChunk) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  png_write_info(png, info);
  // Takes the whole image at once and makes the seven Adam7 passes itself when interlacing is set.
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

Bytes makeJpeg(int width, int height, const Bytes& pixels, int components) {
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  // The standard handler ends the process on a fatal error, so there is no failure result to
  // return.
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Given a null buffer, libjpeg allocates one and enlarges it as needed. Pointer and size are
  // final only after jpeg_finish_compress, and the caller has to free the buffer.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = components;
  info.in_color_space = components == 4 ? JCS_CMYK : JCS_RGB;
  // Needs in_color_space to be set already, since it chooses the colour space of the file from it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<unsigned char*>(pixels.data()) + size_t(info.next_scanline) * size_t(width) * components;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

Bytes makeTiff(int width, int height, int channels, const Bytes& pixels) {
  TempFolder folder;
  const std::string path = folder.file("fixture.tif");
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  if (!tiff) return {};
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(width));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(height));
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(channels));
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(height));
  // RGB accounts for three samples, so the fourth has to be declared as an extra one, here alpha
  // that is not multiplied into the colour.
  if (channels == 4) {
    const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, uint16_t(1), extra);
  }
  for (int y = 0; y < height; ++y) {
    TIFFWriteScanline(tiff, const_cast<unsigned char*>(pixels.data()) + size_t(y) * size_t(width) * channels,
                      uint32_t(y), 0);
  }
  // Closing writes out the directory and pending data, so it must happen before the file is read.
  // The folder is deleted only after the bytes have been returned.
  TIFFClose(tiff);
  return readBytes(path);
}

Bytes makeWebp(int width, int height, const Bytes& rgba) {
  uint8_t* output = nullptr;
  // The stride is width * 4 bytes. The encoder's default settings may alter the colour of fully
  // transparent pixels. On failure the size is 0 and the result empty.
  const size_t size = WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &output);
  Bytes out(output, output + size);
  WebPFree(output);
  return out;
}

TempFolder::TempFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/gx_images_XXXXXX";
  // mkdtemp replaces the six X characters in place, which is why it gets the string's own buffer.
  // An unset or empty TMPDIR falls back to /tmp.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
}

TempFolder::~TempFolder() {
  // Entries go first, because rmdir takes only an empty folder.
  for (const std::string& name : entries()) unlink(file(name).c_str());
  rmdir(m_path.c_str());
}

// Lists plain names without the folder path, in whatever order the system returns them. A folder
// that cannot be opened gives an empty list.
std::vector<std::string> TempFolder::entries() const {
  std::vector<std::string> names;
  if (DIR* dir = opendir(m_path.c_str())) {
    while (dirent* entry = readdir(dir)) {
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
        names.emplace_back(entry->d_name);
      }
    }
    closedir(dir);
  }
  return names;
}

// A file that cannot be opened gives an empty result, the same as an empty file.
Bytes readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces existing content. The stream closes when the function returns, so the bytes can be read
// back straight away.
void writeBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace gxtest
