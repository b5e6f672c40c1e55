#pragma once
// What the source of a picture (an img's, a frame's, an object's or embed's) holds, read once per render however
// often the document names it: why the engine cannot draw it, or the markup of a drawing it can.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vellumdex::html {

struct WalkContext;

struct PictureSource {
  // Why it cannot be drawn ("it cannot be read: ...", "its image header cannot be read", "its SVG markup does
  // not parse: ..."); none when it can.
  std::optional<std::string> problem;
  // The markup, when the source is an SVG drawing that can be drawn.
  std::shared_ptr<const std::string> svg;
};

// The source looked at once per render (with the render's image warnings; afresh without them).
PictureSource picture_source(const WalkContext& context, std::string_view source);

}  // namespace vellumdex::html
