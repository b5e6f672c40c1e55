/*
 * Works out where an image goes in its box and records the drawing. Drawing takes the box size
 * from the available width, compares it with the natural size to get an object rectangle, places
 * that by the free space on each axis, and adds the box's corner. Wrapping uses the same box size,
 * so both must be given the same available width to agree.
 */
#include "layout/boxes/image_flowable.h"

#include <cmath>

#include "core/canvas.h"
#include "core/utf8.h"

namespace vellumdex::flowable {

namespace {
// The smaller scale; the second when the first is NaN.
float min_scale(float a, float b) { return std::isnan(a) ? b : (b < a ? b : a); }
float max_scale(float a, float b) { return std::isnan(a) ? b : (a < b ? b : a); }
}  // namespace

ImageFlowable ImageFlowable::with_alt(std::optional<std::string> text) && {
  if (text && !utf8::trim_white_space(*text).empty()) {
    alt = std::move(text);
  } else {
    alt.reset();
  }
  return std::move(*this);
}

ImageFlowable ImageFlowable::with_tag_role(std::string_view role) && {
  tag_role = std::make_shared<const std::string>(role);
  return std::move(*this);
}

Size ImageFlowable::object_fit_rect(Pt intrinsic_w, Pt intrinsic_h, float scale) {
  return Size{Pt::from_f32(intrinsic_w.to_f32() * scale), Pt::from_f32(intrinsic_h.to_f32() * scale)};
}

Pt ImageFlowable::resolve_object_position_component(Pt font_size, Pt root_font_size, BackgroundAnchor anchor,
                                                    const LengthSpec& offset, Pt box_length, Pt object_length) {
  // Negative when the object is larger than the box: 100 less 200 gives -100, and Center then
  // starts the object 50 before the box's edge.
  const Pt free_space = box_length - object_length;
  switch (anchor) {
    case BackgroundAnchor::Start: return offset.resolve_height(free_space, font_size, root_font_size);
    case BackgroundAnchor::Center: return Pt::from_f32(free_space.to_f32() / 2.0f);
    case BackgroundAnchor::End: return free_space - offset.resolve_height(free_space, font_size, root_font_size);
  }
  return Pt{};
}

ObjectRect ImageFlowable::positioned_object_rect(Size box, Pt object_w, Pt object_h, bool clip) const {
  const BackgroundPositionSpec& p = object_position;
  return ObjectRect{
      resolve_object_position_component(font_size, root_font_size, p.x_edge, p.x_offset, box.width, object_w),
      resolve_object_position_component(font_size, root_font_size, p.y_edge, p.y_offset, box.height, object_h),
      object_w, object_h, clip};
}

ObjectRect ImageFlowable::fitted_object_rect(Size box) const {
  const Pt bw = box.width;
  const Pt bh = box.height;
  const ObjectRect whole{Pt{}, Pt{}, bw, bh, false};
  if (!intrinsic_size) return whole;
  const Pt iw = intrinsic_size->width, ih = intrinsic_size->height;
  // Tested before the divisions below, so that an empty box or image cannot give an infinite or
  // NaN scale.
  if (!(bw > Pt{}) || !(bh > Pt{}) || !(iw > Pt{}) || !(ih > Pt{})) return whole;
  const float sx = bw.to_f32() / iw.to_f32();
  const float sy = bh.to_f32() / ih.to_f32();
  if (!std::isfinite(sx) || !std::isfinite(sy) || !(sx > 0) || !(sy > 0)) return whole;

  auto contain = [&] {
    const Size s = object_fit_rect(iw, ih, min_scale(sx, sy));
    return positioned_object_rect(box, s.width, s.height, false);
  };
  // Clipped because the natural size may exceed the box.
  auto natural = [&] { return positioned_object_rect(box, iw, ih, true); };
  switch (object_fit) {
    case ObjectFitMode::Fill: return whole;
    case ObjectFitMode::Contain: return contain();
    // The larger scale fills both axes: a 100 x 100 image in a 200 x 100 box has scales 2 and 1,
    // becomes 200 x 200, and when centred starts at dy -50 with the overflow clipped.
    case ObjectFitMode::Cover: {
      const Size s = object_fit_rect(iw, ih, max_scale(sx, sy));
      return positioned_object_rect(box, s.width, s.height, true);
    }
    case ObjectFitMode::None: return natural();
    // Both axes must fit to keep the natural size; a 200 x 100 image in a 100 x 100 box is
    // contained at 100 x 50.
    case ObjectFitMode::ScaleDown: return bw >= iw && bh >= ih ? natural() : contain();
  }
  return whole;
}

void ImageFlowable::draw(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt) const {
  // An invisible image records nothing, not even its tag, yet wrap still reserves its box.
  if (!visible) return;
  if (tag_role) canvas.begin_tag(*tag_role, alt, std::nullopt, std::nullopt, std::nullopt, false);
  const size_t decoration = decorative ? canvas.begin_decoration() : 0;
  const Size box = box_size(avail_w);
  const ObjectRect r = fitted_object_rect(box);
  if (r.clip) {
    canvas.save_state();
    canvas.clip_rect(x, y, box.width, box.height);
  }
  canvas.push_command(canvas::cmd::DrawImage{x + r.dx, y + r.dy, r.width, r.height, source});
  // The clip, decoration and tag close in the reverse of the order they opened, so they stay
  // nested.
  if (r.clip) canvas.restore_state();
  if (decorative) canvas.end_decoration(decoration);
  if (tag_role) canvas.end_tag();
}

}  // namespace vellumdex::flowable
