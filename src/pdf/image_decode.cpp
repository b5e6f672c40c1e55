#include "pdf/image_decode.h"

#include <png.h>

#include <csetjmp>
#include <cstddef>
#include <cstdio>  // jpeglib.h needs FILE
#include <cstring>
#include <memory>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace vellumdex::pdf {

std::optional<ImageFormat> sniff_image_format(std::string_view bytes) {
  static constexpr unsigned char kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPng, 8) == 0) return ImageFormat::Png;
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF) {
    return ImageFormat::Jpeg;
  }
  return std::nullopt;
}

const char* image_failure_name(ImageFailure failure) {
  switch (failure) {
    case ImageFailure::None: return "none";
    case ImageFailure::Unreadable: return "unreadable";
    case ImageFailure::UnsupportedFormat: return "unsupported_format";
    case ImageFailure::Corrupt: return "corrupt";
    case ImageFailure::TooManyPixels: return "too_many_pixels";
  }
  return "corrupt";
}

namespace {

bool over_pixel_cap(uint64_t width, uint64_t height) { return width * height > kMaxImagePixels; }

// ---- JPEG ----

// libjpeg reports fatal errors through error_exit, which must not return: jump back to the caller's setjmp.
// Messages are never printed. The entropy decoder running out of data before the picture is complete is noted,
// so that a truncated file counts as corrupt; a file that only lacks its end marker (the source then reports a
// premature end of file, but every row had its data) is accepted.
struct JpegErrors {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  bool truncated;
};

[[noreturn]] void jpeg_error_exit(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  std::longjmp(errors->jump, 1);
}

void jpeg_emit_message(j_common_ptr cinfo, int level) {
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  if (level < 0) {
    if (errors->mgr.msg_code == JWRN_HIT_MARKER) errors->truncated = true;
    ++errors->mgr.num_warnings;
  }
}

void jpeg_output_message(j_common_ptr) {}

// Called by the library as it consumes input, at least once per scan: past the scan cap, give up.
void jpeg_limit_scans(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxJpegScans) jpeg_error_exit(cinfo);
}

// Everything the setjmp frame touches after the jump lives here, reached through a pointer, so no value is
// cached in a register across the longjmp.
struct JpegJob {
  jpeg_decompress_struct cinfo;
  JpegErrors errors;
  jpeg_progress_mgr progress;
  JpegInspection result;
  std::vector<unsigned char> row;
};

void inspect_jpeg_into(JpegJob* job, std::string_view bytes) {
  jpeg_decompress_struct* cinfo = &job->cinfo;
  if (setjmp(job->errors.jump) != 0) {
    jpeg_destroy_decompress(cinfo);
    job->result.info.reset();
    if (job->result.failure == ImageFailure::None) job->result.failure = ImageFailure::Corrupt;
    return;
  }
  jpeg_create_decompress(cinfo);
  cinfo->progress = &job->progress;  // after create, which clears every field but the error manager
  jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  jpeg_save_markers(cinfo, JPEG_APP0 + 14, 0);  // the Adobe marker itself is parsed by the library
  if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(cinfo);
    job->result.failure = ImageFailure::Corrupt;
    return;
  }
  job->result.width = cinfo->image_width;
  job->result.height = cinfo->image_height;
  if (over_pixel_cap(cinfo->image_width, cinfo->image_height)) {
    jpeg_destroy_decompress(cinfo);
    job->result.failure = ImageFailure::TooManyPixels;
    return;
  }
  JpegInfo info;
  info.width = cinfo->image_width;
  info.height = cinfo->image_height;
  switch (cinfo->num_components) {
    case 1:
      info.color = JpegColor::Gray;
      cinfo->out_color_space = JCS_GRAYSCALE;
      break;
    case 3:
      info.color = JpegColor::Rgb;
      cinfo->out_color_space = JCS_RGB;
      break;
    case 4:
      if (cinfo->jpeg_color_space != JCS_CMYK && cinfo->jpeg_color_space != JCS_YCCK) {
        jpeg_destroy_decompress(cinfo);
        job->result.failure = ImageFailure::Corrupt;
        return;
      }
      info.color = JpegColor::Cmyk;
      info.adobe_inverted_cmyk = cinfo->saw_Adobe_marker != 0;
      cinfo->out_color_space = JCS_CMYK;
      break;
    default:
      jpeg_destroy_decompress(cinfo);
      job->result.failure = ImageFailure::Corrupt;
      return;
  }
  // Every coefficient still goes through the entropy decoder; the smallest scale makes the rest cheap.
  cinfo->scale_num = 1;
  cinfo->scale_denom = 8;
  cinfo->dct_method = JDCT_IFAST;
  cinfo->do_fancy_upsampling = FALSE;
  jpeg_start_decompress(cinfo);
  job->row.resize(static_cast<size_t>(cinfo->output_width) * static_cast<size_t>(cinfo->output_components));
  JSAMPROW rows[1] = {job->row.data()};
  while (cinfo->output_scanline < cinfo->output_height) {
    if (jpeg_read_scanlines(cinfo, rows, 1) != 1) break;
  }
  const bool complete = cinfo->output_scanline == cinfo->output_height && !job->errors.truncated;
  if (complete) jpeg_finish_decompress(cinfo);
  jpeg_destroy_decompress(cinfo);
  if (!complete) {
    job->result.failure = ImageFailure::Corrupt;
    return;
  }
  job->result.info = info;
}

// ---- PNG ----

struct PngJob {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::string_view bytes;
  size_t pos = 0;
  PngDecoding result;
  std::vector<unsigned char> rgba;  // one row, or the whole picture when it is interlaced
  std::vector<png_bytep> rows;       // row pointers into rgba for an interlaced picture
};

void png_read_from_memory(png_structp png, png_bytep out, size_t n) {
  auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
  if (n > job->bytes.size() - job->pos) png_error(png, "read past the end of the data");
  std::memcpy(out, job->bytes.data() + job->pos, n);
  job->pos += n;
}

[[noreturn]] void png_error_jump(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_warning_silent(png_structp, png_const_charp) {}

// Splits RGBA rows into the RGB and alpha planes.
void split_rgba(const unsigned char* rgba, size_t pixels, DecodedPixels& out, size_t first_pixel) {
  char* rgb = out.rgb.data() + first_pixel * 3;
  char* alpha = out.alpha.data() + first_pixel;
  bool transparent = false;
  for (size_t i = 0; i < pixels; ++i) {
    rgb[3 * i] = static_cast<char>(rgba[4 * i]);
    rgb[3 * i + 1] = static_cast<char>(rgba[4 * i + 1]);
    rgb[3 * i + 2] = static_cast<char>(rgba[4 * i + 2]);
    alpha[i] = static_cast<char>(rgba[4 * i + 3]);
    transparent |= rgba[4 * i + 3] != 0xFF;
  }
  out.has_transparency |= transparent;
}

void decode_png_into(PngJob* job) {
  job->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_error_jump, png_warning_silent);
  if (job->png == nullptr) {
    job->result.failure = ImageFailure::Corrupt;
    return;
  }
  job->info = png_create_info_struct(job->png);
  if (job->info == nullptr) {
    png_destroy_read_struct(&job->png, nullptr, nullptr);
    job->result.failure = ImageFailure::Corrupt;
    return;
  }
  // Only trivially destructible locals below: a jump back here must not skip a destructor.
  if (setjmp(png_jmpbuf(job->png)) != 0) {
    png_destroy_read_struct(&job->png, &job->info, nullptr);
    job->result.pixels.reset();
    if (job->result.failure == ImageFailure::None) job->result.failure = ImageFailure::Corrupt;
    return;
  }
  png_set_read_fn(job->png, job, png_read_from_memory);
  png_read_info(job->png, job->info);

  const png_uint_32 width = png_get_image_width(job->png, job->info);
  const png_uint_32 height = png_get_image_height(job->png, job->info);
  const int bit_depth = png_get_bit_depth(job->png, job->info);
  const int color_type = png_get_color_type(job->png, job->info);
  job->result.width = width;
  job->result.height = height;
  if (over_pixel_cap(width, height)) {
    job->result.failure = ImageFailure::TooManyPixels;
    png_error(job->png, "too many pixels");
  }

  if (color_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(job->png);
  if (color_type == PNG_COLOR_TYPE_GRAY && bit_depth < 8) png_set_expand_gray_1_2_4_to_8(job->png);
  const bool has_trns = png_get_valid(job->png, job->info, PNG_INFO_tRNS) != 0;
  if (has_trns) png_set_tRNS_to_alpha(job->png);
  if (bit_depth == 16) png_set_scale_16(job->png);
  if (color_type == PNG_COLOR_TYPE_GRAY || color_type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(job->png);
  if (!(color_type & PNG_COLOR_MASK_ALPHA) && !has_trns) png_set_filler(job->png, 0xFF, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(job->png);
  png_read_update_info(job->png, job->info);
  if (png_get_rowbytes(job->png, job->info) != static_cast<size_t>(width) * 4) {
    png_error(job->png, "unexpected row layout");
  }

  const size_t count = static_cast<size_t>(width) * height;
  DecodedPixels& out = job->result.pixels.emplace();
  out.width = width;
  out.height = height;
  out.rgb.resize(count * 3);
  out.alpha.resize(count);
  const size_t row_bytes = static_cast<size_t>(width) * 4;
  if (passes > 1) {
    // Later passes fill in pixels of rows written by earlier ones, so the whole picture must stay in memory.
    job->rgba.resize(row_bytes * height);
    job->rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) job->rows[y] = job->rgba.data() + row_bytes * y;
    png_read_image(job->png, job->rows.data());
    split_rgba(job->rgba.data(), count, out, 0);
  } else {
    job->rgba.resize(row_bytes);
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(job->png, job->rgba.data(), nullptr);
      split_rgba(job->rgba.data(), width, out, static_cast<size_t>(y) * width);
    }
  }
  png_destroy_read_struct(&job->png, &job->info, nullptr);
}

}  // namespace

JpegInspection inspect_jpeg(std::string_view bytes) {
  auto job = std::make_unique<JpegJob>();
  std::memset(&job->cinfo, 0, sizeof job->cinfo);
  job->cinfo.err = jpeg_std_error(&job->errors.mgr);
  job->errors.mgr.error_exit = jpeg_error_exit;
  job->errors.mgr.emit_message = jpeg_emit_message;
  job->errors.mgr.output_message = jpeg_output_message;
  job->errors.truncated = false;
  job->progress.progress_monitor = jpeg_limit_scans;
  inspect_jpeg_into(job.get(), bytes);
  return std::move(job->result);
}

PngDecoding decode_png(std::string_view bytes) {
  auto job = std::make_unique<PngJob>();
  job->bytes = bytes;
  decode_png_into(job.get());
  return std::move(job->result);
}

}  // namespace vellumdex::pdf
