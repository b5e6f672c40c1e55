// Lays out a story built in code (block containers, paragraphs, a table, an SVG chart and images), paginates it and
// writes it to a PDF file: the engine's furthest end-to-end road until HTML input lands.
//   demo_document <out.pdf> [fonts dir] [image]
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/font.h"
#include "layout/boxes/container_flowable.h"
#include "layout/boxes/image_flowable.h"
#include "layout/pagination/doc_template.h"
#include "layout/text/paragraph.h"
#include "layout/tables/table_flowable.h"
#include "pdf/pdf_entry_points.h"
#include "svg/svg_flowable.h"

using namespace vellumdex;
using namespace vellumdex::flowable;

namespace {

// Flowables are collected in a story, a DocTemplate paginates them into a document of drawing
// commands, and the PDF writer turns that into bytes. The small helpers build styled paragraphs,
// table cells and cards, and main puts them in reading order, which is the order of the story
// vector. One font registry is shared by the text flowables and the PDF writer, so measuring and
// embedding draw on the same fonts. Ownership moves forward at each step: children into cards,
// cards into the story, the story into the template. Progress stops at the first failed stage,
// with a message on stderr and a non-zero exit code.
Pt pt(double v) { return Pt::from_f64(v); }
LengthSpec len(double v) { return LengthSpec::Points(pt(v)); }

// Only font, size and colour are set; the other fields keep the TextStyle defaults.
TextStyle text_style(const char* font, double size, Color color = Color::black()) {
  TextStyle st;
  st.font_name = make_shared_string(font);
  st.font_size = pt(size);
  st.color = color;
  return st;
}

// The with_ calls are chained on a temporary, which is then moved to the heap. Alignment is a
// plain field, so it is set afterwards. The role names the structure element in the tagged PDF,
// hence "H1" or "H2" for headings.
FlowableBox paragraph(std::string text, TextStyle st, std::shared_ptr<const font::FontRegistry> fonts,
                      uint8_t align = 0, const char* role = "P") {
  auto p = std::make_unique<Paragraph>(
      Paragraph(std::move(text)).with_style(std::move(st)).with_tag_role(role).with_font_registry(std::move(fonts)));
  p->text_align = align;
  return p;
}

// The header flag changes four things together: bold font, centred text, a tinted background and
// the TH role in place of TD. Body cells pass no background at all.
TableCell cell(std::string text, std::shared_ptr<const font::FontRegistry> fonts, bool header) {
  TextStyle st = text_style(header ? "DejaVu Sans Bold" : "DejaVu Sans", 10);
  CellBorder border;
  border.widths = {len(0.5), len(0.5), len(0.5), len(0.5)};
  border.color = Color{0.55f, 0.6f, 0.7f};
  EdgeLengths padding = {len(4), len(6), len(4), len(6)};
  std::optional<Color> background;
  if (header) background = Color{0.86f, 0.9f, 0.97f};
  return TableCell(std::move(text), st, header ? kCellAlignCenter : 0, kCellVAlignMiddle, padding, background, border,
                   std::nullopt, make_shared_string(header ? "TH" : "TD"), std::nullopt, 1, pt(12), std::move(fonts),
                   false, false);
}

// The counter comes from the caller, so tables added to the same document can draw their ids from
// one source.
FlowableBox price_table(std::shared_ptr<const font::FontRegistry> fonts, TableIdCounter& ids) {
  const char* items[][3] = {{"Vellum, A4", "200", "18.40"},   {"Ink, sepia", "12", "7.25"},
                            {"Quills, goose", "36", "21.00"}, {"Binding thread", "4", "3.10"},
                            {"Wax seals", "50", "12.50"},     {"Folio covers", "8", "44.00"}};
  std::vector<TableRow> body;
  for (const auto& row : items) {
    // Three cells to match the three header cells. The registry pointer is copied into each cell,
    // which keeps it alive as long as the table.
    body.push_back({cell(row[0], fonts, false), cell(row[1], fonts, false), cell(row[2], fonts, false)});
  }
  std::vector<TableRow> header = {{cell("Item", fonts, true), cell("Quantity", fonts, true), cell("Price", fonts, true)}};
  return std::make_unique<TableFlowable>(
      TableFlowable(std::move(body), ids).with_header(std::move(header)).with_tag_role("Table"));
}

// A small bar chart as SVG markup: gradients, a clip path, strokes and transforms go through the SVG compiler.
constexpr const char* kChartSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 300 120">
  <defs>
    <linearGradient id="bar" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#4f8ad9"/><stop offset="1" stop-color="#1f3f7a"/>
    </linearGradient>
    <clipPath id="plot"><rect x="20" y="5" width="270" height="100" rx="6"/></clipPath>
  </defs>
  <rect x="20" y="5" width="270" height="100" rx="6" fill="#f3f6fb" stroke="#b8c3d6"/>
  <g fill="url(#bar)">
    <rect x="35" y="60" width="34" height="60" clip-path="url(#plot)"/>
    <rect x="85" y="35" width="34" height="85" clip-path="url(#plot)"/>
    <rect x="135" y="50" width="34" height="70" clip-path="url(#plot)"/>
    <rect x="185" y="20" width="34" height="100" clip-path="url(#plot)"/>
    <rect x="235" y="42" width="34" height="78" clip-path="url(#plot)"/>
  </g>
  <path d="M 52 55 L 102 30 L 152 45 L 202 15 L 252 37" fill="none" stroke="#e0a030" stroke-width="3"/>
  <g transform="translate(20 104)"><rect width="270" height="1.5" fill="#1f2a3d"/></g>
</svg>)svg";

// Takes over the children and returns them in a rounded, bordered box. An image path, if given,
// becomes a background picture in the upper right corner.
FlowableBox card(std::vector<FlowableBox> children, Color background, std::optional<std::string> image) {
  ContainerFlowable box = ContainerFlowable::new_pt(std::move(children), pt(12), pt(12));
  // The second value is the right side. With an image it is 76 = 14 + 48 + 14: the gap to the
  // edge, the picture's width and an equal gap to the text. Changing the size or position below
  // means changing this sum, or text will run under the picture.
  box.padding = {len(12), len(image ? 76 : 12), len(12), len(12)};
  // The third value is the bottom margin, which separates a card from the next one.
  box.margin = {len(0), len(0), len(14), len(0)};
  box.border_width = {len(1), len(1), len(1), len(1)};
  box.border_color = {Color{0.7f, 0.74f, 0.82f}, Color{0.7f, 0.74f, 0.82f}, Color{0.7f, 0.74f, 0.82f},
                      Color{0.7f, 0.74f, 0.82f}};
  const BorderRadiusSpec radius{len(8), len(8), len(8), len(8)};
  box.border_radius = BorderRadiiSpec{radius, radius};
  box.background_color = background;
  if (image) {
    BackgroundSizeSpec size{len(48), len(48), BackgroundSizeMode::Explicit};
    // Measured from the right edge and from the top, 14 pt each.
    BackgroundPositionSpec position{BackgroundAnchor::End, len(14), BackgroundAnchor::Start, len(14)};
    BackgroundRepeatSpec repeat{BackgroundRepeatMode::NoRepeat, BackgroundRepeatMode::NoRepeat};
    // The arguments are parallel lists with one entry per layer, so a second layer needs an entry
    // in all of them. The call consumes box, and its result is assigned back.
    box = std::move(box).with_background_layers({BackgroundPaint{BackgroundPaint::Image{*image}}}, {size}, {position},
                                                {repeat}, {BackgroundBox::PaddingBox}, {BackgroundBox::BorderBox});
  }
  return std::make_unique<ContainerFlowable>(std::move(box).with_tag_role("Div"));
}

}  // namespace

int main(int argc, char** argv) {
  // A usage error returns 2, while failures in layout, PDF writing or file output return 1.
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <out.pdf> [fonts dir] [image]\n", argv[0]);
    return 2;
  }
  // Arguments are positional, so an image can be given only together with a fonts directory.
  const std::string fonts_dir = argc > 2 ? argv[2] : "/usr/share/fonts/truetype/dejavu";
  const std::optional<std::string> image = argc > 3 ? std::optional<std::string>(argv[3]) : std::nullopt;

  auto registry = std::make_shared<font::FontRegistry>();
  registry->register_dir(fonts_dir);
  // From here on the registry is shared as const: fonts have to be registered before this point,
  // and flowables only read it.
  std::shared_ptr<const font::FontRegistry> fonts = registry;

  const Color ink{0.12f, 0.16f, 0.24f};
  const char* body_text =
      "Every page of this document was laid out by the engine from a story built in code: block boxes with "
      "padding, rounded borders and backgrounds, paragraphs broken into justified lines with measured font widths, "
      "and a table whose columns are sized from their content. The pagination driver places each flowable into "
      "the frame of the page template, splits what does not fit and carries the rest to the next page. The PDF "
      "writer then turns the recorded drawing commands into content streams with embedded, subset-free fonts, "
      "images with soft masks, and a structure tree for tagged output.";

  // One counter for the whole story, declared before it and so destroyed after it.
  TableIdCounter table_ids;
  std::vector<FlowableBox> story;
  story.push_back(paragraph("VellumDex", text_style("DejaVu Serif Bold", 26, ink), fonts, 0, "H1"));
  story.push_back(paragraph("Paginated documents from layout to PDF", text_style("DejaVu Serif", 13,
                                                                                 Color{0.35f, 0.4f, 0.5f}),
                            fonts, 0, "P"));
  {
    std::vector<FlowableBox> kids;
    kids.push_back(paragraph("What this page shows", text_style("DejaVu Sans Bold", 13, ink), fonts, 0, "H2"));
    kids.push_back(paragraph(body_text, text_style("DejaVu Serif", 10.5), fonts, kAlignJustify));
    // Only this card gets the image as a background; the third one shows it as a flowable of its
    // own.
    story.push_back(card(std::move(kids), Color{0.97f, 0.975f, 0.99f}, image));
  }
  {
    std::vector<FlowableBox> kids;
    kids.push_back(paragraph("Order of materials", text_style("DejaVu Sans Bold", 13, ink), fonts, 0, "H2"));
    kids.push_back(price_table(fonts, table_ids));
    story.push_back(card(std::move(kids), Color{1.0f, 1.0f, 1.0f}, std::nullopt));
  }
  {
    std::vector<FlowableBox> kids;
    kids.push_back(paragraph("Vector and raster images", text_style("DejaVu Sans Bold", 13, ink), fonts, 0, "H2"));
    // The chart's viewBox is 300 x 120, so 360 x 144 enlarges it by 1.2 in both directions and
    // keeps its proportions.
    kids.push_back(std::make_unique<SvgFlowable>(
        SvgFlowable::new_pt(pt(360), pt(144), kChartSvg).with_alt("Bar chart of five months").with_tag_role("Figure")));
    if (image) {
      kids.push_back(std::make_unique<ImageFlowable>(
          ImageFlowable(*image, pt(40), pt(40)).with_alt("Badge").with_tag_role("Figure")));
    }
    story.push_back(card(std::move(kids), Color{1.0f, 1.0f, 1.0f}, std::nullopt));
  }
  // Eight more copies of the body text lengthen the story, giving the paginator paragraphs to
  // place and split. They have no border or background, only an 8 pt bottom margin.
  for (int i = 0; i < 8; ++i) {
    std::vector<FlowableBox> kids;
    kids.push_back(paragraph(body_text, text_style("DejaVu Serif", 10.5), fonts, kAlignJustify));
    ContainerFlowable block = ContainerFlowable::new_pt(std::move(kids), pt(12), pt(12));
    block.margin = {len(0), len(0), len(8), len(0)};
    story.push_back(std::make_unique<ContainerFlowable>(std::move(block)));
  }

  DocTemplate doc;
  const Size a4{pt(595.28), pt(841.89)};
  // The frame is the page less 56 pt on every side: 595.28 - 112 = 483.28 wide and 841.89 - 112 =
  // 729.89 high. A new margin or page size means working out both again.
  doc.page_templates = {PageTemplate{"Page1", {types::Rect{pt(56), pt(56), pt(483.28), pt(729.89)}}, a4, nullptr}};
  doc.story = std::move(story);
  // build() consumes the template along with its story, so neither can be used again below.
  auto document = std::move(doc).build();
  if (!document) {
    std::fprintf(stderr, "layout failed: %s\n", document.error().display().c_str());
    return 1;
  }
  pdf::PdfOptions options;
  // The tagged profile goes with the roles set on the flowables above, such as H1, P, Table and
  // Figure.
  options.pdf_profile = pdf::PdfProfile::Tagged;
  options.document_title = "VellumDex demo";
  options.document_lang = "en";
  // Gets the registry used for layout, so the glyphs written match the widths the lines were
  // broken with.
  auto bytes = pdf::document_to_pdf_with_metrics_and_registry_with_logs(*document, nullptr, fonts, options,
                                                                        std::nullopt, std::nullopt);
  if (!bytes) {
    std::fprintf(stderr, "pdf failed: %s\n", bytes.error().display().c_str());
    return 1;
  }
  // The file is opened only once the bytes are complete, so a failed layout or PDF stage leaves an
  // existing file untouched.
  std::FILE* out = std::fopen(argv[1], "wb");
  // The tests run left to right and stop at the first failure. fclose is checked too, because
  // buffered data may reach the disk only then, and a full disk can show up as late as that.
  if (!out || std::fwrite(bytes->data(), 1, bytes->size(), out) != bytes->size() || std::fclose(out) != 0) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("%s: %zu pages, %zu bytes\n", argv[1], document->pages.size(), bytes->size());
  return 0;
}
