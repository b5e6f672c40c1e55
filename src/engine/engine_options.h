#pragma once
// The option records of one engine: page margins, layout strategy, JIT mode, running headers and footers, and
// the watermark.
#include <cstdint>
#include <optional>
#include <string>

#include "core/types.h"

namespace vellumdex::engine {

using types::Color;
using types::Pt;

struct Margins {
  Pt top, right, bottom, left;
  static Margins all(Pt v) { return {v, v, v, v}; }
  bool operator==(const Margins&) const = default;
};

// One layout pass, or passes until two agree.
enum class LayoutStrategy : uint8_t { Eager = 0, Lazy = 1 };
// How the overlays reach the final document.
enum class JitMode : uint8_t { Off = 0, PlanOnly = 1, PlanAndReplay = 2 };

// The running text header; `each` is for the pages between the first and the last.
struct PageHeaderSpec {
  std::optional<std::string> first, each, last;
  std::string font_name;
  Pt x, y_from_top, font_size;
  Color color;
  bool operator==(const PageHeaderSpec&) const = default;
};

struct PageFooterSpec {
  std::optional<std::string> first, each, last;
  std::string font_name;
  Pt x, y_from_bottom, font_size;
  Color color;
  bool operator==(const PageFooterSpec&) const = default;
};

// The running HTML header, laid out into the box (x, y_from_top, width, height).
struct PageHeaderHtmlSpec {
  std::optional<std::string> first, each, last;
  Pt x, y_from_top, width, height;
  bool operator==(const PageHeaderHtmlSpec&) const = default;
};

// What a watermark draws: a text, an HTML snippet, or an image source (a bundle asset name, a data: URI, a file
// URI or a path). Text and HTML may hold page placeholders.
struct WatermarkKind {
  enum class Tag : uint8_t { Text = 0, Html = 1, Image = 2 };
  Tag tag = Tag::Text;
  std::string content;
  bool operator==(const WatermarkKind&) const = default;
};

enum class WatermarkLayer : uint8_t { Background = 0, Overlay = 1 };
enum class WatermarkSemantics : uint8_t { Visual = 0, Artifact = 1, Ocg = 2 };

struct WatermarkSpec {
  WatermarkKind kind;
  std::string font_name = "Helvetica";
  Pt font_size = Pt::new_pt(48);
  float opacity = 0.15f;
  float rotation_deg = 0;
  Color color{0.6f, 0.6f, 0.6f};
  WatermarkLayer layer = WatermarkLayer::Overlay;
  WatermarkSemantics semantics = WatermarkSemantics::Artifact;

  static WatermarkSpec text(std::string text) { return with_kind(WatermarkKind::Tag::Text, std::move(text)); }
  static WatermarkSpec html(std::string html) { return with_kind(WatermarkKind::Tag::Html, std::move(html)); }
  static WatermarkSpec image(std::string source) { return with_kind(WatermarkKind::Tag::Image, std::move(source)); }
  bool operator==(const WatermarkSpec&) const = default;

 private:
  static WatermarkSpec with_kind(WatermarkKind::Tag tag, std::string content) {
    WatermarkSpec s;
    s.kind = {tag, std::move(content)};
    return s;
  }
};

}  // namespace vellumdex::engine
