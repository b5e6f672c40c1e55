// VellumDexBuilder::build: the one place where engine options are checked.
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/quoted_form.h"
#include "core/utf8.h"
#include "engine/builder_checks.h"
#include "engine/font_dir_contents.h"
#include "engine/messages/font_folder_lines.h"
#include "engine/messages/font_option_lines.h"
#include "engine/messages/placeholder_lines.h"
#include "engine/vellum_dex.h"

namespace vellumdex::engine {

namespace {

using error::VellumDexError;

// The lazy settings are judged only when the lazy strategy is chosen; with another one their
// values pass unread.
Result<void> check_lazy_layout(const VellumDexBuilder& b) {
  if (b.layout_strategy != LayoutStrategy::Lazy) return {};
  if (!b.accept_lazy_layout_cost) {
    return VellumDexError::invalid_configuration("layout_strategy=lazy requires accept_lazy_layout_cost(true)");
  }
  if (b.lazy_max_passes < 2) {
    return VellumDexError::invalid_configuration("layout_strategy=lazy requires lazy_max_passes >= 2");
  }
  // Infinity and NaN fail the first test, 0 and negative budgets the second.
  if (!std::isfinite(b.lazy_budget_ms) || !(b.lazy_budget_ms > 0)) {
    return VellumDexError::invalid_configuration("layout_strategy=lazy requires lazy_budget_ms > 0");
  }
  return {};
}

// An empty text counts as blank too, since the search finds nothing in it. Only these six ASCII
// characters are white space here: a text holding just a no-break space is not blank.
bool blank(std::string_view text) {
  return text.find_first_not_of(" \t\n\r\f\v") == std::string_view::npos;
}

// Asks for an intent only where the profile requires one; an intent given with another profile
// passes here and is still compared with its ICC header by check_output_intent_profile.
Result<void> check_output_intent(const pdf::PdfOptions& o) {
  if (!pdf::profile_requirements(o.pdf_profile).requires_output_intent) return {};
  if (!o.output_intent) {
    return VellumDexError::invalid_configuration(std::string("output_intent_icc: pdf_profile=") +
                                                 pdf::as_str(o.pdf_profile) +
                                                 " requires an output intent: give an ICC profile's path or data URI");
  }
  const pdf::OutputIntent& intent = *o.output_intent;
  if (intent.icc_profile.empty()) {
    return VellumDexError::invalid_configuration("output_intent ICC profile cannot be empty");
  }
  // Only the number itself is judged here: 2 is refused whatever the profile data says, while 3
  // passes and is held against the data's colour space later.
  if (intent.n_components != 1 && intent.n_components != 3 && intent.n_components != 4) {
    return VellumDexError::invalid_configuration("output_intent n_components must be one of 1, 3, or 4 (got " +
                                                 std::to_string(intent.n_components) + ")");
  }
  if (blank(intent.identifier)) {
    return VellumDexError::invalid_configuration("output_intent identifier cannot be empty");
  }
  return {};
}

// Page numbers start at 1. One template is made per page number up to the largest key, so an unbounded key would
// exhaust memory.
Result<void> check_page_margins(const VellumDexBuilder& b) {
  // The map is ordered by page number, so its first key is the smallest and its last the largest:
  // for pages 2 and 9, testing 2 and 9 covers both bounds. An empty map has neither, hence the
  // early return.
  if (b.page_margins.empty()) return {};
  if (b.page_margins.begin()->first == 0) {
    return VellumDexError::invalid_configuration("page_margins: page numbers start at 1, got 0");
  }
  const uint64_t largest = b.page_margins.rbegin()->first;
  if (largest > kMaxPageMarginsPage) {
    return VellumDexError::invalid_configuration("page_margins: page number " + std::to_string(largest) +
                                                 " exceeds the maximum of " + std::to_string(kMaxPageMarginsPage));
  }
  return {};
}

// Fills the registry in order of precedence: folders, single files, then the bundle's fonts. A
// font refused in a folder costs a line on stderr and the build goes on, while a refused single
// file or bundle font ends the build with an error.
Result<std::shared_ptr<const font::FontRegistry>> build_font_registry(const VellumDexBuilder& b) {
  auto registry = std::make_shared<font::FontRegistry>();
  registry->set_shape_text(b.unicode_metrics);
  // The first registration of a name wins: directory fonts shadow file fonts, and both shadow bundle fonts.
  for (const auto& dir : b.font_dirs) {
    // A font the registry refuses is said, as the folder's other fonts draw text while its family falls back.
    for (const auto& [file, reason] : registry->register_dir(dir)) {
      std::fprintf(stderr, "%s\n", font_not_registered_line(file, reason).c_str());
    }
    // Read after the registration, for the lines about what the folder holds that register_dir did
    // not take in; an empty line means there is nothing to say.
    const FontDirContents contents = read_font_dir_contents(dir);
    const std::string line = unread_collections_line(dir, contents);
    if (!line.empty()) std::fprintf(stderr, "%s\n", line.c_str());
    // A folder of fonts that also holds folders of fonts (a system's truetype folder, where a package has put a
    // font or two) registers its own files only: the families below it would fall back unnoticed.
    const std::string subfolders = unread_subfolders_line(dir, contents);
    if (!subfolders.empty()) std::fprintf(stderr, "%s\n", subfolders.c_str());
  }
  // A font file named on its own that cannot be registered would leave its text in some other font unnoticed.
  for (const auto& file : b.font_files) {
    auto added = registry->register_font_file(file, font::FontSourceKind::File);
    if (!added) return VellumDexError::asset_error("font_files: " + added.error().payload());
  }
  for (const assets::Asset& a : b.assets.assets) {
    // The bundle's other assets are no fonts; `build` takes the style sheets from the same bundle.
    if (a.kind != assets::AssetKind::Font) continue;
    // The registry gets its own copy of the bytes, as the bundle itself is moved into the engine
    // later.
    auto added = registry->register_bytes_with_source_kind(std::vector<uint8_t>(a.data.begin(), a.data.end()),
                                                           a.name, font::FontSourceKind::Bundle);
    if (!added) return std::move(added).error();
  }
  // Shared as const, so the holders of the engine's pointer cannot register further fonts through
  // it.
  return std::shared_ptr<const font::FontRegistry>(std::move(registry));
}

// A log file that cannot be made, named with the option that set its path.
VellumDexError log_not_created(const char* option, const std::string& path, const VellumDexError& err) {
  // Only an I/O error that carries a system code is reworded, since the new error is built around
  // that code; others go back unchanged.
  if (err.kind() != error::ErrorKind::IoError || !err.io_code()) return err;
  return VellumDexError::io_error_at(std::string(option) + ": cannot create " + text_form::quoted_form(path),
                                     err.io_code());
}

// A text with something in it is returned as it stands, outer spaces included: " Report " keeps
// both of them, while "  " gives none.
std::optional<std::string> non_blank(const std::optional<std::string>& text) {
  if (!text || blank(*text)) return std::nullopt;
  return text;
}

}  // namespace

// check_document_lang lets a blank tag through and `build` trims it to an empty string, which is
// where it turns into no language at all.
std::optional<std::string> VellumDex::document_language() const { return non_blank(pdf_options.document_lang); }
std::optional<std::string> VellumDex::document_title() const { return non_blank(pdf_options.document_title); }

// Runs from the cheap checks to the costly work: option values, then the font folders, the fonts,
// and last the log files, so that an option refused by a check leaves no log file behind. The
// first failure is returned and later steps do not run.
Result<VellumDex> VellumDexBuilder::build() && {
  // The builder is emptied here, before the first check, so it is not to be used again even when
  // the build fails.
  VellumDexBuilder b = std::move(*this);
  if (auto r = check_lazy_layout(b); !r) return std::move(r).error();
  if (auto r = check_output_intent(b.pdf_options); !r) return std::move(r).error();
  // Comes before check_settled_page, which compares the number of entries with the largest key to
  // see whether every page has its own margins. That holds only for keys from 1 on: keys 0 and 2
  // make two entries with largest key 2, though page 1 has none.
  if (auto r = check_page_margins(b); !r) return std::move(r).error();
  if (auto r = check_margin_signs(b); !r) return std::move(r).error();
  if (auto r = check_pdf_version(b); !r) return std::move(r).error();
  if (auto r = check_output_intent_profile(b.pdf_options); !r) return std::move(r).error();
  if (auto r = check_document_lang(b.pdf_options); !r) return std::move(r).error();
  if (auto r = check_settled_page(b); !r) return std::move(r).error();
  if (auto r = check_font_dirs(b); !r) return std::move(r).error();
  // The tag is judged without the white space around it, and written so.
  if (b.pdf_options.document_lang) {
    // The trimmed view points into the string being replaced, so it is copied into a new string
    // first: " en-US " becomes "en-US".
    b.pdf_options.document_lang = std::string(utf8::trim_ascii_whitespace(*b.pdf_options.document_lang));
  }

  auto registry = build_font_registry(b);
  if (!registry) return std::move(registry).error();
  for (const std::string& line : unknown_placeholder_lines(b)) std::fprintf(stderr, "%s\n", line.c_str());
  for (const std::string& line : unknown_font_option_lines(b, *registry.value())) {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  // Taken before the bundle is moved into the engine below.
  std::string bundle_css = b.assets.css_text();

  std::optional<debug::DebugLogger> debug_logger;
  if (b.debug_log_path) {
    auto made = debug::DebugLogger::create(*b.debug_log_path);
    if (!made) return log_not_created("debug_out", *b.debug_log_path, made.error());
    debug_logger = std::move(made).value();
  }
  std::optional<perf::PerfLogger> perf_logger;
  // Either option turns the log on: a path alone is enough, and the flag alone writes to the
  // default path.
  if (b.perf_log_path || b.perf_enabled) {
    const std::string path = b.perf_log_path ? *b.perf_log_path : std::string(kDefaultPerfLogPath);
    auto made = perf::PerfLogger::create(path);
    if (!made) return log_not_created("perf_out", path, made.error());
    perf_logger = std::move(made).value();
  }

  // From here on nothing can be refused, and the members of `b` are moved out one by one: code
  // that still reads the options, the bundle or the page margins from `b` belongs above this line.
  VellumDex e;
  e.watermark = std::move(b.watermark);
  e.bundle_css = std::move(bundle_css);
  e.pdf_options = std::move(b.pdf_options);
  e.page_header = std::move(b.page_header);
  e.page_footer = std::move(b.page_footer);
  e.template_binding_spec = std::move(b.template_binding_spec);
  e.page_header_html = std::move(b.page_header_html);
  e.font_registry = std::move(registry).value();
  e.bundle = std::make_shared<const assets::AssetBundle>(std::move(b.assets));
  e.page_size = b.page_size;
  e.margins = b.margins;
  e.page_margins = std::move(b.page_margins);
  e.debug_logger = std::move(debug_logger);
  e.perf_logger = std::move(perf_logger);
  e.lazy_max_passes = b.lazy_max_passes;
  e.lazy_budget_ms = b.lazy_budget_ms;
  e.paginated_context = std::move(b.paginated_context);
  // The page size holds a default when none was given, so the value alone cannot tell whether the
  // options set it; the two flags carry that to the engine.
  e.page_size_explicit = b.page_size_explicit;
  e.margins_explicit = b.margins_explicit;
  e.svg_form_xobjects = b.svg_form_xobjects;
  e.svg_raster_fallback = b.svg_raster_fallback;
  e.layout_strategy = b.layout_strategy;
  e.jit_mode = b.jit_mode;
  return e;
}

}  // namespace vellumdex::engine
