// Runs the public CSS syntax conformance data (tests/data/css-parsing, see its README) against the tokenizer, the
// generic parsing steps, the An+B reader and the colour reader.
//
// The data follows a 2013 draft of CSS Syntax; where the standard changed since, the current standard wins:
// - declaration values are trimmed of whitespace at both ends, so expected values are compared trimmed;
// - unicode-range tokens no longer exist (cases skipped by name below);
// - colours follow CSS Color 4: sRGB channels are clamped and held as bytes, so expected channels are clamped to
//   0..1 and compared at byte precision; the Color 4 additions (rgb()/rgba() as aliases, percentage alpha, hue
//   angles) turn some Color 3 rejections into colours (cases skipped by name below);
// - this layer reads UTF-8 text only (the engine never hands it bytes in another encoding), so the byte-decoding
//   cases whose expected encoding is not UTF-8 are skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "css/anb.h"
#include "css/color.h"
#include "css/syntax.h"
#include "css/text_input.h"
#include "css/tokenizer.h"
#include "../common/test_paths.h"

using nlohmann::json;
using namespace vellumdex::css;

namespace {

// The expectation reports a missing file by name but does not stop here; parsing the empty text
// then throws, which ends the test.
json load(const std::string& name) {
  std::ifstream in(std::string(VD_TEST_DATA) + "/css-parsing/" + name);
  EXPECT_TRUE(in.good()) << name;
  std::stringstream ss;
  ss << in.rdbuf();
  return json::parse(ss.str());
}

// Copies the view into a string owned by the json value, so the result does not depend on the text
// the token refers to.
json str(std::string_view s) { return json(std::string(s)); }

// Declared ahead because the two functions call each other: a list appends its components, and a
// block component lists its contents.
void append_component(const TokenStream& ts, std::uint32_t i, std::uint32_t end, json& list);

// The step through ts.next has to pass a whole component, closing bracket included. With a step of
// one token, the contents of a block would show up twice and its closer would be reported as an
// error.
json component_list(const TokenStream& ts, TokenRange r) {
  // Made an array explicitly, because a default json value is null and an empty range must compare
  // equal to [].
  json list = json::array();
  for (std::uint32_t i = r.begin; i < r.end; i = ts.next(i, r.end)) append_component(ts, i, r.end, list);
  return list;
}

// Builds the kind, the number as written, its value and its type flag; a dimension adds its unit.
// For example, 12px gives ["dimension", "12", 12, "integer", "px"].
json numeric(const TokenStream& ts, const Token& t, const char* kind) {
  json j = json::array({kind, str(ts.number_text(t)), t.number, t.integer_type() ? "integer" : "number"});
  if (t.type == TokenType::Dimension) j.push_back(str(t.value));
  return j;
}

// Appends the entry for the component that starts at token i, in the notation of the data files.
// Most tokens map to one entry, but an unterminated string or url adds an error entry after its
// value. The end index limits how far a block may reach.
void append_component(const TokenStream& ts, std::uint32_t i, std::uint32_t end, json& list) {
  const Token& t = ts[i];
  switch (t.type) {
    case TokenType::Ident: list.push_back({"ident", str(t.value)}); return;
    case TokenType::AtKeyword: list.push_back({"at-keyword", str(t.value)}); return;
    case TokenType::Hash: list.push_back({"hash", str(t.value), (t.flags & kHashId) ? "id" : "unrestricted"}); return;
    case TokenType::String:
      list.push_back({"string", str(t.value)});
      // The text read so far stays in the list and the error follows as a separate entry, so the
      // order of these two calls matters.
      if (t.flags & kUnterminated) list.push_back({"error", "eof-in-string"});
      return;
    case TokenType::BadString: list.push_back({"error", "bad-string"}); return;
    case TokenType::Url:
      list.push_back({"url", str(t.value)});
      if (t.flags & kUnterminated) list.push_back({"error", "eof-in-url"});
      return;
    case TokenType::BadUrl: list.push_back({"error", "bad-url"}); return;
    case TokenType::Delim: list.push_back(str(t.value)); return;
    case TokenType::Number: list.push_back(numeric(ts, t, "number")); return;
    case TokenType::Percentage: list.push_back(numeric(ts, t, "percentage")); return;
    case TokenType::Dimension: list.push_back(numeric(ts, t, "dimension")); return;
    case TokenType::Whitespace: list.push_back(" "); return;
    case TokenType::Cdo: list.push_back("<!--"); return;
    case TokenType::Cdc: list.push_back("-->"); return;
    case TokenType::Colon: list.push_back(":"); return;
    case TokenType::Semicolon: list.push_back(";"); return;
    case TokenType::Comma: list.push_back(","); return;
    case TokenType::IncludeMatch: list.push_back("~="); return;
    case TokenType::DashMatch: list.push_back("|="); return;
    case TokenType::PrefixMatch: list.push_back("^="); return;
    case TokenType::SuffixMatch: list.push_back("$="); return;
    case TokenType::SubstringMatch: list.push_back("*="); return;
    case TokenType::Column: list.push_back("||"); return;
    // Closers that match an opener are passed over together with their block, so one that gets
    // here is unmatched and counts as an error.
    case TokenType::CloseParen: list.push_back({"error", ")"}); return;
    case TokenType::CloseSquare: list.push_back({"error", "]"}); return;
    case TokenType::CloseCurly: list.push_back({"error", "}"}); return;
    case TokenType::Function:
    case TokenType::OpenParen:
    case TokenType::OpenSquare:
    case TokenType::OpenCurly: {
      // The contents are appended to the same array as the block's label, not nested in a further
      // array: (a) gives ["()", ["ident", "a"]], and a function has its name between label and
      // contents.
      json block = json::array();
      if (t.type == TokenType::Function) {
        block.push_back("function");
        block.push_back(str(t.value));
      } else {
        block.push_back(t.type == TokenType::OpenParen ? "()" : t.type == TokenType::OpenSquare ? "[]" : "{}");
      }
      // The range inside the brackets leaves out the opener and its closer. Passing end keeps a
      // block that is never closed within the range of the caller.
      for (auto& item : component_list(ts, ts.inside(i, end))) block.push_back(item);
      list.push_back(block);
      return;
    }
  }
}

json error_json(SyntaxErrorKind k) {
  switch (k) {
    case SyntaxErrorKind::Empty: return {"error", "empty"};
    case SyntaxErrorKind::Invalid: return {"error", "invalid"};
    case SyntaxErrorKind::ExtraInput: return {"error", "extra-input"};
  }
  // Reached only for a value outside the enumerators above; the result is then a null json.
  return {};
}

// Turns one parsed node into the array form of the data files. The name field is a token index, so
// the node can be read only together with the stream it was parsed from.
json node_json(const TokenStream& ts, const SyntaxNode& n) {
  switch (n.kind) {
    case SyntaxNode::Kind::QualifiedRule:
      return {"qualified rule", component_list(ts, n.prelude), component_list(ts, n.block)};
    case SyntaxNode::Kind::AtRule:
      // A null in the last place means that the rule ended without a block, while an empty block
      // gives [].
      return {"at-rule", str(ts[n.name].value), component_list(ts, n.prelude),
              n.has_block ? component_list(ts, n.block) : json(nullptr)};
    case SyntaxNode::Kind::Declaration:
      // For a declaration the prelude range holds the value.
      return {"declaration", str(ts[n.name].value), component_list(ts, n.prelude), n.important};
    case SyntaxNode::Kind::Error: return error_json(n.error);
  }
  return {};
}

// Error nodes stay in the list at their position, since the expected data places them among the
// rules and declarations.
json nodes_json(const TokenStream& ts, const std::vector<SyntaxNode>& nodes) {
  json out = json::array();
  for (const auto& n : nodes) out.push_back(node_json(ts, n));
  return out;
}

// Declaration values are trimmed by the current standard.
json trim_declaration(json d) {
  // Other entries, such as at-rules and errors, go back unchanged.
  if (d.is_array() && d.size() == 4 && d[0] == "declaration") {
    // Refers into the by-value copy d, so the erasures change what is returned and not the
    // caller's json. Only whitespace at the two ends of the value goes: [" ", ["ident", "b"], " "]
    // becomes [["ident", "b"]], and spaces inside nested blocks stay.
    json& v = d[2];
    while (!v.empty() && v.front() == " ") v.erase(v.begin());
    while (!v.empty() && v.back() == " ") v.erase(v.end() - 1);
  }
  return d;
}

// Runs fn on the inputs of one data file and compares its results with the expected json. The file
// is a flat array in which input and expected result alternate. The keys of skip are inputs to
// leave out; their mapped texts are reasons for the reader and are not used by the code.
template <class Fn>
void run_file(const std::string& file, Fn&& fn, const std::map<std::string, std::string>& skip = {}) {
  const json cases = load(file);
  ASSERT_TRUE(cases.is_array());
  // An odd count would let the k + 1 below read past the end of the array.
  ASSERT_EQ(cases.size() % 2, 0u);
  int ran = 0;
  for (std::size_t k = 0; k < cases.size(); k += 2) {
    const json& input = cases[k];
    // Inputs that are not strings are identified by their json text.
    const std::string key = input.is_string() ? input.get<std::string>() : input.dump();
    if (skip.count(key)) continue;
    const json got = fn(input);
    EXPECT_EQ(got, cases[k + 1]) << file << " case: " << input.dump() << "\n got: " << got.dump();
    ++ran;
  }
  // Without this check an empty file, or one whose cases are all skipped, would pass without
  // testing anything.
  EXPECT_GT(ran, 0) << file;
}

// The keys must equal the input strings of the data file byte for byte, spaces included, or the
// case is run after all.
const std::map<std::string, std::string> kUnicodeRangeCases = {
    {"u+1 U+10 U+100 U+1000 U+10000 U+100000 U+1000000", "unicode-range tokens were removed"},
    {"u+? u+1? U+10? U+100? U+1000? U+10000? U+100000?", "unicode-range tokens were removed"},
    {"u+?? U+1?? U+10?? U+100?? U+1000?? U+10000??", "unicode-range tokens were removed"},
    {"u+??? U+1??? U+10??? U+100??? U+1000???", "unicode-range tokens were removed"},
    {"u+???? U+1???? U+10???? U+100????", "unicode-range tokens were removed"},
    {"u+????? U+1????? U+10?????", "unicode-range tokens were removed"},
    {"u+?????? U+1??????", "unicode-range tokens were removed"},
    {"u+1-2 U+100000-2 U+1000000-2 U+10-200000", "unicode-range tokens were removed"},
    {"ù+12 Ü+12 u +12 U+ 12 U+12 - 20 U+1?2 U+1?-50", "unicode-range tokens were removed"},
};

TEST(CssConformance, ComponentValueList) {
  run_file(
      "component_value_list.json",
      [](const json& in) {
        const TokenStream ts = tokenize(in.get<std::string>());
        return component_list(ts, ts.all());
      },
      kUnicodeRangeCases);
}

TEST(CssConformance, OneComponentValue) {
  run_file("one_component_value.json", [](const json& in) -> json {
    const TokenStream ts = tokenize(in.get<std::string>());
    // Meaningful only when the parser returns kNoToken; on success its value is not read.
    SyntaxErrorKind err{};
    const std::uint32_t i = parse_one_component_value(ts, ts.all(), err);
    if (i == kNoToken) return error_json(err);
    json list = json::array();
    // The one component goes through the list form, and its first entry is the result. An error
    // entry added after an unterminated string or url would therefore be left out.
    append_component(ts, i, ts.size(), list);
    return list[0];
  });
}

// Walks the pairs itself, because the expected values must be trimmed before the comparison and
// run_file compares them as they are.
TEST(CssConformance, DeclarationList) {
  const json cases = load("declaration_list.json");
  for (std::size_t k = 0; k < cases.size(); k += 2) {
    const TokenStream ts = tokenize(cases[k].get<std::string>());
    const json got = nodes_json(ts, parse_declaration_list_items(ts, ts.all()));
    // A copy, because the loop below rewrites its entries and the loaded cases are const.
    json want = cases[k + 1];
    for (auto& d : want) d = trim_declaration(d);
    EXPECT_EQ(got, want) << cases[k].dump() << "\n got: " << got.dump();
  }
}

// The result is a single node, so the expected value is trimmed directly and not entry by entry.
TEST(CssConformance, OneDeclaration) {
  const json cases = load("one_declaration.json");
  for (std::size_t k = 0; k < cases.size(); k += 2) {
    const TokenStream ts = tokenize(cases[k].get<std::string>());
    const json got = node_json(ts, parse_one_declaration(ts, ts.all()));
    EXPECT_EQ(got, trim_declaration(cases[k + 1])) << cases[k].dump() << "\n got: " << got.dump();
  }
}

TEST(CssConformance, OneRule) {
  run_file("one_rule.json", [](const json& in) {
    const TokenStream ts = tokenize(in.get<std::string>());
    return node_json(ts, parse_one_rule(ts, ts.all()));
  });
}

TEST(CssConformance, RuleList) {
  run_file("rule_list.json", [](const json& in) {
    const TokenStream ts = tokenize(in.get<std::string>());
    // The Stylesheet test makes the same call with true as the last argument; here the rules are
    // read as a plain list.
    return nodes_json(ts, parse_rule_list(ts, ts.all(), false));
  });
}

TEST(CssConformance, Stylesheet) {
  run_file("stylesheet.json", [](const json& in) {
    const TokenStream ts = tokenize(in.get<std::string>());
    return nodes_json(ts, parse_rule_list(ts, ts.all(), true));
  });
}

// Here an input is an object that holds the bytes, and the expected value is a pair: the rule tree
// first, then the encoding name.
TEST(CssConformance, StylesheetBytes) {
  const json cases = load("stylesheet_bytes.json");
  int ran = 0;
  for (std::size_t k = 0; k < cases.size(); k += 2) {
    const json& want = cases[k + 1];
    if (want[1] != "utf-8") continue;  // another encoding: this layer reads UTF-8 only
    std::string bytes;
    // The json string carries one byte per code point, so it is decoded back to raw bytes: U+00E9
    // takes two bytes in the json text but becomes the single byte 0xE9. decode_utf8 moves pos
    // forward, which ends the loop.
    std::size_t pos = 0;
    const std::string encoded = cases[k]["css_bytes"].get<std::string>();
    while (pos < encoded.size()) bytes.push_back(static_cast<char>(decode_utf8(encoded, pos)));
    const TokenStream ts = tokenize(bytes);
    const json got = nodes_json(ts, parse_rule_list(ts, ts.all(), true));
    EXPECT_EQ(got, want[0]) << cases[k].dump() << "\n got: " << got.dump();
    ++ran;
  }
  // Many cases may be skipped for their encoding, so this requires more than ten to have run.
  EXPECT_GT(ran, 10);
}

TEST(CssConformance, AnPlusB) {
  // The return type is written out because the two returns, nullptr and a json array, would not
  // deduce to one type.
  run_file("An+B.json", [](const json& in) -> json {
    const TokenStream ts = tokenize(in.get<std::string>());
    const auto v = parse_anb(ts, ts.all());
    if (!v) return nullptr;
    return json::array({v->a, v->b});
  });
}

// Colour results at byte precision: expected channels (0..1, or 0..255 for r, g, b in the keyword file) clamped
// to 0..1 as CSS Color 4 does, alpha as a byte too.
json colour_json(std::string_view text) {
  const auto c = parse_color(text);
  // Null is how the data files write a text that is not a colour.
  if (!c) return nullptr;
  // The keyword has no channels of its own, so it is compared as a word, before the conversion is
  // tried.
  if (c->is_current_color()) return "currentColor";
  const auto rgba = c->to_srgba();
  if (!rgba) return "unconvertible";
  // Clamps first, then rounds half away from zero: 0.5 gives 127.5 and so 128. expected_colour
  // must round in the same way, or equal colours would compare as different.
  const auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return json::array({byte(rgba->r), byte(rgba->g), byte(rgba->b), byte(rgba->a)});
}

// Brings the expected value into the form that colour_json returns. Anything that is not an array,
// such as null or a keyword, passes through.
json expected_colour(const json& want, bool channels_are_bytes) {
  if (!want.is_array()) return want;
  json out = json::array();
  for (std::size_t i = 0; i < 4; ++i) {
    double v = want[i].get<double>();
    // Alpha, at index 3, is in 0..1 in both kinds of file and is not divided. A channel of 300
    // becomes about 1.18, is clamped to 1 and ends as 255.
    if (channels_are_bytes && i < 3) v /= 255.0;
    v = std::clamp(v, 0.0, 1.0);
    out.push_back(static_cast<int>(std::lround(v * 255.0)));
  }
  return out;
}

void run_colours(const std::string& file, bool channels_are_bytes, const std::map<std::string, std::string>& skip) {
  const json cases = load(file);
  for (std::size_t k = 0; k < cases.size(); k += 2) {
    const std::string input = cases[k].get<std::string>();
    // Unlike in run_file, a skipped input is still parsed: it has to be accepted, though its
    // channels are not compared.
    if (skip.count(input)) {
      // Rejected by CSS Color 3, a colour since CSS Color 4.
      EXPECT_TRUE(parse_color(input).has_value()) << file << " case: " << input;
      continue;
    }
    const json got = colour_json(input);
    const json want = expected_colour(cases[k + 1], channels_are_bytes);
    EXPECT_EQ(got, want) << file << " case: " << input;
  }
}

// An entry here is a claim that the parser accepts the text, so a wrong one fails the test as soon
// as the data contains that input.
const std::map<std::string, std::string> kColor4Additions = {
    {"rgb(0, 0, 0, 0)", "rgb() takes an alpha"},
    {"rgb(0%, 0%, 0%, 0%)", "rgb() takes an alpha, which may be a percentage"},
    {"rgb(0%, 0%, 0%, 0)", "rgb() takes an alpha"},
    {"rgba(255, 255, 255, 0%)", "percentage alpha"},
    {"rgba(0, 0, 0)", "rgba() without alpha"},
    {"rgba(0%, 0%, 0%)", "rgba() without alpha"},
    {"rgba(0%, 0%, 0%, 0%)", "percentage alpha"},
    {"hsl(30deg, 100%, 100%)", "hue angles"},
    {"hsl(0, 0%, 0%, 0%)", "hsl() takes an alpha"},
    {"hsla(30deg, 100%, 100%, 1)", "hue angles"},
    {"hsla(0, 0%, 0%, 50%)", "percentage alpha"},
};

TEST(CssConformance, Color3) { run_colours("color3.json", false, kColor4Additions); }
TEST(CssConformance, Color3Hsl) { run_colours("color3_hsl.json", false, {}); }
// Only this file gives r, g and b as 0..255, hence the true.
TEST(CssConformance, Color3Keywords) { run_colours("color3_keywords.json", true, {}); }

}  // namespace
