/*
 * Reads CSS math functions from tokens by recursive descent. Numbers and angles are folded to a
 * double as they are read; lengths, and percentages when lengths are allowed, become a CalcNode
 * tree that keeps the units. Control runs from the two parse functions at the end into one
 * CalcParser, which goes from sums to products to single values and back into nested functions. A
 * failure is an empty optional passed straight up, so one bad token refuses the whole expression.
 */
#include "css/calc.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "css/limits.h"
#include "css/parse_util.h"

namespace vellumdex::css {
namespace {

constexpr double kPi = 3.14159265358979323846;

enum class CalcType : std::uint8_t { Number, Angle, Percent, Length, LengthPercent };

bool is_node_type(CalcType t) {
  return t == CalcType::Length || t == CalcType::LengthPercent || t == CalcType::Percent;
}

// A partial result. When folded is true only value counts; when it is false only node counts and
// value stays 0, so test folded before using either.
struct Operand {
  CalcType type = CalcType::Number;
  bool folded = true;   // Number and Angle always; Percent when percentages fold (numeric reading)
  double value = 0.0;   // folded value (Angle in degrees, Percent in percent)
  CalcNode node;        // unfolded lengths and percentages
};

Operand folded(CalcType t, double v) {
  Operand o;
  o.type = t;
  o.value = v;
  return o;
}

// Results of math functions keep their infinities and NaN ("calc(infinity * 1px)"); only tokens saturate.
float result_to_f32(double v) {
  if (std::isnan(v)) return std::numeric_limits<float>::quiet_NaN();
  // Tested before the cast, because converting a double outside the float range is undefined. 1e39
  // becomes infinity.
  if (v > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (v < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);
}

// Scaling is the one form that multiplication, division and subtraction share in the tree: x / 4
// has the factor 0.25, a subtracted x the factor -1.
CalcNode product_node(double factor, CalcNode x) {
  CalcNode n;
  n.kind = CalcNode::Kind::Product;
  n.value = result_to_f32(factor);
  n.children.push_back(std::move(x));
  return n;
}

CalcNode function_node(MathFunction f, std::vector<CalcNode> args) {
  CalcNode n;
  n.kind = CalcNode::Kind::Function;
  n.function = f;
  n.children = std::move(args);
  return n;
}

// Type of a sum or comparison of two operands, or nullopt when they do not mix.
std::optional<CalcType> combine(CalcType a, CalcType b) {
  if (a == b) return a;
  if (is_node_type(a) && is_node_type(b)) return CalcType::LengthPercent;
  return std::nullopt;
}

// One top-level value or operator, with the whitespace on either side that sum() needs to judge a
// + or -.
struct Item {
  std::uint32_t index;
  bool ws_before;
  bool ws_after;
};

// Holds the state of one expression. Without lengths_, percentages fold and length units are
// refused; with it, both become nodes. Failure is final for the whole parse, so depth_ need not be
// restored on the early returns.
class CalcParser {
 public:
  CalcParser(const TokenStream& ts, bool lengths) : ts_(ts), lengths_(lengths) {}

  // Functions and plain parentheses count on the same depth_, which bounds the recursion:
  // abs((min(1, 2))) uses three levels.
  std::optional<Operand> function(std::uint32_t fn, std::uint32_t end) {
    if (++depth_ > kMaxCalcDepth) return std::nullopt;
    auto r = function_inner(fn, end);
    --depth_;
    return r;
  }

  // A <calc-sum> filling the range.
  std::optional<Operand> sum(TokenRange r) {
    // Items are gathered first because the whitespace after an operator is known only once the
    // next token has been seen.
    std::vector<Item> items;
    bool ws = false;
    for (std::uint32_t i = r.begin; i < r.end; i = ts_.next(i, r.end)) {
      if (ts_[i].type == TokenType::Whitespace) {
        ws = true;
        if (!items.empty()) items.back().ws_after = true;
        continue;
      }
      items.push_back({i, ws, false});
      ws = false;
    }
    if (items.empty()) return std::nullopt;
    // k is a shared cursor: product() moves it past each factor and stops at the first item that
    // is not * or /, which must then be a spaced + or -.
    std::size_t k = 0;
    auto acc = product(items, k, r.end);
    if (!acc) return std::nullopt;
    while (k < items.size()) {
      const Item& op = items[k];
      const Token& t = ts_[op.index];
      const bool plus = t.is_delim('+');
      // "1 + 2" passes, while in "1 -2" the second item is the number -2 and not an operator, so
      // the sum is refused.
      if (!(plus || t.is_delim('-')) || !op.ws_before || !op.ws_after) return std::nullopt;
      ++k;
      auto rhs = product(items, k, r.end);
      if (!rhs) return std::nullopt;
      acc = add(*acc, *rhs, !plus);
      if (!acc) return std::nullopt;
    }
    return acc;
  }

 private:
  // Takes one factor and then each * or / with its right side, so these bind tighter than + and -.
  // Whitespace around them is not required.
  std::optional<Operand> product(const std::vector<Item>& items, std::size_t& k, std::uint32_t end) {
    if (k >= items.size()) return std::nullopt;
    auto acc = value(items[k].index, end);
    ++k;
    if (!acc) return std::nullopt;
    while (k < items.size()) {
      const Token& t = ts_[items[k].index];
      const bool times = t.is_delim('*');
      if (!times && !t.is_delim('/')) break;
      ++k;
      if (k >= items.size()) return std::nullopt;
      auto rhs = value(items[k].index, end);
      ++k;
      if (!rhs) return std::nullopt;
      acc = times ? multiply(*acc, *rhs) : divide(*acc, *rhs);
      if (!acc) return std::nullopt;
    }
    return acc;
  }

  std::optional<Operand> value(std::uint32_t i, std::uint32_t end) {
    const Token& t = ts_[i];
    switch (t.type) {
      case TokenType::Number: return folded(CalcType::Number, t.number);
      case TokenType::Percentage: {
        // With lengths off, 50% folds to 50. With lengths on it becomes a node holding 0.5, hence
        // the division below.
        if (!lengths_) return folded(CalcType::Percent, t.number);
        Operand o;
        o.type = CalcType::Percent;
        o.folded = false;
        o.node.kind = CalcNode::Kind::Percentage;
        o.node.value = saturate_to_f32(t.number / 100.0);
        return o;
      }
      case TokenType::Dimension: {
        // Angle units are tried first and work in both readings; whatever is left must be a length
        // unit.
        if (const auto a = parse_angle_unit(t.value)) return folded(CalcType::Angle, angle_to_degrees(t.number, *a));
        if (!lengths_) return std::nullopt;
        const auto u = parse_length_unit(t.value);
        if (!u) return std::nullopt;
        Operand o;
        o.type = CalcType::Length;
        o.folded = false;
        o.node.kind = CalcNode::Kind::Length;
        o.node.length = Length{saturate_to_f32(t.number), *u};
        return o;
      }
      case TokenType::Ident:
        if (value_is(t, "e")) return folded(CalcType::Number, 2.718281828459045);
        if (value_is(t, "pi")) return folded(CalcType::Number, kPi);
        if (value_is(t, "infinity")) return folded(CalcType::Number, std::numeric_limits<double>::infinity());
        if (value_is(t, "-infinity")) return folded(CalcType::Number, -std::numeric_limits<double>::infinity());
        if (value_is(t, "nan")) return folded(CalcType::Number, std::numeric_limits<double>::quiet_NaN());
        return std::nullopt;
      case TokenType::OpenParen: {
        if (++depth_ > kMaxCalcDepth) return std::nullopt;
        auto r = sum(ts_.inside(i, end));
        --depth_;
        return r;
      }
      case TokenType::Function: return function(i, end);
      default: return std::nullopt;
    }
  }

  // Two folded operands give a folded one, two nodes a Sum. Subtraction is stored as an addition:
  // 10px - 2px becomes a Sum of 10px and the Product of -1 and 2px. Types that do not combine()
  // are refused.
  std::optional<Operand> add(const Operand& a, const Operand& b, bool subtract) {
    const auto t = combine(a.type, b.type);
    if (!t) return std::nullopt;
    if (a.folded && b.folded) return folded(*t, subtract ? a.value - b.value : a.value + b.value);
    if (a.folded || b.folded) return std::nullopt;
    Operand o;
    o.type = *t;
    o.folded = false;
    o.node.kind = CalcNode::Kind::Sum;
    o.node.children.push_back(a.node);
    o.node.children.push_back(subtract ? product_node(-1.0, b.node) : b.node);
    return o;
  }

  // One side must be a Number, in either order: 2 * 3deg and 3deg * 2 both fold to 6 degrees,
  // while 2px * 3px is refused.
  std::optional<Operand> multiply(const Operand& a, const Operand& b) {
    const bool an = a.type == CalcType::Number;
    const bool bn = b.type == CalcType::Number;
    if (!an && !bn) return std::nullopt;
    const Operand& num = an ? a : b;
    const Operand& other = an ? b : a;
    if (other.folded) return folded(other.type, num.value * other.value);
    Operand o;
    o.type = other.type;
    o.folded = false;
    o.node = product_node(num.value, other.node);
    return o;
  }

  // Only a Number may divide. 10px / 4 is kept as 10px times 0.25. Dividing by zero is not
  // refused; the infinity or NaN stays in the result.
  std::optional<Operand> divide(const Operand& a, const Operand& b) {
    if (b.type != CalcType::Number) return std::nullopt;
    if (a.folded) return folded(a.type, a.value / b.value);
    Operand o;
    o.type = a.type;
    o.folded = false;
    o.node = product_node(1.0 / b.value, a.node);
    return o;
  }

  // Arguments of a function, split at top-level commas and read as sums.
  bool arguments(TokenRange r, std::vector<Operand>& out, std::uint32_t& first_ident) {
    first_ident = kNoToken;
    std::uint32_t start = r.begin;
    // Reaching r.end closes the last argument just as a comma closes the others, so the end test
    // comes inside the loop. An empty argument fails, which refuses both min() and min(1,).
    for (std::uint32_t i = r.begin;; i = ts_.next(i, r.end)) {
      if (i >= r.end || ts_[i].type == TokenType::Comma) {
        const TokenRange arg = ts_.trim({start, i});
        if (arg.empty()) return false;
        // round() may start with a rounding keyword: remember it instead of reading it as a sum.
        if (out.empty() && first_ident == kNoToken && arg.size() == 1 && ts_[arg.begin].type == TokenType::Ident &&
            is_rounding_keyword(ts_[arg.begin])) {
          first_ident = arg.begin;
        } else {
          auto v = sum(arg);
          if (!v) return false;
          out.push_back(std::move(*v));
        }
        if (i >= r.end) return true;
        start = i + 1;
      }
    }
  }

  static bool is_rounding_keyword(const Token& t) {
    return value_is(t, "nearest") || value_is(t, "up") || value_is(t, "down") || value_is(t, "to-zero");
  }

  // Common type of all arguments, or nullopt.
  static std::optional<CalcType> common_type(const std::vector<Operand>& args) {
    // Needs at least one argument. Types are combined from the left: Length, Length, Percent ends
    // as LengthPercent.
    std::optional<CalcType> t = args[0].type;
    for (std::size_t i = 1; i < args.size() && t; ++i) t = combine(*t, args[i].type);
    return t;
  }
  static bool all_folded(const std::vector<Operand>& args) {
    for (const auto& a : args)
      if (!a.folded) return false;
    return true;
  }
  static std::vector<CalcNode> nodes(const std::vector<Operand>& args) {
    std::vector<CalcNode> out;
    out.reserve(args.size());
    for (const auto& a : args) out.push_back(a.node);
    return out;
  }
  static Operand node_result(CalcType t, MathFunction f, const std::vector<Operand>& args) {
    Operand o;
    o.type = t;
    o.folded = false;
    o.node = function_node(f, nodes(args));
    return o;
  }

  // Rounds a to a multiple of b by rounding the quotient: for 25 and 10 the quotient 2.5 gives 30
  // with Nearest and Up, 20 with Down and ToZero. A zero step or a NaN gives NaN.
  static double round_to(double a, double b, RoundingStrategy s) {
    if (b == 0 || std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
    if (std::isinf(a)) return std::isinf(b) ? std::numeric_limits<double>::quiet_NaN() : a;
    // With an infinite step the quotient would be 0, and 0 times infinity is NaN, so the limit is
    // picked by strategy and the sign of a.
    if (std::isinf(b)) {
      switch (s) {
        case RoundingStrategy::Up: return a > 0 ? b : (a < 0 ? -0.0 : a);
        case RoundingStrategy::Down: return a < 0 ? -std::fabs(b) : (a > 0 ? 0.0 : a);
        default: return a >= 0 ? 0.0 : -0.0;
      }
    }
    const double q = a / b;
    double r = 0;
    switch (s) {
      case RoundingStrategy::Nearest: r = std::floor(q + 0.5); break;
      case RoundingStrategy::Up: r = std::ceil(q); break;
      case RoundingStrategy::Down: r = std::floor(q); break;
      case RoundingStrategy::ToZero: r = std::trunc(q); break;
    }
    return r * b;
  }

  // Arguments are read before the name is looked at. Each branch then checks its own argument
  // count, folds when it can and otherwise keeps a node.
  std::optional<Operand> function_inner(std::uint32_t fn, std::uint32_t end) {
    const Token& t = ts_[fn];
    const TokenRange inside = ts_.inside(fn, end);
    std::vector<Operand> args;
    std::uint32_t keyword = kNoToken;
    if (!arguments(inside, args, keyword)) return std::nullopt;
    const std::string name = ascii_lower(t.value);
    const std::size_t n = args.size();
    if (keyword != kNoToken && name != "round") return std::nullopt;

    if (name == "calc") {
      if (n != 1) return std::nullopt;
      if (args[0].folded) return args[0];
      return node_result(args[0].type, MathFunction::Calc, args);
    }
    if (name == "min" || name == "max" || name == "hypot") {
      if (n == 0) return std::nullopt;
      const auto type = common_type(args);
      if (!type) return std::nullopt;
      if (all_folded(args)) {
        // min and max start from the first argument, hypot from 0, summing squares: hypot(3, 4) is
        // 9 + 16 = 25, whose root is 5.
        double v = name == "hypot" ? 0.0 : args[0].value;
        for (const auto& a : args) {
          // NaN is tested by hand because the comparison inside std::min and std::max is false for
          // it, which could drop it.
          if (name == "min") v = (std::isnan(v) || std::isnan(a.value)) ? NAN : std::min(v, a.value);
          else if (name == "max") v = (std::isnan(v) || std::isnan(a.value)) ? NAN : std::max(v, a.value);
          else v += a.value * a.value;
        }
        if (name == "hypot") v = std::sqrt(v);
        return folded(*type, v);
      }
      if (!is_node_type(*type)) return std::nullopt;
      const MathFunction f = name == "min" ? MathFunction::Min : name == "max" ? MathFunction::Max : MathFunction::Hypot;
      return node_result(*type, f, args);
    }
    if (name == "clamp") {
      if (n != 3) return std::nullopt;
      const auto type = common_type(args);
      if (!type) return std::nullopt;
      if (all_folded(args)) {
        const double lo = args[0].value;
        const double v = args[1].value;
        const double hi = args[2].value;
        // The lower bound is applied last and wins when the bounds cross: clamp(5, 1, 3) takes
        // min(1, 3) = 1, then max(5, 1) = 5.
        return folded(*type, std::max(lo, std::min(v, hi)));
      }
      if (!is_node_type(*type)) return std::nullopt;
      return node_result(*type, MathFunction::Clamp, args);
    }
    if (name == "round") {
      RoundingStrategy s = RoundingStrategy::Nearest;
      if (keyword != kNoToken) {
        const Token& k = ts_[keyword];
        s = value_is(k, "up") ? RoundingStrategy::Up
            : value_is(k, "down") ? RoundingStrategy::Down
            : value_is(k, "to-zero") ? RoundingStrategy::ToZero
                                     : RoundingStrategy::Nearest;
      }
      if (n == 1) {
        // The step may be left out only for a plain number, where it is 1: round(up, 2.1) gives 3.
        if (args[0].type != CalcType::Number || !args[0].folded) return std::nullopt;
        return folded(CalcType::Number, round_to(args[0].value, 1.0, s));
      }
      if (n != 2) return std::nullopt;
      const auto type = common_type(args);
      if (!type) return std::nullopt;
      if (all_folded(args)) return folded(*type, round_to(args[0].value, args[1].value, s));
      if (!is_node_type(*type)) return std::nullopt;
      Operand o = node_result(*type, MathFunction::Round, args);
      o.node.strategy = s;
      return o;
    }
    if (name == "mod" || name == "rem") {
      if (n != 2) return std::nullopt;
      const auto type = common_type(args);
      if (!type) return std::nullopt;
      if (all_folded(args)) {
        const double a = args[0].value;
        const double b = args[1].value;
        // For -7 and 3, mod uses floor = -3 and gives 2, while rem uses trunc = -2 and gives -1.
        const double q = name == "mod" ? std::floor(a / b) : std::trunc(a / b);
        return folded(*type, b == 0 ? NAN : a - b * q);
      }
      if (!is_node_type(*type)) return std::nullopt;
      return node_result(*type, name == "mod" ? MathFunction::Mod : MathFunction::Rem, args);
    }
    if (name == "abs" || name == "sign") {
      if (n != 1) return std::nullopt;
      if (args[0].folded) {
        const double v = args[0].value;
        if (name == "abs") return folded(args[0].type, std::fabs(v));
        // Zero and NaN are returned as they are, so -0 keeps its sign.
        return folded(CalcType::Number, std::isnan(v) ? v : (v > 0 ? 1.0 : v < 0 ? -1.0 : v));
      }
      // sign() of a length is a number that cannot be folded here: not representable.
      if (name == "sign") return std::nullopt;
      return node_result(args[0].type, MathFunction::Abs, args);
    }
    // The rest work on numbers and angles only and always fold.
    if (!all_folded(args)) return std::nullopt;
    // A bare number is taken as radians; an angle is held in degrees and converted, so 180deg
    // becomes pi. Percentages are refused.
    const auto radians = [](const Operand& o) -> std::optional<double> {
      if (o.type == CalcType::Number) return o.value;
      if (o.type == CalcType::Angle) return o.value * kPi / 180.0;
      return std::nullopt;
    };
    const auto number = [](const Operand& o) -> std::optional<double> {
      if (o.type == CalcType::Number) return o.value;
      return std::nullopt;
    };
    if (name == "sin" || name == "cos" || name == "tan") {
      if (n != 1) return std::nullopt;
      const auto x = radians(args[0]);
      if (!x) return std::nullopt;
      const double v = name == "sin" ? std::sin(*x) : name == "cos" ? std::cos(*x) : std::tan(*x);
      return folded(CalcType::Number, v);
    }
    // The inverse functions give an Angle in degrees, so atan(1) is 45. Input outside the domain,
    // such as asin(2), yields NaN and not a failure.
    if (name == "asin" || name == "acos" || name == "atan") {
      if (n != 1) return std::nullopt;
      const auto x = number(args[0]);
      if (!x) return std::nullopt;
      const double v = name == "asin" ? std::asin(*x) : name == "acos" ? std::acos(*x) : std::atan(*x);
      return folded(CalcType::Angle, v * 180.0 / kPi);
    }
    if (name == "atan2") {
      // A common type is enough, as the shared unit drops out of the ratio.
      if (n != 2 || !combine(args[0].type, args[1].type)) return std::nullopt;
      return folded(CalcType::Angle, std::atan2(args[0].value, args[1].value) * 180.0 / kPi);
    }
    if (name == "pow") {
      if (n != 2) return std::nullopt;
      const auto a = number(args[0]);
      const auto b = number(args[1]);
      if (!a || !b) return std::nullopt;
      return folded(CalcType::Number, std::pow(*a, *b));
    }
    if (name == "sqrt" || name == "exp") {
      if (n != 1) return std::nullopt;
      const auto a = number(args[0]);
      if (!a) return std::nullopt;
      return folded(CalcType::Number, name == "sqrt" ? std::sqrt(*a) : std::exp(*a));
    }
    // The second argument is the base: log(8, 2) is ln 8 / ln 2 = 3. Without it the logarithm is
    // natural.
    if (name == "log") {
      if (n != 1 && n != 2) return std::nullopt;
      const auto a = number(args[0]);
      if (!a) return std::nullopt;
      if (n == 1) return folded(CalcType::Number, std::log(*a));
      const auto b = number(args[1]);
      if (!b) return std::nullopt;
      return folded(CalcType::Number, std::log(*a) / std::log(*b));
    }
    return std::nullopt;
  }

  const TokenStream& ts_;
  bool lengths_;
  std::uint32_t depth_ = 0;
};

}  // namespace

// kNames must match the branches of function_inner(): a name missing here is refused as the
// outermost function though it would still work when nested.
bool is_math_function_name(std::string_view name) {
  static constexpr std::string_view kNames[] = {"calc", "min",  "max",  "clamp", "round", "mod",  "rem",
                                                "abs",  "sign", "hypot", "sin",  "cos",   "tan",  "asin",
                                                "acos", "atan", "atan2", "pow",  "sqrt",  "log",  "exp"};
  for (const auto n : kNames)
    if (equals_ignore_ascii_case(name, n)) return true;
  return false;
}

// Runs the parser with lengths off, so calc(25% * 2) gives 50 as a Percentage and a px value
// inside fails. Infinite and NaN results are passed on; callers that need a finite value must test
// for it.
std::optional<NumericValue> parse_numeric_math(const TokenStream& ts, std::uint32_t fn, std::uint32_t end) {
  if (!is_math_function_name(ts[fn].value)) return std::nullopt;
  CalcParser p(ts, false);
  const auto o = p.function(fn, end);
  if (!o || !o->folded) return std::nullopt;
  NumericValue v;
  v.value = o->value;
  v.type = o->type == CalcType::Angle     ? NumericValue::Type::Angle
           : o->type == CalcType::Percent ? NumericValue::Type::Percentage
                                          : NumericValue::Type::Number;
  return v;
}

// Accepts only a tree: calc(2 * 3) folds to a number and is refused. Without allow_percentage,
// calc(1px + 2%) is refused too, as its type is LengthPercent.
std::optional<LengthPercentage> parse_math_length_percentage(const TokenStream& ts, std::uint32_t fn,
                                                             std::uint32_t end, bool allow_percentage) {
  if (!is_math_function_name(ts[fn].value)) return std::nullopt;
  CalcParser p(ts, true);
  std::optional<Operand> o;
  if (value_is(ts[fn], "calc")) {
    // The outer calc() is the wrapper of the whole value, not a node of the tree.
    o = p.sum(ts.inside(fn, end));
  } else {
    o = p.function(fn, end);
  }
  if (!o || o->folded || !is_node_type(o->type)) return std::nullopt;
  if (!allow_percentage && o->type != CalcType::Length) return std::nullopt;
  LengthPercentage lp;
  lp.kind = LengthPercentage::Kind::Calc;
  lp.calc = std::move(o->node);
  return lp;
}

}  // namespace vellumdex::css
