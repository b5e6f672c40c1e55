#pragma once
// Images (url(), gradients, image-set()) and the background properties built on them.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "css/color.h"
#include "css/tokenizer.h"
#include "css/typed_common.h"

namespace vellumdex::css {

class ValueCursor;
struct Gradient;
struct ImageSet;

// An <image>, or none where a property takes none in its place.
struct Image {
  enum class Kind : std::uint8_t { None, Url, Gradient, ImageSet };
  Kind kind = Kind::None;
  std::string url;                            // Url
  std::shared_ptr<const Gradient> gradient;   // Gradient
  std::shared_ptr<const ImageSet> image_set;  // ImageSet

  bool operator==(const Image& o) const;
};

enum class GradientKind : std::uint8_t { Linear, Radial, Conic };

// A colour-stop or hint position: a length-percentage, or for conic gradients an angle or a percentage.
struct StopPosition {
  bool is_angle = false;
  LengthPercentage length;
  Angle angle;
  bool operator==(const StopPosition&) const = default;
};

// A colour stop with up to two positions, or a transition hint (no colour, one position).
struct ColorStop {
  std::optional<CssColor> color;
  std::uint8_t position_count = 0;
  std::array<StopPosition, 2> positions;
  bool operator==(const ColorStop&) const = default;
};

// "in <colour space> [<hue> hue]" of a gradient.
struct ColorInterpolation {
  bool present = false;
  MixSpace space = MixSpace::Oklab;
  bool has_hue = false;
  HueInterpolation hue = HueInterpolation::Shorter;
  bool operator==(const ColorInterpolation&) const = default;
};

struct Gradient {
  GradientKind kind = GradientKind::Linear;
  bool repeating = false;
  // Linear: the written direction. -webkit- gradients are held in their standard meaning.
  enum class Direction : std::uint8_t { Default, Angle, ToSide };
  Direction direction = Direction::Default;
  Angle angle;
  std::int8_t to_x = 0;  // ToSide: -1 left, +1 right, 0 neither
  std::int8_t to_y = 0;  // ToSide: -1 top, +1 bottom, 0 neither
  // Radial: shape and size as written.
  enum class Shape : std::uint8_t { Default, Circle, Ellipse };
  enum class Extent : std::uint8_t { Default, ClosestSide, ClosestCorner, FarthestSide, FarthestCorner, Lengths };
  Shape shape = Shape::Default;
  Extent extent = Extent::Default;
  std::uint8_t size_count = 0;  // Lengths: one (circle) or two (ellipse) radii
  LengthPercentage size_x, size_y;
  // Radial and conic: "at <position>".
  std::optional<Position> position;
  // Conic: "from <angle>".
  std::optional<Angle> from;
  ColorInterpolation interpolation;
  std::vector<ColorStop> stops;

  bool operator==(const Gradient&) const = default;
};

struct ImageSetOption {
  Image image;  // a Url for a string option
  bool has_resolution = false;
  float resolution = 1;
  ResolutionUnit resolution_unit = ResolutionUnit::X;
  std::optional<std::string> type;
  bool operator==(const ImageSetOption&) const = default;
};

struct ImageSet {
  std::vector<ImageSetOption> options;
  bool operator==(const ImageSet&) const = default;
};

enum class RepeatStyle : std::uint8_t { Repeat, NoRepeat, Space, Round };
struct BackgroundRepeat {
  RepeatStyle x = RepeatStyle::Repeat;
  RepeatStyle y = RepeatStyle::Repeat;
  bool operator==(const BackgroundRepeat&) const = default;
};

struct BackgroundSize {
  enum class Kind : std::uint8_t { Explicit, Cover, Contain };
  Kind kind = Kind::Explicit;
  LengthPercentageOrAuto width = LengthPercentageOrAuto::automatic();
  LengthPercentageOrAuto height = LengthPercentageOrAuto::automatic();
  bool operator==(const BackgroundSize&) const = default;
};

enum class BackgroundAttachment : std::uint8_t { Scroll, Fixed, Local };
enum class BackgroundBox : std::uint8_t { BorderBox, PaddingBox, ContentBox, Text };

struct BackgroundLayer {
  Image image;
  Position position = Position::top_left();
  BackgroundSize size;
  BackgroundRepeat repeat;
  BackgroundAttachment attachment = BackgroundAttachment::Scroll;
  BackgroundBox origin = BackgroundBox::PaddingBox;
  BackgroundBox clip = BackgroundBox::BorderBox;
  bool operator==(const BackgroundLayer&) const = default;
};

// The background shorthand: its layers with every part present (omitted parts at their initial values) and the
// colour of the final layer (transparent when omitted).
struct BackgroundValue {
  std::vector<BackgroundLayer> layers;
  CssColor color{Rgba8{0, 0, 0, 0}};
  bool operator==(const BackgroundValue&) const = default;
};

// Comma-separated layer lists of the background (and mask) longhands.
struct ImageList {
  std::vector<Image> images;
  bool operator==(const ImageList&) const = default;
};
struct PositionList {
  std::vector<Position> positions;
  bool operator==(const PositionList&) const = default;
};
struct BackgroundSizeList {
  std::vector<BackgroundSize> sizes;
  bool operator==(const BackgroundSizeList&) const = default;
};
struct BackgroundRepeatList {
  std::vector<BackgroundRepeat> repeats;
  bool operator==(const BackgroundRepeatList&) const = default;
};
struct BackgroundBoxList {
  std::vector<BackgroundBox> boxes;
  bool operator==(const BackgroundBoxList&) const = default;
};
struct BackgroundAttachmentList {
  std::vector<BackgroundAttachment> attachments;
  bool operator==(const BackgroundAttachmentList&) const = default;
};

// One <image> filling the whole text (url(), gradients including repeating and -webkit- ones, image-set()); none is
// not an image.
std::optional<Image> parse_image(std::string_view text);
std::optional<Image> parse_image(const TokenStream& ts, TokenRange r);
// An image or none.
std::optional<Image> parse_image_or_none(const TokenStream& ts, TokenRange r);
// Reads an <image> at the cursor (internal to the layer's grammars).
std::optional<Image> read_image(ValueCursor& c);

std::optional<ImageList> parse_image_list(const TokenStream& ts, TokenRange r);
std::optional<PositionList> parse_position_list(const TokenStream& ts, TokenRange r);
std::optional<BackgroundSizeList> parse_background_size_list(const TokenStream& ts, TokenRange r);
std::optional<BackgroundRepeatList> parse_background_repeat_list(const TokenStream& ts, TokenRange r);
// background-clip takes text besides the boxes; background-origin does not.
std::optional<BackgroundBoxList> parse_background_box_list(const TokenStream& ts, TokenRange r, bool allow_text);
std::optional<BackgroundAttachmentList> parse_background_attachment_list(const TokenStream& ts, TokenRange r);
std::optional<BackgroundValue> parse_background(const TokenStream& ts, TokenRange r);
// background-position-x / -y: layers of an edge keyword and/or an offset, checked and kept as tokens.
std::optional<RawValue> parse_background_position_axis(const TokenStream& ts, TokenRange r, bool horizontal);

void append_css(std::string& out, const Image& v);
void append_css(std::string& out, const Gradient& v);
void append_css(std::string& out, const ImageSet& v);
void append_css(std::string& out, const BackgroundRepeat& v);
void append_css(std::string& out, const BackgroundSize& v);
void append_css(std::string& out, BackgroundAttachment v);
void append_css(std::string& out, BackgroundBox v);
// Shortest form: parts at their initial values are left out of each layer, "none" for a layer with nothing left.
void append_css(std::string& out, const BackgroundLayer& v);
void append_css(std::string& out, const BackgroundValue& v);
void append_css(std::string& out, const ImageList& v);
void append_css(std::string& out, const PositionList& v);
void append_css(std::string& out, const BackgroundSizeList& v);
void append_css(std::string& out, const BackgroundRepeatList& v);
void append_css(std::string& out, const BackgroundBoxList& v);
void append_css(std::string& out, const BackgroundAttachmentList& v);

}  // namespace vellumdex::css
