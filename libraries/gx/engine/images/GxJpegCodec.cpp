#include <csetjmp>
#include <cstdio>
#include <cstdlib>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
// After jpeglib.h: the message codes.
#include <jerror.h>

#include "base/GxLog.h"
#include "images/GxImageCodecs.h"

namespace gx {

namespace {

/// libjpeg reports fatal errors by calling error_exit, which must not return: jump back.
struct JpegError {
  jpeg_error_mgr manager;
  jmp_buf jump;
};

void jpegErrorExit(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  longjmp(error->jump, 1);
}

void jpegNoOutput(j_common_ptr) {}

/// libjpeg only warns when the data ends early and then decodes the missing rows as grey, so a
/// truncated file would pass for a picture: such a warning fails the decode.
void jpegWarningExit(j_common_ptr info, int level) {
  const int code = info->err->msg_code;
  if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) info->err->error_exit(info);
}

void logJpegError(j_common_ptr info, const char* what) {
  char text[JMSG_LENGTH_MAX];
  info->err->format_message(info, text);
  engineLog("gx: JPEG %s failed: %s", what, text);
}

/// Decodes into `rgba`, allocated here; kept apart from the caller so that no object with a
/// destructor lives between setjmp and longjmp.
bool decodeJpegInto(jpeg_decompress_struct& info, JpegError& error, const unsigned char* data, size_t length,
                    unsigned char*& rgba, int& width, int& height) {
  unsigned char* volatile pixels = nullptr;
  if (setjmp(error.jump)) {
    logJpegError(reinterpret_cast<j_common_ptr>(&info), "decode");
    delete[] pixels;
    return false;
  }
  jpeg_mem_src(&info, data, static_cast<unsigned long>(length));
  jpeg_read_header(&info, TRUE);
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  if (!gxCheckImageSize(info.image_width, info.image_height, "JPEG")) return false;
  jpeg_start_decompress(&info);
  width = int(info.output_width);
  height = int(info.output_height);
  const size_t stride = size_t(width) * 4;
  pixels = new unsigned char[stride * size_t(height)];
  while (info.output_scanline < info.output_height) {
    JSAMPROW target = pixels + stride * info.output_scanline;
    jpeg_read_scanlines(&info, &target, 1);
  }
  if (cmyk) {
    // Adobe CMYK JPEGs store inverted ink values: colour = ink × black / 255.
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
      unsigned char* p = pixels + i * 4;
      const unsigned k = p[3];
      p[0] = static_cast<unsigned char>(p[0] * k / 255);
      p[1] = static_cast<unsigned char>(p[1] * k / 255);
      p[2] = static_cast<unsigned char>(p[2] * k / 255);
      p[3] = 255;
    }
  }
  jpeg_finish_decompress(&info);
  rgba = pixels;
  return true;
}

bool encodeJpegFrom(jpeg_compress_struct& info, JpegError& error, unsigned char** buffer, unsigned long* size,
                    const unsigned char* rgb, int width, int height, int quality) {
  if (setjmp(error.jump)) {
    logJpegError(reinterpret_cast<j_common_ptr>(&info), "encode");
    return false;
  }
  jpeg_mem_dest(&info, buffer, size);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  const size_t stride = size_t(width) * 3;
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<unsigned char*>(rgb) + stride * info.next_scanline;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  return true;
}

}  // namespace

bool gxDecodeJpeg(const unsigned char* data, size_t length, GxDecodedImage& out) {
  jpeg_decompress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jpegErrorExit;
  error.manager.output_message = jpegNoOutput;
  error.manager.emit_message = jpegWarningExit;
  jpeg_create_decompress(&info);
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  const bool ok = decodeJpegInto(info, error, data, length, pixels, width, height);
  jpeg_destroy_decompress(&info);
  if (!ok) return false;
  out.width = width;
  out.height = height;
  out.pixels.reset(pixels);
  out.premultiplied = false;
  return true;
}

bool gxEncodeJpeg(const unsigned char* rgb, int width, int height, int quality, std::vector<unsigned char>& out) {
  jpeg_compress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jpegErrorExit;
  error.manager.output_message = jpegNoOutput;
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;  // grown by libjpeg with malloc
  unsigned long size = 0;
  const bool ok = encodeJpegFrom(info, error, &buffer, &size, rgb, width, height, quality);
  jpeg_destroy_compress(&info);
  if (ok && buffer) out.assign(buffer, buffer + size);
  std::free(buffer);
  return ok;
}

}  // namespace gx
