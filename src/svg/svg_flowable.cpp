/*
 * Turns SVG markup into a compiled item list when the flowable is built and replays that list on
 * each visible draw. The construction overloads all end in the one taking shared markup, which
 * does the compiling. Drawing resolves the box from the available width, fetches the list for that
 * size and renders it clipped to the box, directly or inside a form. Copies share the markup, the
 * built list and a mutex-guarded slot for one other size.
 */
#include "svg/svg_flowable.h"

#include <cinttypes>
#include <cstdio>

#include "core/canvas.h"
#include "core/siphash.h"
#include "core/utf8.h"
#include "svg/svg_compiler.h"
#include "svg/svg_render.h"

namespace vellumdex::flowable {

SvgFlowable SvgFlowable::new_pt(Pt width, Pt height, std::string svg) {
  return new_pt(width, height, std::make_shared<const std::string>(std::move(svg)));
}

SvgFlowable SvgFlowable::new_pt(Pt width, Pt height, std::string svg, svg::SvgOutsideTargets outside) {
  return new_pt(width, height, std::make_shared<const std::string>(std::move(svg)), std::move(outside));
}

SvgFlowable SvgFlowable::new_pt(Pt width, Pt height, std::shared_ptr<const std::string> svg,
                                svg::SvgOutsideTargets outside) {
  SvgFlowable f;
  // Clamping comes first because the compiler, the size comparison in items_at and form_id all use
  // the stored size.
  f.width_ = pt_max(width, Pt::zero());
  f.height_ = pt_max(height, Pt::zero());
  // Without both ids and a document, outside_ stays null: the compiler gets no outside targets and
  // form_id hashes no ids.
  if (!outside.ids.empty() && outside.document) {
    f.outside_ = std::make_shared<const svg::SvgOutsideTargets>(std::move(outside));
  }
  f.items_ = std::make_shared<const std::vector<svg::CompiledItem>>(
      svg::compile_svg(*svg, f.width_, f.height_, f.notes_, f.outside_.get()));
  // Moved only now, since the compile above still reads *svg.
  f.svg_ = std::move(svg);
  return f;
}

SvgFlowable SvgFlowable::with_tag_role(std::string_view role) && {
  tag_role_ = std::make_shared<const std::string>(role);
  return std::move(*this);
}

SvgFlowable SvgFlowable::with_alt(std::optional<std::string> alt) && {
  if (alt && !utf8::trim_white_space(*alt).empty()) alt_ = std::move(alt);
  else alt_.reset();
  return std::move(*this);
}

SvgFlowable SvgFlowable::with_sizing(std::optional<ReplacedSizing> sizing) && {
  sizing_ = std::move(sizing);
  return std::move(*this);
}

Size SvgFlowable::wrap(Pt avail_w, Pt) const { return box_size(avail_w); }

std::shared_ptr<const std::vector<svg::CompiledItem>> SvgFlowable::items_at(Size size) const {
  if (size == Size{width_, height_}) return items_;
  // Held through the compile, so copies drawn at the same new size on several threads compile it
  // once. A different size replaces the slot, while lists already handed out live on through their
  // shared pointers.
  const std::lock_guard<std::mutex> lock(resized_->mu);
  if (!resized_->items || resized_->size != size) {
    // Local notes: compile_notes() keeps describing the built size.
    svg::SvgCompileNotes notes;
    resized_->items = std::make_shared<const std::vector<svg::CompiledItem>>(
        svg::compile_svg(*svg_, size.width, size.height, notes, outside_.get()));
    resized_->size = size;
  }
  return resized_->items;
}

std::optional<SplitParts> SvgFlowable::split(Pt, Pt) const { return std::nullopt; }

std::string SvgFlowable::form_id(Size size) const {
  siphash::SipHasher13 h;
  h.write(*svg_);
  // 0xFF occurs in no valid UTF-8 text, so it marks where the markup ends and the size begins.
  h.write_u8(0xFF);
  h.write_u64_le(static_cast<uint64_t>(size.width.raw()));
  h.write_u64_le(static_cast<uint64_t>(size.height.raw()));
  if (outside_) {
    for (const std::string& id : outside_->ids) {
      h.write_u8(0xFE);
      h.write(id);
    }
  }
  // A 64-bit hash needs at most 16 hex digits and a terminator.
  char buf[24];
  std::snprintf(buf, sizeof buf, "%" PRIx64, h.finish());
  return std::string("svg:") + buf;
}

void SvgFlowable::draw(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt) const {
  if (!visible) return;
  if (tag_role_) canvas.begin_tag(*tag_role_, alt_, std::nullopt, std::nullopt, std::nullopt, false);
  const size_t decoration = decorative ? canvas.begin_decoration() : 0;
  const Size size = box_size(avail_w);
  const std::shared_ptr<const std::vector<svg::CompiledItem>> items = items_at(size);
  if (!as_form) {
    canvas.save_state();
    canvas.clip_rect(x, y, size.width, size.height);
    svg::render_compiled_items(*items, canvas, x, y);
    canvas.restore_state();
  } else {
    // The content is drawn at the origin and only DrawForm carries x and y, so one id fits every
    // position.
    const std::string id = form_id(size);
    canvas::Canvas form(size);
    form.save_state();
    form.clip_rect(Pt::zero(), Pt::zero(), size.width, size.height);
    svg::render_compiled_items(*items, form, Pt::zero(), Pt::zero());
    form.restore_state();
    canvas::Document doc = form.finish();
    std::vector<canvas::Command> content;
    if (!doc.pages.empty()) content = std::move(doc.pages.front().commands);
    canvas.push_command(canvas::cmd::DefineForm{id, size.width, size.height, std::move(content)});
    canvas.push_command(canvas::cmd::DrawForm{x, y, size.width, size.height, id});
  }
  if (decorative) canvas.end_decoration(decoration);
  if (tag_role_) canvas.end_tag();
}

}  // namespace vellumdex::flowable
