/*
 * Works out the box of a command list by running a small graphics-state interpreter over it.
 * commands_bbox feeds the commands in order to one Walker, whose matrix, saved matrices, font and
 * unpainted path points carry over from command to command. Drawing commands map their corners or
 * points through the current matrix and widen one shared Box. The first placement record that
 * parses switches the walker to record mode, after which it reads placement records alone.
 */
#include "engine/jit_bounds.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "core/spaced_text.h"
#include "core/utf8.h"

namespace vellumdex::jit {

namespace {

using namespace canvas;

// a b c d e f: (x, y) maps to (a·x + c·y + e, b·x + d·y + f). New transforms act inside the current one.
struct Matrix {
  float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  void apply(float x, float y, float& ox, float& oy) const {
    ox = a * x + c * y + e;
    oy = b * x + d * y + f;
  }
};

struct Box {
  // Tells an empty box from one at the origin; without it the zero corners would pull (0, 0) into
  // the first union.
  bool set = false;
  float min_x = 0, min_y = 0, max_x = 0, max_y = 0;

  // NaN components give way to the other operand.
  void add(float x0, float y0, float x1, float y1) {
    if (!set) {
      *this = {true, x0, y0, x1, y1};
      return;
    }
    min_x = std::fmin(min_x, x0);
    min_y = std::fmin(min_y, y0);
    max_x = std::fmax(max_x, x1);
    max_y = std::fmax(max_y, y1);
  }
};

struct Walker {
  const font::FontRegistry* fonts = nullptr;
  Matrix m;
  std::vector<Matrix> saved;
  std::string font_name = "Helvetica";
  Pt font_size = Pt::new_pt(12);
  // Path points already in page coordinates, waiting for a painting command. A path that is not
  // painted adds nothing to the box.
  std::vector<std::pair<float, float>> pending;
  Box box;
  bool record_mode = false;

  // The point is transformed on arrival, so a later change of the matrix leaves the earlier points
  // of the path where they are.
  void add_point(Pt x, Pt y) {
    float ox, oy;
    m.apply(x.to_f32(), y.to_f32(), ox, oy);
    pending.emplace_back(ox, oy);
  }

  void paint_pending() {
    // An empty path must stop here: its hull would be an unset Box, whose zero corners would then
    // be added as a point at the origin.
    if (pending.empty()) return;
    Box hull;
    for (const auto& [x, y] : pending) hull.add(x, y, x, y);
    box.add(hull.min_x, hull.min_y, hull.max_x, hull.max_y);
    pending.clear();
  }

  // The hull of the rectangle's four transformed corners.
  void add_rect(float x, float y, float w, float h) {
    Box hull;
    // Two opposite corners are not enough under rotation: a unit square turned by 45 degrees about
    // the origin reaches x = -0.71 and 0.71 at the two corners that (0, 0) and (1, 1) leave out. A
    // negative width or height works too, since the hull sorts out the smaller and larger side.
    const float xs[2] = {x, x + w};
    const float ys[2] = {y, y + h};
    for (float cx : xs) {
      for (float cy : ys) {
        float ox, oy;
        m.apply(cx, cy, ox, oy);
        hull.add(ox, oy, ox, oy);
      }
    }
    box.add(hull.min_x, hull.min_y, hull.max_x, hull.max_y);
  }

  void add_text(Pt x, Pt y, const std::string& text) {
    float width;
    if (fonts != nullptr) {
      width = fonts->measure_text_width(font_name, font_size, text).to_f32();
    } else {
      size_t chars = 0;
      // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), which is one per code
      // point: "é" has two bytes and counts once. Ten characters at 12 pt come to 10 × 0.6 × 12 =
      // 72 pt.
      for (char c : text) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      width = static_cast<float>(chars) * 0.6f * font_size.to_f32();
    }
    add_rect(x.to_f32(), y.to_f32(), width, font_size.to_f32());
  }

  // Spaced text reaches from its start to the end of its last piece, wherever the spacing takes it.
  void add_spaced_text(const cmd::DrawString& s) {
    canvas::for_each_spaced_piece(fonts, font_name, font_size, s.x, s.text, s.letter_spacing, s.word_spacing,
                                  s.right_to_left,
                                  [&](const canvas::SpacedPlace& place) {
                                    add_text(place.x, s.y, std::string(place.piece));
                                  });
  }

  // Follows the pen from the start through the running sum of the advances. The glyph shapes are
  // not looked at; a margin of one font size, at least 1 pt, on all four sides makes up for them.
  // Pen positions from x = 100 to 130 at 12 pt give a box from 88 to 142.
  void add_glyph_run(const cmd::DrawGlyphRun& run) {
    float px = run.x.to_f32(), py = run.y.to_f32();
    float min_x = px, max_x = px, min_y = py, max_y = py;
    for (const auto& [dx, dy] : run.advances) {
      px += dx.to_f32();
      py += dy.to_f32();
      min_x = std::fmin(min_x, px);
      max_x = std::fmax(max_x, px);
      min_y = std::fmin(min_y, py);
      max_y = std::fmax(max_y, py);
    }
    const float pad = std::fmax(font_size.to_f32(), 1.0f);
    add_rect(min_x - pad, min_y - pad, (max_x - min_x) + 2 * pad, (max_y - min_y) + 2 * pad);
  }

  // A placement record; its box is already in page coordinates.
  bool add_record(const cmd::Meta& meta) {
    // Another key or a value that does not parse leaves the mode as it is, so geometry goes on
    // counting.
    if (meta.key != kBboxMetaKey) return false;
    const auto r = parse_bbox_meta(meta.value);
    if (!r) return false;
    const float x = r->x.to_f32(), y = r->y.to_f32();
    box.add(x, y, x + r->width.to_f32(), y + r->height.to_f32());
    // From here on step skips geometry. What was gathered before stays in the box, and further
    // records widen it.
    record_mode = true;
    return true;
  }

  void step(const Command& c) {
    // Matrix and font changes can be skipped as well, because records use neither.
    if (record_mode) {
      if (const auto* meta = c.get_if<cmd::Meta>()) add_record(*meta);
      return;
    }
    switch (c.kind()) {
      case CommandKind::SaveState: saved.push_back(m); break;
      case CommandKind::RestoreState:
        // A restore without a matching save goes back to the identity matrix instead of reading an
        // empty stack.
        if (saved.empty()) {
          m = Matrix{};
        } else {
          m = saved.back();
          saved.pop_back();
        }
        break;
      case CommandKind::Translate: {
        const auto& t = c.get<cmd::Translate>();
        const float tx = t.dx.to_f32(), ty = t.dy.to_f32();
        // The offset is in current units: after a scale by 2, a translation by 10 moves the origin
        // by 20.
        m.e += m.a * tx + m.c * ty;
        m.f += m.b * tx + m.d * ty;
        break;
      }
      case CommandKind::Scale: {
        const auto& s = c.get<cmd::Scale>();
        // Scaling acts about the current origin, so e and f stay as they are.
        m.a *= s.sx;
        m.b *= s.sx;
        m.c *= s.sy;
        m.d *= s.sy;
        break;
      }
      case CommandKind::Rotate: {
        const float th = c.get<cmd::Rotate>().radians;
        const float s = std::sin(th), k = std::cos(th);
        // The copy is needed because c and d are worked out from the old a and b, which are
        // overwritten first. A quarter turn from the identity gives a = 0, b = 1, c = -1, d = 0,
        // so (1, 0) maps to (0, 1).
        const Matrix o = m;
        m.a = k * o.a + s * o.c;
        m.b = k * o.b + s * o.d;
        m.c = k * o.c - s * o.a;
        m.d = k * o.d - s * o.b;
        break;
      }
      case CommandKind::ConcatMatrix: {
        const auto& n = c.get<cmd::ConcatMatrix>();
        const float me = n.e.to_f32(), mf = n.f.to_f32();
        // Copied for the same reason as in Rotate. The product applies the new matrix first and
        // the old one after it.
        const Matrix o = m;
        m.a = n.a * o.a + n.b * o.c;
        m.b = n.a * o.b + n.b * o.d;
        m.c = n.c * o.a + n.d * o.c;
        m.d = n.c * o.b + n.d * o.d;
        m.e = me * o.a + mf * o.c + o.e;
        m.f = me * o.b + mf * o.d + o.f;
        break;
      }
      case CommandKind::SetFontName: font_name = c.get<cmd::SetFontName>().name; break;
      case CommandKind::SetFontSize: font_size = c.get<cmd::SetFontSize>().size; break;
      case CommandKind::MoveTo: add_point(c.get<cmd::MoveTo>().x, c.get<cmd::MoveTo>().y); break;
      case CommandKind::LineTo: add_point(c.get<cmd::LineTo>().x, c.get<cmd::LineTo>().y); break;
      case CommandKind::CurveTo: {
        const auto& k = c.get<cmd::CurveTo>();
        // A Bézier curve lies within the hull of its end and control points, so taking all of them
        // can make the box larger than the curve but cannot cut it off.
        add_point(k.x1, k.y1);
        add_point(k.x2, k.y2);
        add_point(k.x, k.y);
        break;
      }
      case CommandKind::Fill:
      case CommandKind::FillEvenOdd:
      case CommandKind::Stroke:
      case CommandKind::FillStroke:
      case CommandKind::FillStrokeEvenOdd:
      case CommandKind::ShadingFill: paint_pending(); break;
      case CommandKind::DrawRect: {
        const auto& r = c.get<cmd::DrawRect>();
        add_rect(r.x.to_f32(), r.y.to_f32(), r.width.to_f32(), r.height.to_f32());
        break;
      }
      case CommandKind::DrawImage: {
        const auto& r = c.get<cmd::DrawImage>();
        add_rect(r.x.to_f32(), r.y.to_f32(), r.width.to_f32(), r.height.to_f32());
        break;
      }
      case CommandKind::DrawForm: {
        const auto& r = c.get<cmd::DrawForm>();
        add_rect(r.x.to_f32(), r.y.to_f32(), r.width.to_f32(), r.height.to_f32());
        break;
      }
      case CommandKind::DrawFilteredForm: {
        const auto& r = c.get<cmd::DrawFilteredForm>();
        add_rect(r.x.to_f32(), r.y.to_f32(), r.width.to_f32(), r.height.to_f32());
        break;
      }
      case CommandKind::DrawString: {
        const auto& s = c.get<cmd::DrawString>();
        if (s.spaced()) {
          add_spaced_text(s);
        } else {
          add_text(s.x, s.y, s.text);
        }
        break;
      }
      case CommandKind::DrawStringTransformed: {
        const auto& s = c.get<cmd::DrawStringTransformed>();
        add_text(s.x, s.y, s.text);
        break;
      }
      case CommandKind::DrawGlyphRun: add_glyph_run(c.get<cmd::DrawGlyphRun>()); break;
      case CommandKind::Meta: add_record(c.get<cmd::Meta>()); break;
      default: break;  // colours, line style, clips, forms defined elsewhere, tags: no extent of their own
    }
  }
};

// The whole field has to be one number: "+5" and " -5 " pass, while "+-5", "5x", an empty field
// and a value beyond int64_t give none.
std::optional<int64_t> parse_millis(std::string_view field) {
  field = utf8::trim_white_space(field);
  const bool plus = !field.empty() && field.front() == '+';
  if (plus) field.remove_prefix(1);
  // from_chars takes a '-' itself; after a '+' only digits may follow.
  if (field.empty() || (plus && field.front() == '-')) return std::nullopt;
  int64_t v = 0;
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
  if (ec != std::errc() || end != field.data() + field.size()) return std::nullopt;
  return v;
}

}  // namespace

std::optional<CommandBox> parse_bbox_meta(std::string_view value) {
  int64_t v[4];
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    if (start > value.size()) return std::nullopt;
    size_t comma = value.find(',', start);
    // The last field ends at the end of the text, which puts start one past it. A missing field is
    // then caught at the top of the loop: "1,2,3" fails on the fourth turn with start 6 and size
    // 5. After a trailing comma start equals the size, and parse_millis rejects the empty field.
    if (comma == std::string_view::npos) comma = value.size();
    const auto parsed = parse_millis(value.substr(start, comma - start));
    if (!parsed) return std::nullopt;
    v[i] = *parsed;
    start = comma + 1;
  }
  return CommandBox{Pt::from_millis(v[0]), Pt::from_millis(v[1]), Pt::from_millis(v[2]), Pt::from_millis(v[3])};
}

std::optional<CommandBox> commands_bbox(std::span<const canvas::Command> commands, const font::FontRegistry* fonts) {
  Walker w;
  w.fonts = fonts;
  for (const auto& c : commands) w.step(c);
  if (!w.box.set) return std::nullopt;
  const Box& b = w.box;
  // fmax turns a negative or NaN extent into 0: a lone record with width -5 has max_x below min_x
  // and is reported with width 0.
  return CommandBox{Pt::from_f32(b.min_x), Pt::from_f32(b.min_y), Pt::from_f32(std::fmax(b.max_x - b.min_x, 0.0f)),
                    Pt::from_f32(std::fmax(b.max_y - b.min_y, 0.0f))};
}

}  // namespace vellumdex::jit
