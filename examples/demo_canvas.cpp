// Records three pages of drawing commands through the Canvas and prints the document's text form.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/canvas.h"

using namespace vellumdex;
namespace cmd = vellumdex::canvas::cmd;

namespace {

Pt pt(double v) { return Pt::from_f64(v); }

// A badge drawn into a form of its own, holding a nested form with its icon.
std::vector<Command> record_badge_form() {
  Canvas icon(Size{pt(12), pt(12)});
  icon.set_fill_color(Color{0.9f, 0.6f, 0.1f});
  icon.push_command(cmd::MoveTo{pt(0), pt(12)});
  icon.push_command(cmd::LineTo{pt(6), pt(0)});
  icon.push_command(cmd::LineTo{pt(12), pt(12)});
  icon.push_command(cmd::ClosePath{});
  icon.fill();

  Canvas badge(Size{pt(120), pt(24)});
  badge.set_fill_color(Color{0.2f, 0.3f, 0.5f});
  badge.draw_rect(pt(0), pt(0), pt(120), pt(24));
  badge.push_command(cmd::DefineForm{"icon", pt(12), pt(12), std::move(icon.finish().pages[0].commands)});
  badge.push_command(cmd::DrawForm{pt(6), pt(6), pt(12), pt(12), "icon"});
  badge.set_fill_color(Color::white());
  badge.set_font_size(pt(10));
  badge.push_command(cmd::DrawString{pt(24), pt(16), "VellumDex"});
  return std::move(badge.finish().pages[0].commands);
}

void record_heading(Canvas& c, const char* text, Pt y) {
  c.begin_tag("H1", std::nullopt, std::nullopt, std::nullopt, std::nullopt, false);
  c.set_font_name("Helvetica-Bold");
  c.set_font_size(pt(18));
  c.set_fill_color(Color::black());  // already black: elided
  c.push_command(cmd::DrawString{pt(36), y, text});
  c.end_tag();
  c.record_flowable_bounds(pt(36), y - pt(14.4), pt(300), pt(21.6));
}

void record_paragraph(Canvas& c, const char* text, Pt y) {
  c.begin_tag("P", std::nullopt, std::nullopt, std::nullopt, std::nullopt, false);
  c.set_font_name("Helvetica");
  c.set_font_size(pt(12));
  c.push_command(cmd::DrawString{pt(36), y, text});
  c.end_tag();
  c.record_flowable_bounds(pt(36), y - pt(9.6), pt(523.28), pt(14.4));
}

}  // namespace

int main() {
  Canvas c(Size{pt(595.28), pt(841.89)});

  // Page 1: a heading, a paragraph and a translucent badge in an isolated group with a nested form.
  c.begin_tag("Document", std::nullopt, std::nullopt, std::nullopt, std::nullopt, true);
  record_heading(c, "Drawing model", pt(60));
  record_paragraph(c, "Commands are recorded page by page.", pt(90));
  c.save_state();
  c.set_opacity(0.5f, 0.5f);
  c.set_blend_mode(MixBlendMode::Multiply);
  c.define_isolated_form("badge", pt(120), pt(24), record_badge_form());
  c.push_command(cmd::DrawForm{pt(36), pt(110), pt(120), pt(24), "badge"});
  c.restore_state();
  c.set_blend_mode(MixBlendMode::Normal);  // restored already: elided
  c.end_tag();
  c.show_page();

  // Page 2: marked-content ids start again at 0; the state is back to its defaults.
  record_heading(c, "Second page", pt(60));
  c.set_stroke_color(Color{1, 0, 0});
  c.set_line_width(pt(2));
  c.set_line_width(pt(2));  // repeat: elided
  c.push_command(cmd::MoveTo{pt(36), pt(80)});
  c.push_command(cmd::LineTo{pt(559.28), pt(80)});
  c.push_command(cmd::Stroke{});
  c.set_opacity(1, 1);  // opacity is always recorded
  c.set_opacity(1, 1);
  c.show_page();

  // Page 3: a clipped, translated artifact and a last paragraph.
  c.push_command(cmd::BeginArtifact{std::string("Pagination")});
  c.save_state();
  c.clip_rect(pt(0), pt(800), pt(595.28), pt(41.89));
  c.translate(pt(297.64), pt(820));
  c.set_font_size(pt(9));
  c.push_command(cmd::DrawString{pt(-6), pt(0), "3"});
  c.restore_state();
  c.push_command(cmd::EndMarkedContent{});
  record_paragraph(c, "The end.", pt(60));

  Document doc = c.finish();
  size_t commands = 0;
  for (const auto& page : doc.pages) commands += page.commands.size();
  std::printf("%zu pages, %zu commands\n%s\n", doc.pages.size(), commands, doc.to_text().c_str());
  return 0;
}
