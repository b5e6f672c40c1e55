#include "engine/watermark.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "core/image_pixel_size.h"
#include "core/image_source.h"
#include "core/siphash.h"
#include "core/canvas.h"
#include "engine/running_fonts.h"
#include "engine/running_text_line.h"
#include "html/picture_sources.h"
#include "html/replaced_sizes.h"
#include "svg/svg_flowable.h"
#include "svg/svg_root_size.h"

namespace vellumdex::engine {

namespace {

using namespace canvas;

constexpr float kDegreesToRadians = 0.017453292f;
// Rotations smaller than one float epsilon are no rotation: no Rotate command is written.
constexpr float kMinRotation = 1.1920929e-7f;
// An image watermark fills this share of the page width or height, whichever binds.
constexpr float kImageShare = 0.35f;

Pt half(Pt v) { return v.mul_ratio(1, 2); }
Pt third(Pt v) { return v.mul_ratio(1, 3); }

// Opens the state every kind shares: a saved graphics state at the watermark's opacity.
void open_centred(std::vector<Command>& out, const WatermarkSpec& spec) {
  out.push_back(cmd::SaveState{});
  out.push_back(cmd::SetOpacity{spec.opacity, spec.opacity});
}

// The page centre as origin, then the rotation about it.
void translate_to_centre(std::vector<Command>& out, const WatermarkSpec& spec, Size page) {
  out.push_back(cmd::Translate{half(page.width), half(page.height)});
  const float radians = spec.rotation_deg * kDegreesToRadians;
  if (std::fabs(radians) > kMinRotation) out.push_back(cmd::Rotate{radians});
}

Pt text_width(const font::FontRegistry* fonts, const WatermarkSpec& spec, std::string_view text) {
  if (fonts != nullptr) {
    return fonts->measure_text_width(drawn_running_font(fonts, spec.font_name), spec.font_size, text);
  }
  size_t chars = 0;
  for (char c : text) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  const float per_char = std::fmax(0.6f * spec.font_size.to_f32(), 1.0f);
  return Pt::from_f32(per_char * static_cast<float>(chars));
}

struct ImageBox {
  SharedText resource;
  Pt width, height;
  // An SVG drawing: the commands that draw it centred on the origin (a form and its placement), the same on every
  // page; none for a PNG or JPEG.
  std::optional<std::vector<Command>> drawing;
};

// The share of the page a picture of `iw` x `ih` fills, its sides kept in proportion.
void scale_to_share(ImageBox& box, float iw, float ih, Size page) {
  float s = kImageShare * page.width.to_f32() / iw;
  if (kImageShare * page.height.to_f32() < s * ih) s = kImageShare * page.height.to_f32() / ih;
  box.width = Pt::from_f32(iw * s);
  box.height = Pt::from_f32(ih * s);
}

// An SVG watermark drawn as an img of it draws it: at its own proportions (a drawing sized by its root's width and
// height alone scaled as if its viewBox said so), as vectors.
ImageBox svg_box(std::shared_ptr<const std::string> svg, Size page) {
  ImageBox box;
  std::pair<float, float> own{300, 150};
  if (const std::optional<svg::SvgRootSize> root = svg::svg_root_size(*svg)) {
    own = html::svg_image_intrinsic_pixels(*root);
    if (const std::optional<std::pair<float, float>> given = html::svg_image_given_pixels(*root)) {
      if (std::optional<std::string> scaled = svg::with_root_view_box(*svg, given->first, given->second)) {
        svg = std::make_shared<const std::string>(std::move(*scaled));
      }
    }
  }
  if (own.first > 0 && own.second > 0) {
    scale_to_share(box, own.first, own.second, page);
  } else {
    box.width = third(page.width);
    box.height = third(page.height);
  }
  flowable::SvgFlowable drawing = flowable::SvgFlowable::new_pt(box.width, box.height, std::move(svg));
  drawing.as_form = true;  // one form, drawn by every page
  canvas::Canvas scratch(page);
  drawing.draw(scratch, -half(box.width), -half(box.height), box.width, box.height);
  canvas::Document drawn = scratch.finish();
  box.drawing = drawn.pages.empty() ? std::vector<Command>{} : std::move(drawn.pages.front().commands);
  return box;
}

ImageBox image_box(const WatermarkSpec& spec, const assets::AssetBundle* bundle, Size page) {
  const std::string& source = spec.kind.content;
  if (html::PictureSource picture = html::read_picture_source(bundle, source); picture.svg) {
    return svg_box(std::move(picture.svg), page);
  }
  ImageBox box;
  box.resource = SharedText(assets::renderable_image_source(bundle, source).value_or(source));
  const assets::ResolvedAsset resolved = assets::resolve_image_asset(bundle, source);
  const auto pixels = resolved.bytes.empty() ? std::nullopt : image_pixels::decodable_image_pixel_size(resolved.bytes);
  if (pixels && pixels->width > 0 && pixels->height > 0) {
    scale_to_share(box, static_cast<float>(pixels->width), static_cast<float>(pixels->height), page);
  } else {
    box.width = third(page.width);
    box.height = third(page.height);
  }
  return box;
}

}  // namespace

std::string watermark_form_name(std::string_view html) {
  char name[24];
  std::snprintf(name, sizeof name, "wm-%016" PRIx64, siphash::siphash13_prefixed(html));
  return name;
}

Document build_watermark_document(const Document& document, const WatermarkSpec& spec,
                                  const font::FontRegistry* fonts, const assets::AssetBundle* bundle,
                                  const page_data::PageDataContext* page_data,
                                  glyph_report::MissingGlyphReport* report,
                                  const WatermarkSnippetRenderer& render_snippet) {
  const Size page = document.page_size;
  const uint64_t count = document.pages.size();
  Document out{page, {}};
  out.pages.reserve(count);

  std::optional<ImageBox> image;
  if (spec.kind.tag == WatermarkKind::Tag::Image && count > 0) image = image_box(spec, bundle, page);
  std::map<std::string, std::vector<Command>, std::less<>> rendered_snippets;  // one rendering per distinct HTML

  for (uint64_t n = 1; n <= count; ++n) {
    std::vector<Command> cs;
    // A running element: typed /Pagination on tagged pages. A visual watermark is marked on tagged pages only,
    // where content outside the structure tree must be an artifact.
    if (spec.semantics == WatermarkSemantics::Ocg) cs.push_back(cmd::BeginOptionalContent{"VDWM"});
    cs.push_back(cmd::BeginArtifact{"Watermark", spec.semantics == WatermarkSemantics::Visual, true});

    // Placement is in the page's y-down frame: after the translate to the page centre, each kind is drawn
    // centred on that origin.
    switch (spec.kind.tag) {
      case WatermarkKind::Tag::Text: {
        const std::string text = page_data::substitute_placeholders(spec.kind.content, n, count, page_data);
        if (report != nullptr && fonts != nullptr) {
          const font::SharedFontName primary = font::make_font_name(spec.font_name);
          fonts->report_missing_glyphs(primary, {}, text, *report, "watermark_font_name");
        }
        // Set run by run in bidirectional order, as running headers and footers are.
        const std::string font = drawn_running_font(fonts, spec.font_name);
        RunningTextLine line = set_running_text_line(fonts, font, spec.font_size, text);
        const Pt width = line.cut() ? line.width : text_width(fonts, spec, text);
        open_centred(cs, spec);
        cs.push_back(cmd::SetFillColor{spec.color});
        translate_to_centre(cs, spec, page);
        cs.push_back(cmd::SetFontName{font});
        cs.push_back(cmd::SetFontSize{spec.font_size});
        draw_running_text_line(cs, std::move(line), -half(width), -half(spec.font_size));
        cs.push_back(cmd::RestoreState{});
        break;
      }
      case WatermarkKind::Tag::Html: {
        const std::string html = page_data::substitute_placeholders(spec.kind.content, n, count, page_data);
        auto found = rendered_snippets.find(html);
        if (found == rendered_snippets.end()) {
          found = rendered_snippets.emplace(html, render_snippet ? render_snippet(html, page) : std::vector<Command>{})
                      .first;
        }
        const std::string name = watermark_form_name(html);
        cs.push_back(cmd::DefineForm{name, page.width, page.height, found->second});
        open_centred(cs, spec);
        translate_to_centre(cs, spec, page);
        cs.push_back(cmd::DrawForm{-half(page.width), -half(page.height), page.width, page.height, name});
        cs.push_back(cmd::RestoreState{});
        break;
      }
      case WatermarkKind::Tag::Image: {
        open_centred(cs, spec);
        translate_to_centre(cs, spec, page);
        if (image->drawing) {
          cs.insert(cs.end(), image->drawing->begin(), image->drawing->end());
        } else {
          cs.push_back(cmd::Translate{-half(image->width), -half(image->height)});
          cs.push_back(cmd::DrawImage{Pt::zero(), Pt::zero(), image->width, image->height, image->resource});
        }
        cs.push_back(cmd::RestoreState{});
        break;
      }
    }

    cs.push_back(cmd::EndMarkedContent{});
    if (spec.semantics == WatermarkSemantics::Ocg) cs.push_back(cmd::EndMarkedContent{});
    out.pages.push_back(Page{std::move(cs)});
  }
  return out;
}

}  // namespace vellumdex::engine
