/*
 * Picks a codec by the signature, lets it parse no further than the image header and copies out
 * the two dimensions. The PNG and JPEG readers each take either memory or an open file and fail
 * alike: a codec error jumps back into the reader, the codec's structures are destroyed, and
 * dimensions still at zero become an empty result. Sizing by path asks the shared record of read
 * files first, and opens the file itself only when that record does not hold it whole.
 */
#include "core/image_pixel_size.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/source_reads.h"

#include <jpeglib.h>
#include <png.h>

namespace vellumdex::image_pixels {

namespace {

// The codecs report errors by long jumps. The functions that set the jump targets hold no object with a
// destructor, and the values they read after a jump are volatile.

constexpr size_t kPngSignatureSize = 8;

struct MemoryInput {
  const unsigned char* data;
  size_t left;
};

// libpng expects exactly `length` bytes or an error. png_error does not return, so the copy below
// never runs past the input: with 10 bytes left, a request for 13 ends in png_fail.
void png_read_memory(png_structp png, png_bytep out, png_size_t length) {
  auto* in = static_cast<MemoryInput*>(png_get_io_ptr(png));
  if (length > in->left) png_error(png, "truncated");
  std::memcpy(out, in->data, length);
  in->data += length;
  in->left -= length;
}

[[noreturn]] void png_fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_ignore(png_structp, png_const_charp) {}

// Reads the header after the signature, from memory (`memory` set) or from `file`.
std::optional<PixelSize> png_header_size(MemoryInput* memory, FILE* file) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fail, png_ignore);
  if (!png) return std::nullopt;
  png_infop info = png_create_info_struct(png);
  volatile uint32_t width = 0;
  volatile uint32_t height = 0;
  // setjmp gives 0 on the first pass and 1 after png_fail, which skips the block and goes on to
  // the cleanup. The dimensions are set only after png_read_info succeeds, so a jump leaves them
  // at zero.
  if (info && setjmp(png_jmpbuf(png)) == 0) {
    if (memory) {
      png_set_read_fn(png, memory, png_read_memory);
    } else {
      png_init_io(png, file);
    }
    // Both sources stand just past the signature here; without this call libpng would look for it
    // again and reject the image.
    png_set_sig_bytes(png, static_cast<int>(kPngSignatureSize));
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
  }
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  if (width == 0 || height == 0) return std::nullopt;
  return PixelSize{width, height};
}

// `mgr` has to stay the first member: jpeg_fail casts the library's pointer to it back to the
// whole record to find the jump target.
struct JpegErrors {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

[[noreturn]] void jpeg_fail(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1); }
void jpeg_ignore_message(j_common_ptr, int) {}
void jpeg_ignore_output(j_common_ptr) {}

std::optional<PixelSize> jpeg_header_size(const unsigned char* data, size_t size, FILE* file) {
  jpeg_decompress_struct cinfo;
  // Zeroed so that the destroy call below finds no memory manager and does nothing if creation
  // itself fails.
  std::memset(&cinfo, 0, sizeof cinfo);
  JpegErrors errors;
  // jpeg_std_error fills in every callback, so the replacements have to follow it.
  cinfo.err = jpeg_std_error(&errors.mgr);
  errors.mgr.error_exit = jpeg_fail;
  errors.mgr.emit_message = jpeg_ignore_message;
  errors.mgr.output_message = jpeg_ignore_output;
  volatile uint32_t width = 0;
  volatile uint32_t height = 0;
  if (setjmp(errors.jump) == 0) {
    jpeg_create_decompress(&cinfo);
    if (file) {
      jpeg_stdio_src(&cinfo, file);
    } else {
      jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    }
    if (jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK) {
      width = cinfo.image_width;
      height = cinfo.image_height;
    }
  }
  jpeg_destroy_decompress(&cinfo);
  if (width == 0 || height == 0) return std::nullopt;
  return PixelSize{width, height};
}

bool is_png(const unsigned char* head, size_t size) {
  return size >= kPngSignatureSize && png_sig_cmp(head, 0, kPngSignatureSize) == 0;
}

bool is_jpeg(const unsigned char* head, size_t size) { return size >= 2 && head[0] == 0xFF && head[1] == 0xD8; }

}  // namespace

std::optional<PixelSize> image_pixel_size(std::string_view bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  if (is_png(data, bytes.size())) {
    MemoryInput in{data + kPngSignatureSize, bytes.size() - kPngSignatureSize};
    return png_header_size(&in, nullptr);
  }
  if (is_jpeg(data, bytes.size())) return jpeg_header_size(data, bytes.size(), nullptr);
  return std::nullopt;
}

std::optional<PixelSize> image_file_pixel_size(std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return std::nullopt;
  const std::string name(path);
  // A picture the call keeps whole is sized from its bytes; one read by its head alone from the file itself.
  if (const std::shared_ptr<const assets::SourceFile> file = assets::read_source_file(name, false); file->whole) {
    return image_pixel_size(file->bytes);
  } else if (!file->ok || !is_png_or_jpeg(file->bytes)) {
    return std::nullopt;
  }
  // Non-blocking, so that opening a pipe does not wait for a writer; only regular files are read.
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st;
  // Checked on the open descriptor rather than the path, so the file tested is the one that is
  // read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  // From here the stream owns the descriptor and fclose closes it; when fdopen fails the
  // descriptor is still ours to close.
  FILE* file = ::fdopen(fd, "rb");
  if (!file) {
    ::close(fd);
    return std::nullopt;
  }
  unsigned char head[kPngSignatureSize];
  const size_t got = std::fread(head, 1, sizeof head, file);
  std::optional<PixelSize> size;
  // The PNG reader goes on after the 8 bytes just read, while the JPEG reader needs its marker
  // again and so the file rewound.
  if (is_png(head, got)) {
    size = png_header_size(nullptr, file);
  } else if (is_jpeg(head, got) && std::fseek(file, 0, SEEK_SET) == 0) {
    size = jpeg_header_size(nullptr, 0, file);
  }
  std::fclose(file);
  return size;
}

bool is_png_or_jpeg(std::string_view bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  return is_png(data, bytes.size()) || is_jpeg(data, bytes.size());
}

bool file_starts_as_png_or_jpeg(const std::string& path) {
  const std::shared_ptr<const assets::SourceFile> file = assets::read_source_file(path, false);
  return file->ok && is_png_or_jpeg(file->bytes);
}

std::optional<PixelSize> decodable_image_pixel_size(std::string_view bytes) {
  auto size = image_pixel_size(bytes);
  // Widened to 64 bits first: 65536 x 65536 would wrap to 0 in 32 bits and pass the cap.
  if (size && uint64_t{size->width} * size->height > kMaxImagePixels) return std::nullopt;
  return size;
}

}  // namespace vellumdex::image_pixels
