#pragma once
// Background layers as the style engine describes them: what each layer paints and how it is sized, placed,
// repeated and clipped. Painted by the container's background step.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/types.h"
#include "layout/length_spec.h"

namespace vellumdex::flowable {

// One colour stop of a gradient as written: its colour and, when written, its position along the gradient line,
// either a fraction of the line (a percentage) or a length, which only the painted line's length places.
struct GradientStopSpec {
  Color color;
  std::optional<float> offset = {};
  std::optional<LengthSpec> length = {};
  bool operator==(const GradientStopSpec&) const = default;
};

// Offsets for every stop, clamped to 0..1 and never decreasing: the first stop at 0 and the last at 1 unless
// placed, a position below an earlier one raised to it, then the unplaced ones spread evenly between their
// placed neighbours. Stops placed by a length count as unplaced. Fewer than two stops give none.
std::vector<types::ShadingStop> normalize_gradient_stops(const std::vector<GradientStopSpec>& stops);
// The same for a gradient line `line` long, with the stops placed by a length put where the length (with the
// box's font sizes) reaches along it.
std::vector<types::ShadingStop> place_gradient_stops(const std::vector<GradientStopSpec>& stops, Pt line,
                                                     Pt font_size, Pt root_font_size);

// One painted background layer or list-style image. There is no colour alternative: a background colour is a
// separate field of the container.
struct BackgroundPaint {
  // An image reference as written (URL, path, data: URI or bundle name), resolved when painted.
  struct Image {
    std::string source;
    bool operator==(const Image&) const = default;
  };
  // CSS degrees: 0 points up, 90 right, 180 down.
  // `placed` holds the stops as written when one of them is placed by a length: the painter then places them
  // along the painted line (`stops` treats those as unplaced). Empty otherwise.
  struct LinearGradient {
    float angle_deg = 180;
    std::vector<types::ShadingStop> stops;
    std::vector<GradientStopSpec> placed = {};
    bool operator==(const LinearGradient&) const = default;
  };
  // The centre as fractions of the painting box (0.5, 0.5 is the middle). The gradient ray runs from the centre
  // to the farthest corner.
  struct RadialGradient {
    float center_x_pct = 0.5f;
    float center_y_pct = 0.5f;
    std::vector<types::ShadingStop> stops;
    std::vector<GradientStopSpec> placed = {};
    bool operator==(const RadialGradient&) const = default;
  };
  struct ConicGradient {
    float start_angle_deg = 0;
    float center_x_pct = 0.5f;
    float center_y_pct = 0.5f;
    std::vector<types::ShadingStop> stops;
    bool operator==(const ConicGradient&) const = default;
  };

  std::variant<Image, LinearGradient, RadialGradient, ConicGradient> value;

  bool operator==(const BackgroundPaint&) const = default;

  // Text form: the alternative's name with its fields, e.g. LinearGradient { angle_deg: 180.0, stops: [...] }.
  std::string to_text() const;
  void append_text(std::string& out) const;
};

enum class BackgroundSizeMode : uint8_t { Explicit, Cover, Contain };

struct BackgroundSizeSpec {
  LengthSpec width;   // Auto keeps the image's own size or ratio
  LengthSpec height;
  BackgroundSizeMode mode = BackgroundSizeMode::Explicit;
  bool operator==(const BackgroundSizeSpec&) const = default;
};

// Start: offset from the left or top edge; Center: centred on that axis; End: offset from the right or bottom.
enum class BackgroundAnchor : uint8_t { Start, Center, End };

// A percentage offset is of the free space (box minus image).
struct BackgroundPositionSpec {
  BackgroundAnchor x_edge = BackgroundAnchor::Start;
  LengthSpec x_offset = LengthSpec::Points(Pt{});
  BackgroundAnchor y_edge = BackgroundAnchor::Start;
  LengthSpec y_offset = LengthSpec::Points(Pt{});
  bool operator==(const BackgroundPositionSpec&) const = default;
};

enum class BackgroundRepeatMode : uint8_t { Repeat, NoRepeat, Space, Round };

struct BackgroundRepeatSpec {
  BackgroundRepeatMode x = BackgroundRepeatMode::Repeat;
  BackgroundRepeatMode y = BackgroundRepeatMode::Repeat;
  bool operator==(const BackgroundRepeatSpec&) const = default;
};

// The box a layer is positioned in (origin) or clipped to (clip).
enum class BackgroundBox : uint8_t { BorderBox, PaddingBox, ContentBox };

// The "ShadingStop { offset: …, color: … }" list form shared by the gradient text forms.
using types::append_shading_stops_text;

}  // namespace vellumdex::flowable
