#pragma once
// What the source of a picture (an img's, a frame's, an object's or embed's) holds, read once per render however
// often the document names it: why the engine cannot draw it, or the markup of a drawing it can.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "html/dom.h"

namespace vellumdex::assets {
struct AssetBundle;
}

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
// The same looked at afresh, outside a walk (a watermark's image).
PictureSource read_picture_source(const assets::AssetBundle* bundle, std::string_view source);

struct ImgSource {
  std::string url;
  // The pixels of the picture per CSS pixel: a srcset candidate's "2x", or its width descriptor over the width
  // the sizes attribute gives; 1 for a src.
  double density = 1;
};

// The source an img draws, chosen as a browser printing the page chooses: inside a picture, the first source
// element before the img whose type the engine draws (PNG, JPEG, SVG, or none said) and whose media query the page
// meets, and that names a candidate which can be drawn; else the img's src; without one, its srcset. Of a srcset the
// largest candidate that can be drawn is taken. Where none can be, the first candidate met, so that it is said as an
// img's source is; none when the img names no source at all.
std::optional<ImgSource> img_source(const WalkContext& context, NodeId img);

}  // namespace vellumdex::html
