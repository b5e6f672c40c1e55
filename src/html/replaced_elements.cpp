#include "html/replaced_elements.h"

#include <chrono>
#include <utility>

#include "core/ascii_case.h"
#include "core/image_source.h"
#include "core/utf8.h"
#include "html/block_container.h"
#include "html/image_warnings.h"
#include "html/object_fallback_names.h"
#include "html/replaced_sizes.h"
#include "html/story_paragraphs.h"
#include "html/story_text.h"
#include "html/svg_serialize.h"
#include "layout/boxes/framed_picture_flowable.h"
#include "layout/boxes/image_flowable.h"
#include "layout/boxes/spacer_flowable.h"
#include "svg/svg_flowable.h"
#include "svg/svg_raster.h"

namespace vellumdex::html {

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kPointsPerCssPixel = 0.75f;

bool visible(const style::ComputedStyle& s) { return s.visibility == style::VisibilityMode::Visible; }

std::optional<std::string_view> attribute_text(const DomTree& tree, NodeId node, std::string_view name) {
  if (const std::string* v = tree.attribute(node, name)) return std::string_view(*v);
  return std::nullopt;
}

// The first of the attributes the element has, even when empty.
std::optional<std::string> first_attribute(const DomTree& tree, NodeId node,
                                           std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    if (const std::string* v = tree.attribute(node, name)) return *v;
  }
  return std::nullopt;
}

}  // namespace

// An image with no alt at all stays a Figure so the audits can report it.
bool decorative_image(const DomTree& tree, NodeId node) {
  if (const std::string* alt = tree.attribute(node, "alt"); alt && utf8::trim_white_space(*alt).empty()) return true;
  if (const std::string* role = tree.attribute(node, "role")) {
    const std::string_view roles = utf8::trim_ascii_whitespace(*role);
    const std::string_view first = roles.substr(0, roles.find_first_of(" \t\n\f\r"));
    if (ascii_case::equal_ignoring_case(first, "presentation") || ascii_case::equal_ignoring_case(first, "none")) {
      return true;
    }
  }
  const std::string* hidden = tree.attribute(node, "aria-hidden");
  return hidden && ascii_case::equal_ignoring_case(utf8::trim_ascii_whitespace(*hidden), "true");
}

namespace {

// A picture that names nothing of its own (no alternate text, or one marked decorative) is the icon of the link it
// draws: it takes the link's name, and is then no decoration.
void take_icon_name(std::optional<std::string>& alt, bool& decorative, std::optional<std::string> icon_name) {
  if (!icon_name || (alt && !decorative && !utf8::trim_white_space(*alt).empty())) return;
  alt = std::move(icon_name);
  decorative = false;
}

flowable::BackgroundAnchor anchor_of(style::PositionAnchor a) {
  switch (a) {
    case style::PositionAnchor::Start: return flowable::BackgroundAnchor::Start;
    case style::PositionAnchor::End: return flowable::BackgroundAnchor::End;
    case style::PositionAnchor::Center: break;
  }
  return flowable::BackgroundAnchor::Center;
}

flowable::ImageFlowable image_flowable(std::string source, const ReplacedSize& size, bool with_intrinsic,
                                       const style::ComputedStyle& style, std::optional<std::string> alt,
                                       bool decorative) {
  flowable::ImageFlowable image(std::move(source), size.width, size.height);
  image.sizing = size.sizing;
  if (with_intrinsic && size.intrinsic && size.intrinsic->width > Pt{} && size.intrinsic->height > Pt{}) {
    image.intrinsic_size = size.intrinsic;
  }
  image.object_fit = static_cast<flowable::ObjectFitMode>(style.object_fit);
  image.object_position = object_position_spec(style.object_position);
  image.font_size = style.font_size;
  image.root_font_size = style.root_font_size;
  image.visible = visible(style);
  image.pagination_record = pagination_of(style);
  image.decorative = decorative;
  if (decorative) return image;
  return std::move(image).with_tag_role("Figure").with_alt(std::move(alt));
}

// The vector flowable of `element`, its construction (which compiles the markup) timed as "svg.compile". Content
// the vector drawing leaves out is noted for the render to report while the raster fallback, which would draw it,
// is off.
// `source` names a picture's file or URI; none for an inline svg.
flowable::SvgFlowable svg_flowable(NodeId element, std::optional<std::string_view> source,
                                   std::shared_ptr<const std::string> svg, const ReplacedSize& size,
                                   const style::ComputedStyle& style, std::optional<std::string> alt, bool decorative,
                                   const WalkContext& context, svg::SvgOutsideTargets outside = {}) {
  const auto start = Clock::now();
  const uint64_t bytes = svg->size();
  flowable::SvgFlowable flow =
      flowable::SvgFlowable::new_pt(size.width, size.height, std::move(svg), std::move(outside)).with_sizing(size.sizing);
  flow.pagination_ = pagination_of(style);
  flow.as_form = context.svg_form_xobjects;
  flow.visible = visible(style);
  flow.decorative = decorative;
  if (!decorative) flow = std::move(flow).with_tag_role("Figure").with_alt(std::move(alt));
  if (!context.svg_raster_fallback) note_svg_left_out(context, element, flow.compile_notes().left_out);
  note_svg_capped(context, element, source, flow.compile_notes());
  if (context.perf) {
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    context.perf->log_span_ms("svg.compile", std::nullopt, ms);
    context.perf->log_counts("svg.compile", std::nullopt, {{"bytes", bytes}});
  }
  return flow;
}

// The rasterized form when the walk allows it and the markup needs it.
std::optional<std::string> raster_fallback(std::string_view svg, const ReplacedSize& size,
                                           const WalkContext& context) {
  if (!context.svg_raster_fallback || !svg::svg_needs_raster_fallback(svg)) return std::nullopt;
  return svg::rasterize_svg_to_data_uri(svg, size.width, size.height);
}

LayoutItems one_block_item(LayoutItem item, const style::ComputedStyle& style) {
  item.basis = given_length(style.flex_basis);
  LayoutItems items;
  items.push_back(std::move(item));
  return items;
}

LayoutItems one_block(flowable::FlowableBox flowable, const style::ComputedStyle& style) {
  LayoutItem item;
  item.flowable = std::move(flowable);
  return one_block_item(std::move(item), style);
}

// The picture inside the element's own box (padding, border, background, shadows), as in a browser: the picture
// at the box's content edge. A box of a fixed picture is as wide and tall as the picture; one whose size the line
// decides (a percentage, max-width) is boxed only on a line, where its box shrinks to fit it. The box adds no
// margins or effects the bare picture would not have.
LayoutItems one_replaced(flowable::FlowableBox picture, const ReplacedSize& size, const style::ComputedStyle& style,
                         const WalkContext& context) {
  const bool on_line =
      style.display == style::DisplayMode::Inline || style.display == style::DisplayMode::InlineBlock;
  if (!box_paints_or_pads(style) || (size.sizing && !on_line)) return one_block(std::move(picture), style);
  style::ComputedStyle b = style;
  b.margin = style::SideLengths{};
  b.width = size.sizing ? flowable::LengthSpec::Auto() : flowable::LengthSpec::Points(size.width);
  b.height = size.sizing ? flowable::LengthSpec::Auto() : flowable::LengthSpec::Points(size.height);
  b.min_width = flowable::LengthSpec::Auto();
  b.max_width = flowable::LengthSpec::Auto();
  b.min_height = flowable::LengthSpec::Auto();
  b.max_height = flowable::LengthSpec::Auto();
  b.box_sizing = types::BoxSizingMode::ContentBox;
  b.transform = {};
  b.clip_path = std::nullopt;
  b.paint_filter = std::nullopt;
  b.backdrop_filter = std::nullopt;
  b.will_change_backdrop_root = false;
  b.mask_backdrop_root = false;
  b.mix_blend_mode = decltype(b.mix_blend_mode)::Normal;
  b.isolation = false;
  b.opacity = 1.0f;
  b.overflow = style::OverflowMode::Visible;
  b.position = style::PositionMode::Static;
  b.break_before = flowable::BreakAfter::Auto;
  b.break_after = flowable::BreakAfter::Auto;
  LayoutItem item;
  item.flowable = std::move(picture);
  LayoutItems children;
  children.push_back(std::move(item));
  std::optional<flowable::ContainerFlowable> box =
      container_flowable_with_role(std::move(children), b, std::nullopt, context.bundle.get());
  if (!box) return {};
  return one_block(std::make_unique<flowable::ContainerFlowable>(std::move(*box)), style);
}

// What stands in place of an image that cannot be drawn: its alt text as text of the line, in the element's
// style, as a browser shows it; a blank alt shows nothing.
LayoutItems alt_text_items(std::string_view alt, const style::ComputedStyle& style, const WalkContext& context) {
  std::string text = normalize_text(alt, style.white_space);
  if (utf8::trim_white_space(text).empty()) return {};
  return one_block_item(paragraph_item(build_paragraph(std::move(text), style, "Span", context)), style);
}

}  // namespace

flowable::BackgroundPositionSpec object_position_spec(const style::ObjectPosition& position) {
  return {anchor_of(position.horizontal.anchor), position.horizontal.offset, anchor_of(position.vertical.anchor),
          position.vertical.offset};
}

LayoutItems inline_svg_items(NodeId element, const style::ComputedStyle& style, const WalkContext& context,
                             std::optional<Pt> containing_height, std::optional<std::string> icon_name) {
  const DomTree& tree = *context.tree;
  std::string svg = serialize_svg_node(tree, element);
  svg::SvgOutsideTargets outside = outside_references(tree, element, *context.svg_ids);
  std::optional<std::string_view> view_box = attribute_text(tree, element, "viewBox");
  if (!view_box) view_box = attribute_text(tree, element, "viewbox");
  const ReplacedSize size =
      resolve_svg_dimensions(inline_dimensions(attribute_text(tree, element, "style")),
                             attribute_text(tree, element, "width"), attribute_text(tree, element, "height"),
                             view_box, style, containing_height);
  std::optional<std::string> alt = first_attribute(tree, element, {"aria-label", "title"});
  bool decorative = decorative_image(tree, element);
  take_icon_name(alt, decorative, std::move(icon_name));
  std::optional<std::string> uri;
  if (!outside.ids.empty() && context.svg_raster_fallback &&
      (svg::svg_outside_targets_need_raster(outside) || svg::svg_needs_raster_fallback(svg))) {
    // The raster fallback draws markup alone: the targets are written into a copy of it.
    std::string whole = svg;
    append_outside_references(tree, element, *context.svg_ids, whole);
    uri = raster_fallback(whole, size, context);
  } else {
    uri = raster_fallback(svg, size, context);
  }
  if (uri) {
    flowable::ImageFlowable image = image_flowable(std::move(*uri), size, false, style, std::move(alt), decorative);
    // The picture is made at the size wanted unstretched; a box that takes its width from the line may have
    // another shape, which the drawing's view box meets as the vector road does rather than stretching to.
    if (size.sizing && style.object_fit == style::ObjectFitMode::Fill) {
      std::optional<std::string_view> aspect = attribute_text(tree, element, "preserveAspectRatio");
      if (!aspect) aspect = attribute_text(tree, element, "preserveaspectratio");
      const std::string_view rule = aspect ? utf8::trim_white_space(*aspect) : std::string_view();
      if (rule != "none") {
        image.object_fit = rule.ends_with("slice") ? flowable::ObjectFitMode::Cover : flowable::ObjectFitMode::Contain;
        image.intrinsic_size = Size{size.width, size.height};
      }
    }
    return one_replaced(std::make_unique<flowable::ImageFlowable>(std::move(image)), size, style, context);
  }
  auto markup = std::make_shared<const std::string>(std::move(svg));
  return one_replaced(std::make_unique<flowable::SvgFlowable>(svg_flowable(element, std::nullopt, std::move(markup), size,
                                                                            style, alt, decorative, context,
                                                                            std::move(outside))),
                      size, style, context);
}

namespace {

// The picture a source names, drawn as an img draws it: an SVG drawing (rasterized where the walk asks for it),
// else the raster image; with the size it was given. `size_of` sizes the box from the picture's own size in CSS
// pixels (none when unknown). `frame` is the CSS pixel size of the frame that shows a drawing as a document of its
// own, whose root's sides default to the frame's.
template <class SizeOf>
std::pair<flowable::FlowableBox, ReplacedSize> picture_flowable(NodeId element, const std::string& source,
                                                                std::optional<std::string> alt, bool decorative,
                                                                const style::ComputedStyle& style,
                                                                const WalkContext& context, SizeOf size_of,
                                                                std::optional<std::pair<float, float>> frame = {}) {
  const assets::AssetBundle* bundle = context.bundle.get();
  const PictureSource read = picture_source(context, source);
  if (read.svg) {
    std::shared_ptr<const std::string> svg = read.svg;
    // A drawing's own size is what its root element says. That size is only what the image is sized from: a
    // drawing sized by its width and height alone is scaled to the box as if its viewBox said so.
    std::optional<std::pair<float, float>> own;
    if (const std::optional<svg::SvgRootSize> root = svg::svg_root_size(*svg)) {
      own = frame ? svg_frame_pixels(*root, *frame) : svg_image_intrinsic_pixels(*root);
      if (const std::optional<std::pair<float, float>> given = svg_image_given_pixels(*root)) {
        if (std::optional<std::string> scaled = svg::with_root_view_box(*svg, given->first, given->second)) {
          svg = std::make_shared<const std::string>(std::move(*scaled));
        }
      }
    } else if (frame) {
      own = frame;
    }
    const ReplacedSize size = size_of(own);
    if (std::optional<std::string> uri = raster_fallback(*svg, size, context)) {
      return {std::make_unique<flowable::ImageFlowable>(
                  image_flowable(std::move(*uri), size, true, style, std::move(alt), decorative)),
              size};
    }
    return {std::make_unique<flowable::SvgFlowable>(
                svg_flowable(element, source, std::move(svg), size, style, alt, decorative, context)),
            size};
  }
  std::optional<std::pair<float, float>> pixels;
  if (const auto raster = assets::raster_image_intrinsic_dimensions(bundle, source)) {
    pixels = std::pair{static_cast<float>(raster->first), static_cast<float>(raster->second)};
  }
  const ReplacedSize size = size_of(pixels);
  std::string renderable = assets::renderable_image_source(bundle, source).value_or(source);
  return {std::make_unique<flowable::ImageFlowable>(
              image_flowable(std::move(renderable), size, true, style, std::move(alt), decorative)),
          size};
}

// Sources a frame, object or embed names that no file stands behind and that say nothing when left out: none, a
// blank one, a place in the page (#...), a host's page without its scheme (//host/...), and any URL scheme but
// file: and data:image/ (the browser's own pages, scripts, pages of the network, mail and call links, blobs): a
// frame shows no page. A one-letter "scheme" is a drive letter, so C:/... stays a path. Schemes are read in any case.
bool quiet_picture_source(std::string_view source) {
  const std::string_view s = utf8::trim_white_space(source);
  if (s.empty() || s.starts_with('#') || s.starts_with("//")) return true;
  const auto starts_ignoring_case = [&](std::string_view head) {
    return s.size() >= head.size() && ascii_case::equal_ignoring_case(s.substr(0, head.size()), head);
  };
  const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  size_t colon = 0;
  if (!letter(s[0])) return false;
  while (colon < s.size() && (letter(s[colon]) || (s[colon] >= '0' && s[colon] <= '9') || s[colon] == '+' ||
                              s[colon] == '-' || s[colon] == '.')) {
    ++colon;
  }
  if (colon < 2 || colon >= s.size() || s[colon] != ':') return false;
  return !starts_ignoring_case("file:") && !starts_ignoring_case("data:image/");
}

// Says a frame's, object's or embed's source that names a picture the engine cannot draw (a missing file, a
// broken header, markup that does not parse); one that holds no picture at all (a page) is left without a word.
void note_unshown_picture(const WalkContext& context, std::string_view source, bool frame) {
  if (quiet_picture_source(source) || assets::source_holds_no_picture(context.bundle.get(), source)) return;
  if (frame) note_frame_source(context, source);
  else note_image_reference(context, source);
}

}  // namespace

LayoutItems image_element_items(NodeId element, const style::ComputedStyle& style, const WalkContext& context,
                                std::optional<Pt> containing_height, std::optional<std::string> icon_name) {
  const DomTree& tree = *context.tree;
  const std::optional<ImgSource> chosen = img_source(context, element);
  const std::string source = chosen ? chosen->url : std::string("image");
  // A srcset candidate of more pixels than CSS pixels is that much smaller on the page.
  const double density = chosen && chosen->density > 0 ? chosen->density : 1.0;
  std::optional<std::string> alt = first_attribute(tree, element, {"alt", "aria-label", "title"});
  const InlineDimensions given = inline_dimensions(attribute_text(tree, element, "style"));
  const std::optional<std::string_view> width_attr = attribute_text(tree, element, "width");
  const std::optional<std::string_view> height_attr = attribute_text(tree, element, "height");
  bool decorative = decorative_image(tree, element);
  take_icon_name(alt, decorative, std::move(icon_name));
  const auto size_of = [&](std::optional<std::pair<float, float>> own) {
    if (own && density != 1.0) {
      own = std::pair{static_cast<float>(own->first / density), static_cast<float>(own->second / density)};
    }
    return resolve_image_dimensions(given, width_attr, height_attr, own, style, containing_height);
  };
  // An SVG drawing is never undrawable here (svg images are drawn).
  if (const std::string* alt_text = tree.attribute(element, "alt"); alt_text && image_undrawable(context, source)) {
    return alt_text_items(*alt_text, style, context);
  }
  auto [picture, size] = picture_flowable(element, source, std::move(alt), decorative, style, context, size_of);
  return one_replaced(std::move(picture), size, style, context);
}

LayoutItems iframe_element_items(NodeId element, const style::ComputedStyle& style, const WalkContext& context,
                                 std::optional<Pt> containing_height) {
  const DomTree& tree = *context.tree;
  const InlineDimensions given = inline_dimensions(attribute_text(tree, element, "style"));
  const ReplacedSize size = resolve_iframe_dimensions(given, attribute_text(tree, element, "width"),
                                                      attribute_text(tree, element, "height"), style,
                                                      containing_height);
  const std::optional<std::string> source = first_attribute(tree, element, {"src"});
  if (source && !image_undrawable(context, *source)) {
    std::optional<std::string> alt = first_attribute(tree, element, {"aria-label", "title"});
    const bool decorative = decorative_image(tree, element);
    note_image_without_alt(context, element);
    if (size.sizing) {
      // A frame the line sizes: the picture fills it.
      auto [picture, _] = picture_flowable(element, *source, std::move(alt), decorative, style, context,
                                           [&](std::optional<std::pair<float, float>>) { return size; });
      return one_replaced(std::move(picture), size, style, context);
    }
    // The picture is a document of its own in the frame: at its own size, from the frame's top left.
    const std::pair<float, float> frame_px{size.width.to_f32() / kPointsPerCssPixel,
                                           size.height.to_f32() / kPointsPerCssPixel};
    const auto own_size = [&](std::optional<std::pair<float, float>> own) {
      const std::pair<float, float> px = own.value_or(frame_px);
      const Size pt{Pt::from_f32(px.first * kPointsPerCssPixel), Pt::from_f32(px.second * kPointsPerCssPixel)};
      return ReplacedSize{pt.width, pt.height, pt, std::nullopt};
    };
    auto [picture, own] =
        picture_flowable(element, *source, std::move(alt), decorative, style, context, own_size, frame_px);
    if (own.width != size.width || own.height != size.height) {
      picture = std::make_unique<flowable::FramedPicture>(std::move(picture), Size{size.width, size.height});
    }
    return one_replaced(std::move(picture), size, style, context);
  }
  // A picture that cannot be drawn is said, as a frame's; a page leaves the frame empty without a word.
  if (source) note_unshown_picture(context, *source, true);
  // A page or anything else an img would not draw: the frame keeps its room and shows nothing.
  return one_replaced(std::make_unique<flowable::BlankBox>(Size{size.width, size.height}), size, style, context);
}

namespace {

std::optional<std::string> embedded_source(const DomTree& tree, NodeId element) {
  return first_attribute(tree, element, {tree.is_element_named(element, "object") ? "data" : "src"});
}

// Whether something stands in for an object's or embed's picture when it cannot be drawn: an object's content
// (text, or elements other than its parameters); an embed has none.
bool has_fallback(const DomTree& tree, NodeId element) {
  if (!tree.is_element_named(element, "object")) return false;
  for (NodeId child : tree.children(element)) {
    if (tree.kind(child) == NodeKind::Text && !utf8::trim_white_space(tree.text(child)).empty()) return true;
    if (tree.is_element(child) && !tree.is_element_named(child, "param")) return true;
  }
  return false;
}

}  // namespace

bool embeds_picture(const WalkContext& context, NodeId element) {
  const std::optional<std::string> source = embedded_source(*context.tree, element);
  return source && !image_undrawable(context, *source);
}

std::optional<LayoutItems> embedded_picture_items(NodeId element, const style::ComputedStyle& style,
                                                  const WalkContext& context, std::optional<Pt> containing_height,
                                                  std::optional<std::string>& icon_name) {
  const DomTree& tree = *context.tree;
  const std::optional<std::string> source = embedded_source(tree, element);
  if (!source) return std::nullopt;
  if (image_undrawable(context, *source)) {
    // Where nothing stands in for it, the page would show nothing at all: whatever the source holds (a file that is
    // no picture too), it is said as an img's source is.
    if (!has_fallback(tree, element) && !quiet_picture_source(*source)) note_image_reference(context, *source);
    else note_unshown_picture(context, *source, false);
    return std::nullopt;
  }
  std::optional<std::string> alt = first_attribute(tree, element, {"aria-label", "title"});
  // An object's fallback content is not drawn beside its picture: its text names the picture instead, where the
  // element names it by no aria-label or title of its own.
  std::optional<std::string> fallback;
  if (tree.is_element_named(element, "object") && (!alt || utf8::trim_white_space(*alt).empty())) {
    uint64_t read = 0;
    fallback = object_fallback_name(tree, element, read);
    log_walk_count(context, "story.object_fallback", "nodes", read);
  }
  if (fallback) alt = std::move(fallback);
  else note_image_without_alt(context, element);
  bool decorative = decorative_image(tree, element);
  take_icon_name(alt, decorative, std::exchange(icon_name, std::nullopt));
  const InlineDimensions given = inline_dimensions(attribute_text(tree, element, "style"));
  const std::optional<std::string_view> width_attr = attribute_text(tree, element, "width");
  const std::optional<std::string_view> height_attr = attribute_text(tree, element, "height");
  const auto size_of = [&](std::optional<std::pair<float, float>> own) {
    return resolve_image_dimensions(given, width_attr, height_attr, own, style, containing_height);
  };
  auto [picture, size] = picture_flowable(element, *source, std::move(alt), decorative, style, context, size_of);
  return one_replaced(std::move(picture), size, style, context);
}

}  // namespace vellumdex::html
