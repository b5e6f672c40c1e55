#pragma once
// The drawing model: Command (one drawing operation, 45 kinds), Page (the commands of one page) and Document
// (a page size and its pages). It is the single contract between layout and every output.
//
// Coordinates are points, origin at the page's top-left corner, y growing downwards.
//
// Transforms compose by the inside rule: each Translate, Scale, Rotate or ConcatMatrix acts in the local
// coordinate system set up by the transform commands before it (as PDF `cm` and cairo do). So a transform
// about an origin (ox, oy) is recorded as Translate(+ox, +oy), the transform, Translate(-ox, -oy). Every
// producer and every reader of commands follows this rule.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/boxed.h"
#include "core/paint_filter.h"
#include "core/shared_text.h"
#include "core/types.h"

namespace vellumdex::canvas {

// The kinds of command, in their fixed order; the value is the command's tag.
enum class CommandKind : uint8_t {
  SaveState, RestoreState, Translate, Scale, Rotate, ConcatMatrix, Meta, SetFillColor, SetStrokeColor,
  SetLineWidth, SetLineCap, SetLineJoin, SetMiterLimit, SetDash, SetOpacity, SetBlendMode, ApplyBackdropFilter,
  SetFontName, SetFontSize, ClipRect, ClipPath, ShadingFill, MoveTo, LineTo, CurveTo, ClosePath, Fill,
  FillEvenOdd, Stroke, FillStroke, FillStrokeEvenOdd, DrawString, DrawStringTransformed, DrawGlyphRun, DrawRect,
  DrawImage, DefineForm, DefineIsolatedForm, DrawForm, DrawFilteredForm, BeginTag, EndTag, BeginArtifact,
  BeginOptionalContent, EndMarkedContent,
};
inline constexpr size_t kCommandKindCount = 45;
const char* command_kind_name(CommandKind kind);

class Command;

// One record per kind. Fields the text form prints without names (tuple form) are marked "unnamed".
namespace cmd {

#define VD_COMMAND_KIND(name) static constexpr CommandKind kind = CommandKind::name

struct SaveState { VD_COMMAND_KIND(SaveState); bool operator==(const SaveState&) const = default; };
struct RestoreState { VD_COMMAND_KIND(RestoreState); bool operator==(const RestoreState&) const = default; };
// unnamed: dx, dy
struct Translate {
  VD_COMMAND_KIND(Translate);
  Pt dx, dy;
  bool operator==(const Translate&) const = default;
};
// unnamed: sx, sy
struct Scale {
  VD_COMMAND_KIND(Scale);
  float sx = 1, sy = 1;
  bool operator==(const Scale&) const = default;
};
// unnamed: the angle in radians
struct Rotate {
  VD_COMMAND_KIND(Rotate);
  float radians = 0;
  bool operator==(const Rotate&) const = default;
};
// Multiplies the current transform by [a b c d e f] (linear part a..d, translation e, f).
struct ConcatMatrix {
  VD_COMMAND_KIND(ConcatMatrix);
  float a = 1, b = 0, c = 0, d = 1;
  Pt e, f;
  bool operator==(const ConcatMatrix&) const = default;
};
// A key/value record inside the command stream; draws nothing.
struct Meta {
  VD_COMMAND_KIND(Meta);
  std::string key, value;
  bool operator==(const Meta&) const = default;
};
struct SetFillColor {  // unnamed
  VD_COMMAND_KIND(SetFillColor);
  Color color;
  bool operator==(const SetFillColor&) const = default;
};
struct SetStrokeColor {  // unnamed
  VD_COMMAND_KIND(SetStrokeColor);
  Color color;
  bool operator==(const SetStrokeColor&) const = default;
};
struct SetLineWidth {  // unnamed
  VD_COMMAND_KIND(SetLineWidth);
  Pt width;
  bool operator==(const SetLineWidth&) const = default;
};
struct SetLineCap {  // unnamed: 0 butt, 1 round, 2 square
  VD_COMMAND_KIND(SetLineCap);
  uint8_t cap = 0;
  bool operator==(const SetLineCap&) const = default;
};
struct SetLineJoin {  // unnamed: 0 miter, 1 round, 2 bevel
  VD_COMMAND_KIND(SetLineJoin);
  uint8_t join = 0;
  bool operator==(const SetLineJoin&) const = default;
};
struct SetMiterLimit {  // unnamed
  VD_COMMAND_KIND(SetMiterLimit);
  Pt limit;
  bool operator==(const SetMiterLimit&) const = default;
};
// Dash and gap lengths and the start offset; an empty pattern is a solid line.
struct SetDash {
  VD_COMMAND_KIND(SetDash);
  std::vector<Pt> pattern;
  Pt phase;
  bool operator==(const SetDash&) const = default;
};
// Constant alpha for fills and for strokes, each 0..1.
struct SetOpacity {
  VD_COMMAND_KIND(SetOpacity);
  float fill = 1, stroke = 1;
  bool operator==(const SetOpacity&) const = default;
};
struct SetBlendMode {
  VD_COMMAND_KIND(SetBlendMode);
  MixBlendMode mode = MixBlendMode::Normal;
  bool operator==(const SetBlendMode&) const = default;
};
// Filters what is already painted under the rectangle; `radius` is the region's corner radius.
struct ApplyBackdropFilter {
  VD_COMMAND_KIND(ApplyBackdropFilter);
  Pt x, y, width, height, radius;
  PaintFilterSpec filter;
  bool operator==(const ApplyBackdropFilter&) const = default;
};
struct SetFontName {  // unnamed: a registered or standard font name
  VD_COMMAND_KIND(SetFontName);
  std::string name;
  bool operator==(const SetFontName&) const = default;
};
struct SetFontSize {  // unnamed
  VD_COMMAND_KIND(SetFontSize);
  Pt size;
  bool operator==(const SetFontSize&) const = default;
};
struct ClipRect {
  VD_COMMAND_KIND(ClipRect);
  Pt x, y, width, height;
  bool operator==(const ClipRect&) const = default;
};
// Intersects the clip with the current path and ends the path.
struct ClipPath {
  VD_COMMAND_KIND(ClipPath);
  bool evenodd = false;
  bool operator==(const ClipPath&) const = default;
};
// Paints the gradient over the whole current clip.
struct ShadingFill {  // unnamed
  VD_COMMAND_KIND(ShadingFill);
  types::Shading shading;
  bool operator==(const ShadingFill&) const = default;
};
struct MoveTo {
  VD_COMMAND_KIND(MoveTo);
  Pt x, y;
  bool operator==(const MoveTo&) const = default;
};
struct LineTo {
  VD_COMMAND_KIND(LineTo);
  Pt x, y;
  bool operator==(const LineTo&) const = default;
};
struct CurveTo {
  VD_COMMAND_KIND(CurveTo);
  Pt x1, y1, x2, y2, x, y;
  bool operator==(const CurveTo&) const = default;
};
struct ClosePath { VD_COMMAND_KIND(ClosePath); bool operator==(const ClosePath&) const = default; };
struct Fill { VD_COMMAND_KIND(Fill); bool operator==(const Fill&) const = default; };
struct FillEvenOdd { VD_COMMAND_KIND(FillEvenOdd); bool operator==(const FillEvenOdd&) const = default; };
struct Stroke { VD_COMMAND_KIND(Stroke); bool operator==(const Stroke&) const = default; };
struct FillStroke { VD_COMMAND_KIND(FillStroke); bool operator==(const FillStroke&) const = default; };
struct FillStrokeEvenOdd {
  VD_COMMAND_KIND(FillStrokeEvenOdd);
  bool operator==(const FillStrokeEvenOdd&) const = default;
};
// Text in the current font, size and fill colour. x is where the text starts; y is the top of the em box, so the
// baseline lies one font size below it (layout records text at the top of its line box).
// Spaced text (letter or word spacing not 0) is set character by character: each character is drawn alone at
// the pen, which then moves by that character's width (as measuring it alone gives), plus the letter spacing,
// plus the word spacing after a U+0020 (see for_each_spaced_character).
struct DrawString {
  VD_COMMAND_KIND(DrawString);
  Pt x, y;
  std::string text;
  Pt letter_spacing{};
  Pt word_spacing{};
  // Set right to left (a run the bidirectional algorithm sets so): shaped in that direction, its characters stand
  // from right to left and each that has a mirror image is drawn as it (a bracket turns round), while the text
  // stays as written. Otherwise the text's own letters choose: right to left where it holds a right-to-left letter.
  bool right_to_left = false;
  bool spaced() const { return letter_spacing != Pt{} || word_spacing != Pt{}; }
  bool operator==(const DrawString&) const = default;
};
// As DrawString, with a 2x2 linear text transform about the origin.
struct DrawStringTransformed {
  VD_COMMAND_KIND(DrawStringTransformed);
  Pt x, y;
  std::string text;
  float m00 = 1, m01 = 0, m10 = 0, m11 = 1;
  bool operator==(const DrawStringTransformed&) const = default;
};
// Glyphs of the current font by index: each drawn at the pen with the text transform, the pen then moving by
// that glyph's advance pair (page units).
struct DrawGlyphRun {
  VD_COMMAND_KIND(DrawGlyphRun);
  Pt x, y;
  std::vector<uint16_t> glyph_ids;
  std::vector<std::pair<Pt, Pt>> advances;
  float m00 = 1, m01 = 0, m10 = 0, m11 = 1;
  bool operator==(const DrawGlyphRun&) const = default;
};
// Fills a rectangle with the fill colour (no path involved).
struct DrawRect {
  VD_COMMAND_KIND(DrawRect);
  Pt x, y, width, height;
  bool operator==(const DrawRect&) const = default;
};
// `resource_id` is the image's source text (a file path or a data URI), shared between the commands that draw
// one image many times (background tiles) rather than copied into each.
struct DrawImage {
  VD_COMMAND_KIND(DrawImage);
  Pt x, y, width, height;
  SharedText resource_id;
  bool operator==(const DrawImage&) const = default;
};
// A reusable form of the given size; owns its nested commands.
struct DefineForm {
  VD_COMMAND_KIND(DefineForm);
  std::string resource_id;
  Pt width, height;
  std::vector<Command> commands;
  bool operator==(const DefineForm&) const;
};
// A DefineForm whose resource id starts with this is drawn in place: the PDF writer writes its commands into the
// stream that draws it, as if they had been recorded there, so such a form changes no output byte; it only keeps
// commands that repeat page after page once.
inline constexpr std::string_view kInPlaceFormPrefix = "inplace:";
// As DefineForm, painted as an isolated transparency group.
struct DefineIsolatedForm {
  VD_COMMAND_KIND(DefineIsolatedForm);
  std::string resource_id;
  Pt width, height;
  std::vector<Command> commands;
  bool operator==(const DefineIsolatedForm&) const;
};
// Paints a form defined earlier in the same document into the rectangle.
struct DrawForm {
  VD_COMMAND_KIND(DrawForm);
  Pt x, y, width, height;
  std::string resource_id;
  bool operator==(const DrawForm&) const = default;
};
struct DrawFilteredForm {
  VD_COMMAND_KIND(DrawFilteredForm);
  Pt x, y, width, height;
  std::string resource_id;
  PaintFilterSpec filter;
  bool operator==(const DrawFilteredForm&) const = default;
};
// Opens a structure element. `mcid` is absent for a grouping element; `group_only` opens an element without
// marked content of its own.
struct BeginTag {
  VD_COMMAND_KIND(BeginTag);
  std::string role;
  std::optional<uint32_t> mcid;
  std::optional<std::string> alt;
  std::optional<std::string> scope;
  std::optional<uint32_t> table_id;
  std::optional<uint16_t> col_index;
  bool group_only = false;
  // The columns and rows a table cell spans (1: none); cells spanning more carry them as table attributes.
  uint32_t col_span = 1;
  uint32_t row_span = 1;
  // A table part's row (header rows first, then the body rows): with the table id, role and column it names one
  // element however many pages the table's pieces are drawn on. A tag with a table id and neither a row nor a
  // column (the table, a row group; not a "TR") is named by the table id and role alone.
  std::optional<uint32_t> row_index = std::nullopt;
  // The element goes on the one closed just before it under the same parent when that has the same role
  // (content that stands between list items belongs to the item before it); otherwise it is a new element.
  bool continues = false;
  // The element stands in the structure where the Meta kTagSlotMetaKey of this number was recorded (a positioned
  // box drawn apart from its place among its siblings: held past a clip, stacked above the flow, drawn below it),
  // so that reading order is source order; without such a note it stands where it is drawn.
  std::optional<uint32_t> slot = std::nullopt;
  // A piece of a table (its table, row group, row or cell tag) whose drawing a clip hid wholly here: it holds no
  // marked content, and its element stands in the structure only when its table shows something elsewhere (on
  // another page, or past the clip), so that such a table keeps every row a reader can walk.
  bool clipped_away = false;
  bool operator==(const BeginTag&) const = default;
};
// The Meta key of a structure slot: its value, a decimal number unique in the document, names the place among the
// elements open there where the BeginTag of that slot number puts its element, drawn before or after. A value
// "number/outer" is a place noted while the box drawn apart in slot `outer` was drawn, with no element between: it
// stands among that box's elements, where it was noted.
inline constexpr std::string_view kTagSlotMetaKey = "__vd_tag_slot";
// Slot numbers from here on are the places of a document's boxes, numbered once for the whole document as its
// boxes are built (wherever they are drawn, forms included); those below it a canvas numbers itself, and each form
// drawn on a canvas of its own numbers them anew.
inline constexpr uint32_t kSourcePlaceBase = uint32_t{1} << 31;
struct EndTag { VD_COMMAND_KIND(EndTag); bool operator==(const EndTag&) const = default; };
// Opens artifact (untagged decoration) content. A `tagged_only` artifact is marked only in tagged output (box
// backgrounds and borders): elsewhere it writes nothing, so untagged files keep their bytes. A `pagination`
// artifact is a running element of the page (header, footer, watermark): tagged output types it /Pagination,
// untagged output writes it as before. A `not_text` artifact holds drawing made of glyphs that is no text (a text
// shadow's copies): it is marked in every output, with an empty replacement text, so that text extraction reads
// the text once.
struct BeginArtifact {
  VD_COMMAND_KIND(BeginArtifact);
  std::optional<std::string> subtype;
  bool tagged_only = false;
  bool pagination = false;
  bool not_text = false;
  bool operator==(const BeginArtifact&) const = default;
};
// Opens content of the named optional-content group.
struct BeginOptionalContent {
  VD_COMMAND_KIND(BeginOptionalContent);
  std::string name;
  bool operator==(const BeginOptionalContent&) const = default;
};
// Closes the innermost BeginArtifact or BeginOptionalContent.
struct EndMarkedContent {
  VD_COMMAND_KIND(EndMarkedContent);
  bool operator==(const EndMarkedContent&) const = default;
};

#undef VD_COMMAND_KIND

// Which payloads are held out of line: the large, rarely recorded ones, so that a Command stays small.
template <typename T>
inline constexpr bool kStoredBoxed =
    std::is_same_v<T, ApplyBackdropFilter> || std::is_same_v<T, DrawGlyphRun> || std::is_same_v<T, DefineForm> ||
    std::is_same_v<T, DefineIsolatedForm> || std::is_same_v<T, DrawFilteredForm> || std::is_same_v<T, BeginTag>;

template <typename T>
using Stored = std::conditional_t<kStoredBoxed<T>, Boxed<T>, T>;

// The record types above, each naming its kind.
template <typename T>
concept CommandRecord = requires {
  { T::kind } -> std::convertible_to<CommandKind>;
};

}  // namespace cmd

// One drawing operation: a tagged value of one of the 45 kinds above. Built from any kind's record
// (`Command c = cmd::MoveTo{x, y};`) and matched by kind (`kind()`, `get_if<cmd::MoveTo>()`, `visit`).
// Copies are deep; moves are cheap.
class Command {
 public:
  using Storage = std::variant<
      cmd::SaveState, cmd::RestoreState, cmd::Translate, cmd::Scale, cmd::Rotate, cmd::ConcatMatrix, cmd::Meta,
      cmd::SetFillColor, cmd::SetStrokeColor, cmd::SetLineWidth, cmd::SetLineCap, cmd::SetLineJoin,
      cmd::SetMiterLimit, cmd::SetDash, cmd::SetOpacity, cmd::SetBlendMode, cmd::Stored<cmd::ApplyBackdropFilter>,
      cmd::SetFontName, cmd::SetFontSize, cmd::ClipRect, cmd::ClipPath, cmd::ShadingFill, cmd::MoveTo,
      cmd::LineTo, cmd::CurveTo, cmd::ClosePath, cmd::Fill, cmd::FillEvenOdd, cmd::Stroke, cmd::FillStroke,
      cmd::FillStrokeEvenOdd, cmd::DrawString, cmd::DrawStringTransformed, cmd::Stored<cmd::DrawGlyphRun>,
      cmd::DrawRect, cmd::DrawImage, cmd::Stored<cmd::DefineForm>, cmd::Stored<cmd::DefineIsolatedForm>,
      cmd::DrawForm, cmd::Stored<cmd::DrawFilteredForm>, cmd::Stored<cmd::BeginTag>, cmd::EndTag,
      cmd::BeginArtifact, cmd::BeginOptionalContent, cmd::EndMarkedContent>;

  template <typename T>
    requires cmd::CommandRecord<std::decay_t<T>>
  Command(T&& record)  // NOLINT: implicit on purpose, a record is a command
      : v_(std::in_place_type<cmd::Stored<std::decay_t<T>>>, std::forward<T>(record)) {}

  CommandKind kind() const { return static_cast<CommandKind>(v_.index()); }

  template <typename T>
  bool is() const { return std::holds_alternative<cmd::Stored<T>>(v_); }

  template <typename T>
  const T* get_if() const {
    const auto* s = std::get_if<cmd::Stored<T>>(&v_);
    if constexpr (cmd::kStoredBoxed<T>) return s ? &**s : nullptr;
    else return s;
  }
  template <typename T>
  T* get_if() {
    auto* s = std::get_if<cmd::Stored<T>>(&v_);
    if constexpr (cmd::kStoredBoxed<T>) return s ? &**s : nullptr;
    else return s;
  }
  // The record of kind T; the command must hold that kind.
  template <typename T>
  const T& get() const { return *get_if<T>(); }
  template <typename T>
  T& get() { return *get_if<T>(); }

  // Calls f with the record (never the box) of whichever kind the command holds.
  template <typename F>
  decltype(auto) visit(F&& f) const {
    return std::visit([&](const auto& s) -> decltype(auto) { return f(unbox(s)); }, v_);
  }
  template <typename F>
  decltype(auto) visit(F&& f) {
    return std::visit([&](auto& s) -> decltype(auto) { return f(unbox(s)); }, v_);
  }

  friend bool operator==(const Command& a, const Command& b) { return a.v_ == b.v_; }

  // The structural text form, e.g. `Translate(Pt(1), Pt(2))` or `ClipRect { x: Pt(0), ... }`.
  std::string to_text() const;

 private:
  template <typename T>
  static const T& unbox(const T& v) { return v; }
  template <typename T>
  static T& unbox(T& v) { return v; }
  template <typename T>
  static const T& unbox(const Boxed<T>& v) { return *v; }
  template <typename T>
  static T& unbox(Boxed<T>& v) { return *v; }

  Storage v_;
};

// The commands of one page, in drawing order.
struct Page {
  std::vector<Command> commands;
  bool operator==(const Page&) const = default;
  std::string to_text() const;
};

// A page size and its pages; every page has that size.
struct Document {
  Size page_size;
  std::vector<Page> pages;
  bool operator==(const Document&) const = default;
  // The single-line structural text form whose hash tells lazy layout that two passes agree.
  std::string to_text() const;
};

void append_command_text(std::string& out, const Command& c);
void append_page_text(std::string& out, const Page& p);
void append_document_text(std::string& out, const Document& d);

}  // namespace vellumdex::canvas

namespace vellumdex {
using canvas::Command;
using canvas::CommandKind;
using canvas::Document;
using canvas::Page;
}  // namespace vellumdex
