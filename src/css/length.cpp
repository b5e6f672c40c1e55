/*
 * Reads and writes lengths, percentages and math functions. Text goes first to parse_simple(),
 * which settles the common forms without building tokens; what it cannot decide is tokenized and
 * passed to parse_lp(), the reader also used for ranges of an existing token stream. Both must
 * agree on every input the shortcut settles. Writing walks the calc tree recursively and adds
 * parentheses where the tree would otherwise read back differently.
 */
#include "css/length.h"

#include <cmath>

#include "css/calc.h"
#include "css/number.h"
#include "css/parse_util.h"
#include "css/serialize.h"

namespace vellumdex::css {
namespace {

// The common shapes ("12px", "-1.5em", "50%", "0") without tokenizing: plain ASCII number, then letters or "%".
// Returns false when the text has any other shape, and the full reader decides.
bool parse_simple(std::string_view s, std::optional<LengthPercentage>& out) {
  s = trim_css_whitespace(s);
  if (s.empty()) return false;
  // An identifier without a function can never be a length ("auto", "inherit").
  const auto c0 = static_cast<unsigned char>(s[0]);
  // Setting bit 0x20 folds ASCII capitals to small letters ('A', 0x41, becomes 0x61), so one range
  // test covers both cases.
  if (((c0 | 0x20) >= 'a' && (c0 | 0x20) <= 'z') || c0 == '_' || c0 >= 0x80) {
    // Returning true with an empty `out` means "decided: not a length". Text with a parenthesis
    // may be calc() or the like and is left to the full reader.
    if (s.find('(') == std::string_view::npos) {
      out = std::nullopt;
      return true;
    }
    return false;
  }
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const std::size_t digits_start = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  // A dot counts only with a digit after it. ".5" is read here, while "5." leaves the dot in the
  // rest and goes to the full reader.
  if (i + 1 < s.size() && s[i] == '.' && s[i + 1] >= '0' && s[i + 1] <= '9') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  }
  if (i == digits_start) return false;
  const std::size_t num_end = i;
  const std::string_view rest = s.substr(num_end);
  // Also sends exponents with digits to the full reader: "1e3px" leaves "e3px", whose "3" is no
  // letter.
  for (const char c : rest)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '%')) return false;
  // A percent sign must stand alone, so "5%px" is not settled here.
  if (rest.size() > 1 && rest.find('%') != std::string_view::npos) return false;
  const double v = css_number_value(s.substr(0, num_end));
  if (rest.empty()) {
    // Only zero may go without a unit: "0" becomes 0px, while "5" is decided as invalid.
    out = v == 0 ? std::optional<LengthPercentage>(LengthPercentage::of_length({0.0f, LengthUnit::Px})) : std::nullopt;
    return true;
  }
  if (rest == "%") {
    // Percentages are held as fractions, so "50%" is stored as 0.5. The division is done in double
    // before narrowing to float.
    out = LengthPercentage::of_fraction(saturate_to_f32(v / 100.0));
    return true;
  }
  const auto unit = parse_length_unit(rest);
  out = unit ? std::optional<LengthPercentage>(LengthPercentage::of_length({saturate_to_f32(v), *unit})) : std::nullopt;
  return true;
}

std::optional<LengthPercentage> parse_lp(const TokenStream& ts, TokenRange r, bool allow_percentage) {
  r = ts.trim(r);
  // The range must hold exactly one item, where a function with its arguments counts as one, so
  // "1px 2px" is refused.
  if (r.empty() || ts.next(r.begin, r.end) != r.end) return std::nullopt;
  const Token& t = ts[r.begin];
  switch (t.type) {
    case TokenType::Dimension: {
      const auto unit = parse_length_unit(t.value);
      if (!unit) return std::nullopt;
      return LengthPercentage::of_length({saturate_to_f32(t.number), *unit});
    }
    case TokenType::Percentage:
      if (!allow_percentage) return std::nullopt;
      return LengthPercentage::of_fraction(saturate_to_f32(t.number / 100.0));
    case TokenType::Number:
      if (t.number != 0) return std::nullopt;
      return LengthPercentage::of_length({0.0f, LengthUnit::Px});
    // The percentage flag is passed on, so the ban in parse_length() also reaches into math
    // functions.
    case TokenType::Function: return parse_math_length_percentage(ts, r.begin, r.end, allow_percentage);
    default: return std::nullopt;
  }
}

void append_length(std::string& out, const Length& v) {
  append_number(out, v.value);
  out += unit_name(v.unit);
}

std::string_view function_name(MathFunction f) {
  switch (f) {
    case MathFunction::Calc: return "calc";
    case MathFunction::Min: return "min";
    case MathFunction::Max: return "max";
    case MathFunction::Clamp: return "clamp";
    case MathFunction::Round: return "round";
    case MathFunction::Rem: return "rem";
    case MathFunction::Mod: return "mod";
    case MathFunction::Abs: return "abs";
    case MathFunction::Sign: return "sign";
    case MathFunction::Hypot: return "hypot";
  }
  return "calc";
}

void append_node(std::string& out, const CalcNode& n);

// A node as an operand of a product or the right side of a sum: sums get parentheses so the tree reads back the same.
void append_operand(std::string& out, const CalcNode& n) {
  if (n.kind == CalcNode::Kind::Sum) {
    out.push_back('(');
    append_node(out, n);
    out.push_back(')');
  } else {
    append_node(out, n);
  }
}

void append_node(std::string& out, const CalcNode& n) {
  switch (n.kind) {
    case CalcNode::Kind::Number: append_number(out, n.value); return;
    case CalcNode::Kind::Length: append_length(out, n.length); return;
    case CalcNode::Kind::Percentage: append_percentage(out, n.value); return;
    case CalcNode::Kind::Sum: {
      append_node(out, n.children[0]);
      const CalcNode& b = n.children[1];
      // Subtraction has no node kind of its own: a sum whose right side is a product with -1 is
      // written as a minus. Sum(10px, Product(-1, 2px)) gives "10px - 2px". The left side needs no
      // parentheses, as sums group from the left.
      if (b.kind == CalcNode::Kind::Product && b.value == -1.0f) {
        out += " - ";
        append_operand(out, b.children[0]);
      } else {
        out += " + ";
        append_operand(out, b);
      }
      return;
    }
    case CalcNode::Kind::Product: {
      append_number(out, n.value);
      out += " * ";
      // A product of a product keeps its parentheses: "2 * (3 * 1px)" reads back as the same tree, while
      // "2 * 3 * 1px" would fold the numbers.
      const CalcNode& x = n.children[0];
      if (x.kind == CalcNode::Kind::Product) {
        out.push_back('(');
        append_node(out, x);
        out.push_back(')');
      } else {
        append_operand(out, x);
      }
      return;
    }
    case CalcNode::Kind::Function: {
      out += function_name(n.function);
      out.push_back('(');
      // Nearest is left out of the text, so only the other strategies are written, as in
      // "round(up, 13px, 5px)".
      if (n.function == MathFunction::Round && n.strategy != RoundingStrategy::Nearest) {
        out += n.strategy == RoundingStrategy::Up ? "up" : n.strategy == RoundingStrategy::Down ? "down" : "to-zero";
        out += ", ";
      }
      for (std::size_t i = 0; i < n.children.size(); ++i) {
        if (i) out += ", ";
        append_node(out, n.children[i]);
      }
      out.push_back(')');
      return;
    }
  }
}

}  // namespace

// Gives nullopt for a unit that px_per_unit() has no factor for.
std::optional<float> Length::to_px() const {
  const auto f = px_per_unit(unit);
  if (!f) return std::nullopt;
  return value * *f;
}

// The result of parse_simple() is returned even when empty, because true means the text was
// settled. Only false leads to tokenizing.
std::optional<LengthPercentage> parse_length_percentage(std::string_view text) {
  std::optional<LengthPercentage> simple;
  if (parse_simple(text, simple)) return simple;
  const TokenStream ts = tokenize(text);
  if (ts.over_limits()) return std::nullopt;
  return parse_lp(ts, ts.all(), true);
}

std::optional<LengthPercentage> parse_length_percentage(const TokenStream& ts, TokenRange r) {
  return parse_lp(ts, r, true);
}

// Returns the wider type because a math function may stand in for a plain length, but percentages
// are refused.
std::optional<LengthPercentage> parse_length(const TokenStream& ts, TokenRange r) { return parse_lp(ts, r, false); }

std::string to_css(const Length& v) {
  std::string out;
  append_length(out, v);
  return out;
}

std::string to_css(const CalcNode& v) {
  std::string out;
  append_node(out, v);
  return out;
}

std::string to_css(const LengthPercentage& v) {
  std::string out;
  switch (v.kind) {
    case LengthPercentage::Kind::Length: append_length(out, v.length); break;
    case LengthPercentage::Kind::Percentage: append_percentage(out, v.fraction); break;
    case LengthPercentage::Kind::Calc:
      // A root function such as min() is a value by itself and is written bare, while a sum or
      // product is only valid inside calc() and gets it added here.
      if (v.calc.kind == CalcNode::Kind::Function && v.calc.function != MathFunction::Calc) {
        append_node(out, v.calc);
      } else {
        out += "calc(";
        append_node(out, v.calc);
        out.push_back(')');
      }
      break;
  }
  return out;
}

}  // namespace vellumdex::css
