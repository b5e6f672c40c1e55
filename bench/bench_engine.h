#pragma once
// The engine the rendering benchmarks measure: DejaVu registered, every option at its default.
#include <utility>

#include "engine/render_calls.h"

namespace vellumdex::bench {

inline engine::VellumDex dejavu_engine() {
  engine::VellumDexBuilder builder;
  builder.register_font_dir("/usr/share/fonts/truetype/dejavu");
  return std::move(std::move(builder).build().value());
}

}  // namespace vellumdex::bench
