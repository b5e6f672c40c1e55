/*
 * Turns the number of a list item and its list style into marker text such as "iv. ", and the
 * value of a generated counter into text. Both entry points, at the end, first settle the styles
 * that need no numbering, then ask small lookup helpers which symbol table belongs to the style. A
 * helper answers null or nullopt for a style that is not its own, so control falls through to the
 * next one and finally to plain decimal. The chosen table goes to one of the numbering algorithms:
 * positional, alphabetic, additive or Chinese longhand. The symbol tables stay fixed once built;
 * only script_digits rewrites a buffer, one per thread.
 */
#include "html/list_markers.h"

#include <algorithm>
#include <vector>

#include "core/utf8.h"

namespace vellumdex::html {

namespace {

using style::AnonymousListStyleSymbols;
using style::AnonymousListStyleSymbolsSystem;
using style::ListStyleTypeMode;

// --- Symbol tables

constexpr std::string_view kDisc = "\u2022", kCircle = "\u25E6", kSquare = "\u25A0", kDisclosureOpen = "\u25BE",
                           kDisclosureClosed = "\u25B8";

// Indexed by digit value. Besides serving the CjkDecimal style, these digits write the numbers
// that the CJK additive and Chinese longhand styles cannot reach, such as 10000.
constexpr DigitSymbols kCjkDecimalDigits = {"〇", "一", "二", "三", "四", "五", "六", "七", "八", "九"};

// Order is meaning in these alphabets: the symbol at index i stands for i + 1, and the array
// length is the base of the numbering. After the 24th letter the text grows to two letters, so 25
// gives "αα".
constexpr std::array<std::string_view, 24> kLowerGreek = {"α", "β", "γ", "δ", "ε", "ζ", "η", "θ", "ι", "κ", "λ", "μ",
                                                          "ν", "ξ", "ο", "π", "ρ", "σ", "τ", "υ", "φ", "χ", "ψ", "ω"};
constexpr std::array<std::string_view, 48> kHiragana = {
    "あ", "い", "う", "え", "お", "か", "き", "く", "け", "こ", "さ", "し", "す", "せ", "そ", "た",
    "ち", "つ", "て", "と", "な", "に", "ぬ", "ね", "の", "は", "ひ", "ふ", "へ", "ほ", "ま", "み",
    "む", "め", "も", "や", "ゆ", "よ", "ら", "り", "る", "れ", "ろ", "わ", "ゐ", "ゑ", "を", "ん"};
constexpr std::array<std::string_view, 47> kHiraganaIroha = {
    "い", "ろ", "は", "に", "ほ", "へ", "と", "ち", "り", "ぬ", "る", "を", "わ", "か", "よ", "た",
    "れ", "そ", "つ", "ね", "な", "ら", "む", "う", "ゐ", "の", "お", "く", "や", "ま", "け", "ふ",
    "こ", "え", "て", "あ", "さ", "き", "ゆ", "め", "み", "し", "ゑ", "ひ", "も", "せ", "す"};
constexpr std::array<std::string_view, 48> kKatakana = {
    "ア", "イ", "ウ", "エ", "オ", "カ", "キ", "ク", "ケ", "コ", "サ", "シ", "ス", "セ", "ソ", "タ",
    "チ", "ツ", "テ", "ト", "ナ", "ニ", "ヌ", "ネ", "ノ", "ハ", "ヒ", "フ", "ヘ", "ホ", "マ", "ミ",
    "ム", "メ", "モ", "ヤ", "ユ", "ヨ", "ラ", "リ", "ル", "レ", "ロ", "ワ", "ヰ", "ヱ", "ヲ", "ン"};
constexpr std::array<std::string_view, 47> kKatakanaIroha = {
    "イ", "ロ", "ハ", "ニ", "ホ", "ヘ", "ト", "チ", "リ", "ヌ", "ル", "ヲ", "ワ", "カ", "ヨ", "タ",
    "レ", "ソ", "ツ", "ネ", "ナ", "ラ", "ム", "ウ", "ヰ", "ノ", "オ", "ク", "ヤ", "マ", "ケ", "フ",
    "コ", "エ", "テ", "ア", "サ", "キ", "ユ", "メ", "ミ", "シ", "ヱ", "ヒ", "モ", "セ", "ス"};
// Used as a fixed list, not as an alphabet: the twelve symbols number 1 to 12 and are not combined
// for larger values.
constexpr std::array<std::string_view, 12> kEarthlyBranch = {"子", "丑", "寅", "卯", "辰", "巳",
                                                             "午", "未", "申", "酉", "戌", "亥"};
constexpr std::array<std::string_view, 10> kHeavenlyStem = {"甲", "乙", "丙", "丁", "戊",
                                                            "己", "庚", "辛", "壬", "癸"};

// Weights must stay in descending order, because additive_symbol_list_marker walks the table once
// from the top. The single 10000 entry on top of 9000, 900, 90 and 9 gives the limit of 19999 set
// in additive_style.
constexpr std::array<AdditiveSymbol, 37> kGeorgian = {{
    {10000, "ჵ"}, {9000, "ჰ"}, {8000, "ჯ"}, {7000, "ჴ"}, {6000, "ხ"}, {5000, "ჭ"}, {4000, "წ"}, {3000, "ძ"},
    {2000, "ც"},  {1000, "ჩ"}, {900, "შ"},  {800, "ყ"},  {700, "ღ"},  {600, "ქ"},  {500, "ფ"},  {400, "ჳ"},
    {300, "ტ"},   {200, "ს"},  {100, "რ"},  {90, "ჟ"},   {80, "პ"},   {70, "ო"},   {60, "ჲ"},   {50, "ნ"},
    {40, "მ"},    {30, "ლ"},   {20, "კ"},   {10, "ი"},   {9, "თ"},    {8, "ჱ"},    {7, "ზ"},    {6, "ვ"},
    {5, "ე"},     {4, "დ"},    {3, "გ"},    {2, "ბ"},    {1, "ა"},
}};
// There are no entries for 500 to 900; those are sums of the hundreds present, for example 900 =
// 400 + 300 + 200. The entries 15 and 16 must come before 10, otherwise 15 would be written as 10
// + 5 and not with its special spelling 9 + 6. With 10000 taken once, the largest value is 10999.
constexpr std::array<AdditiveSymbol, 37> kHebrew = {{
    {10000, "י׳"}, {9000, "ט׳"}, {8000, "ח׳"}, {7000, "ז׳"}, {6000, "ו׳"}, {5000, "ה׳"}, {4000, "ד׳"},
    {3000, "ג׳"},  {2000, "ב׳"}, {1000, "א׳"}, {400, "ת"},   {300, "ש"},   {200, "ר"},   {100, "ק"},
    {90, "צ"},     {80, "פ"},    {70, "ע"},    {60, "ס"},    {50, "נ"},    {40, "מ"},    {30, "ל"},
    {20, "כ"},     {19, "יט"},   {18, "יח"},   {17, "יז"},   {16, "טז"},   {15, "טו"},   {10, "י"},
    {9, "ט"},      {8, "ח"},     {7, "ז"},     {6, "ו"},     {5, "ה"},     {4, "ד"},     {3, "ג"},
    {2, "ב"},      {1, "א"},
}};

// A weight table of 36 entries, 9000 down to 1, with its own storage.
struct AdditiveTable {
  // Owns the strings that the symbols in `entries` refer to. It must not be resized or changed
  // once fill_entries has run, and a copy of the struct would still refer to the strings of the
  // source.
  std::vector<std::string> texts;
  // Parallel to `texts`, weights descending, as additive_symbol_list_marker expects.
  std::vector<AdditiveSymbol> entries;

  // Digit d and unit u of each weight d x 10^k; `one_alone` writes weights 1000, 100 and 10 as the bare unit.
  static AdditiveTable digits_and_units(const DigitSymbols& digits, const ChineseUnits& units, bool one_alone) {
    // The loops emit 9000 to 1000, 900 to 100, 90 to 10 and 9 to 1, the same order in which
    // fill_entries computes the weights; changing one without the other would pair texts with
    // wrong weights. The zero digit is not used, so a gap leaves no mark: 1005 in the informal
    // Japanese table is "千五".
    AdditiveTable t;
    t.texts.reserve(36);
    for (int k = 3; k >= 0; --k) {
      for (int d = 9; d >= 1; --d) {
        // The bare unit applies only to weights above 1, as the weight 1 has no unit and would end
        // up empty. With `one_alone`, 110 becomes "百十"; without it, both parts keep their digit
        // for one.
        std::string text = (one_alone && d == 1 && k > 0) ? std::string() : std::string(digits[d]);
        // Units are stored from ten upwards, so 10^k is found at index k - 1.
        if (k > 0) text += units[k - 1];
        t.texts.push_back(std::move(text));
      }
    }
    // Runs last, when `texts` has its final size and its strings no longer move.
    t.fill_entries();
    return t;
  }
  // Consecutive letters from `first`: 1..9, 10..90, 100..900, 1000..9000.
  static AdditiveTable letters(char32_t first) {
    AdditiveTable t;
    t.texts.resize(36);
    // The letters ascend in value while the table descends, hence the reversed index. The first
    // letter goes to slot 35 with weight 1, and the tenth (i = 9) goes to slot 26 with weight 10.
    for (int i = 0; i < 36; ++i) utf8::append(t.texts[35 - i], first + i);
    t.fill_entries();
    return t;
  }
  // Derives the weight of each slot from its position alone, so `texts` must already hold 36
  // strings in descending order.
  void fill_entries() {
    uint32_t weights[36];
    for (int i = 0; i < 36; ++i) {
      // Each block of nine slots shares a power of ten. For i = 13, k = 3 - 1 = 2 and d = 9 - 4 =
      // 5, which gives the weight 500.
      const int k = 3 - i / 9, d = 9 - i % 9;
      uint32_t w = static_cast<uint32_t>(d);
      for (int j = 0; j < k; ++j) w *= 10;
      weights[i] = w;
    }
    for (int i = 0; i < 36; ++i) entries.push_back({weights[i], texts[i]});
  }
};

// Built on first use and kept until the program ends, so spans and pointers into the table stay
// valid for callers. The same holds for the tables below.
const AdditiveTable& upper_armenian() { static const AdditiveTable t = AdditiveTable::letters(0x531); return t; }
const AdditiveTable& lower_armenian() { static const AdditiveTable t = AdditiveTable::letters(0x561); return t; }
const AdditiveTable& japanese_informal() {
  // The units are passed in the order ten, hundred, thousand, which digits_and_units relies on.
  static const AdditiveTable t = AdditiveTable::digits_and_units(kCjkDecimalDigits, {"十", "百", "千"}, true);
  return t;
}
const AdditiveTable& japanese_formal() {
  static const AdditiveTable t = AdditiveTable::digits_and_units(
      {"零", "壱", "弐", "参", "四", "伍", "六", "七", "八", "九"}, {"拾", "百", "阡"}, false);
  return t;
}
const AdditiveTable& korean_hangul_formal() {
  static const AdditiveTable t = AdditiveTable::digits_and_units(
      {"영", "일", "이", "삼", "사", "오", "육", "칠", "팔", "구"}, {"십", "백", "천"}, false);
  return t;
}
const AdditiveTable& korean_hanja_formal() {
  static const AdditiveTable t = AdditiveTable::digits_and_units(
      {"零", "壹", "貳", "參", "四", "五", "六", "七", "八", "九"}, {"拾", "百", "仟"}, false);
  return t;
}

// Here the zero at index 0 is really written: chinese_longhand_list_marker uses it for the value 0
// and as the mark for skipped places.
constexpr DigitSymbols kChineseInformalDigits = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
constexpr DigitSymbols kSimpChineseFormalDigits = {"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};
constexpr DigitSymbols kTradChineseFormalDigits = {"零", "壹", "貳", "參", "肆", "伍", "陸", "柒", "捌", "玖"};
constexpr ChineseUnits kChineseInformalUnits = {"十", "百", "千"};
constexpr ChineseUnits kChineseFormalUnits = {"拾", "佰", "仟"};

// The ten decimal digits of a script, from its digit zero.
DigitSymbols script_digits(char32_t zero) {
  // The returned symbols refer to this buffer, so they hold only until the next call on the same
  // thread, whatever script that call asks for. Use the result at once, as plain_numbering does,
  // and do not keep it or combine two results.
  static thread_local std::array<std::string, 10> storage;
  DigitSymbols d;
  for (int i = 0; i < 10; ++i) {
    storage[i].clear();
    // Relies on the ten digits of a script having consecutive code points.
    utf8::append(storage[i], zero + i);
    d[i] = storage[i];
  }
  return d;
}

// Also serves as the test of whether a style is a simple change of digits: nullopt sends
// plain_numbering on to its other families.
std::optional<char32_t> script_digit_zero(ListStyleTypeMode m) {
  switch (m) {
    case ListStyleTypeMode::ArabicIndic: return 0x0660;
    case ListStyleTypeMode::Bengali: return 0x09E6;
    case ListStyleTypeMode::Cambodian: return 0x17E0;
    case ListStyleTypeMode::Devanagari: return 0x0966;
    case ListStyleTypeMode::Gujarati: return 0x0AE6;
    case ListStyleTypeMode::Gurmukhi: return 0x0A66;
    case ListStyleTypeMode::Kannada: return 0x0CE6;
    case ListStyleTypeMode::Lao: return 0x0ED0;
    case ListStyleTypeMode::Malayalam: return 0x0D66;
    case ListStyleTypeMode::Mongolian: return 0x1810;
    case ListStyleTypeMode::Myanmar: return 0x1040;
    case ListStyleTypeMode::Oriya: return 0x0B66;
    case ListStyleTypeMode::Persian: return 0x06F0;
    case ListStyleTypeMode::Tamil: return 0x0BE6;
    case ListStyleTypeMode::Telugu: return 0x0C66;
    case ListStyleTypeMode::Thai: return 0x0E50;
    case ListStyleTypeMode::Tibetan: return 0x0F20;
    default: return std::nullopt;
  }
}

std::string decimal(uint64_t v) { return std::to_string(v); }
std::string decimal_signed(int32_t v) { return std::to_string(v); }

// Pads to two digits only: 7 gives "07", 0 gives "00" and 10 stays "10".
std::string leading_zero(uint64_t v) { return v < 10 ? "0" + decimal(v) : decimal(v); }

// Styles whose marker does not depend on the number. Both entry points ask here before they do any
// numbering.
std::optional<std::string_view> glyph_of(ListStyleTypeMode m) {
  switch (m) {
    case ListStyleTypeMode::Disc: return kDisc;
    case ListStyleTypeMode::Circle: return kCircle;
    case ListStyleTypeMode::Square: return kSquare;
    case ListStyleTypeMode::DisclosureOpen: return kDisclosureOpen;
    case ListStyleTypeMode::DisclosureClosed: return kDisclosureClosed;
    default: return std::nullopt;
  }
}

// The styles whose tables cover 1 to 9999 and which switch to CJK decimal digits beyond that.
// Informal Korean hanja shares the informal Japanese table, so the two differ only in the suffix
// chosen through is_korean.
const AdditiveTable* cjk_additive_table(ListStyleTypeMode m) {
  switch (m) {
    case ListStyleTypeMode::JapaneseInformal:
    case ListStyleTypeMode::KoreanHanjaInformal: return &japanese_informal();
    case ListStyleTypeMode::JapaneseFormal: return &japanese_formal();
    case ListStyleTypeMode::KoreanHangulFormal: return &korean_hangul_formal();
    case ListStyleTypeMode::KoreanHanjaFormal: return &korean_hanja_formal();
    default: return nullptr;
  }
}

bool is_korean(ListStyleTypeMode m) {
  return m == ListStyleTypeMode::KoreanHangulFormal || m == ListStyleTypeMode::KoreanHanjaInformal ||
         m == ListStyleTypeMode::KoreanHanjaFormal;
}

// Points at the constant tables of this namespace, so it can be copied freely. `informal` selects
// the short form of 10 to 19.
struct ChineseStyle {
  const DigitSymbols* digits;
  const ChineseUnits* units;
  bool informal;
};

std::optional<ChineseStyle> chinese_style(ListStyleTypeMode m) {
  switch (m) {
    case ListStyleTypeMode::SimpChineseInformal:
    case ListStyleTypeMode::TradChineseInformal:
      return ChineseStyle{&kChineseInformalDigits, &kChineseInformalUnits, true};
    case ListStyleTypeMode::SimpChineseFormal:
      return ChineseStyle{&kSimpChineseFormalDigits, &kChineseFormalUnits, false};
    case ListStyleTypeMode::TradChineseFormal:
      return ChineseStyle{&kTradChineseFormalDigits, &kChineseFormalUnits, false};
    default: return std::nullopt;
  }
}

// `max` is the largest value the table can write with each entry used at most once; above it the
// number falls back to decimal. Raising it without adding weights would leave a remainder out of
// the text.
struct AdditiveStyle {
  std::span<const AdditiveSymbol> table;
  uint64_t max;
};

std::optional<AdditiveStyle> additive_style(ListStyleTypeMode m) {
  switch (m) {
    case ListStyleTypeMode::Armenian: return AdditiveStyle{upper_armenian().entries, 9999};
    case ListStyleTypeMode::LowerArmenian: return AdditiveStyle{lower_armenian().entries, 9999};
    case ListStyleTypeMode::Georgian: return AdditiveStyle{kGeorgian, 19999};
    case ListStyleTypeMode::Hebrew: return AdditiveStyle{kHebrew, 10999};
    default: return std::nullopt;
  }
}

std::optional<std::span<const std::string_view>> alphabet_of(ListStyleTypeMode m) {
  switch (m) {
    case ListStyleTypeMode::LowerGreek: return kLowerGreek;
    case ListStyleTypeMode::Hiragana: return kHiragana;
    case ListStyleTypeMode::HiraganaIroha: return kHiraganaIroha;
    case ListStyleTypeMode::Katakana: return kKatakana;
    case ListStyleTypeMode::KatakanaIroha: return kKatakanaIroha;
    default: return std::nullopt;
  }
}

// Covers only styles that reach the end of list_marker_prefix; the additive, Chinese and fixed CJK
// styles get their suffix earlier, in their own branches.
bool uses_cjk_suffix(ListStyleTypeMode m) {
  return m == ListStyleTypeMode::CjkDecimal || m == ListStyleTypeMode::Hiragana ||
         m == ListStyleTypeMode::HiraganaIroha || m == ListStyleTypeMode::Katakana ||
         m == ListStyleTypeMode::KatakanaIroha;
}

// The number of a predefined numbering style without suffix, for value >= 1 in counter text and any value in
// markers. None for the styles that are not plain numberings (glyphs, custom, fixed, CJK and Chinese additive).
std::optional<std::string> plain_numbering(ListStyleTypeMode m, uint64_t v) {
  // The digits from script_digits are consumed within this one expression, before another call can
  // overwrite their buffer.
  if (auto zero = script_digit_zero(m)) return numeric_symbol_list_marker(v, script_digits(*zero));
  if (auto alphabet = alphabet_of(m)) return symbolic_alphabetic_list_marker(v, *alphabet);
  if (auto additive = additive_style(m)) return additive_symbol_list_marker(v, additive->table, additive->max);
  switch (m) {
    case ListStyleTypeMode::Auto:
    case ListStyleTypeMode::Decimal: return decimal(v);
    case ListStyleTypeMode::DecimalLeadingZero: return leading_zero(v);
    case ListStyleTypeMode::CjkDecimal: return numeric_symbol_list_marker(v, kCjkDecimalDigits);
    case ListStyleTypeMode::LowerAlpha: return alphabetic_list_marker(v, false);
    case ListStyleTypeMode::UpperAlpha: return alphabetic_list_marker(v, true);
    case ListStyleTypeMode::LowerRoman: return roman_list_marker(v, false);
    case ListStyleTypeMode::UpperRoman: return roman_list_marker(v, true);
    case ListStyleTypeMode::EthiopicNumeric: return ethiopic_numeric_list_marker(v);
    default: return std::nullopt;
  }
}

std::string decimal_marker(uint64_t value) { return decimal(value) + ". "; }

}  // namespace

// --- Numbering algorithms

std::string numeric_symbol_list_marker(uint64_t value, const DigitSymbols& digits) {
  // Swaps each decimal digit for its symbol, place by place, with no unit signs: 205 in CJK digits
  // is "二〇五".
  const std::string ascii = decimal(value);
  std::string out;
  for (char c : ascii) out += digits[c - '0'];
  return out;
}

// Numbering without a zero symbol: with n symbols, 1 to n take one symbol, and the next value
// starts two-symbol texts. With 26 letters, 28 gives index 27 % 26 = 1, "b", then v = 27 / 26 = 1
// gives "a", so the text is "ab". A value of 0 is treated as 1.
std::string symbolic_alphabetic_list_marker(uint64_t value, std::span<const std::string_view> symbols) {
  const uint64_t n = symbols.size();
  if (n == 0) return decimal(value);
  std::vector<std::string_view> reversed;
  // Symbols come out last one first, hence the reversal below. The subtraction of 1 in both the
  // index and the division is what makes 26 "z" and 27 "aa".
  for (uint64_t v = std::max<uint64_t>(value, 1); v != 0; v = (v - 1) / n) reversed.push_back(symbols[(v - 1) % n]);
  std::string out;
  for (auto it = reversed.rbegin(); it != reversed.rend(); ++it) out += *it;
  return out;
}

std::string alphabetic_list_marker(uint64_t value, bool upper) {
  static constexpr std::array<std::string_view, 26> kLower = {"a", "b", "c", "d", "e", "f", "g", "h", "i",
                                                              "j", "k", "l", "m", "n", "o", "p", "q", "r",
                                                              "s", "t", "u", "v", "w", "x", "y", "z"};
  static constexpr std::array<std::string_view, 26> kUpper = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                                              "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                                              "S", "T", "U", "V", "W", "X", "Y", "Z"};
  return symbolic_alphabetic_list_marker(value, upper ? kUpper : kLower);
}

std::string roman_list_marker(uint64_t value, bool upper) {
  static constexpr std::pair<uint64_t, std::string_view> kSteps[] = {
      {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
      {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
  // The steps have no sign above 1000, so the value is held to 1 to 3999; this also bounds the run
  // of "m".
  uint64_t v = std::clamp<uint64_t>(value, 1, 3999);
  std::string out;
  // Since the subtractive pairs are steps of their own, taking the largest fitting weight is
  // enough: 1994 gives m, cm, xc, iv.
  for (const auto& [weight, text] : kSteps) {
    while (v >= weight) {
      out += text;
      v -= weight;
    }
  }
  if (upper) {
    // Safe to shift by a fixed distance because the steps hold only lowercase ASCII letters.
    for (char& c : out) c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Takes each weight at most once, from largest to smallest, so the table must be in descending
// order and able to sum to every value up to `max`. For 1984 a digit-and-unit table uses 1000,
// 900, 80 and 4. Out-of-range values are written in decimal, with 0 shown as 1.
std::string additive_symbol_list_marker(uint64_t value, std::span<const AdditiveSymbol> table, uint64_t max) {
  if (value < 1 || value > max) return decimal(std::max<uint64_t>(value, 1));
  uint64_t rest = value;
  std::string out;
  for (const AdditiveSymbol& e : table) {
    if (e.weight != 0 && rest >= e.weight) {
      out += e.symbol;
      rest -= e.weight;
    }
  }
  return out.empty() ? decimal(value) : out;
}

std::string ethiopic_numeric_list_marker(uint64_t value) {
  // Handled apart because the loop below drops the digit of a leading group equal to 1, which
  // would leave the text for 1 empty.
  if (value <= 1) return "\u1369";
  std::vector<unsigned> groups;  // two decimal digits each, least significant first
  for (uint64_t v = value; v != 0; v /= 100) groups.push_back(static_cast<unsigned>(v % 100));
  std::string out;
  // Walks the groups from the most significant. An odd index means hundreds within a pair of
  // groups, an even index above 0 ends a pair and takes the ten-thousand sign. For 256 the groups
  // are 2 and 56: the sign for 2, the hundred sign, then 50 and 6.
  for (size_t i = groups.size(); i-- > 0;) {
    const unsigned g = groups[i];
    const bool odd = (i % 2) == 1;
    const bool most_significant = i + 1 == groups.size();
    // A digit 1 is left out where the following sign already implies it, so 100 is the hundred
    // sign alone. A 1 in an even group that is not the leading one is kept.
    const bool digits_dropped = g == 0 || (g == 1 && (most_significant || odd));
    if (!digits_dropped) {
      // Tens and ones have separate signs, each run starting at 1 with no zero, so a zero digit
      // writes nothing.
      if (g / 10 != 0) utf8::append(out, 0x1372 + (g / 10) - 1);
      if (g % 10 != 0) utf8::append(out, 0x1369 + (g % 10) - 1);
    }
    // A zero group of hundreds gets no sign, but the ten-thousand sign below is written even for a
    // zero group, because it keeps the place: 1000000 is the hundred sign followed by the
    // ten-thousand sign.
    if (odd && g != 0) utf8::append(out, 0x137B);
    if (!odd && i != 0) utf8::append(out, 0x137C);
  }
  return out;
}

// Writes each nonzero digit with its unit and marks skipped places in the middle by a single zero.
// 1005 collects "一千", two zero marks and "五", giving "一千零五"; for 1100 the trailing mark is
// removed, giving "一千一百".
std::string chinese_longhand_list_marker(uint64_t value, const DigitSymbols& digits, const ChineseUnits& units,
                                         bool informal) {
  if (value == 0) return std::string(digits[0]);
  // The units end at thousand, so larger values are written digit by digit.
  if (value > 9999) return numeric_symbol_list_marker(value, kCjkDecimalDigits);
  const unsigned t = value / 1000, h = value / 100 % 10, e = value / 10 % 10, o = value % 10;
  // Parts in order; an empty optional is a zero mark.
  std::vector<std::optional<std::string>> parts;
  // A zero counts only after a larger part exists; without this test, 12 would begin with zero
  // marks for its thousands and hundreds.
  const auto any_part = [&] { return !parts.empty(); };
  if (t != 0) parts.emplace_back(std::string(digits[t]) + std::string(units[2]));
  if (h != 0) {
    parts.emplace_back(std::string(digits[h]) + std::string(units[1]));
  } else if (any_part()) {
    parts.emplace_back(std::nullopt);
  }
  if (e != 0) {
    // Tests the whole value and not just the tens digit: 12 becomes "十二", but 112 keeps its digit,
    // "一百一十二".
    if (informal && value >= 10 && value <= 19) {
      parts.emplace_back(std::string(units[0]));
    } else {
      parts.emplace_back(std::string(digits[e]) + std::string(units[0]));
    }
  } else if (any_part()) {
    parts.emplace_back(std::nullopt);
  }
  if (o != 0) parts.emplace_back(std::string(digits[o]));
  while (!parts.empty() && !parts.back()) parts.pop_back();
  std::string out;
  // Joins neighbouring zero marks into one written zero; any real part ends the run.
  bool in_zero_run = false;
  for (const auto& p : parts) {
    if (!p) {
      if (!in_zero_run) out += digits[0];
      in_zero_run = true;
      continue;
    }
    in_zero_run = false;
    out += *p;
  }
  return out;
}

// Applies the `system` of an inline symbol set. Returns the bare number text; the suffix is added
// by list_marker_prefix. Values the system cannot express become decimal.
std::string anonymous_symbols_list_marker(uint64_t value, const AnonymousListStyleSymbols& s) {
  const uint64_t n = s.symbols.size();
  if (n == 0) return decimal(value);
  switch (s.system) {
    // Repeats the symbols in turn: with three symbols, 4 maps to index 3 % 3 = 0. Raising 0 to 1
    // keeps the subtraction from wrapping.
    case AnonymousListStyleSymbolsSystem::Cyclic: return s.symbols[(std::max<uint64_t>(value, 1) - 1) % n];
    case AnonymousListStyleSymbolsSystem::Numeric: {
      // Dividing by 1 would never bring the value to 0, so the loop below needs at least two
      // symbols.
      if (n == 1) return decimal(value);
      // The loop writes nothing for 0, so the zero symbol is returned directly.
      if (value == 0) return s.symbols[0];
      std::vector<size_t> reversed;
      for (uint64_t v = value; v != 0; v /= n) reversed.push_back(v % n);
      std::string out;
      for (auto it = reversed.rbegin(); it != reversed.rend(); ++it) out += s.symbols[*it];
      return out;
    }
    case AnonymousListStyleSymbolsSystem::Alphabetic: {
      // With a single symbol the alphabetic loop would go down by one per step and write as many
      // symbols as the value.
      if (n == 1 || value == 0) return decimal(value);
      std::vector<std::string_view> views(s.symbols.begin(), s.symbols.end());
      return symbolic_alphabetic_list_marker(value, views);
    }
    case AnonymousListStyleSymbolsSystem::Symbolic: {
      const uint64_t v = std::max<uint64_t>(value, 1);
      // The symbol repeats once more after each pass through the set. With the symbols "*" and
      // "+", 5 gives 4 / 2 + 1 = 3 repeats of index 4 % 2 = 0, so "***".
      const uint64_t repeats = (v - 1) / n + 1;
      // Checked before anything is reserved, so a huge item number cannot ask for a huge string.
      if (repeats > kMaxSymbolicRepetitions) return decimal(value);
      std::string out;
      const std::string& symbol = s.symbols[(v - 1) % n];
      out.reserve(symbol.size() * repeats);
      for (uint64_t i = 0; i < repeats; ++i) out += symbol;
      return out;
    }
    case AnonymousListStyleSymbolsSystem::Fixed: {
      // The wide signed type lets the difference go below 0 without wrapping, even for a very
      // large unsigned value. With a start of 3, the value 4 selects index 1.
      const __int128 index = static_cast<__int128>(value) - s.fixed_start;
      if (index >= 0 && index < static_cast<__int128>(n)) return s.symbols[static_cast<size_t>(index)];
      return decimal(value);
    }
  }
  return decimal(value);
}

// --- Range-checking forms

std::string fixed_symbol_list_marker(uint64_t value, std::span<const std::string_view> symbols,
                                     std::string_view suffix) {
  // The test for at least 1 guards the index: value - 1 would wrap for 0.
  if (value >= 1 && value <= symbols.size()) return std::string(symbols[value - 1]) + std::string(suffix);
  return decimal_marker(std::max<uint64_t>(value, 1));
}

std::string additive_or_cjk_decimal_list_marker(uint64_t value, std::span<const AdditiveSymbol> table) {
  // 9999 is 9000 + 900 + 90 + 9, the most these tables can add up to.
  if (value >= 1 && value <= 9999) return additive_symbol_list_marker(value, table, 9999);
  return numeric_symbol_list_marker(std::max<uint64_t>(value, 1), kCjkDecimalDigits);
}

std::string additive_or_cjk_decimal_marker_with_suffix(uint64_t value, std::span<const AdditiveSymbol> table,
                                                       std::string_view suffix) {
  // The suffix follows the script actually written: beyond 9999 a Korean style shows CJK digits,
  // so it ends in "、" and not in its own ", ".
  const bool in_range = value >= 1 && value <= 9999;
  return additive_or_cjk_decimal_list_marker(value, table) + std::string(in_range ? suffix : "、");
}

std::string chinese_longhand_marker_with_suffix(uint64_t value, const DigitSymbols& digits, const ChineseUnits& units,
                                                bool informal) {
  // A value of 0 does not reach the longhand form here; it is raised to 1 below.
  if (value >= 1 && value <= 9999) return chinese_longhand_list_marker(value, digits, units, informal) + "、";
  return numeric_symbol_list_marker(std::max<uint64_t>(value, 1), kCjkDecimalDigits) + "、";
}

// --- The two entry points

std::optional<std::string> list_marker_prefix(const style::ComputedStyle& style, bool ordered, uint64_t value) {
  // Returns the marker with its suffix, or nullopt when the item has no marker. Auto is resolved
  // before anything else, to decimal for ordered lists and a disc otherwise, so the lookups below
  // see a concrete style.
  ListStyleTypeMode m = style.list_style_type;
  if (m == ListStyleTypeMode::Auto) m = ordered ? ListStyleTypeMode::Decimal : ListStyleTypeMode::Disc;
  if (auto glyph = glyph_of(m)) return std::string(*glyph) + " ";
  switch (m) {
    case ListStyleTypeMode::None: return std::nullopt;
    // The author's string is the entire marker; neither number nor suffix is added.
    case ListStyleTypeMode::CustomString: return style.list_style_marker;
    case ListStyleTypeMode::CustomCounterStyleName:
    case ListStyleTypeMode::AnonymousSymbols:
      if (!style.list_style_symbols) {
        // Without symbols the two styles part ways: an anonymous set gives no marker, while a
        // named counter style falls back to decimal.
        if (m == ListStyleTypeMode::AnonymousSymbols) return std::nullopt;
        return decimal_marker(value);
      }
      return anonymous_symbols_list_marker(value, *style.list_style_symbols) + style.list_style_symbols->suffix;
    case ListStyleTypeMode::CjkEarthlyBranch: return fixed_symbol_list_marker(value, kEarthlyBranch, "、");
    case ListStyleTypeMode::CjkHeavenlyStem: return fixed_symbol_list_marker(value, kHeavenlyStem, "、");
    default: break;
  }
  if (const AdditiveTable* table = cjk_additive_table(m)) {
    return additive_or_cjk_decimal_marker_with_suffix(value, table->entries, is_korean(m) ? ", " : "、");
  }
  if (auto chinese = chinese_style(m)) {
    return chinese_longhand_marker_with_suffix(value, *chinese->digits, *chinese->units, chinese->informal);
  }
  if (auto text = plain_numbering(m, value)) {
    if (m == ListStyleTypeMode::EthiopicNumeric) return *text + "/ ";
    return *text + (uses_cjk_suffix(m) ? "、" : ". ");
  }
  return decimal_marker(value);
}

// Unlike a list item number, a counter value may be zero or negative. Styles that accept such
// values are answered first; the rest see only values from 1 up. Auto means decimal here, as there
// is no list to choose a disc for.
std::string generated_counter_text_with_style(const style::GeneratedCounterStyle& style, int32_t value) {
  const ListStyleTypeMode m = style.mode;
  if (m == ListStyleTypeMode::None) return {};
  if (auto glyph = glyph_of(m)) return std::string(*glyph);
  if (m == ListStyleTypeMode::Auto || m == ListStyleTypeMode::Decimal) return decimal_signed(value);
  if (m == ListStyleTypeMode::DecimalLeadingZero) {
    if (value >= 0) return leading_zero(static_cast<uint64_t>(value));
    // Widened before the negation, since the smallest int32_t has no positive counterpart in 32
    // bits. The sign stays outside the padding: -5 gives "-05".
    return "-" + leading_zero(static_cast<uint64_t>(-static_cast<int64_t>(value)));
  }
  if (m == ListStyleTypeMode::CustomString) return style.marker ? *style.marker : decimal_signed(value);
  // Must come before the cast below, which would turn -1 into a huge unsigned number.
  if (value < 1) return decimal_signed(value);
  const auto v = static_cast<uint64_t>(value);
  switch (m) {
    case ListStyleTypeMode::CustomCounterStyleName:
    case ListStyleTypeMode::AnonymousSymbols:
      return style.symbols ? anonymous_symbols_list_marker(v, *style.symbols) : decimal(v);
    case ListStyleTypeMode::CjkEarthlyBranch: return fixed_symbol_list_marker(v, kEarthlyBranch, "");
    case ListStyleTypeMode::CjkHeavenlyStem: return fixed_symbol_list_marker(v, kHeavenlyStem, "");
    default: break;
  }
  if (const AdditiveTable* table = cjk_additive_table(m)) return additive_or_cjk_decimal_list_marker(v, table->entries);
  if (auto chinese = chinese_style(m)) {
    return chinese_longhand_list_marker(v, *chinese->digits, *chinese->units, chinese->informal);
  }
  // Last lookup before the decimal fallback, with the number used as it is, whereas
  // list_marker_prefix appends ". " or "、".
  if (auto text = plain_numbering(m, v)) return *text;
  return decimal(v);
}

}  // namespace vellumdex::html
