#include "core/drawn_extent.h"

#include <cmath>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/canvas.h"
#include "core/spaced_text.h"
#include "core/standard_font_widths.h"

namespace vellumdex::canvas {

namespace {

// Forms drawing forms are followed this deep; a deeper one counts as its whole box. Layout nests a few (a box's
// opacity group inside an ancestor's filter); the cap only stops a form list that names itself.
constexpr size_t kMaxFormDepth = 16;

// An axis-aligned box on the page in double precision; empty until something is added.
struct Box {
  bool set = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;

  void add(double ax, double ay, double bx, double by) {
    if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by)) return;
    if (!set) {
      *this = {true, ax, ay, bx, by};
      return;
    }
    x0 = std::fmin(x0, ax);
    y0 = std::fmin(y0, ay);
    x1 = std::fmax(x1, bx);
    y1 = std::fmax(y1, by);
  }
  void add(const Box& b) {
    if (b.set) add(b.x0, b.y0, b.x1, b.y1);
  }
};

// Far enough to stand for "everywhere" on any page, yet finite.
constexpr double kEverywhere = 1e9;

size_t character_count(std::string_view text) {
  size_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// The highest and lowest reach of the faces of a standard font's family (their published font boxes), in ems.
std::pair<double, double> standard_font_reach(std::string_view name) {
  if (name.starts_with("Helvetica")) return {0.962, 0.228};
  if (name.starts_with("Times")) return {0.935, 0.218};
  if (name.starts_with("Courier")) return {0.805, 0.250};
  if (name == "Symbol") return {1.010, 0.293};
  return {0.820, 0.143};  // ZapfDingbats
}

struct State {
  PageMatrix m;
  std::optional<Box> clip;  // none: nothing clips
  std::string_view font_name = kDefaultFontName;
  Pt font_size = Pt::new_pt(12);
  Pt line_width = Pt::new_pt(1);
};

struct FormContent {
  Pt width, height;
  const std::vector<Command>* commands;
};

class Walker {
 public:
  explicit Walker(const font::FontRegistry* fonts) : fonts_(fonts) {}
  Box drawn;
  // When set, what each command of the outermost list shows (see CommandSight), one entry per command.
  std::vector<CommandSight>* sights = nullptr;

  void walk(std::span<const Command> commands, State state, size_t depth) {
    std::vector<State> saved;
    std::vector<std::pair<double, double>> path;  // points of the path being built, on the page
    for (size_t i = 0; i < commands.size(); ++i) {
      const Command& c = commands[i];
      if (depth == 0) current_ = i;
      switch (c.kind()) {
        case CommandKind::SaveState: saved.push_back(state); break;
        case CommandKind::RestoreState:
          if (!saved.empty()) {
            state = saved.back();
            saved.pop_back();
          }
          break;
        case CommandKind::Translate: {
          const auto& t = c.get<cmd::Translate>();
          state.m = state.m.then_inside(PageMatrix::translation(t.dx.to_f64(), t.dy.to_f64()));
          break;
        }
        case CommandKind::Scale: {
          const auto& s = c.get<cmd::Scale>();
          state.m = state.m.then_inside({s.sx, 0, 0, s.sy, 0, 0});
          break;
        }
        case CommandKind::Rotate: state.m = state.m.then_inside(PageMatrix::rotation(c.get<cmd::Rotate>().radians)); break;
        case CommandKind::ConcatMatrix: {
          const auto& k = c.get<cmd::ConcatMatrix>();
          state.m = state.m.then_inside({k.a, k.b, k.c, k.d, k.e.to_f64(), k.f.to_f64()});
          break;
        }
        case CommandKind::SetFontName: state.font_name = c.get<cmd::SetFontName>().name; break;
        case CommandKind::SetFontSize: state.font_size = c.get<cmd::SetFontSize>().size; break;
        case CommandKind::SetLineWidth: state.line_width = c.get<cmd::SetLineWidth>().width; break;
        case CommandKind::MoveTo: add_point(path, state, c.get<cmd::MoveTo>().x, c.get<cmd::MoveTo>().y); break;
        case CommandKind::LineTo: add_point(path, state, c.get<cmd::LineTo>().x, c.get<cmd::LineTo>().y); break;
        case CommandKind::CurveTo: {
          // A curve stays inside the hull of its control points.
          const auto& k = c.get<cmd::CurveTo>();
          add_point(path, state, k.x1, k.y1);
          add_point(path, state, k.x2, k.y2);
          add_point(path, state, k.x, k.y);
          break;
        }
        case CommandKind::Fill:
        case CommandKind::FillEvenOdd:
          mark(state, hull(path));
          path.clear();
          break;
        case CommandKind::Stroke:
        case CommandKind::FillStroke:
        case CommandKind::FillStrokeEvenOdd: {
          const Box b = hull(path);
          mark(state, b, sights ? stroked(state, b) : b);
          path.clear();
          break;
        }
        case CommandKind::ClipRect: {
          const auto& r = c.get<cmd::ClipRect>();
          clip_to(state, rect_on_page(state, r.x.to_f64(), r.y.to_f64(), r.width.to_f64(), r.height.to_f64()));
          break;
        }
        case CommandKind::ClipPath:
          clip_to(state, hull(path));
          path.clear();
          break;
        case CommandKind::ShadingFill:
          // It paints the whole clip: unclipped, the page, which reaches everywhere.
          mark(state, state.clip ? *state.clip : Box{true, -kEverywhere, -kEverywhere, kEverywhere, kEverywhere});
          break;
        case CommandKind::DrawRect: mark_rect(state, c.get<cmd::DrawRect>()); break;
        case CommandKind::DrawImage: mark_rect(state, c.get<cmd::DrawImage>()); break;
        case CommandKind::ApplyBackdropFilter: mark_rect(state, c.get<cmd::ApplyBackdropFilter>()); break;
        case CommandKind::DefineForm: {
          const auto& f = c.get<cmd::DefineForm>();
          forms_[f.resource_id] = FormContent{f.width, f.height, &f.commands};
          break;
        }
        case CommandKind::DefineIsolatedForm: {
          const auto& f = c.get<cmd::DefineIsolatedForm>();
          forms_[f.resource_id] = FormContent{f.width, f.height, &f.commands};
          break;
        }
        case CommandKind::DrawForm: {
          const auto& f = c.get<cmd::DrawForm>();
          draw_form(state, f.x, f.y, f.width, f.height, f.resource_id, depth);
          break;
        }
        case CommandKind::DrawFilteredForm: {
          // A filter may spread the form's marks (a blur, a drop shadow): its box is taken whole.
          mark_rect(state, c.get<cmd::DrawFilteredForm>());
          break;
        }
        case CommandKind::DrawString: {
          const auto& s = c.get<cmd::DrawString>();
          const auto [from, to] = text_span(state, s);
          const double y = s.y.to_f64();
          const Box em = rect_on_page(state, from, y, to - from, state.font_size.to_f64());
          if (!sights) {
            mark(state, em);
            break;
          }
          const auto [top, bottom] = text_rows(state, y);
          mark(state, em, rect_on_page(state, from, top, to - from, bottom - top));
          break;
        }
        case CommandKind::DrawStringTransformed: {
          // The text's own transform turns it about its start: the box of every turn it might take.
          const auto& s = c.get<cmd::DrawStringTransformed>();
          const double size = state.font_size.to_f64();
          const double reach = (static_cast<double>(character_count(s.text)) + 1.0) * size *
                               std::fmax(std::fmax(std::fabs(s.m00), std::fabs(s.m01)),
                                         std::fmax(std::fmax(std::fabs(s.m10), std::fabs(s.m11)), 1.0));
          mark(state, rect_on_page(state, s.x.to_f64() - reach, s.y.to_f64() - reach, 2 * reach, 2 * reach));
          break;
        }
        case CommandKind::DrawGlyphRun: {
          // From the first pen position to an em past the last: the glyphs stand on their advances.
          const auto& run = c.get<cmd::DrawGlyphRun>();
          const double size = state.font_size.to_f64();
          double px = run.x.to_f64(), py = run.y.to_f64();
          double lx = px, hx = px, ly = py, hy = py;
          for (const auto& [dx, dy] : run.advances) {
            px += dx.to_f64();
            py += dy.to_f64();
            lx = std::fmin(lx, px);
            hx = std::fmax(hx, px);
            ly = std::fmin(ly, py);
            hy = std::fmax(hy, py);
          }
          const Box em = rect_on_page(state, lx, ly, hx - lx + size, hy - ly + size);
          if (!sights || ly != hy) {
            mark(state, em);
            break;
          }
          // A run along its line reaches as far up and down as its font does.
          const auto [top, bottom] = text_rows(state, ly);
          mark(state, em, rect_on_page(state, lx, top, hx - lx + size, bottom - top));
          break;
        }
        default: break;  // colours, line style, fonts, tags, records: no mark of their own
      }
    }
  }

 private:
  const font::FontRegistry* fonts_;
  std::unordered_map<std::string_view, FormContent> forms_;
  size_t current_ = 0;  // the command of the outermost list being walked

  // Where the text runs along its line, from its start to the end of its last piece, wherever its spacing takes
  // its pieces.
  std::pair<double, double> text_span(const State& state, const cmd::DrawString& s) const {
    const double x = s.x.to_f64();
    if (!fonts_) {
      const double spacing = std::fmax(s.letter_spacing.to_f64(), 0.0) + std::fmax(s.word_spacing.to_f64(), 0.0);
      return {x, x + static_cast<double>(character_count(s.text)) * (state.font_size.to_f64() + spacing)};
    }
    if (!s.spaced()) return {x, x + fonts_->measure_text_width(state.font_name, state.font_size, s.text).to_f64()};
    double from = x, to = x;
    for_each_spaced_piece(fonts_, state.font_name, state.font_size, s.x, s.text, s.letter_spacing, s.word_spacing,
                          s.right_to_left,
                          [&](const SpacedPlace& place) {
                            const Pt w = fonts_->measure_text_width(state.font_name, state.font_size, place.piece);
                            from = std::fmin(from, place.x.to_f64());
                            to = std::fmax(to, (place.x + w).to_f64());
                          });
    return {from, to};
  }

  static void add_point(std::vector<std::pair<double, double>>& path, const State& state, Pt x, Pt y) {
    path.emplace_back(state.m.x_of(x.to_f64(), y.to_f64()), state.m.y_of(x.to_f64(), y.to_f64()));
  }
  static Box hull(const std::vector<std::pair<double, double>>& path) {
    Box b;
    for (const auto& [x, y] : path) b.add(x, y, x, y);
    return b;
  }
  static Box rect_on_page(const State& state, double x, double y, double w, double h) {
    Box b;
    for (const double cx : {x, x + w})
      for (const double cy : {y, y + h}) {
        const double px = state.m.x_of(cx, cy), py = state.m.y_of(cx, cy);
        b.add(px, py, px, py);
      }
    return b;
  }
  template <typename R>
  void mark_rect(const State& state, const R& r) {
    mark(state, rect_on_page(state, r.x.to_f64(), r.y.to_f64(), r.width.to_f64(), r.height.to_f64()));
  }
  static void clip_to(State& state, const Box& b) {
    if (!b.set) {
      state.clip = Box{true, 0, 0, -1, -1};  // an empty clip: nothing shows
      return;
    }
    if (!state.clip) {
      state.clip = b;
      return;
    }
    Box& c = *state.clip;
    c.x0 = std::fmax(c.x0, b.x0);
    c.y0 = std::fmax(c.y0, b.y0);
    c.x1 = std::fmin(c.x1, b.x1);
    c.y1 = std::fmin(c.y1, b.y1);
  }
  // How far above and below a line of text at `y` (the top of its em box) its glyphs reach: the font's ascent and
  // descent where the registry knows the font (an ascent under half an em, which no real font has, counts as a
  // whole em), a standard font's published box, else the em box and a quarter em below it.
  std::pair<double, double> text_rows(const State& state, double y) const {
    const double size = state.font_size.to_f64();
    std::pair<double, double> reach{1.0, 0.25};  // ascent and descent, in ems
    const font::RegisteredFont* f = fonts_ ? fonts_->resolve(state.font_name) : nullptr;
    if (f) {
      reach = {f->metrics.ascent / 1000.0, -f->metrics.descent / 1000.0};
      if (!(reach.first >= 0.5)) reach.first = 1.0;
    } else if (const font::StandardFontWidths* standard = font::standard_font_for_name(state.font_name)) {
      reach = standard_font_reach(standard->name);
    }
    const double baseline = y + size;
    return {baseline - reach.first * size, std::fmax(baseline, baseline + reach.second * size)};
  }
  // A stroked path's box grown by half its line width on the page.
  static Box stroked(const State& state, Box b) {
    if (!b.set) return b;
    const double scale = std::fmax(std::fmax(std::fabs(state.m.a), std::fabs(state.m.b)),
                                   std::fmax(std::fabs(state.m.c), std::fabs(state.m.d)));
    const double half = std::fabs(state.line_width.to_f64()) * scale / 2;
    if (!std::isfinite(half)) return b;
    return Box{true, b.x0 - half, b.y0 - half, b.x1 + half, b.y1 + half};
  }
  // Whether a mark covers some of the clip: a mark of some area must overlap it by some area, a line (no extent
  // across) must lie within it; a clip of no area shows nothing.
  static bool shows_within(const Box& b, const std::optional<Box>& clip) {
    if (!clip) return true;
    const Box& c = *clip;
    const auto axis = [](double lo, double hi, double clip_lo, double clip_hi) {
      if (!(clip_hi > clip_lo)) return false;
      const double from = std::fmax(lo, clip_lo), to = std::fmin(hi, clip_hi);
      return hi > lo ? to > from : from <= to;
    };
    return axis(b.x0, b.x1, c.x0, c.x1) && axis(b.y0, b.y1, c.y0, c.y1);
  }
  // `seen` is where the mark's paint may reach (its glyphs, its stroke's width), for the sights alone.
  void mark(const State& state, Box b, const Box& seen) {
    if (sights && seen.set) {
      CommandSight& sight = (*sights)[current_];
      if (shows_within(seen, state.clip)) {
        sight = CommandSight::Shows;
      } else if (sight == CommandSight::NoMark) {
        sight = CommandSight::Unseen;
      }
    }
    mark_drawn(state, b);
  }
  void mark(const State& state, Box b) { mark(state, b, b); }
  void mark_drawn(const State& state, Box b) {
    if (!b.set) return;
    if (state.clip) {
      const Box& c = *state.clip;
      b = Box{true, std::fmax(b.x0, c.x0), std::fmax(b.y0, c.y0), std::fmin(b.x1, c.x1), std::fmin(b.y1, c.y1)};
      if (b.x0 > b.x1 || b.y0 > b.y1) return;
    }
    drawn.add(b);
  }
  // A form defined in the list is followed inside, its box mapped onto the rectangle it is drawn in; one defined
  // elsewhere counts as that rectangle.
  void draw_form(State state, Pt x, Pt y, Pt w, Pt h, const std::string& id, size_t depth) {
    const auto found = forms_.find(id);
    if (found == forms_.end() || depth >= kMaxFormDepth || !(found->second.width > Pt{}) ||
        !(found->second.height > Pt{})) {
      mark(state, rect_on_page(state, x.to_f64(), y.to_f64(), w.to_f64(), h.to_f64()));
      return;
    }
    const FormContent form = found->second;
    state.m = state.m.then_inside(PageMatrix::translation(x.to_f64(), y.to_f64()))
                  .then_inside({w.to_f64() / form.width.to_f64(), 0, 0, h.to_f64() / form.height.to_f64(), 0, 0});
    // The form's box clips what it draws.
    clip_to(state, rect_on_page(state, 0, 0, form.width.to_f64(), form.height.to_f64()));
    walk(*form.commands, state, depth + 1);
  }
};

}  // namespace

std::vector<CommandSight> command_sights(std::span<const Command> commands, const PageMatrix& to_page,
                                         const font::FontRegistry* fonts, std::string_view font_name, Pt font_size,
                                         Pt line_width) {
  std::vector<CommandSight> sights(commands.size(), CommandSight::NoMark);
  Walker walker(fonts);
  walker.sights = &sights;
  State start;
  start.m = to_page;
  start.font_name = font_name;
  start.font_size = font_size;
  start.line_width = line_width;
  walker.walk(commands, start, 0);
  return sights;
}

std::optional<Rect> drawn_extent(std::span<const Command> commands, const PageMatrix& to_page,
                                 const font::FontRegistry* fonts) {
  Walker walker(fonts);
  State start;
  start.m = to_page;
  walker.walk(commands, start, 0);
  const Box& b = walker.drawn;
  if (!b.set) return std::nullopt;
  return Rect{Pt::from_f64(b.x0), Pt::from_f64(b.y0), Pt::from_f64(b.x1 - b.x0), Pt::from_f64(b.y1 - b.y0)};
}

}  // namespace vellumdex::canvas
