#pragma once
// The byte format of one spilled document: little-endian, no padding. Private to one process run (no magic
// number, no version). Image sources are written once per document: DrawImage carries an index into the texts
// seen so far, and the text itself follows the first time.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/command.h"
#include "core/result.h"

namespace vellumdex::spill {

using types::Pt;

// Encoded bytes on their way to a file; `flush_to` hands them to the caller's file in large writes.
class SpillSink {
 public:
  std::string bytes;
  // Image sources already written: buffer address -> index (cheap for the many commands sharing one buffer), and
  // content -> index for equal texts in separate buffers.
  std::unordered_map<const char*, uint32_t> by_buffer;
  std::unordered_map<std::string_view, uint32_t> by_content;
  uint32_t text_count = 0;
};

// Bytes read back, with a cursor and the image sources seen so far.
class SpillSource {
 public:
  explicit SpillSource(std::string_view bytes) : bytes_(bytes) {}
  Result<std::string_view> take(size_t n);
  size_t remaining() const { return bytes_.size() - pos_; }
  std::vector<SharedText> texts;

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
};

void write_u8(SpillSink& out, uint8_t v);
void write_u16(SpillSink& out, uint16_t v);
void write_u32(SpillSink& out, uint32_t v);
void write_f32(SpillSink& out, float v);
void write_pt(SpillSink& out, Pt v);
void write_string(SpillSink& out, std::string_view v);
void write_color(SpillSink& out, const types::Color& v);
void write_stops(SpillSink& out, const std::vector<types::ShadingStop>& stops);
void write_shading(SpillSink& out, const types::Shading& v);
void write_paint_filter(SpillSink& out, const canvas::PaintFilterSpec& v);
void write_option_u16(SpillSink& out, const std::optional<uint16_t>& v);
void write_option_u32(SpillSink& out, const std::optional<uint32_t>& v);
void write_option_string(SpillSink& out, const std::optional<std::string>& v);
void write_shared_text(SpillSink& out, const SharedText& v);
void write_command(SpillSink& out, const canvas::Command& c);

Result<uint8_t> read_u8(SpillSource& in);
Result<uint16_t> read_u16(SpillSource& in);
Result<uint32_t> read_u32(SpillSource& in);
Result<float> read_f32(SpillSource& in);
Result<Pt> read_pt(SpillSource& in);
Result<std::string> read_string(SpillSource& in);
Result<types::Color> read_color(SpillSource& in);
Result<std::vector<types::ShadingStop>> read_stops(SpillSource& in);
Result<types::Shading> read_shading(SpillSource& in);
Result<canvas::PaintFilterSpec> read_paint_filter(SpillSource& in);
Result<std::optional<uint16_t>> read_option_u16(SpillSource& in);
Result<std::optional<uint32_t>> read_option_u32(SpillSource& in);
Result<std::optional<std::string>> read_option_string(SpillSource& in);
Result<SharedText> read_shared_text(SpillSource& in);
Result<canvas::Command> read_command(SpillSource& in);
Result<canvas::Document> read_document(SpillSource& in);

}  // namespace vellumdex::spill
