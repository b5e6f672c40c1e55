// Template bindings per page and the template catalog.
#include <gtest/gtest.h>

#include "core/command.h"
#include "finalize/template_binding_resolve.h"
#include "finalize/template_catalog.h"

namespace vellumdex::finalize {
namespace {

using canvas::cmd::Meta;
using Metas = std::vector<std::pair<std::string, std::string>>;

// Makes one page per list of key and value pairs. The leading SaveState makes the resolver pass
// over a command that is not a Meta, and pairs keep their order because later values can matter.
canvas::Document doc(const std::vector<Metas>& pages) {
  canvas::Document d;
  for (const auto& metas : pages) {
    canvas::Page p;
    p.commands.push_back(canvas::cmd::SaveState{});
    for (const auto& [k, v] : metas) p.commands.push_back(Meta{k, v});
    d.pages.push_back(std::move(p));
  }
  return d;
}

// Features a and b share one template id, so they can be on together, while c with either of them
// is ambiguous. Cover has a capital letter to show that case is kept.
TemplateBindingSpec spec() {
  TemplateBindingSpec s;
  s.by_feature = {{"a", "tpl-x"}, {"b", "tpl-x"}, {"c", "tpl-y"}, {"Cover", "tpl-cover"}};
  s.by_page_template = {{"Page1", "tpl-p1"}, {"Page2", "tpl-p2"}};
  s.default_template_id = "tpl-default";
  return s;
}

// Expected outcome for a one-page document. The page template name is the raw text found on the
// page, and it is filled in even when a feature decides the binding or the name matches nothing.
struct Expect {
  const char* name;
  Metas metas;
  std::string template_id;
  TemplateBindingSource source;
  std::vector<std::string> hits;
  std::optional<std::string> page_template_name;
};

TEST(TemplateBindings, PrecedenceAndFeatureReading) {
  // The order is feature, then page template, then default. In the first case b comes before a on
  // the page, yet the hits are sorted; both lead to tpl-x, so there is a single id and no
  // conflict. A feature without a binding, such as zzz, is not listed as a hit and does not stop
  // the fall to the next source.
  const std::vector<Expect> cases = {
      {"two features, one id", {{"vd.feature.b", "1"}, {"vd.feature.a", ""}}, "tpl-x", TemplateBindingSource::Feature,
       {"a", "b"}, std::nullopt},
      {"feature beats page template", {{"vd.page_template", "Page1"}, {"vd.feature.c", "on"}}, "tpl-y",
       TemplateBindingSource::Feature, {"c"}, "Page1"},
      {"unknown feature falls to name", {{"vd.feature.zzz", "1"}, {"vd.page_template", "Page2"}}, "tpl-p2",
       TemplateBindingSource::PageTemplate, {}, "Page2"},
      {"off values never switch on or off", {{"vd.feature.a", "0"}, {"vd.feature.a", "false"}, {"vd.feature.a", "no"},
       {"vd.feature.a", "off"}}, "tpl-default", TemplateBindingSource::Default, {}, std::nullopt},
      {"off after on keeps it", {{"vd.feature.a", "yes"}, {"vd.feature.a", "off"}}, "tpl-x",
       TemplateBindingSource::Feature, {"a"}, std::nullopt},
      {"prefix alone or blanks name nothing", {{"vd.feature.", "1"}, {"vd.feature.   ", "1"}}, "tpl-default",
       TemplateBindingSource::Default, {}, std::nullopt},
      {"prefix is case-sensitive", {{"VD.FEATURE.a", "1"}}, "tpl-default", TemplateBindingSource::Default, {},
       std::nullopt},
      {"feature name trimmed, case kept", {{"vd.feature. Cover ", "1"}}, "tpl-cover", TemplateBindingSource::Feature,
       {"Cover"}, std::nullopt},
      {"untrimmed name does not match", {{"vd.page_template", " Page1 "}}, "tpl-default",
       TemplateBindingSource::Default, {}, " Page1 "},
      {"blank name skipped for a later one", {{"vd.page_template", "  "}, {"vd.page_template", "Page2"}}, "tpl-p2",
       TemplateBindingSource::PageTemplate, {}, "Page2"},
  };
  for (const auto& c : cases) {
    // Adds the case name to any failure, since all cases share the same checks.
    SCOPED_TRACE(c.name);
    auto r = resolve_template_bindings_for_document(doc({c.metas}), spec());
    ASSERT_TRUE(r) << r.error().display();
    ASSERT_EQ(r->size(), 1u);
    const auto& d = r->front();
    EXPECT_EQ(d.page_index, 0u);
    EXPECT_EQ(d.template_id, c.template_id);
    EXPECT_EQ(d.source, c.source);
    EXPECT_EQ(d.feature_hits, c.hits);
    EXPECT_EQ(d.page_template_name, c.page_template_name);
  }
}

TEST(TemplateBindings, SwitchOnValues) {
  // Values are trimmed and compared without regard to case. Trimming covers the ideographic space
  // U+3000 as well as ASCII blanks, and an empty value counts as on.
  for (const char* value : {"  Yes ", "TRUE", "1", "", "On", "\u3000true\t"}) {
    auto r = resolve_template_bindings_for_document(doc({{{"vd.feature.a", value}}}), spec());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->front().source, TemplateBindingSource::Feature) << value;
  }
}

TEST(TemplateBindings, PagesInOrderAndEmptyDocument) {
  // No default is set here, but with no pages there is nothing left unbound, so the call succeeds.
  auto empty = resolve_template_bindings_for_document(canvas::Document{}, TemplateBindingSpec{});
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());

  auto r = resolve_template_bindings_for_document(doc({{{"vd.feature.c", "1"}}, {}, {{"vd.page_template", "Page1"}}}),
                                                  spec());
  ASSERT_TRUE(r);
  ASSERT_EQ(r->size(), 3u);
  EXPECT_EQ((*r)[1].page_index, 1u);
  // A page without any Meta still gets an entry, so results line up with the pages by index.
  EXPECT_EQ((*r)[1].source, TemplateBindingSource::Default);
  EXPECT_EQ((*r)[2].template_id, "tpl-p1");
}

TEST(TemplateBindings, ErrorsNameThePageAndQuote) {
  // Ambiguity is an error even with a default; no partial result.
  auto ambiguous =
      resolve_template_bindings_for_document(doc({{}, {{"vd.feature.c", "1"}, {"vd.feature.a", "1"}}}), spec());
  ASSERT_FALSE(ambiguous);
  // Messages count pages from 1, while page_index counts from 0. Features and ids are listed in
  // sorted order, although c was set before a.
  EXPECT_EQ(ambiguous.error().display(),
            "invalid configuration: ambiguous feature bindings on page 2: features=[\"a\", \"c\"] "
            "template_ids={\"tpl-x\", \"tpl-y\"}");

  TemplateBindingSpec no_default = spec();
  no_default.default_template_id.reset();
  // Page 1 resolves by its name. Pages 2 and 3 both lack a binding, and the error names the first
  // of them.
  auto unnamed = resolve_template_bindings_for_document(doc({{{"vd.page_template", "Page1"}}, {}, {}}), no_default);
  ASSERT_FALSE(unnamed);
  EXPECT_EQ(unnamed.error().display(), "invalid configuration: no template binding for page 2 (template_name=None)");

  auto named = resolve_template_bindings_for_document(doc({{{"vd.page_template", "Pa\"ge\\3\n"}}}), no_default);
  ASSERT_FALSE(named);
  // The payload is the message without the "invalid configuration: " prefix that display() adds.
  // Quote, backslash and newline are escaped, so the name stays on one line.
  EXPECT_EQ(named.error().payload(), "no template binding for page 1 (template_name=Some(\"Pa\\\"ge\\\\3\\n\"))");
  // Names are quoted like ids in accessibility messages: combining marks and invisible characters as \u{...}.
  auto marked = resolve_template_bindings_for_document(doc({{{"vd.page_template", "e\xcc\x81\xe2\x80\x8b"}}}), no_default);
  ASSERT_FALSE(marked);
  // The bytes are the letter e, the combining acute accent U+0301 and the zero-width space U+200B.
  // Only the last two are escaped.
  EXPECT_EQ(marked.error().payload(), "no template binding for page 1 (template_name=Some(\"e\\u{301}\\u{200b}\"))");
}

TEST(TemplateCatalog, IdsAreCheckedAndOrdered) {
  TemplateCatalog catalog;
  // An id made only of blanks is refused, including tab and U+3000. The trimming serves this check
  // alone: other ids are stored as given.
  auto blank = catalog.insert({" \t\u3000", "x.pdf", std::nullopt});
  ASSERT_FALSE(blank);
  EXPECT_EQ(blank.error().payload(), "template_id cannot be empty");
  ASSERT_TRUE(catalog.insert({"tpl-b", "b.pdf", std::nullopt}));
  ASSERT_TRUE(catalog.insert({"tpl-a", "a.pdf", 2}));
  ASSERT_TRUE(catalog.insert({"tpl ", "blank.pdf", std::nullopt}));  // a different key from "tpl"
  ASSERT_TRUE(catalog.insert({"tpl", "plain.pdf", std::nullopt}));
  auto dup = catalog.insert({"tpl-a", "other.pdf", std::nullopt});
  ASSERT_FALSE(dup);
  EXPECT_EQ(dup.error().display(), "invalid configuration: duplicate template_id in catalog: tpl-a");
  // The refused duplicate must not replace the first entry, so the path is still the original one.
  EXPECT_EQ(catalog.find("tpl-a")->pdf_path, "a.pdf");
  std::vector<std::string> ids;
  for (const auto& [id, asset] : catalog.assets()) ids.push_back(id);
  // Iteration follows byte order and not insertion order. A prefix sorts first, and the space
  // (0x20) comes before the hyphen (0x2D), so "tpl" and "tpl " precede "tpl-a".
  EXPECT_EQ(ids, (std::vector<std::string>{"tpl", "tpl ", "tpl-a", "tpl-b"}));
}

}  // namespace
}  // namespace vellumdex::finalize
