// The block container's form layers: a box that is translucent, blended, isolated, filtered, clipped by a clip
// path or a backdrop root is drawn into a form, one level at a time, outermost first in the order below; the
// innermost copy, which needs no further form, runs the painting order. Forms are drawn untransformed at the page
// origin with the page size: their content is in page coordinates.
#include <algorithm>
#include <optional>

#include "core/canvas.h"
#include "layout/boxes/container_flowable.h"
#include "layout/form_id.h"
#include "layout/paint/transform_commands.h"

namespace vellumdex::flowable {

namespace cmd = canvas::cmd;

namespace {

// An opacity at or above this is drawn as opaque.
constexpr float kOpaqueThreshold = 0.999999f;

enum class FormLevel { Composite, Isolation, Filter, ClipRoot, BackdropRoot, WillChangeRoot, MaskRoot };

const char* form_kind(FormLevel level) {
  switch (level) {
    case FormLevel::Composite: return "composite";
    case FormLevel::Isolation: return "isolation";
    case FormLevel::Filter: return "filter";
    case FormLevel::ClipRoot: return "clip-root";
    case FormLevel::BackdropRoot: return "backdrop-root";
    case FormLevel::WillChangeRoot: return "will-change-root";
    case FormLevel::MaskRoot: return "mask-root";
  }
  return "form";
}

// A NaN opacity stays NaN and so counts as opaque.
float clamped_opacity(float opacity) { return std::clamp(opacity, 0.0f, 1.0f); }

std::optional<FormLevel> form_level(const ContainerFlowable& box) {
  const float o = clamped_opacity(box.opacity);
  if (box.mix_blend_mode != MixBlendMode::Normal || o < kOpaqueThreshold) return FormLevel::Composite;
  if (box.isolation) return FormLevel::Isolation;
  if (box.paint_filter) return FormLevel::Filter;
  if (box.clip_path && !box.clip_root_applied) return FormLevel::ClipRoot;
  if (box.backdrop_filter) return FormLevel::BackdropRoot;
  if (box.will_change_backdrop_root && !box.will_change_root_applied) return FormLevel::WillChangeRoot;
  if (box.mask_backdrop_root && !box.mask_root_applied) return FormLevel::MaskRoot;
  return std::nullopt;
}

// The copy drawn into the form: the box without what the level takes care of.
void drop_level(ContainerFlowable& copy, FormLevel level) {
  switch (level) {
    case FormLevel::Composite:
      copy.opacity = 1.0f;
      copy.mix_blend_mode = MixBlendMode::Normal;
      copy.isolation = false;
      return;
    case FormLevel::Isolation:
      copy.isolation = false;
      return;
    case FormLevel::Filter:
      copy.paint_filter.reset();
      return;
    case FormLevel::ClipRoot:
      copy.clip_root_applied = true;
      return;
    case FormLevel::BackdropRoot:
      copy.backdrop_filter.reset();
      return;
    case FormLevel::WillChangeRoot:
      copy.will_change_root_applied = true;
      return;
    case FormLevel::MaskRoot:
      copy.mask_root_applied = true;
      return;
  }
}

}  // namespace

void ContainerFlowable::apply_transforms(canvas::Canvas& canvas, Pt width, Pt height) const {
  record_transform_functions(canvas, transforms, width, height, font_size, root_font_size);
}

bool ContainerFlowable::draw_into_form(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt avail_h) const {
  const std::optional<FormLevel> level = form_level(*this);
  if (!level) return false;

  if (*level == FormLevel::BackdropRoot && visible) {
    // The backdrop is filtered on the canvas below, before the box's own content is drawn.
    const ContainerLayout layout = cached_layout(avail_w, avail_h);
    const Rect b{x + layout.margin.left, y + layout.margin.top, layout.border_box_width, layout.border_box_height};
    const Pt r_min = border_radius.resolve(b.width, b.height, font_size, root_font_size).smallest();
    const bool transformed = !transforms.empty();
    if (transformed) {
      open_transform_bracket(canvas, transforms, b, transform_origin_x, transform_origin_y, font_size,
                             root_font_size);
    }
    canvas.apply_backdrop_filter(b.x, b.y, b.width, b.height, r_min, *backdrop_filter);
    if (transformed) canvas.restore_state();
  }

  ContainerFlowable copy = *this;
  drop_level(copy, *level);
  const Size page = canvas.page_size();
  canvas::Canvas inner(page);
  inner.copy_containing_blocks_from(canvas);
  inner.open_place_of(canvas);
  copy.draw(inner, x, y, avail_w, avail_h);
  canvas.note_text_registry_of(inner);
  canvas::Document drawn = inner.finish();
  std::vector<canvas::Command> content;
  if (!drawn.pages.empty()) content = std::move(drawn.pages.front().commands);
  std::string id = content_form_id(form_kind(*level), page, content);

  if (*level == FormLevel::Filter) {
    canvas.push_command(cmd::DefineForm{id, page.width, page.height, std::move(content)});
    canvas.push_command(cmd::DrawFilteredForm{Pt{}, Pt{}, page.width, page.height, std::move(id), *paint_filter});
    return true;
  }
  canvas.define_isolated_form(id, page.width, page.height, std::move(content));
  if (*level == FormLevel::Composite) {
    const float o = clamped_opacity(opacity);
    canvas.save_state();
    if (o < kOpaqueThreshold) canvas.set_opacity(o, o);
    if (mix_blend_mode != MixBlendMode::Normal) canvas.set_blend_mode(mix_blend_mode);
    canvas.push_command(cmd::DrawForm{Pt{}, Pt{}, page.width, page.height, std::move(id)});
    canvas.restore_state();
    return true;
  }
  canvas.push_command(cmd::DrawForm{Pt{}, Pt{}, page.width, page.height, std::move(id)});
  return true;
}

}  // namespace vellumdex::flowable
