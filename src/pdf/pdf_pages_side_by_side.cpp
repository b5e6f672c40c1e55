// Pages translated side by side: a run of pages whose content streams depend on the writer only through their
// fonts is translated and deflated on the pool, then written in page order. Everything a page changes in the
// writer (object numbers, fonts made at first use, glyph texts, debug records) happens in the same
// order as when the pages are added one after another, so the bytes are the same at any thread count.
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include "core/saturate.h"
#include "core/source_reads.h"
#include "pdf/flate_native.h"
#include "pdf/pdf_stream_writer.h"

namespace vellumdex::pdf {

namespace {

using canvas::cmd::DrawString;
using canvas::cmd::SetBlendMode;
using canvas::cmd::SetFontName;

}  // namespace

bool PdfStreamWriter::pages_side_by_side_allowed() const {
  // Font making can fail only where the profile requires embedded fonts; tags number structure records across
  // pages.
  const PdfProfileRequirements& req = profile_requirements(options_.pdf_profile);
  return !req.requires_embedded_fonts && !req.tagged && tbb::this_task_arena::max_concurrency() > 1;
}

bool PdfStreamWriter::translates_alone(const Page& page) const {
  for (const Command& command : page.commands) {
    switch (command.kind()) {
      case CommandKind::SaveState:
      case CommandKind::RestoreState:
      case CommandKind::Translate:
      case CommandKind::Scale:
      case CommandKind::Rotate:
      case CommandKind::ConcatMatrix:
      case CommandKind::Meta:
      case CommandKind::SetFillColor:
      case CommandKind::SetStrokeColor:
      case CommandKind::SetLineWidth:
      case CommandKind::SetLineCap:
      case CommandKind::SetLineJoin:
      case CommandKind::SetMiterLimit:
      case CommandKind::SetDash:
      case CommandKind::ApplyBackdropFilter:
      case CommandKind::SetFontName:
      case CommandKind::SetFontSize:
      case CommandKind::ClipRect:
      case CommandKind::ClipPath:
      case CommandKind::MoveTo:
      case CommandKind::LineTo:
      case CommandKind::CurveTo:
      case CommandKind::ClosePath:
      case CommandKind::Fill:
      case CommandKind::FillEvenOdd:
      case CommandKind::Stroke:
      case CommandKind::FillStroke:
      case CommandKind::FillStrokeEvenOdd:
      case CommandKind::DrawString:
      case CommandKind::DrawStringTransformed:
      case CommandKind::DrawGlyphRun:
      case CommandKind::DrawRect:
      case CommandKind::BeginTag:  // nothing without tagging
      case CommandKind::EndTag:
      case CommandKind::BeginArtifact:
      case CommandKind::EndMarkedContent:
        break;
      case CommandKind::SetBlendMode:
        if (command.get<SetBlendMode>().mode != MixBlendMode::Normal) return false;
        break;
      default:
        return false;
    }
  }
  return true;
}

void PdfStreamWriter::visit_page_fonts(const Page& page,
                                       const std::function<void(std::string_view name, bool set)>& visit) const {
  // At each font name, and at a draw in a font not checked yet (the initial font, or one restored).
  std::string_view current = "Helvetica";
  std::vector<std::string_view> saved;
  std::string_view checked;
  bool has_checked = false;
  for (const Command& command : page.commands) {
    switch (command.kind()) {
      case CommandKind::SaveState: saved.push_back(current); break;
      case CommandKind::RestoreState:
        if (!saved.empty()) {
          current = saved.back();
          saved.pop_back();
        }
        break;
      case CommandKind::SetFontName:
        current = command.get<SetFontName>().name;
        visit(current, true);
        break;
      case CommandKind::DrawString:
        if (has_checked && checked == current) break;
        visit(current, false);
        checked = current;
        has_checked = true;
        break;
      default: break;
    }
  }
}

void PdfStreamWriter::make_page_fonts(const Page& page) {
  // The fonts the translation would make, in the order it would make them: at each font name, and at a draw in
  // a font that has none yet. The profile allows every font, so none fails.
  visit_page_fonts(page, [this](std::string_view name, bool set) {
    if (set || font_state_.fonts.count(normalize_font_key(canonical_font_name(name))) == 0) {
      (void)ensure_font(std::string(name));
    }
  });
}

Result<void> PdfStreamWriter::write_translated_page(const PageObjectIds& ids, uint64_t raw_size, bool deflated,
                                                    std::string_view content) {
  page_content_lengths_.push_back(raw_size);
  const size_t page_index = page_ids_.size();
  if (!deflated) {
    if (Result<void> r = write_content_stream_object(ids.content_id, {}, content); !r) return r;
  } else {
    content_raw_bytes_ = saturating_add(content_raw_bytes_, raw_size);
    compressed_streams_ = saturating_add(compressed_streams_, 1);
  }
  page_ids_.push_back(ids.page_id);
  const std::string body = page_object_body(ids.leaf_id, ids.content_id, page_index);
  if (!deflated) return out_.write_pdf_object(ids.page_id, body);
  return out_.write_deflated_stream_then_object(ids.content_id, content, ids.page_id, body);
}

Result<void> PdfStreamWriter::add_pages_side_by_side(std::span<const Page> pages) {
  struct Slot {
    PageObjectIds ids;
    size_t raw_size = 0;
    bool deflated = false;
    std::string content;
    PageTextContext text;
  };
  if (!worker_faces_) worker_faces_ = std::make_unique<WorkerShapingFaces>();
  std::vector<Slot> slots(pages.size());
  const size_t first_index = page_ids_.size();
  // Numbers in the order add_page takes them: the page's leaf, content and page objects, then its new fonts.
  for (size_t k = 0; k < pages.size(); ++k) {
    Slot& slot = slots[k];
    slot.ids = number_next_page();
    slot.text.faces = worker_faces_.get();
    make_page_fonts(pages[k]);
  }

  // Each page's deflate waits on pool work of its own, so the loop runs isolated.
  const bool compress = options_.compress_content_streams;
  const size_t threshold = options_.compress_threshold;
  std::vector<std::optional<VellumDexError>> failed(pages.size());
  // The pictures the pages draw are read through the call's record of its files, on every thread.
  const std::shared_ptr<assets::SourceReads> reads = assets::shared_source_reads();
  tbb::this_task_arena::isolate([&] {
    tbb::parallel_for(
        tbb::blocked_range<size_t>(0, pages.size(), 1),
        [&](const tbb::blocked_range<size_t>& r) {
          const assets::SourceReadsScope in_call(reads);
          for (size_t k = r.begin(); k != r.end(); ++k) {
            Slot& slot = slots[k];
            Result<std::string> content =
                render_commands(pages[k].commands, page_height_, first_index + k, &slot.text);
            if (!content) {
              failed[k] = std::move(content).error();
              continue;
            }
            slot.raw_size = content->size();
            slot.deflated = compress && content->size() >= threshold;
            slot.content = slot.deflated ? flate_native::zlib_deflate_parallel(*content) : std::move(*content);
          }
        },
        tbb::simple_partitioner());
  });

  for (size_t k = 0; k < pages.size(); ++k) {
    Slot& slot = slots[k];
    if (failed[k]) return std::move(*failed[k]);
    // A glyph the page read with another text than earlier pages gave it: its lines are read anew, now.
    bool agrees = true;
    for (const PageTextContext::FontGlyphs& used : slot.text.fonts) {
      agrees = agrees && used.font->used_glyphs.agrees_with(*used.glyphs);
    }
    if (slot.text.needs_writer_codes || !agrees) {
      // Codes of its own for a glyph are given in order of first use: the page is translated again, now.
      slot.text = PageTextContext();
      Result<std::string> content = render_commands(pages[k].commands, page_height_, first_index + k, nullptr);
      if (!content) return std::move(content).error();
      slot.raw_size = content->size();
      slot.deflated = compress && content->size() >= threshold;
      slot.content = slot.deflated ? flate_native::zlib_deflate_parallel(*content) : std::move(*content);
    } else {
      // The page's text records join the writer's as if it had been translated now.
      for (PageTextContext::FontGlyphs& used : slot.text.fonts) used.font->used_glyphs.add_all(*used.glyphs);
      if (debug_logger_) {
        for (const DeferredDebugRecord& d : slot.text.debug_records) {
          debug_logger_->log_json(d.record);
          debug_logger_->increment(d.counter, d.amount);
        }
      }
      slot.text = PageTextContext();
    }

    if (Result<void> r = write_translated_page(slot.ids, slot.raw_size, slot.deflated, slot.content); !r) return r;
    std::string().swap(slot.content);
  }
  return {};
}

}  // namespace vellumdex::pdf
