/*
 * Turns an image source, a data URI or a file path, into a PDF image XObject and places it in a
 * content stream. The path runs from load_image through decode_image_bytes to an ImageData, which
 * write_draw_image adapts to the PDF profile, writes as one or two stream objects and draws by
 * name. The writer's image_state_ remembers sources already written, sources that failed and, with
 * reuse on, written contents by hash, so a source is loaded again only if its draw ended in an
 * error. A picture that cannot be loaded is logged and skipped, while a failed conversion or write
 * is returned as an error.
 */
#include "pdf/pdf_images.h"

#include <chrono>
#include <filesystem>

#include "core/data_uri.h"
#include "core/source_reads.h"
#include "core/image_rgba.h"
#include "core/json_text.h"
#include "core/siphash.h"
#include "core/utf8.h"
#include "pdf/flate_native.h"
#include "pdf/pdf_stream_writer.h"
#include "pdf/pdf_text.h"

namespace vellumdex::pdf {

namespace {

// One reversed pair for each of the four CMYK components, so a stored 0 reads as full ink and the
// highest value as none.
constexpr const char* kDecodeInvertedCmyk = "[1 0 1 0 1 0 1 0]";

// The sizes stay 0 when the failure came before they were known; image stays empty, which is how
// callers recognise a failure.
ImageLoad failed(ImageFailure failure, uint32_t width = 0, uint32_t height = 0) {
  ImageLoad out;
  out.failure = failure;
  out.width = width;
  out.height = height;
  return out;
}

}  // namespace

// The format comes from the bytes alone, never from a file name or a media type. A JPEG is
// embedded as it stands, since /DCTDecode reads the file itself; a PNG is decoded to pixels and
// compressed anew, its transparency going to a separate soft mask.
ImageLoad decode_image_bytes(std::string_view bytes) {
  const std::optional<ImageFormat> format = sniff_image_format(bytes);
  if (!format) return failed(ImageFailure::UnsupportedFormat);

  ImageData image;
  if (*format == ImageFormat::Jpeg) {
    const JpegInspection jpeg = inspect_jpeg(bytes);
    if (!jpeg.info) return failed(jpeg.failure, jpeg.width, jpeg.height);
    image.data = std::string(bytes);
    image.filter = "/DCTDecode";
    switch (jpeg.info->color) {
      case JpegColor::Gray: image.color_space = "/DeviceGray"; break;
      case JpegColor::Rgb: image.color_space = "/DeviceRGB"; break;
      case JpegColor::Cmyk:
        image.color_space = "/DeviceCMYK";
        if (jpeg.info->adobe_inverted_cmyk) image.decode = kDecodeInvertedCmyk;
        break;
    }
    image.width = jpeg.info->width;
    image.height = jpeg.info->height;
  } else {
    PngDecoding png = decode_png(bytes);
    if (!png.pixels) return failed(png.failure, png.width, png.height);
    DecodedPixels& px = *png.pixels;
    image.data = flate_native::zlib_deflate_parallel(px.rgb);
    // The swap frees the raw RGB buffer, which clear() need not do, before the alpha is
    // compressed, so both are not held at once.
    std::string().swap(px.rgb);
    if (px.has_transparency) {
      ImageSoftMask mask;
      mask.data = flate_native::zlib_deflate_parallel(px.alpha);
      mask.width = px.width;
      mask.height = px.height;
      image.soft_mask = std::move(mask);
    }
    image.color_space = "/DeviceRGB";
    image.filter = "/FlateDecode";
    image.width = px.width;
    image.height = px.height;
  }
  ImageLoad out;
  out.image = std::move(image);
  return out;
}

// Expects image.data to be a whole JPEG file, as decode_image_bytes leaves it. When decoding fails
// it returns false and the image is unchanged.
bool convert_cmyk_jpeg_to_rgb(ImageData& image) {
  std::optional<image_rgba::RgbaImage> rgba = image_rgba::decode_rgba(image.data, image_rgba::RgbaFormat::Jpeg);
  if (!rgba) return false;
  std::string rgb;
  // Four bytes per pixel become three as alpha is dropped: 2 pixels go from 8 bytes to 6.
  rgb.resize(rgba->pixels.size() / 4 * 3);
  for (size_t i = 0, o = 0; i + 3 < rgba->pixels.size(); i += 4, o += 3) {
    rgb[o] = rgba->pixels[i];
    rgb[o + 1] = rgba->pixels[i + 1];
    rgb[o + 2] = rgba->pixels[i + 2];
  }
  std::string().swap(rgba->pixels);
  image.data = flate_native::zlib_deflate_parallel(rgb);
  image.color_space = "/DeviceRGB";
  image.filter = "/FlateDecode";
  // A /Decode array needs one pair per component, so the four CMYK pairs must not stay on a
  // three-component picture.
  image.decode = nullptr;
  image.width = rgba->width;
  image.height = rgba->height;
  return true;
}

ImageLoad load_image(std::string_view source) {
  if (data_uri::starts_with_data_scheme(source)) {
    // One without a comma or with undecodable base64 is a broken picture, never a file name.
    if (auto uri = data_uri::decode_data_uri(source, data_uri::Base64Marker::Anywhere)) {
      return decode_image_bytes(uri->bytes);
    }
    return failed(ImageFailure::Unreadable);
  }
  // Regular files only, up to the input cap: reading a FIFO or /dev/zero would never end. Through the call's
  // record of its files, which the story read already.
  const std::string path(source);
  // The signature first: a large file that is no picture is not read whole.
  std::shared_ptr<const assets::SourceFile> file = assets::read_source_file(path, false);
  if (!file->ok) return failed(ImageFailure::Unreadable);
  if (!sniff_image_format(file->bytes)) return failed(ImageFailure::UnsupportedFormat);
  // The first read may hold only part of the file, enough for the signature; decoding needs all of
  // it. The second read can fail on its own, hence the repeated check.
  if (!file->whole) file = assets::read_source_file(path, true);
  if (!file->ok) return failed(ImageFailure::Unreadable);
  return decode_image_bytes(file->bytes);
}

// The length prefixes keep picture and mask apart, so moving bytes from the end of one to the
// start of the other changes the hashed input.
uint64_t hash_image(const ImageData& image) {
  siphash::SipHasher13 h;
  h.write_prefixed(image.data);
  if (image.soft_mask) h.write_prefixed(image.soft_mask->data);
  return h.finish();
}

std::string soft_mask_dictionary(const ImageSoftMask& mask) {
  std::string d = "/Type /XObject /Subtype /Image /Width ";
  d += std::to_string(mask.width);
  d += " /Height ";
  d += std::to_string(mask.height);
  d += " /ColorSpace /DeviceGray /BitsPerComponent ";
  d += std::to_string(mask.bits_per_component);
  d += " /Filter ";
  d += mask.filter;
  return d;
}

// soft_mask_id must be the object number the mask is written under; without it the picture is
// opaque. A null decode leaves the default component ranges in force.
std::string image_dictionary(const ImageData& image, std::optional<uint64_t> soft_mask_id) {
  std::string d = "/Type /XObject /Subtype /Image /Width ";
  d += std::to_string(image.width);
  d += " /Height ";
  d += std::to_string(image.height);
  d += " /ColorSpace ";
  d += image.color_space;
  d += " /BitsPerComponent ";
  d += std::to_string(image.bits_per_component);
  d += " /Filter ";
  d += image.filter;
  if (image.decode) {
    d += " /Decode ";
    d += image.decode;
  }
  if (soft_mask_id) {
    d += " /SMask ";
    d += std::to_string(*soft_mask_id);
    d += " 0 R";
  }
  return d;
}

// ---- the DrawImage row of the content-stream translation ----

namespace {

// A steady clock is used, so setting the system time cannot bend the measurement.
double elapsed_ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// The working directory for the missing-image record; "<unknown>" when it cannot be had as UTF-8 text.
std::string current_directory_text() {
  std::error_code ec;
  const std::filesystem::path cwd = std::filesystem::current_path(ec);
  if (ec) return "<unknown>";
  std::string text = cwd.native();
  return utf8::is_valid(text) ? text : std::string("<unknown>");
}

// The two loggers are independent: the missing count goes to the performance log even when there
// is no debug log.
void log_missing_image(const std::optional<debug::DebugLogger>& debug_logger,
                       const std::optional<perf::PerfLogger>& perf_logger, const std::string& source,
                       const ImageLoad& load) {
  if (perf_logger) perf_logger->log_counts("image.decode", std::nullopt, {{"missing", 1}});
  if (!debug_logger) return;
  if (load.failure == ImageFailure::TooManyPixels) {
    // Say why, besides the missing record: the picture is larger than the decoder accepts.
    std::string line = "{\"type\":\"pdf.image.too_large\",\"source\":\"";
    json_text::append_json_escaped(line, source);
    line += "\",\"width\":" + std::to_string(load.width) + ",\"height\":" + std::to_string(load.height) +
            ",\"max_pixels\":" + std::to_string(kMaxImagePixels) + "}";
    debug_logger->log_json(line);
  }
  std::string line = "{\"type\":\"pdf.image.missing\",\"source\":\"";
  json_text::append_json_escaped(line, source);
  line += "\",\"cwd\":\"";
  json_text::append_json_escaped(line, current_directory_text());
  line += "\"}";
  debug_logger->log_json(line);
}

}  // namespace

// Looks the source up among the written ones, then among the failed ones, and loads it only if
// neither knows it. The lookup by source works even with reuse_xobjects off; that option governs
// only the sharing of equal content between different sources.
Result<void> PdfStreamWriter::write_draw_image(RenderState& st, const canvas::cmd::DrawImage& c, std::string& out) {
  const bool reuse = options_.reuse_xobjects;
  std::string name;
  if (auto it = image_state_.by_source.find(c.resource_id); it != image_state_.by_source.end()) {
    name = it->second;
  } else if (auto failed_it = image_state_.failed_sources.find(c.resource_id);
             failed_it != image_state_.failed_sources.end()) {
    // The stored failure and sizes rebuild the load result, so each further draw is logged like
    // the first without reading the source again.
    log_missing_image(debug_logger_, perf_logger_, c.resource_id,
                      failed(failed_it->second.failure, failed_it->second.width, failed_it->second.height));
    // Nothing is painted for the picture; only the current fill colour is written, and the draw
    // counts as a success.
    append_color_operator(out, st.current_fill_color, options_.color_space == PdfColorSpace::Cmyk, false);
    return {};
  } else {
    const auto started = std::chrono::steady_clock::now();
    ImageLoad load = load_image(c.resource_id);
    // The span covers reading as well as decoding, and is logged for failed loads too.
    if (perf_logger_) perf_logger_->log_span_ms("image.decode", std::nullopt, elapsed_ms(started));
    if (!load.image) {
      image_state_.failed_sources.emplace(c.resource_id, FailedImage{load.failure, load.width, load.height});
      log_missing_image(debug_logger_, perf_logger_, c.resource_id, load);
      append_color_operator(out, st.current_fill_color, options_.color_space == PdfColorSpace::Cmyk, false);
      return {};
    }
    ImageData& image = *load.image;
    if (image.soft_mask && forbids_transparency_and_optional_content(options_.pdf_profile)) {
      // PDF/A-1 has no soft masks: the picture is written opaque.
      image.soft_mask.reset();
      report_conformance_loss(kTransparencyRemovedCode, "image_soft_mask", "source", c.resource_id);
    }
    if (std::string_view(image.color_space) == "/DeviceCMYK" && converts_cmyk_images(options_)) {
      // Under PDF/A device colours must match the output intent: with an RGB one the picture becomes RGB.
      if (!convert_cmyk_jpeg_to_rgb(image)) {
        // Unlike an unreadable picture this fails the draw. No object number has been taken yet
        // and the source is not remembered.
        return VellumDexError::io_error_invalid_input(std::string(as_str(options_.pdf_profile)) +
                                                      ": the CMYK JPEG " + truncate_preview(c.resource_id) +
                                                      " cannot be converted to the RGB output intent");
      }
      report_conformance_loss(kCmykImageConvertedCode, "cmyk_image", "source", c.resource_id);
    }
    const uint64_t data_bytes = image.data.size() + (image.soft_mask ? image.soft_mask->data.size() : 0);
    if (perf_logger_) perf_logger_->log_counts("image.decode", std::nullopt, {{"bytes", data_bytes}});

    // Hashed after the mask removal and the colour conversion, so the key describes the bytes that
    // are written. With reuse off the key is an unused 0.
    const uint64_t key = reuse ? hash_image(image) : 0;
    if (auto it = reuse ? image_state_.by_content.find(key) : image_state_.by_content.end();
        it != image_state_.by_content.end()) {
      name = it->second.name;
    } else {
      std::optional<uint64_t> mask_id;
      // The mask's number is taken before the picture is written because the picture's dictionary
      // refers to it.
      if (image.soft_mask) mask_id = out_.allocate_object_id();
      const uint64_t image_id = out_.allocate_object_id();
      name = "Im" + std::to_string(image_state_.next_number++);
      // The total stops at UINT64_MAX instead of wrapping round to a small number.
      image_state_.bytes = image_state_.bytes > UINT64_MAX - data_bytes ? UINT64_MAX : image_state_.bytes + data_bytes;
      if (image.soft_mask) {
        if (Result<void> r = out_.write_pdf_stream_object(*mask_id, soft_mask_dictionary(*image.soft_mask),
                                                          image.soft_mask->data);
            !r) {
          return r;
        }
      }
      if (Result<void> r = out_.write_pdf_stream_object(image_id, image_dictionary(image, mask_id), image.data); !r) {
        return r;
      }
      images_.push_back({name, image_id});
      if (reuse) image_state_.by_content.emplace(key, WrittenXObject{name, image_id});
    }
    // Reached only after the objects were written or found by content, so a failed write never
    // leaves a name without its object.
    image_state_.by_source.emplace(c.resource_id, name);
  }
  // An image fills the unit square in PDF, so the matrix scales it to width by height and moves it
  // to x and its bottom edge, as PDF measures upwards. The q and Q pair keeps that matrix from
  // what is drawn next.
  out += "q\n";
  append_pt(out, c.width);
  out += " 0 0 ";
  append_pt(out, c.height);
  out += ' ';
  append_pt(out, c.x);
  out += ' ';
  append_milli(out, bottom_edge_millis(st.height, c.y, c.height));
  out += " cm\n/";
  out += name;
  out += " Do\nQ\n";
  return {};
}


}  // namespace vellumdex::pdf
