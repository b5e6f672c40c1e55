/*
 * Writes drawing commands, pages and whole documents as text, and checks at compile time that the
 * kind enum, the variant and the name table agree in size. append_command_text switches on a
 * command's kind and picks the record or the tuple form; both hand each field to put, which
 * chooses the notation from the field's static type. Lists, optionals and pairs call put again for
 * their contents, and a form's nested commands come back to append_command_text. Everything
 * appends to the one string the caller passes in. The equality of the two form definitions is also
 * defined here.
 */
#include "core/command.h"

#include <charconv>
#include <iterator>

namespace vellumdex::canvas {
namespace {

// Gives the record type behind a variant alternative, so that its static kind can be read whether
// the record is stored directly or boxed: Translate stays Translate, Boxed<DefineForm> becomes
// DefineForm.
template <typename T>
struct Unboxed { using type = T; };
template <typename T>
struct Unboxed<Boxed<T>> { using type = T; };

// The variant's alternative at position i must be the record of kind i, so that the tag is the kind.
template <size_t... I>
constexpr bool kinds_in_declared_order(std::index_sequence<I...>) {
  // Folds one comparison per position with &&. Position 2, for example, holds Translate, whose
  // kind must equal CommandKind(2); moving an alternative or an enumerator on its own stops the
  // build. Command::kind() relies on this, since it casts the variant's index straight to the
  // enum.
  return ((Unboxed<std::variant_alternative_t<I, Command::Storage>>::type::kind == static_cast<CommandKind>(I)) &&
          ...);
}
// The order check visits positions 0 to kCommandKindCount - 1 only, so this size check is what
// catches an extra alternative at the variant's end.
static_assert(std::variant_size_v<Command::Storage> == kCommandKindCount);
static_assert(kinds_in_declared_order(std::make_index_sequence<kCommandKindCount>{}));
// Layout records many thousands of commands per page: keep each one small (a drawn string, the largest common
// one, with its spacing and direction, and the kind).
static_assert(sizeof(Command) <= 80, "a Command should stay within 80 bytes; box the large payload instead");

// Indexed by the kind's value, so the names must stand in the enum's order. They are part of the
// text form: renaming one changes the text of each command of that kind.
constexpr const char* kKindNames[] = {
    "SaveState",       "RestoreState",    "Translate",       "Scale",
    "Rotate",          "ConcatMatrix",    "Meta",            "SetFillColor",
    "SetStrokeColor",  "SetLineWidth",    "SetLineCap",      "SetLineJoin",
    "SetMiterLimit",   "SetDash",         "SetOpacity",      "SetBlendMode",
    "ApplyBackdropFilter", "SetFontName", "SetFontSize",     "ClipRect",
    "ClipPath",        "ShadingFill",     "MoveTo",          "LineTo",
    "CurveTo",         "ClosePath",       "Fill",            "FillEvenOdd",
    "Stroke",          "FillStroke",      "FillStrokeEvenOdd", "DrawString",
    "DrawStringTransformed", "DrawGlyphRun", "DrawRect",     "DrawImage",
    "DefineForm",      "DefineIsolatedForm", "DrawForm",     "DrawFilteredForm",
    "BeginTag",        "EndTag",          "BeginArtifact",   "BeginOptionalContent",
    "EndMarkedContent",
};
// Compares the number of names only; their order has to be kept by hand when a kind is added or
// moved.
static_assert(std::size(kKindNames) == kCommandKindCount);

// put and these overloads call each other, so they are declared before put. For a type such as
// std::optional<uint32_t>, argument-dependent lookup searches only std and would not find
// overloads defined further down.
template <typename T>
void put_compound(std::string& out, const std::optional<T>& v);
template <typename T>
void put_compound(std::string& out, const std::vector<T>& v);
template <typename A, typename B>
void put_compound(std::string& out, const std::pair<A, B>& v);

// One value in the structural text form.
template <typename T>
void put(std::string& out, const T& v) {
  // The branches are exact type tests settled at compile time; a type that is close to one of them
  // but not the same falls through to the later ones.
  if constexpr (std::is_same_v<T, Pt>) {
    v.append_text(out);
  } else if constexpr (std::is_same_v<T, float>) {
    types::append_f32_text(out, v);
  } else if constexpr (std::is_same_v<T, bool>) {
    // bool also satisfies is_integral_v, so it has to be tested before the integers; std::to_chars
    // has its bool overload deleted.
    out += v ? "true" : "false";
  } else if constexpr (std::is_integral_v<T>) {
    // The longest 64-bit values take 20 characters (18446744073709551615, or the lowest signed
    // value with its minus), so 24 always suffice and the error code needs no test. No terminator
    // is written; r.ptr marks the end.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
  } else if constexpr (std::is_same_v<T, std::string>) {
    types::append_quoted_text(out, v);
  } else if constexpr (std::is_same_v<T, Color>) {
    types::append_color_text(out, v);
  } else if constexpr (std::is_same_v<T, types::Shading>) {
    types::append_shading_text(out, v);
  } else if constexpr (std::is_same_v<T, MixBlendMode>) {
    out += types::mix_blend_mode_name(v);
  } else if constexpr (std::is_same_v<T, PaintFilterSpec>) {
    append_paint_filter_text(out, v);
  } else if constexpr (std::is_same_v<T, Command>) {
    // The recursive step for the commands inside a form: the call depth grows with how deeply
    // forms are nested.
    append_command_text(out, v);
  } else {
    // Takes optionals, vectors and pairs. A field of a type with neither a branch above nor an
    // overload does not compile, so a new field type needs one of the two.
    put_compound(out, v);
  }
}

template <typename T>
void put_compound(std::string& out, const std::optional<T>& v) {
  // Absent and present values stay distinct: no number gives None, the number 7 gives Some(7).
  if (!v) {
    out += "None";
    return;
  }
  out += "Some(";
  put(out, *v);
  out += ')';
}

template <typename T>
void put_compound(std::string& out, const std::vector<T>& v) {
  out += '[';
  // The separator goes before each element but the first, so an empty vector gives [] and three
  // integers give [1, 2, 3].
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) out += ", ";
    put(out, v[i]);
  }
  out += ']';
}

template <typename A, typename B>
void put_compound(std::string& out, const std::pair<A, B>& v) {
  out += '(';
  put(out, v.first);
  out += ", ";
  put(out, v.second);
  out += ')';
}

// Record form: `Name { a: 1, b: 2 }`.
class Record {
 public:
  // Writes the name and the opening brace at once, and keeps a reference to the string, which must
  // outlive the Record.
  Record(std::string& out, const char* name) : out_(out) {
    out_ += name;
    out_ += " { ";
  }
  // Fields appear in call order, so reordering the calls changes the text. Returning *this lets
  // calls be chained on a temporary, which lives until the end of the full expression.
  template <typename V>
  Record& f(const char* name, const V& v) {
    if (!first_) out_ += ", ";
    first_ = false;
    out_ += name;
    out_ += ": ";
    put(out_, v);
    return *this;
  }
  // Must be called once, after the last field: no destructor closes the brace.
  void end() { out_ += " }"; }

 private:
  std::string& out_;
  bool first_ = true;
};

// Tuple form: `Name(1, 2)`.
template <typename... V>
void tuple(std::string& out, const char* name, const V&... v) {
  out += name;
  out += '(';
  // The comma fold below runs left to right, so first is true for the leading value only: the
  // values 1 and 2 become Name(1, 2).
  bool first = true;
  ((out += first ? "" : ", ", first = false, put(out, v)), ...);
  out += ')';
}

// A template because the two form records are unrelated types with the same field names; the name
// passed in tells them apart in the text.
template <typename Form>
void put_form(std::string& out, const char* name, const Form& f) {
  Record(out, name)
      .f("resource_id", f.resource_id)
      .f("width", f.width)
      .f("height", f.height)
      .f("commands", f.commands)
      .end();
}

}  // namespace

const char* command_kind_name(CommandKind kind) {
  auto i = static_cast<size_t>(kind);
  // Values from 45 up, which a cast can produce, give "?" instead of reading past the table. The
  // result points to a string literal, so nobody frees it.
  return i < kCommandKindCount ? kKindNames[i] : "?";
}

// Command is only forward declared where the header defines this struct, and comparing the vectors
// needs it complete. The nested commands come last, so a differing id or size ends the comparison
// before the deep part. A field added to the struct must be added here as well.
bool cmd::DefineForm::operator==(const DefineForm& o) const {
  return resource_id == o.resource_id && width == o.width && height == o.height && commands == o.commands;
}
// Lists its fields by hand too, so it needs the same upkeep as the comparison above.
bool cmd::DefineIsolatedForm::operator==(const DefineIsolatedForm& o) const {
  return resource_id == o.resource_id && width == o.width && height == o.height && commands == o.commands;
}

void append_command_text(std::string& out, const Command& c) {
  using namespace cmd;
  const char* name = command_kind_name(c.kind());
  // There is no default, so compilers that check enum switches can warn of a kind without a case;
  // such a kind would append nothing at all.
  switch (c.kind()) {
    // These kinds carry no data and print as the bare name, without braces or parentheses.
    case CommandKind::SaveState:
    case CommandKind::RestoreState:
    case CommandKind::ClosePath:
    case CommandKind::Fill:
    case CommandKind::FillEvenOdd:
    case CommandKind::Stroke:
    case CommandKind::FillStroke:
    case CommandKind::FillStrokeEvenOdd:
    case CommandKind::EndTag:
    case CommandKind::EndMarkedContent:
      out += name;
      return;
    case CommandKind::Translate: {
      // get dereferences what get_if finds, so the record named in a case must match its label;
      // any other type would dereference null.
      const auto& t = c.get<Translate>();
      return tuple(out, name, t.dx, t.dy);
    }
    case CommandKind::Scale: {
      const auto& s = c.get<Scale>();
      return tuple(out, name, s.sx, s.sy);
    }
    case CommandKind::Rotate: return tuple(out, name, c.get<Rotate>().radians);
    case CommandKind::ConcatMatrix: {
      const auto& m = c.get<ConcatMatrix>();
      return Record(out, name).f("a", m.a).f("b", m.b).f("c", m.c).f("d", m.d).f("e", m.e).f("f", m.f).end();
    }
    case CommandKind::Meta: {
      const auto& m = c.get<Meta>();
      return Record(out, name).f("key", m.key).f("value", m.value).end();
    }
    case CommandKind::SetFillColor: return tuple(out, name, c.get<SetFillColor>().color);
    case CommandKind::SetStrokeColor: return tuple(out, name, c.get<SetStrokeColor>().color);
    case CommandKind::SetLineWidth: return tuple(out, name, c.get<SetLineWidth>().width);
    // The cap is a uint8_t, which takes the integer branch and prints as digits: SetLineCap(1).
    case CommandKind::SetLineCap: return tuple(out, name, c.get<SetLineCap>().cap);
    case CommandKind::SetLineJoin: return tuple(out, name, c.get<SetLineJoin>().join);
    case CommandKind::SetMiterLimit: return tuple(out, name, c.get<SetMiterLimit>().limit);
    case CommandKind::SetDash: {
      const auto& d = c.get<SetDash>();
      return Record(out, name).f("pattern", d.pattern).f("phase", d.phase).end();
    }
    case CommandKind::SetOpacity: {
      const auto& o = c.get<SetOpacity>();
      return Record(out, name).f("fill", o.fill).f("stroke", o.stroke).end();
    }
    case CommandKind::SetBlendMode: return Record(out, name).f("mode", c.get<SetBlendMode>().mode).end();
    case CommandKind::ApplyBackdropFilter: {
      const auto& b = c.get<ApplyBackdropFilter>();
      return Record(out, name)
          .f("x", b.x)
          .f("y", b.y)
          .f("width", b.width)
          .f("height", b.height)
          .f("radius", b.radius)
          .f("filter", b.filter)
          .end();
    }
    case CommandKind::SetFontName: return tuple(out, name, c.get<SetFontName>().name);
    case CommandKind::SetFontSize: return tuple(out, name, c.get<SetFontSize>().size);
    case CommandKind::ClipRect: {
      const auto& r = c.get<ClipRect>();
      return Record(out, name).f("x", r.x).f("y", r.y).f("width", r.width).f("height", r.height).end();
    }
    case CommandKind::ClipPath: return Record(out, name).f("evenodd", c.get<ClipPath>().evenodd).end();
    case CommandKind::ShadingFill: return tuple(out, name, c.get<ShadingFill>().shading);
    case CommandKind::MoveTo: {
      const auto& p = c.get<MoveTo>();
      return Record(out, name).f("x", p.x).f("y", p.y).end();
    }
    case CommandKind::LineTo: {
      const auto& p = c.get<LineTo>();
      return Record(out, name).f("x", p.x).f("y", p.y).end();
    }
    case CommandKind::CurveTo: {
      const auto& p = c.get<CurveTo>();
      return Record(out, name)
          .f("x1", p.x1)
          .f("y1", p.y1)
          .f("x2", p.x2)
          .f("y2", p.y2)
          .f("x", p.x)
          .f("y", p.y)
          .end();
    }
    case CommandKind::DrawString: {
      const auto& s = c.get<DrawString>();
      // A named Record rather than one chain, because the fields that follow depend on their
      // values.
      Record r(out, name);
      r.f("x", s.x).f("y", s.y).f("text", s.text);
      // Spacing only where there is some: unspaced text keeps its form.
      if (s.letter_spacing != Pt{}) r.f("letter_spacing", s.letter_spacing);
      if (s.word_spacing != Pt{}) r.f("word_spacing", s.word_spacing);
      // Written only when set, so a missing field always stands for false and the text still tells
      // the two directions apart.
      if (s.right_to_left) r.f("right_to_left", true);
      return r.end();
    }
    case CommandKind::DrawStringTransformed: {
      const auto& s = c.get<DrawStringTransformed>();
      return Record(out, name)
          .f("x", s.x)
          .f("y", s.y)
          .f("text", s.text)
          .f("m00", s.m00)
          .f("m01", s.m01)
          .f("m10", s.m10)
          .f("m11", s.m11)
          .end();
    }
    case CommandKind::DrawGlyphRun: {
      const auto& g = c.get<DrawGlyphRun>();
      // The glyph ids print as a plain list and the advances as a list of pairs; their lengths are
      // not compared here.
      return Record(out, name)
          .f("x", g.x)
          .f("y", g.y)
          .f("glyph_ids", g.glyph_ids)
          .f("advances", g.advances)
          .f("m00", g.m00)
          .f("m01", g.m01)
          .f("m10", g.m10)
          .f("m11", g.m11)
          .end();
    }
    case CommandKind::DrawRect: {
      const auto& r = c.get<DrawRect>();
      return Record(out, name).f("x", r.x).f("y", r.y).f("width", r.width).f("height", r.height).end();
    }
    case CommandKind::DrawImage: {
      const auto& r = c.get<DrawImage>();
      // put has no branch for SharedText, so the id is handed over through str().
      return Record(out, name)
          .f("x", r.x)
          .f("y", r.y)
          .f("width", r.width)
          .f("height", r.height)
          .f("resource_id", r.resource_id.str())
          .end();
    }
    case CommandKind::DefineForm: return put_form(out, name, c.get<DefineForm>());
    case CommandKind::DefineIsolatedForm: return put_form(out, name, c.get<DefineIsolatedForm>());
    case CommandKind::DrawForm: {
      const auto& r = c.get<DrawForm>();
      return Record(out, name)
          .f("x", r.x)
          .f("y", r.y)
          .f("width", r.width)
          .f("height", r.height)
          .f("resource_id", r.resource_id)
          .end();
    }
    case CommandKind::DrawFilteredForm: {
      const auto& r = c.get<DrawFilteredForm>();
      return Record(out, name)
          .f("x", r.x)
          .f("y", r.y)
          .f("width", r.width)
          .f("height", r.height)
          .f("resource_id", r.resource_id)
          .f("filter", r.filter)
          .end();
    }
    case CommandKind::BeginTag: {
      const auto& t = c.get<BeginTag>();
      Record r(out, name);
      // These seven fields are always written, with None for an absent optional; the ones after
      // them appear only when they differ from their defaults.
      r.f("role", t.role)
          .f("mcid", t.mcid)
          .f("alt", t.alt)
          .f("scope", t.scope)
          .f("table_id", t.table_id)
          .f("col_index", t.col_index)
          .f("group_only", t.group_only);
      // A cell spanning two columns and one row adds only col_span: 2.
      if (t.col_span != 1) r.f("col_span", t.col_span);
      if (t.row_span != 1) r.f("row_span", t.row_span);
      // Tests presence, not value: row 0 is still written, as row_index: Some(0).
      if (t.row_index) r.f("row_index", t.row_index);
      if (t.continues) r.f("continues", true);
      if (t.slot) r.f("slot", t.slot);
      if (t.clipped_away) r.f("clipped_away", true);
      return r.end();
    }
    case CommandKind::BeginArtifact: {
      const auto& a = c.get<BeginArtifact>();
      Record r(out, name);
      r.f("subtype", a.subtype);
      // Flags left out are false: a running header without a subtype gives BeginArtifact {
      // subtype: None, pagination: true }.
      if (a.tagged_only) r.f("tagged_only", true);
      if (a.pagination) r.f("pagination", true);
      if (a.not_text) r.f("not_text", true);
      return r.end();
    }
    case CommandKind::BeginOptionalContent:
      return Record(out, name).f("name", c.get<BeginOptionalContent>().name).end();
  }
}

void append_page_text(std::string& out, const Page& p) {
  out += "Page { commands: ";
  put(out, p.commands);
  out += " }";
}

void append_document_text(std::string& out, const Document& d) {
  // Spelled out by hand, since put has no branch for Size or Page. A document without pages ends
  // in pages: [].
  out += "Document { page_size: Size { width: ";
  d.page_size.width.append_text(out);
  out += ", height: ";
  d.page_size.height.append_text(out);
  out += " }, pages: [";
  for (size_t i = 0; i < d.pages.size(); ++i) {
    if (i) out += ", ";
    append_page_text(out, d.pages[i]);
  }
  out += "] }";
}

std::string Command::to_text() const {
  std::string s;
  append_command_text(s, *this);
  return s;
}

std::string Page::to_text() const {
  std::string s;
  append_page_text(s, *this);
  return s;
}

// Pages and commands append straight into this one string, so no text is built per page and
// copied.
std::string Document::to_text() const {
  std::string s;
  append_document_text(s, *this);
  return s;
}

}  // namespace vellumdex::canvas
