/*
 * Writes one block of declarations onto a style that already holds the results of earlier blocks,
 * so a later call wins field by field and what a block leaves out stays as it was. The groups run
 * in a fixed order because later ones read what earlier ones wrote: the font size before spacing,
 * the colour before what copies it, writing mode and direction before logical sides. Most var()
 * texts are not resolved here but stored in a pending field beside the property. Box-edge
 * references are resolved near the end, against the custom properties that the same block may just
 * have set.
 */
#include "style/computed/apply_delta.h"

#include <cmath>

#include "style/computed/box_edges.h"
#include "style/computed/custom_fonts.h"
#include "style/computed/element_backgrounds.h"
#include "style/computed/overflow_axes.h"
#include "style/values/value_shadows_filters.h"
#include "style/values/value_split.h"

namespace vellumdex::style {
namespace {

using flowable::LengthKind;

// Everything one call reads besides the delta.
struct Context {
  // The members are mostly references to the arguments of apply_delta, so a Context must not
  // outlive that call.
  const StyleDelta& delta;
  const RegisteredProperties& registrations;
  const ComputedStyle& parent;
  // Handed in separately from `parent`. It is the base for font-size factors and the fallback for
  // unusable sizes, while inherited lengths are computed with parent.font_size.
  Pt parent_font_size;
  // Also serves as working storage: apply_line_height overwrites it with the declared value before
  // copying it to the style, so after that step it no longer holds the parent's line height.
  LineHeightSpec parent_line_height;
  Pt root_font_size;
  const ElementInfo& element;
  Pt viewport_width;
  Pt viewport_height;
};

// A declared keyword onto a field: the value, the parent's field, or the initial value.
template <typename T, typename U>
void apply_keyword(T& field, const DeclaredKeyword<U>* declared, const T& parent_field, const T& initial) {
  // Null means that the block does not declare the property, so the field keeps what inheritance
  // or an earlier block gave it. This is different from initial, which overwrites it.
  if (!declared) return;
  switch (declared->kind) {
    case DeclaredKeyword<U>::Kind::Value: field = declared->value; break;
    case DeclaredKeyword<U>::Kind::Inherit: field = parent_field; break;
    case DeclaredKeyword<U>::Kind::Initial: field = initial; break;
  }
}

// A length that carries its own inherit and initial markers; inherit takes the parent's computed length (its em
// and rem resolved with the parent's font sizes).
bool apply_length(LengthSpec& field, const LengthSpec* declared, const LengthSpec& parent_field,
                  const LengthSpec& initial, const ComputedStyle& parent) {
  // The result says whether the property was declared at all. Callers use it to drop a pending
  // var() text only when a plain value has replaced it.
  if (!declared) return false;
  switch (declared->kind()) {
    // A parent's 2em at a font size of 10pt is inherited as 20pt. Copied as 2em, it would be
    // measured again with the child's font size, and a child at 20pt would get 40pt.
    case LengthKind::Inherit: field = parent_field.computed(parent.font_size, parent.root_font_size); break;
    case LengthKind::Initial: field = initial; break;
    default: field = *declared; break;
  }
  return true;
}

// A var() text parked as the property's pending text (the field keeps its value).
void park(std::optional<std::string>& pending, const std::string* text) {
  // A null text leaves an older pending text standing; only an explicit reset by the caller
  // removes it. Where a caller resets and parks in one step, the reset has to come first.
  if (text) pending = *text;
}

// Letter and word spacing resolve to points at once against the element's font size.
Pt spacing_points(const LengthSpec& l, const ComputedStyle& s, Pt root_font_size, Pt parent_value) {
  // em lengths count against s.font_size, so apply_font_size must have run for this block. The
  // result is plain points, which is why a parent's spacing can be inherited without being scaled
  // again.
  switch (l.kind()) {
    case LengthKind::Auto:
    case LengthKind::Initial: return Pt{};
    case LengthKind::Points: return l.points();
    // A percentage counts like em: 50% and 0.5em both carry the factor 0.5 and give 6pt at a font
    // size of 12pt.
    case LengthKind::Percent:
    case LengthKind::Em: return flowable::length_term(l.factor(), s.font_size);
    case LengthKind::Rem: return flowable::length_term(l.factor(), root_font_size);
    case LengthKind::Calc: return l.calc().resolve(s.font_size, s.font_size, root_font_size);
    case LengthKind::Inherit: return parent_value;
  }
  return Pt{};
}

// Replaces a thickness that cannot be drawn with auto: a length below zero, a negative or NaN
// factor, or a length kind that is no measure. Zero stays. A calc() passes as it is, because its
// sign shows only once it is resolved.
TextDecorationThicknessSpec usable_thickness(const TextDecorationThicknessSpec& t) {
  if (t.kind != TextDecorationThicknessSpec::Kind::Length) return t;
  const LengthSpec& l = t.length;
  switch (l.kind()) {
    case LengthKind::Points: return l.points() >= Pt{} ? t : TextDecorationThicknessSpec::Auto();
    case LengthKind::Percent:
    case LengthKind::Em:
    case LengthKind::Rem: return l.factor() >= 0 ? t : TextDecorationThicknessSpec::Auto();  // NaN fails too
    case LengthKind::Calc: return t;
    default: return TextDecorationThicknessSpec::Auto();
  }
}

// Turns a declaration into a concrete colour. The current colour is read from s.color, so
// apply_color must have run before. `inherited` is left to the caller because a property may need
// a fallback: border colours pass the parent's border colour or, without one, its text colour.
Color declared_color(const DeclaredColor& c, const ComputedStyle& s, Color inherited) {
  switch (c.kind) {
    case DeclaredColor::Kind::Rgb: return c.color;
    case DeclaredColor::Kind::Inherit: return inherited;
    case DeclaredColor::Kind::Initial: return Color::black();
    case DeclaredColor::Kind::CurrentColor: return s.color;
    case DeclaredColor::Kind::Transparent: return Color::white();  // a border side that paints nothing
  }
  return c.color;
}

// --- Font and colour ---------------------------------------------------------------------------------------

void apply_font_size(ComputedStyle& s, Context& c) {
  // A plain size wins over a var() text of the same block and removes one left by an earlier
  // block. The text is looked at only when no plain size is declared.
  if (const FontSizeSpec* v = c.delta.font_size()) {
    Pt size;
    switch (v->kind) {
      case FontSizeSpec::Kind::Absolute: size = v->absolute; break;
      // The base is the parent's size and not the one an earlier block set: a factor of 1.5 under
      // a 12pt parent gives 18pt, even if s.font_size was 30pt before.
      case FontSizeSpec::Kind::Factor: size = v->factor.times(c.parent_font_size); break;
      case FontSizeSpec::Kind::Calc:
        size = v->calc.resolve(c.parent_font_size, c.root_font_size, c.viewport_width, c.viewport_height);
        break;
      case FontSizeSpec::Kind::Inherit: size = c.parent_font_size; break;
      case FontSizeSpec::Kind::Initial: size = c.root_font_size; break;
    }
    // A factor or a calc() can come out below zero, and such a size gives way to the parent's.
    // Zero is kept.
    s.font_size = size < Pt{} ? c.parent_font_size : size;
    s.font_size_var.reset();
  } else if (const std::string* text = c.delta.font_size_var()) {
    // While the text is pending the field holds the parent's size, not an earlier block's, so the
    // em lengths resolved later in this call have a defined base.
    s.font_size = c.parent_font_size;
    s.font_size_var = *text;
  }
}

void apply_line_height(ComputedStyle& s, Context& c) {
  if (const LineHeightSpec* v = c.delta.line_height()) {
    switch (v->kind) {
      case LineHeightSpec::Kind::Normal:
      case LineHeightSpec::Kind::Initial: c.parent_line_height = LineHeightSpec::Normal(); break;
      // Nothing to do: c.parent_line_height still holds the parent's value, which is copied to the
      // style below.
      case LineHeightSpec::Kind::Inherit: break;
      default: c.parent_line_height = *v; break;
    }
    s.line_height = c.parent_line_height;
    s.line_height_var.reset();
  } else if (const std::string* text = c.delta.line_height_var()) {
    // As with the font size, a pending text puts the parent's value back into the field and so
    // hides what an earlier block had set there.
    s.line_height = c.parent_line_height;
    s.line_height_var = *text;
  }
}

void follow_color(ComputedStyle& s) {
  // text_decoration_color holds a copy of the colour and not a link to it. Whoever changes s.color
  // must call this afterwards, or a decoration that follows the text keeps the old colour.
  if (s.text_decoration_color_is_current_color) s.text_decoration_color = s.color;
}

void apply_color(ComputedStyle& s, const Context& c) {
  if (const DeclaredColor* v = c.delta.color()) {
    if (v->kind != DeclaredColor::Kind::CurrentColor) s.color = declared_color(*v, s, c.parent.color);
    s.color_var.reset();
  }
  // Parked after the reset above, so if one block holds both a plain colour and a var() text, the
  // text remains pending. Properties that park in an else branch decide the other way round: there
  // the plain value wins.
  park(s.color_var, c.delta.color_var());
  follow_color(s);
}

void apply_background_color(ComputedStyle& s, const Context& c) {
  const DeclaredColor* v = c.delta.background_color();
  // Leaving here also leaves background_var_layers_only alone; only a declared background colour
  // may take the colour away from a pending background text.
  if (!v) return;
  switch (v->kind) {
    case DeclaredColor::Kind::Rgb: s.background = v->color; break;
    case DeclaredColor::Kind::Inherit: s.background = c.parent.background; break;
    case DeclaredColor::Kind::Initial: s.background.reset(); break;
    // The current colour is copied now, which is why apply_color has to run before this step.
    case DeclaredColor::Kind::CurrentColor: s.background = s.color; break;
    case DeclaredColor::Kind::Transparent: s.background.reset(); break;  // no background paints
  }
  // An earlier block's pending background text keeps giving its layers, but no longer its colour.
  if (s.background_var) s.background_var_layers_only = true;
}

void apply_backgrounds(ComputedStyle& s, const Context& c) {
  const StyleDelta& d = c.delta;
  if (const auto* paint = d.background_paint()) {
    s.background_paint = *paint;
    // background_paint mirrors the first layer. A single paint therefore replaces the whole list
    // and not just its front, or layers of an earlier block would still lie beneath it.
    s.background_layers.assign(1, *paint);
  }
  if (const auto* layers = d.background_layers()) {
    s.background_layers = *layers;
    // The list is applied after the single paint and so has the last word. An empty list clears
    // the mirrored paint too, since there is no front to copy.
    if (layers->empty()) {
      s.background_paint.reset();
    } else {
      s.background_paint = layers->front();
    }
  }
  // Each of these lists replaces the earlier one whole. Nothing here matches their lengths to the
  // number of layers.
  if (const auto* v = d.background_sizes()) s.background_sizes = *v;
  if (const auto* v = d.background_positions()) s.background_positions = *v;
  if (const auto* v = d.background_repeats()) s.background_repeats = *v;
  if (const auto* v = d.background_blend_modes()) s.background_blend_modes = *v;
  if (const auto* v = d.background_origins()) s.background_origins = *v;
  if (const auto* v = d.background_clips()) s.background_clips = *v;
  if (const std::string* text = d.background_color_var()) {
    s.background_var = *text;
    // A new text supplies both layers and colour, so the mark is taken back. This has to follow
    // apply_background_color, which sets the mark when the same block also declares a plain
    // colour.
    s.background_var_layers_only = false;
  }
}

void apply_font_family(ComputedStyle& s, const Context& c) {
  if (const FontSpec* v = c.delta.font_family()) {
    switch (v->kind) {
      case FontSpec::Kind::Stack:
        // font_name mirrors the first name of the stack and the two must change together. An empty
        // stack has no first name, so it changes neither.
        if (!v->names.empty()) {
          s.font_family = v->names;
          s.font_name = v->names.front();
        }
        break;
      case FontSpec::Kind::Inherit:
        s.font_family = c.parent.font_family;
        s.font_name = c.parent.font_name;
        break;
      case FontSpec::Kind::Initial:
        s.font_family = FontNameStack{default_font_family_name()};
        s.font_name = default_font_family_name();
        break;
    }
    s.font_family_var.reset();
  }
  // Like the text colour, a font family text is parked after the reset and stays pending even
  // beside a plain family in the same block.
  park(s.font_family_var, c.delta.font_family_var());
}

void apply_font_weight_and_style(ComputedStyle& s, const Context& c) {
  if (const FontWeightSpec* v = c.delta.font_weight()) {
    // Bolder and lighter step from the parent's weight. Stepping from s.font_weight would add up
    // when two matching blocks both say bolder.
    const uint16_t p = c.parent.font_weight;
    switch (v->kind) {
      case FontWeightSpec::Kind::Weight: s.font_weight = v->weight; break;
      case FontWeightSpec::Kind::Inherit: s.font_weight = p; break;
      case FontWeightSpec::Kind::Initial: s.font_weight = 400; break;
      case FontWeightSpec::Kind::Bolder: s.font_weight = bolder_weight(p); break;
      case FontWeightSpec::Kind::Lighter: s.font_weight = lighter_weight(p); break;
    }
    s.font_weight_var.reset();
  } else {
    // Reached only without a plain weight, so within one block the plain weight wins over the
    // text.
    park(s.font_weight_var, c.delta.font_weight_var());
  }
  if (const FontStyleSpec* v = c.delta.font_style()) {
    s.font_style = *v;
    s.font_style_var.reset();
  } else {
    park(s.font_style_var, c.delta.font_style_var());
  }
  apply_keyword(s.text_transform, c.delta.text_transform(), c.parent.text_transform, TextTransformMode::None);
}

void apply_transform_list(std::vector<TransformOp>& field, std::optional<std::string>& pending,
                          const TransformSpec* value, const std::string* text, const std::vector<TransformOp>& parent) {
  if (value) {
    apply_keyword(field, value, parent, std::vector<TransformOp>{});
    pending.reset();
  } else {
    // The old list stays in the field while the text is pending, so the combined transform rebuilt
    // by apply_transforms still contains the operations of an earlier block.
    park(pending, text);
  }
}

void apply_transforms(ComputedStyle& s, const Context& c) {
  const StyleDelta& d = c.delta;
  apply_transform_list(s.translate, s.translate_var, d.translate(), d.translate_var(), c.parent.translate);
  apply_transform_list(s.rotate, s.rotate_var, d.rotate(), d.rotate_var(), c.parent.rotate);
  apply_transform_list(s.scale, s.scale_var, d.scale(), d.scale_var(), c.parent.scale);
  apply_transform_list(s.transform_functions, s.transform_var, d.transform(), d.transform_var(),
                       c.parent.transform_functions);
  // Rebuilt on every call: translate, rotate, scale, then the transform property's own list.
  s.transform.clear();
  // The sum of the four sizes lets the combined list grow without a second allocation.
  s.transform.reserve(s.translate.size() + s.rotate.size() + s.scale.size() + s.transform_functions.size());
  // The order carries meaning, as transforms do not commute: moving by 10pt and then turning by 90
  // degrees ends elsewhere than turning first. rebuild_derived joins the same lists and must keep
  // the same order.
  for (const auto* list : {&s.translate, &s.rotate, &s.scale, &s.transform_functions}) {
    s.transform.insert(s.transform.end(), list->begin(), list->end());
  }
  // The initial origin is 50% on both axes, the centre of the box.
  apply_keyword(s.transform_origin, d.transform_origin(), c.parent.transform_origin,
                LengthPair{LengthSpec::Percent(0.5f), LengthSpec::Percent(0.5f)});
}

// --- Text, generated content and lists ---------------------------------------------------------------------

void apply_text_decoration(ComputedStyle& s, const Context& c) {
  const StyleDelta& d = c.delta;
  if (const auto* v = d.text_decoration_line()) {
    // Left as constructed for initial; the other two kinds fill it in.
    TextDecorationLines lines;
    switch (v->kind) {
      case DeclaredKeyword<TextDecorationLines>::Kind::Value: lines = v->value; break;
      case DeclaredKeyword<TextDecorationLines>::Kind::Inherit:
        lines = {c.parent.text_decoration_underline, c.parent.text_decoration_overline,
                 c.parent.text_decoration_line_through};
        break;
      case DeclaredKeyword<TextDecorationLines>::Kind::Initial: break;
    }
    // All three flags are written together, so a block that declares only an underline also turns
    // off an overline set by an earlier block.
    s.text_decoration_underline = lines.underline;
    s.text_decoration_overline = lines.overline;
    s.text_decoration_line_through = lines.line_through;
  }
  if (const DeclaredColor* v = d.text_decoration_color()) {
    switch (v->kind) {
      case DeclaredColor::Kind::Rgb:
        s.text_decoration_color = v->color;
        s.text_decoration_color_is_current_color = false;
        break;
      case DeclaredColor::Kind::Inherit:
        s.text_decoration_color = c.parent.text_decoration_color;
        s.text_decoration_color_is_current_color = false;
        break;
      case DeclaredColor::Kind::Transparent:  // recorded for border sides only; read as white like before
        s.text_decoration_color = Color::white();
        s.text_decoration_color_is_current_color = false;
        break;
      case DeclaredColor::Kind::Initial:
      case DeclaredColor::Kind::CurrentColor:
        s.text_decoration_color = s.color;
        // The flag lets follow_color refresh the copy when a later block changes the text colour.
        // Any fixed colour has to clear it, or the next call would overwrite that colour with
        // s.color.
        s.text_decoration_color_is_current_color = true;
        break;
    }
    s.text_decoration_color_var.reset();
  } else {
    park(s.text_decoration_color_var, d.text_decoration_color_var());
  }
  if (const auto* v = d.text_decoration_thickness()) {
    apply_keyword(s.text_decoration_thickness, v, c.parent.text_decoration_thickness,
                  TextDecorationThicknessSpec::Auto());
    // Runs on the field after the copy, and only for a value written in this block. Inherit and
    // initial skip the check.
    if (v->is_value()) s.text_decoration_thickness = usable_thickness(s.text_decoration_thickness);
    s.text_decoration_thickness_var.reset();
  } else {
    park(s.text_decoration_thickness_var, d.text_decoration_thickness_var());
  }
  apply_keyword(s.text_decoration_style, d.text_decoration_style(), c.parent.text_decoration_style,
                TextDecorationStyleMode::Solid);
  if (const auto* v = d.text_underline_offset()) {
    apply_keyword(s.text_underline_offset, v, c.parent.text_underline_offset, std::optional<LengthSpec>{});
    // apply_keyword has just copied the parent's length as written, and this replaces it with the
    // computed one: 0.1em under a 20pt parent arrives as 2pt. A parent without an offset leaves
    // the field empty, so there is nothing to compute.
    if (v->kind == TextUnderlineOffsetSpec::Kind::Inherit && c.parent.text_underline_offset) {
      s.text_underline_offset = c.parent.text_underline_offset->computed(c.parent.font_size, c.parent.root_font_size);
    }
    s.text_underline_offset_var.reset();
  } else {
    park(s.text_underline_offset_var, d.text_underline_offset_var());
  }
  if (const auto* v = d.text_underline_position()) {
    apply_keyword(s.text_underline_position, v, c.parent.text_underline_position, TextUnderlinePosition{});
    s.text_underline_position_var.reset();
  } else {
    park(s.text_underline_position_var, d.text_underline_position_var());
  }
  if (const auto* v = d.text_shadow()) {
    apply_keyword(s.text_shadow, v, c.parent.text_shadow, std::vector<BoxShadowSpec>{});
    s.text_shadow_var.reset();
  } else {
    park(s.text_shadow_var, d.text_shadow_var());
  }
  apply_keyword(s.text_overflow, d.text_overflow(), c.parent.text_overflow, TextOverflowMode::Clip);
  if (const TextIndentSpec* v = d.text_indent()) {
    // The kind of the length speaks for the whole property: with inherit and initial, the hanging
    // and each-line flags come from the parent or go back to false together with the length, and
    // those in the declaration are ignored.
    switch (v->length.kind()) {
      case LengthKind::Inherit:
        s.text_indent = c.parent.text_indent.computed(c.parent.font_size, c.parent.root_font_size);
        s.text_indent_hanging = c.parent.text_indent_hanging;
        s.text_indent_each_line = c.parent.text_indent_each_line;
        break;
      case LengthKind::Initial:
        s.text_indent = LengthSpec::Points(Pt{});
        s.text_indent_hanging = false;
        s.text_indent_each_line = false;
        break;
      default:
        s.text_indent = v->length;
        s.text_indent_hanging = v->hanging;
        s.text_indent_each_line = v->each_line;
        break;
    }
  }
}

// Appends a non-empty text to the accumulated text and to the part list (joining a trailing text part).
void append_content_text(std::string& text, std::vector<GeneratedContentPart>& parts, std::string_view t) {
  // An empty piece must not create a part: it would stand as an empty text between two counters,
  // or as the only part of the list.
  if (t.empty()) return;
  text += t;
  if (!parts.empty()) {
    // Neighbouring texts end up in one part: "a" followed by an attribute holding "b" gives the
    // single part "ab". A counter in between breaks the run, and the next text starts a new part.
    if (auto* last = std::get_if<GeneratedContentPart::Text>(&parts.back().value)) {
      last->text += t;
      return;
    }
  }
  parts.push_back(GeneratedContentPart{GeneratedContentPart::Text{std::string(t)}});
}

void apply_quotes_and_content(ComputedStyle& s, const Context& c) {
  // Quotes come before content because open and close quotes below are taken from s.quotes, which
  // this same block may change.
  if (const QuotesSpec* q = c.delta.quotes()) {
    switch (q->kind) {
      case QuotesSpec::Kind::Pairs: s.quotes = q->pairs; break;
      case QuotesSpec::Kind::Inherit: s.quotes = c.parent.quotes; break;
      case QuotesSpec::Kind::Auto: s.quotes = default_quotes(); break;
    }
  }
  const ContentSpec* v = c.delta.content();
  if (!v) return;
  switch (v->kind) {
    case ContentSpec::Kind::Normal:
    case ContentSpec::Kind::None:
    case ContentSpec::Kind::Initial:
      // No content is expressed by resetting both fields. That differs from an empty text, which
      // sets them and so still counts as content.
      s.content_text.reset();
      s.content.reset();
      break;
    case ContentSpec::Kind::Text:
      // The content is kept in two forms that must agree: the plain text, and a list of parts that
      // can also hold counters.
      s.content_text = v->text;
      s.content = std::vector<GeneratedContentPart>{GeneratedContentPart{GeneratedContentPart::Text{v->text}}};
      break;
    case ContentSpec::Kind::Inherit:
      // content_text tells whether the parent has content at all. If the parent holds the text but
      // no list, a list with that one text part is built, so that both forms are set here too.
      if (!c.parent.content_text) {
        s.content_text.reset();
        s.content.reset();
      } else {
        s.content_text = c.parent.content_text;
        s.content = c.parent.content ? *c.parent.content
                                     : std::vector<GeneratedContentPart>{
                                           GeneratedContentPart{GeneratedContentPart::Text{*c.parent.content_text}}};
      }
      break;
    case ContentSpec::Kind::Parts: {
      std::string text;
      std::vector<GeneratedContentPart> parts;
      for (const ContentPart& part : v->parts) {
        if (const auto* t = std::get_if<ContentPart::Text>(&part.value)) {
          append_content_text(text, parts, t->text);
        } else if (const auto* a = std::get_if<ContentPart::Attr>(&part.value)) {
          // An attribute that the element lacks adds nothing, but it does not cancel the content:
          // the other parts are still collected.
          if (auto it = c.element.attributes.find(a->name); it != c.element.attributes.end()) {
            append_content_text(text, parts, it->second);
          }
        } else if (const auto* k = std::get_if<ContentPart::Counter>(&part.value)) {
          // A counter goes into the list only, because its value is not known at this point. "Fig.
          // ", a counter and ": " give three parts, while the plain text reads "Fig. : ".
          parts.push_back(GeneratedContentPart{*k});
        } else if (const auto* k = std::get_if<ContentPart::Counters>(&part.value)) {
          parts.push_back(GeneratedContentPart{*k});
        } else if (const auto* q = std::get_if<ContentPart::Quote>(&part.value)) {
          // No quote depth is kept: every open and close quote uses the first pair.
          if (!s.quotes.empty() && *q == ContentPart::Quote::OpenQuote) {
            append_content_text(text, parts, s.quotes.front().open);
          } else if (!s.quotes.empty() && *q == ContentPart::Quote::CloseQuote) {
            append_content_text(text, parts, s.quotes.front().close);
          }
        }
      }
      // Set even if no part produced text, so content made of counters alone is present with an
      // empty text and is not mistaken for none.
      s.content_text = std::move(text);
      s.content = std::move(parts);
      break;
    }
  }
}

void apply_lists_and_spacing(ComputedStyle& s, const Context& c) {
  const StyleDelta& d = c.delta;
  // Each counter list replaces the one of an earlier block. Two blocks that increment different
  // counters do not add up; the later list stands alone.
  if (const auto* v = d.counter_reset()) s.counter_reset = *v;
  if (const auto* v = d.counter_increment()) s.counter_increment = *v;
  if (const auto* v = d.counter_set()) s.counter_set = *v;
  apply_keyword(s.word_break, d.word_break(), c.parent.word_break, WordBreakMode::Normal);
  apply_keyword(s.overflow_wrap, d.overflow_wrap(), c.parent.overflow_wrap, WordBreakMode::Normal);
  if (const auto* v = d.line_break()) {
    apply_keyword(s.line_break, v, c.parent.line_break, LineBreakMode::Auto);
    s.line_break_var.reset();
  } else {
    park(s.line_break_var, d.line_break_var());
  }
  if (const ListStyleTypeSpec* v = d.list_style_type()) {
    // The three fields are always written together. Otherwise a marker text or symbols from an
    // earlier block would survive a later change of the type.
    s.list_style_type = v->mode;
    s.list_style_marker = v->marker;
    s.list_style_symbols = v->symbols;
  }
  if (const auto* v = d.list_style_image()) {
    using K = DeclaredKeyword<ListStyleImageSpec>::Kind;
    if (v->kind == K::Inherit) {
      s.list_style_image = c.parent.list_style_image;
      s.list_style_image_paint = c.parent.list_style_image_paint;
    } else if (v->kind == K::Initial || v->value.kind == ListStyleImageSpec::Kind::None) {
      s.list_style_image.reset();
      s.list_style_image_paint.reset();
    } else if (v->value.kind == ListStyleImageSpec::Kind::Url) {
      s.list_style_image = v->value.text;
      // A url carries no paint. Clearing the field keeps a gradient of an earlier block from
      // standing beside the new image.
      s.list_style_image_paint.reset();
    } else {
      s.list_style_image = v->value.text;
      s.list_style_image_paint = v->value.paint;
      // Without a ready paint the text is split and its pieces are tried in order; the first that
      // yields a paint is taken. If none does, the paint stays empty, as the assignment above left
      // it, and only the text is kept.
      if (!v->value.paint) {
        for (const std::string& piece : split_args(v->value.text)) {
          if (auto paint = background_layer_paint_from_text(piece, s)) {
            s.list_style_image_paint = std::move(paint);
            break;
          }
        }
      }
    }
  }
  apply_keyword(s.list_style_position, d.list_style_position(), c.parent.list_style_position,
                ListStylePositionMode::Outside);
  if (const LengthSpec* v = d.letter_spacing()) {
    s.letter_spacing = spacing_points(*v, s, c.root_font_size, c.parent.letter_spacing);
  }
  if (const LengthSpec* v = d.word_spacing()) {
    s.word_spacing = spacing_points(*v, s, c.root_font_size, c.parent.word_spacing);
  }
  if (const TabSizeSpec* v = d.tab_size()) {
    switch (v->kind) {
      case TabSizeSpec::Kind::Spaces:
        // The finite test comes first: NaN and infinity become 8, the initial value. Among finite
        // numbers those below zero are raised to it, so -3 gives 0 and 4 stays 4.
        s.tab_size = TabSizeSpec::Spaces(std::isfinite(v->spaces) ? std::fmax(v->spaces, 0.0f) : 8.0f);
        break;
      case TabSizeSpec::Kind::Length: s.tab_size = *v; break;
      case TabSizeSpec::Kind::Inherit: s.tab_size = c.parent.tab_size; break;
      case TabSizeSpec::Kind::Initial: s.tab_size = TabSizeSpec::Spaces(8); break;
    }
  }
  if (const auto* v = d.break_before()) s.break_before = *v;
  if (const auto* v = d.break_after()) s.break_after = *v;
  if (const auto* v = d.break_inside()) s.break_inside = *v;
  // A declared 0 passes through here and for widows below; final_fixups raises it to 1.
  apply_keyword(s.orphans, d.orphans(), c.parent.orphans, uint32_t{2});
  apply_keyword(s.widows, d.widows(), c.parent.widows, uint32_t{2});
  // Direction and writing mode have to be settled before the box, border and layout steps, which
  // use them to map logical sides and sizes to physical ones. Moved after those steps, this
  // block's logical margins would follow the previous writing mode.
  apply_keyword(s.direction, d.direction(), c.parent.direction, DirectionMode::Ltr);
  apply_keyword(s.writing_mode, d.writing_mode(), c.parent.writing_mode, WritingModeMode::HorizontalTb);
}

// --- Box model, sizes and text alignment -------------------------------------------------------------------

struct SizeField {
  // Pointers to members tie a size to its pending text. One function can then serve all six sizes,
  // and a logical size can choose its physical target at run time.
  LengthSpec ComputedStyle::*field;
  std::optional<std::string> ComputedStyle::*pending;
};

constexpr SizeField kWidth{&ComputedStyle::width, &ComputedStyle::width_var};
constexpr SizeField kHeight{&ComputedStyle::height, &ComputedStyle::height_var};
constexpr SizeField kMinWidth{&ComputedStyle::min_width, &ComputedStyle::min_width_var};
constexpr SizeField kMaxWidth{&ComputedStyle::max_width, &ComputedStyle::max_width_var};
constexpr SizeField kMinHeight{&ComputedStyle::min_height, &ComputedStyle::min_height_var};
constexpr SizeField kMaxHeight{&ComputedStyle::max_height, &ComputedStyle::max_height_var};

void apply_size(ComputedStyle& s, const ComputedStyle& parent, SizeField f, const LengthSpec* v) {
  // The pending text is cleared on the same field that took the value. For inline-size in a
  // vertical writing mode that is height_var, not width_var.
  if (apply_length(s.*(f.field), v, parent.*(f.field), LengthSpec::Auto(), parent)) (s.*(f.pending)).reset();
}

void apply_box_model(ComputedStyle& s, const Context& c) {
  const StyleDelta& d = c.delta;
  const WritingModeMode wm = s.writing_mode;
  const DirectionMode dir = s.direction;
  // The parent's sides travel with the parent's own font sizes and not with the element's, which
  // may differ by now.
  const ParentSides parent_margin{c.parent.margin, c.parent.font_size, c.parent.root_font_size};
  if (const EdgeDelta* e = d.margin()) apply_edge_delta(s.margin, *e, parent_margin);
  // Logical sides are applied after the physical ones. If one block declares margin-left and
  // margin-inline-start and both mean the left side, the logical value stands. Padding and border
  // widths follow the same order.
  apply_logical_box_edge_delta(s.margin, parent_margin,
                               {d.margin_inline_start(), d.margin_inline_end(), d.margin_block_start(),
                                d.margin_block_end()},
                               wm, dir);
  const ParentSides parent_padding{c.parent.padding, c.parent.font_size, c.parent.root_font_size};
  if (const EdgeDelta* e = d.padding()) apply_edge_delta(s.padding, *e, parent_padding);
  apply_logical_box_edge_delta(s.padding, parent_padding,
                               {d.padding_inline_start(), d.padding_inline_end(), d.padding_block_start(),
                                d.padding_block_end()},
                               wm, dir);

  apply_size(s, c.parent, kWidth, d.width());
  apply_size(s, c.parent, kMinWidth, d.min_width());
  apply_size(s, c.parent, kMaxWidth, d.max_width());
  apply_size(s, c.parent, kHeight, d.height());
  apply_size(s, c.parent, kMinHeight, d.min_height());
  apply_size(s, c.parent, kMaxHeight, d.max_height());
  const bool horizontal = wm == WritingModeMode::HorizontalTb;
  // In horizontal text the inline size is the width. In every other writing mode the pairs swap,
  // minimum and maximum included: inline-size: 100pt then sets the height and block-size the
  // width.
  const SizeField inline_size = horizontal ? kWidth : kHeight;
  const SizeField block_size = horizontal ? kHeight : kWidth;
  const SizeField min_inline = horizontal ? kMinWidth : kMinHeight;
  const SizeField max_inline = horizontal ? kMaxWidth : kMaxHeight;
  const SizeField min_block = horizontal ? kMinHeight : kMinWidth;
  const SizeField max_block = horizontal ? kMaxHeight : kMaxWidth;
  // These write to the same fields as the six calls above, so within one block a logical size wins
  // over the physical size it maps to.
  apply_size(s, c.parent, inline_size, d.inline_size());
  apply_size(s, c.parent, block_size, d.block_size());
  apply_size(s, c.parent, min_inline, d.min_inline_size());
  apply_size(s, c.parent, max_inline, d.max_inline_size());
  apply_size(s, c.parent, min_block, d.min_block_size());
  apply_size(s, c.parent, max_block, d.max_block_size());
  // All texts are parked after all plain sizes, because apply_size clears the pending text of its
  // field. If a block holds width with var() and a plain inline-size, horizontal text takes the
  // plain value into the field and keeps the width text pending.
  park(s.width_var, d.width_var());
  park(s.min_width_var, d.min_width_var());
  park(s.max_width_var, d.max_width_var());
  park(s.height_var, d.height_var());
  park(s.min_height_var, d.min_height_var());
  park(s.max_height_var, d.max_height_var());
  // Logical texts come last and replace a physical text parked just above for the same field.
  park(s.*(inline_size.pending), d.inline_size_var());
  park(s.*(block_size.pending), d.block_size_var());
  park(s.*(min_inline.pending), d.min_inline_size_var());
  park(s.*(max_inline.pending), d.max_inline_size_var());
  park(s.*(min_block.pending), d.min_block_size_var());
  park(s.*(max_block.pending), d.max_block_size_var());

  if (const auto* v = d.text_align()) s.text_align = *v;
  apply_keyword(s.text_align_last, d.text_align_last(), c.parent.text_align_last, TextAlignLastMode::Auto);
  if (const auto* v = d.text_justify()) {
    apply_keyword(s.text_justify, v, c.parent.text_justify, TextJustifyMode::Auto);
    s.text_justify_var.reset();
  } else {
    park(s.text_justify_var, d.text_justify_var());
  }
  if (const auto* v = d.hyphens()) {
    apply_keyword(s.hyphens, v, c.parent.hyphens, HyphensMode::Manual);
    s.hyphens_var.reset();
  } else {
    park(s.hyphens_var, d.hyphens_var());
  }
  if (const HyphenateCharacterSpec* v = d.hyphenate_character()) {
    switch (v->kind) {
      case HyphenateCharacterSpec::Kind::Auto:
      // An empty field stands for auto, so auto and initial both clear a character set by an
      // earlier block.
      case HyphenateCharacterSpec::Kind::Initial: s.hyphenate_character.reset(); break;
      case HyphenateCharacterSpec::Kind::Text: s.hyphenate_character = v->text; break;
      case HyphenateCharacterSpec::Kind::Inherit: s.hyphenate_character = c.parent.hyphenate_character; break;
    }
    s.hyphenate_character_var.reset();
  } else {
    park(s.hyphenate_character_var, d.hyphenate_character_var());
  }
  if (const auto* v = d.text_wrap_mode()) {
    apply_keyword(s.text_wrap_mode, v, c.parent.text_wrap_mode, TextWrapMode::Wrap);
    s.text_wrap_mode_var.reset();
  } else {
    park(s.text_wrap_mode_var, d.text_wrap_mode_var());
  }
  if (const auto* v = d.text_wrap_style()) {
    apply_keyword(s.text_wrap_style, v, c.parent.text_wrap_style, TextWrapStyleMode::Auto);
    s.text_wrap_style_var.reset();
  } else {
    park(s.text_wrap_style_var, d.text_wrap_style_var());
  }
  if (const auto* v = d.vertical_align()) {
    s.vertical_align = *v;
    s.vertical_align_var.reset();
  } else {
    park(s.vertical_align_var, d.vertical_align_var());
  }
  follow_color(s);
}

// --- Borders, outline, tables and effects ------------------------------------------------------------------

// Drop shadows that take the current colour get it now; an identity chain is no filter at all.
void apply_filter(std::optional<PaintFilterSpec>& field, const std::string* text, const PaintFilterSpec* parsed,
                  const ComputedStyle& s) {
  std::optional<PaintFilterSpec> spec;
  // The text is preferred to the parsed filter because it is read with this element's font sizes.
  // The steps that set font size and colour must therefore have run before.
  if (text) {
    spec = parse_filter_spec_str_with_mode(*text, s.font_size, s.root_font_size);
    // Text that cannot be read counts as no declaration: the filter of an earlier block stays and
    // is not cleared.
    if (!spec) return;
  } else if (parsed) {
    spec = *parsed;
  } else {
    return;
  }
  for (auto& shadow : spec->drop_shadows) {
    // The colour is written into `spec`, a local copy. The delta is shared by other elements with
    // other colours and must stay as it is.
    if (!shadow.color_is_current_color) continue;
    shadow.color = s.color;
    shadow.opacity = 1;
    shadow.color_is_current_color = false;
  }
  if (spec->is_identity()) {
    field.reset();
  } else {
    field = std::move(spec);
  }
}

void apply_borders(ComputedStyle& s, const Context& c) {
  const StyleDelta& d = c.delta;
  const WritingModeMode wm = s.writing_mode;
  const DirectionMode dir = s.direction;
  const ParentSides parent_widths{c.parent.border_width, c.parent.font_size, c.parent.root_font_size};
  if (const EdgeDelta* e = d.border_width()) apply_edge_delta(s.border_width, *e, parent_widths);
  apply_logical_box_edge_delta(s.border_width, parent_widths,
                               {d.border_inline_start_width(), d.border_inline_end_width(),
                                d.border_block_start_width(), d.border_block_end_width()},
                               wm, dir);

  if (const DeclaredColor* v = d.border_color()) {
    // A parent without a border colour of its own passes on its text colour.
    const Color color = declared_color(*v, s, c.parent.border_color.value_or(c.parent.color));
    s.border_color = color;
    s.border_color_var.reset();
    // The common colour reaches all four sides and removes their pending texts. Colours for single
    // sides are applied further down, so they can override it within the same block.
    for (unsigned i = 0; i < 4; ++i) {
      border_color_of(s, static_cast<BoxSide>(i)) = color;
      border_color_var_of(s, static_cast<BoxSide>(i)).reset();
      // declared_color returns white for transparent, so this flag is the only thing that tells a
      // side that paints nothing from one that is really white.
      s.border_transparent[i] = v->kind == DeclaredColor::Kind::Transparent;
    }
  }
  if (const std::string* text = d.border_color_var()) {
    s.border_color_var = *text;
    for (unsigned i = 0; i < 4; ++i) {
      border_color_var_of(s, static_cast<BoxSide>(i)) = *text;
      // The pending text may turn out to be a visible colour, so the transparency of an earlier
      // value must not cling to the side.
      s.border_transparent[i] = false;
    }
  }
  // The index is cast to BoxSide, so the arrays must keep the order top, right, bottom, left. The
  // steps go from all sides to physical and then to logical sides, with plain colours before var()
  // texts in each, and a later step has the last word on a side.
  const DeclaredColor* physical[4] = {d.border_top_color(), d.border_right_color(), d.border_bottom_color(),
                                      d.border_left_color()};
  const std::string* physical_vars[4] = {d.border_top_color_var(), d.border_right_color_var(),
                                         d.border_bottom_color_var(), d.border_left_color_var()};
  for (unsigned i = 0; i < 4; ++i) {
    if (physical[i]) apply_border_color_to_side(s, static_cast<BoxSide>(i), *physical[i], c.parent);
  }
  for (unsigned i = 0; i < 4; ++i) {
    if (physical_vars[i]) set_pending_border_color_var_for_side(s, static_cast<BoxSide>(i), *physical_vars[i]);
  }
  // Indexed by LogicalSide: inline start, inline end, block start, block end. physical_side turns
  // each into a side of the box using the writing mode and direction settled earlier.
  const DeclaredColor* logical[4] = {d.border_inline_start_color(), d.border_inline_end_color(),
                                     d.border_block_start_color(), d.border_block_end_color()};
  const std::string* logical_vars[4] = {d.border_inline_start_color_var(), d.border_inline_end_color_var(),
                                        d.border_block_start_color_var(), d.border_block_end_color_var()};
  for (unsigned i = 0; i < 4; ++i) {
    if (logical[i]) {
      apply_border_color_to_side(s, physical_side(static_cast<LogicalSide>(i), wm, dir), *logical[i], c.parent);
    }
  }
  for (unsigned i = 0; i < 4; ++i) {
    if (logical_vars[i]) {
      set_pending_border_color_var_for_side(s, physical_side(static_cast<LogicalSide>(i), wm, dir),
                                            *logical_vars[i]);
    }
  }

  if (const BorderStyleSides* v = d.border_style()) {
    for (unsigned i = 0; i < 4; ++i) {
      // Each side is optional, and a side the block does not name keeps its style. The logical
      // styles below work alike and win where both name the same side.
      if ((*v)[i]) s.border_style[i] = *(*v)[i];
    }
  }
  if (const BorderStyleSides* v = d.border_style_logical()) {
    for (unsigned i = 0; i < 4; ++i) {
      if ((*v)[i]) s.border_style[static_cast<unsigned>(physical_side(static_cast<LogicalSide>(i), wm, dir))] = *(*v)[i];
    }
  }

  apply_length(s.outline_width, d.outline_width(), c.parent.outline_width, LengthSpec::Points(Pt{}), c.parent);
  if (apply_length(s.outline_offset, d.outline_offset(), c.parent.outline_offset, LengthSpec::Points(Pt{}),
                   c.parent)) {
    // Only a plain offset clears the text. If the block declares neither, both the old offset and
    // its pending text remain.
    s.outline_offset_var.reset();
  } else {
    park(s.outline_offset_var, d.outline_offset_var());
  }
  if (const auto* v = d.outline_style()) s.outline_style = *v;
  if (const DeclaredColor* v = d.outline_color()) {
    switch (v->kind) {
      case DeclaredColor::Kind::Rgb: s.outline_color = v->color; break;
      // Without an outline colour of its own, the parent's outline takes its text colour. The
      // child gets that as a fixed colour and does not follow its own text.
      case DeclaredColor::Kind::Inherit: s.outline_color = c.parent.outline_color.value_or(c.parent.color); break;
      case DeclaredColor::Kind::Initial:
      // An empty field stands for the current colour, so both cases just clear it and no copy has
      // to be kept in step later.
      case DeclaredColor::Kind::CurrentColor: s.outline_color.reset(); break;
      case DeclaredColor::Kind::Transparent: s.outline_color = Color::white(); break;  // border sides only
    }
  }
  if (const auto* v = d.outline_visible()) s.outline_visible = *v;
  if (const auto* v = d.border_collapse()) s.border_collapse = *v;
  if (const auto* v = d.caption_side()) s.caption_side = *v;
  if (const auto* v = d.border_spacing()) s.border_spacing = *v;
  if (const auto* v = d.table_layout()) s.table_layout = *v;
  if (const auto* v = d.empty_cells()) s.empty_cells = *v ? EmptyCellsMode::Hide : EmptyCellsMode::Show;
  if (const auto* v = d.border_radius()) s.border_radius = *v;
}

void apply_effects(ComputedStyle& s, const Context& c) {
  const StyleDelta& d = c.delta;
  if (const auto* v = d.box_shadow()) s.box_shadow = *v;
  if (const auto* v = d.box_shadows()) {
    s.box_shadows = *v;
    // box_shadow mirrors the first shadow of the list. The list is applied after the single shadow
    // and overrides it, and an empty list clears both.
    if (v->empty()) {
      s.box_shadow.reset();
    } else {
      s.box_shadow = v->front();
    }
  }
  apply_filter(s.paint_filter, d.filter_text(), d.filter(), s);
  apply_filter(s.backdrop_filter, d.backdrop_filter_text(), d.backdrop_filter(), s);
  if (const auto* v = d.will_change_backdrop_root()) s.will_change_backdrop_root = *v;
  if (const auto* v = d.mask_backdrop_root()) s.mask_backdrop_root = *v;
  if (const auto* v = d.mix_blend_mode()) s.mix_blend_mode = *v;
  if (const IsolationSpec* v = d.isolation()) {
    s.isolation = v->kind == IsolationSpec::Kind::Inherit ? c.parent.isolation
                  : v->kind == IsolationSpec::Kind::Initial ? false
                                                            : v->value == IsolationMode::Isolate;
  }
  if (const OpacitySpec* v = d.opacity()) {
    switch (v->kind) {
      // Limits the value to the range 0 to 1: 1.5 gives 1 and -0.2 gives 0. NaN fails the first
      // comparison and gives 0 as well.
      case OpacitySpec::Kind::Value: s.opacity = v->value > 0 ? (v->value < 1 ? v->value : 1.0f) : 0.0f; break;
      case OpacitySpec::Kind::Inherit: s.opacity = c.parent.opacity; break;
      case OpacitySpec::Kind::Initial: s.opacity = 1; break;
    }
  }
  if (const ContainerNamesSpec* v = d.container_name()) {
    switch (v->kind) {
      case ContainerNamesSpec::Kind::Names: s.container_name = v->names; break;
      case ContainerNamesSpec::Kind::None: s.container_name.clear(); break;
      case ContainerNamesSpec::Kind::Inherit: s.container_name = c.parent.container_name; break;
    }
  }
  apply_keyword(s.container_type, d.container_type(), c.parent.container_type, ContainerTypeMode::Normal);
  apply_keyword(s.clip_rect, d.clip_rect(), c.parent.clip_rect, std::optional<flowable::ClipRectSpec>{});
  if (const ClipPathSpec* v = d.clip_path()) {
    switch (v->kind) {
      case ClipPathSpec::Kind::Value:
        s.clip_path = v->shape;
        // The reference box goes with the shape: none and initial put it back to the border box,
        // and inherit takes both from the parent.
        s.clip_path_box = v->reference_box;
        break;
      case ClipPathSpec::Kind::None:
      case ClipPathSpec::Kind::Initial:
        s.clip_path.reset();
        s.clip_path_box = ClipPathBoxMode::BorderBox;
        break;
      case ClipPathSpec::Kind::Inherit:
        s.clip_path = c.parent.clip_path;
        s.clip_path_box = c.parent.clip_path_box;
        break;
    }
    // clip_path_inset is a second copy of the shape when that is an inset. It is cleared first, or
    // a change from an inset to another shape, or to none, would leave the old inset behind.
    s.clip_path_inset.reset();
    if (s.clip_path) {
      if (const auto* inset = std::get_if<flowable::ClipPathShapeSpec::Inset>(&s.clip_path->value)) {
        s.clip_path_inset = *inset;
      }
    }
  }
  if (const auto* v = d.white_space_collapse()) {
    apply_keyword(s.white_space, v, c.parent.white_space, WhiteSpaceMode::Normal);
    s.white_space_var.reset();
  } else {
    park(s.white_space_var, d.white_space_collapse_var());
  }
}

// --- Display, position, flex and grid ----------------------------------------------------------------------

void apply_layout(ComputedStyle& s, const Context& c) {
  const StyleDelta& d = c.delta;
  apply_keyword(s.display, d.display(), c.parent.display, DisplayMode::Inline);
  apply_keyword(s.visibility, d.visibility(), c.parent.visibility, VisibilityMode::Visible);
  if (const auto* v = d.position()) s.position = *v;
  if (const auto* v = d.z_index()) s.z_index = *v;
  if (const auto* v = d.box_sizing()) s.box_sizing = *v;

  const LengthSpec* insets[4] = {d.inset_top(), d.inset_right(), d.inset_bottom(), d.inset_left()};
  const std::string* inset_vars[4] = {d.inset_top_var(), d.inset_right_var(), d.inset_bottom_var(),
                                      d.inset_left_var()};
  // Physical insets in the order left, top, right, bottom.
  for (const BoxSide side : {BoxSide::Left, BoxSide::Top, BoxSide::Right, BoxSide::Bottom}) {
    // The side's value indexes the two arrays above, which therefore list top, right, bottom, left
    // although the loop visits the sides in another order.
    const auto i = static_cast<unsigned>(side);
    if (insets[i]) apply_inset_to_side(s, side, *insets[i], c.parent);
    // Parked after the plain inset, so a text in the same block is the last thing recorded for the
    // side.
    park(inset_var_of(s, side), inset_vars[i]);
  }
  const LengthSpec* logical[4] = {d.inset_inline_start(), d.inset_inline_end(), d.inset_block_start(),
                                  d.inset_block_end()};
  // Logical insets follow the physical ones and win where both name the same side. They need the
  // writing mode and direction stored by apply_lists_and_spacing.
  for (unsigned i = 0; i < 4; ++i) {
    if (logical[i]) {
      apply_inset_to_side(s, physical_side(static_cast<LogicalSide>(i), s.writing_mode, s.direction), *logical[i],
                          c.parent);
    }
  }

  // None of these is inherited by default; inherit takes the parent's computed value.
  apply_keyword(s.flex_direction, d.flex_direction(), c.parent.flex_direction, FlexDirectionMode::Row);
  apply_keyword(s.flex_wrap, d.flex_wrap(), c.parent.flex_wrap, FlexWrapMode::NoWrap);
  if (apply_length(s.flex_basis, d.flex_basis(), c.parent.flex_basis, LengthSpec::Auto(), c.parent)) {
    // Only a declared basis clears the text. The park that follows is unconditional, so a text in
    // the same block stays pending beside the plain value; gap below works in the same way.
    s.flex_basis_var.reset();
  }
  park(s.flex_basis_var, d.flex_basis_var());
  apply_keyword(s.order, d.order(), c.parent.order, 0);
  apply_keyword(s.justify_content, d.justify_content(), c.parent.justify_content, AlignContentMode::FlexStart);
  apply_keyword(s.align_items, d.align_items(), c.parent.align_items, AlignItemsMode::Stretch);
  apply_keyword(s.align_self, d.align_self(), c.parent.align_self, AlignSelfMode::Auto);
  apply_keyword(s.align_content, d.align_content(), c.parent.align_content, AlignContentMode::FlexStart);
  // Counts and lines: 0 stands for none.
  auto count = [](std::optional<uint32_t>& field, const DeclaredKeyword<uint32_t>* v,
                  const std::optional<uint32_t>& parent) {
    if (!v) return;
    switch (v->kind) {
      case DeclaredKeyword<uint32_t>::Kind::Value:
        // A declared 0 becomes an empty field, the same state that initial gives, while 3 is
        // stored as 3. Readers need to test only for presence.
        field = v->value == 0 ? std::nullopt : std::optional<uint32_t>(v->value);
        break;
      case DeclaredKeyword<uint32_t>::Kind::Inherit: field = parent; break;
      case DeclaredKeyword<uint32_t>::Kind::Initial: field.reset(); break;
    }
  };
  count(s.grid_columns, d.grid_columns(), c.parent.grid_columns);
  count(s.grid_rows, d.grid_rows(), c.parent.grid_rows);
  count(s.grid_column_start, d.grid_column_start(), c.parent.grid_column_start);
  count(s.grid_row_start, d.grid_row_start(), c.parent.grid_row_start);
  apply_keyword(s.grid_column_name, d.grid_column_name(), c.parent.grid_column_name, std::string{});
  apply_keyword(s.grid_row_name, d.grid_row_name(), c.parent.grid_row_name, std::string{});
  apply_keyword(s.grid_column_start_side, d.grid_column_start_side(), c.parent.grid_column_start_side,
                GridLineSide{});
  apply_keyword(s.grid_row_start_side, d.grid_row_start_side(), c.parent.grid_row_start_side, GridLineSide{});
  apply_keyword(s.grid_column_end, d.grid_column_end(), c.parent.grid_column_end, GridLineSide{});
  apply_keyword(s.grid_row_end, d.grid_row_end(), c.parent.grid_row_end, GridLineSide{});
  apply_keyword(s.grid_template_areas, d.grid_template_areas(), c.parent.grid_template_areas, GridTemplateAreas{});
  apply_keyword(s.grid_column_lines, d.grid_column_lines(), c.parent.grid_column_lines, GridLineNames{});
  apply_keyword(s.grid_row_lines, d.grid_row_lines(), c.parent.grid_row_lines, GridLineNames{});
  apply_keyword(s.grid_column_tracks, d.grid_column_tracks(), c.parent.grid_column_tracks, GridTrackList{});
  apply_keyword(s.grid_row_tracks, d.grid_row_tracks(), c.parent.grid_row_tracks, GridTrackList{});
  if (apply_length(s.gap, d.gap(), c.parent.gap, LengthSpec::Points(Pt{}), c.parent)) s.gap_var.reset();
  park(s.gap_var, d.gap_var());
  // Initially an item does not grow but may shrink, hence 0 here and 1 for flex_shrink.
  apply_keyword(s.flex_grow, d.flex_grow(), c.parent.flex_grow, 0.0f);
  apply_keyword(s.flex_shrink, d.flex_shrink(), c.parent.flex_shrink, 1.0f);

  const bool horizontal = s.writing_mode == WritingModeMode::HorizontalTb;
  bool overflow = false;
  // The comma joins both assignments into the one statement that the if governs; split into two
  // statements without braces, the flag would be set every time.
  if (const auto* v = d.overflow_x()) s.overflow_x = *v, overflow = true;
  if (const auto* v = d.overflow_y()) s.overflow_y = *v, overflow = true;
  // The logical axes come second and win over the physical ones. In a vertical writing mode
  // overflow-inline lands on overflow_y and overflow-block on overflow_x.
  if (const auto* v = d.overflow_inline()) (horizontal ? s.overflow_x : s.overflow_y) = *v, overflow = true;
  if (const auto* v = d.overflow_block()) (horizontal ? s.overflow_y : s.overflow_x) = *v, overflow = true;
  // Waits until both axes have their final values, because in CSS the value of one axis can change
  // what the other computes to. Skipped when the block declares no overflow.
  if (overflow) settle_overflow_axes(s);
  apply_keyword(s.object_fit, d.object_fit(), c.parent.object_fit, ObjectFitMode::Fill);
  apply_keyword(s.object_position, d.object_position(), c.parent.object_position, ObjectPosition{});
}

// --- Custom properties and box-edge references -------------------------------------------------------------

template <typename Map>
void erase_name(Map& map, const std::string& name) {
  if (auto it = map.find(name); it != map.end()) map.erase(it);
}

void apply_custom_properties(ComputedStyle& s, const StyleDelta& delta, const RegisteredProperties& registrations) {
  const CustomProperties& declared = delta.custom_properties();
  if (declared.empty()) return;
  InvalidCustomPropertyNames invalid;
  // Names whose raw value does not suit their registration are collected first. The loops below
  // skip them in every map, and the last loop gives them their registered initial value.
  collect_invalid_custom_property_names(declared.raw_values(), registrations, invalid);
  // A rule that sets the values the element holds already (`*` giving every element the same ones, which it
  // inherits as well) leaves the maps shared with the parent: a theme's thousand properties are not copied.
  if (invalid.empty() && s.custom_properties.maps().holds_all(declared.maps())) return;
  CustomPropertyMaps& m = s.custom_properties.edit();
  auto stored = [&](const std::string& name) { return invalid.find(name) == invalid.end(); };
  for (const auto& [name, v] : declared.lengths()) {
    if (!stored(name)) continue;
    // A name has one kind of value at a time. If --x was inherited as a colour and is now a
    // length, the colour must go, or a reader that looks for colours would still find the old one.
    // The loops for colours, unresolved values and font stacks clear the other kinds likewise.
    m.lengths[name] = v;
    erase_name(m.colors, name), erase_name(m.color_alphas, name), erase_name(m.unresolved_values, name),
        erase_name(m.font_stacks, name);
  }
  for (const auto& [name, v] : declared.colors()) {
    if (!stored(name)) continue;
    m.colors[name] = v;
    erase_name(m.lengths, name), erase_name(m.unresolved_values, name), erase_name(m.font_stacks, name);
  }
  for (const auto& [name, v] : declared.color_alphas()) {
    if (stored(name)) m.color_alphas[name] = v;
  }
  for (const auto& [name, v] : declared.unresolved_values()) {
    if (!stored(name)) continue;
    m.unresolved_values[name] = v;
    erase_name(m.lengths, name), erase_name(m.colors, name), erase_name(m.color_alphas, name),
        erase_name(m.font_stacks, name);
  }
  for (const auto& [name, v] : declared.raw_values()) {
    // The raw text is kept beside the typed value and replaces none, so nothing is erased here.
    if (stored(name)) m.raw_values[name] = v;
  }
  for (const auto& [name, v] : declared.font_stacks()) {
    if (!stored(name)) continue;
    m.font_stacks[name] = v;
    erase_name(m.lengths, name), erase_name(m.colors, name), erase_name(m.color_alphas, name),
        erase_name(m.unresolved_values, name);
  }
  // A value that does not suit its registration behaves as the registered initial value.
  for (const std::string& name : invalid) {
    auto reg = registrations.find(name);
    if (reg == registrations.end()) continue;
    // The inherited value is removed before the initial one is set. A registration without an
    // initial value leaves the name cleared.
    s.clear_custom_property_value(name);
    if (reg->second.initial_value) s.set_custom_property_raw_value(name, *reg->second.initial_value);
  }
}

void apply_edge_references(ComputedStyle& s, const Context& c) {
  const StyleDelta& d = c.delta;
  // Taken after apply_custom_properties, so a block that sets --space and margin: var(--space)
  // finds its own new value and not the inherited one.
  const auto& lengths = s.custom_lengths();
  const auto& unresolved = s.custom_unresolved_values();
  struct Group {
    // A reference into the style, so the calls in the loop below change the style's own margin,
    // padding and border widths.
    SideLengths& field;
    ParentSides parent;
    const EdgeDelta* physical;
    std::array<const LengthVarExpr*, 4> logical;
  };
  const Group groups[] = {
      {s.margin, {c.parent.margin, c.parent.font_size, c.parent.root_font_size}, d.margin(),
       {d.margin_inline_start_var(), d.margin_inline_end_var(), d.margin_block_start_var(), d.margin_block_end_var()}},
      {s.padding, {c.parent.padding, c.parent.font_size, c.parent.root_font_size}, d.padding(),
       {d.padding_inline_start_var(), d.padding_inline_end_var(), d.padding_block_start_var(),
        d.padding_block_end_var()}},
      {s.border_width, {c.parent.border_width, c.parent.font_size, c.parent.root_font_size}, d.border_width(),
       {d.border_inline_start_width_var(), d.border_inline_end_width_var(), d.border_block_start_width_var(),
        d.border_block_end_width_var()}},
  };
  for (const Group& g : groups) {
    if (g.physical) apply_edge_var_delta(g.field, *g.physical, g.parent, lengths, unresolved);
    // Called even when all four logical references are null. As with plain values, it comes after
    // the physical sides and so has the last word on a side.
    apply_logical_box_edge_var_delta(g.field, g.parent, g.logical, s.writing_mode, s.direction, lengths, unresolved);
  }
}

// The fields every call rebuilds, even for a block that declares nothing.
void rebuild_derived(ComputedStyle& s) {
  // Must join the lists in the same order as apply_transforms, or an empty block would change how
  // the element is transformed.
  s.transform.clear();
  for (const auto* list : {&s.translate, &s.rotate, &s.scale, &s.transform_functions}) {
    s.transform.insert(s.transform.end(), list->begin(), list->end());
  }
  follow_color(s);
}

void final_fixups(ComputedStyle& s, const Context& c) {
  // CSS allows no count below 1 for orphans and widows. The check sits here and not at the
  // declaration, so that it also covers inherited values and blocks that declare nothing.
  if (s.orphans == 0) s.orphans = 1;
  if (s.widows == 0) s.widows = 1;
  // 0 is a valid size (text that draws nothing); only a size below it falls back.
  if (s.font_size < Pt{}) s.font_size = c.root_font_size;
}

}  // namespace

void apply_custom_property_delta(ComputedStyle& style, const StyleDelta& delta,
                                 const RegisteredProperties& registrations) {
  // Touches the custom properties alone: no derived field is rebuilt and no fix-up runs. If the
  // same delta later goes through apply_delta, its custom properties are applied again with the
  // same result.
  apply_custom_properties(style, delta, registrations);
}

void apply_delta(ComputedStyle& style, const StyleDelta& delta, const RegisteredProperties& registrations,
                 const ComputedStyle& parent, Pt parent_font_size, LineHeightSpec parent_line_height,
                 Pt root_font_size, const ElementInfo& element, Pt viewport_width, Pt viewport_height) {
  // The values must follow the order of the members of Context. The line height is copied in, so
  // when apply_line_height overwrites it, the caller's value is not affected.
  Context c{delta,          registrations, parent,  parent_font_size, parent_line_height,
            root_font_size, element,       viewport_width, viewport_height};
  // Custom properties are tested separately: a block that declares nothing else must still go the
  // long way to store them.
  if (delta.present_count() == 0 && delta.custom_properties().empty()) {
    // Nothing declared: only the derived fields and the fix-ups; no field is visited, nothing is allocated
    // unless the transform lists hold operations.
    if (!style.transform.empty() || !style.translate.empty() || !style.rotate.empty() || !style.scale.empty() ||
        !style.transform_functions.empty()) {
      // Taken also when only the combined list holds operations and its four sources are empty;
      // the rebuild then clears it.
      rebuild_derived(style);
    } else {
      follow_color(style);
    }
    final_fixups(style, c);
    return;
  }
  // The font size comes first because letter and word spacing and filter texts resolve against it
  // later in this call.
  apply_font_size(style, c);
  apply_line_height(style, c);
  apply_color(style, c);
  apply_background_color(style, c);
  apply_backgrounds(style, c);
  apply_font_family(style, c);
  apply_font_weight_and_style(style, c);
  apply_transforms(style, c);
  apply_text_decoration(style, c);
  apply_quotes_and_content(style, c);
  apply_lists_and_spacing(style, c);
  apply_box_model(style, c);
  apply_borders(style, c);
  apply_effects(style, c);
  apply_layout(style, c);
  // Has to come directly before or at least ahead of the edge references, which look up the names
  // stored here.
  apply_custom_properties(style, delta, registrations);
  apply_edge_references(style, c);
  final_fixups(style, c);
}

}  // namespace vellumdex::style
