/*
 * Records a list of transform functions as canvas commands and can wrap them in a saved state
 * around an origin. Lengths are resolved against the border box while recording, so the commands
 * carry only final numbers. The origin is computed first, then the state is saved, and the
 * translations and functions follow in that order.
 */
#include "layout/paint/transform_commands.h"

#include <cmath>
#include <type_traits>

#include "core/canvas.h"

namespace vellumdex::flowable {

namespace cmd = canvas::cmd;

void record_transform_functions(canvas::Canvas& canvas, const std::vector<TransformOp>& transforms, Pt width,
                                Pt height, Pt font_size, Pt root_font_size) {
  for (const TransformOp& op : transforms) {
    std::visit(
        [&](const auto& f) {
          using T = std::decay_t<decltype(f)>;
          if constexpr (std::is_same_v<T, TransformOp::Translate>) {
            canvas.translate(f.x.resolve_width(width, font_size, root_font_size),
                             f.y.resolve_height(height, font_size, root_font_size));
          } else if constexpr (std::is_same_v<T, TransformOp::Scale>) {
            canvas.push_command(cmd::Scale{f.sx, f.sy});
          } else if constexpr (std::is_same_v<T, TransformOp::Rotate>) {
            canvas.push_command(cmd::Rotate{f.angle});
          } else if constexpr (std::is_same_v<T, TransformOp::Skew>) {
            const float tx = std::tan(f.ax);
            const float ty = std::tan(f.ay);
            if (!std::isfinite(tx) || !std::isfinite(ty)) return;
            // The matrix maps (x, y) to (x + tx * y, ty * x + y). With ax at 45 degrees and ay at
            // 0, the point (0, 10) moves to (10, 10).
            canvas.push_command(cmd::ConcatMatrix{1.0f, ty, tx, 1.0f, Pt{}, Pt{}});
          } else {
            // The return leaves only the visitor, so the loop goes on with the next function.
            if (!std::isfinite(f.a) || !std::isfinite(f.b) || !std::isfinite(f.c) || !std::isfinite(f.d)) return;
            canvas.push_command(cmd::ConcatMatrix{f.a, f.b, f.c, f.d, f.e, f.f});
          }
        },
        op.value);
  }
}

TransformOrigin resolve_transform_origin(const Rect& b, const LengthSpec& origin_x, const LengthSpec& origin_y,
                                         Pt font_size, Pt root_font_size) {
  // A 50% origin on a box at x = 20 with width 200 gives 20 + 100 = 120.
  return TransformOrigin{b.x + origin_x.resolve_width(b.width, font_size, root_font_size),
                         b.y + origin_y.resolve_height(b.height, font_size, root_font_size)};
}

void open_transform_bracket(canvas::Canvas& canvas, const std::vector<TransformOp>& transforms,
                            const Rect& border_box, const LengthSpec& origin_x, const LengthSpec& origin_y,
                            Pt font_size, Pt root_font_size) {
  const TransformOrigin o = resolve_transform_origin(border_box, origin_x, origin_y, font_size, root_font_size);
  canvas.save_state();
  canvas.translate(o.x, o.y);
  record_transform_functions(canvas, transforms, border_box.width, border_box.height, font_size, root_font_size);
  canvas.translate(-o.x, -o.y);
}

}  // namespace vellumdex::flowable
