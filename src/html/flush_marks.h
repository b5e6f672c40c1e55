#pragma once
// Places where gumbo, as built by the system this engine links against, must be made to insert its pending text
// before it reads the next token:
// - It stops the whole process on an internal assertion when the text of a CDATA section is still pending while a
//   table's insertion mode meets the next character (`<table><svg><title><![CDATA[c]]>t`: an integration point in
//   foreign content inside a table).
// - It takes the form off its stack of open elements at `</form>` before inserting the text still pending, so
//   `<form>Send us a note</form>` gives an empty form followed by the text (and a form's styles never reach it).
// Any token that is not text makes the parser insert pending text at once, so the parser is handed a copy of the
// text in which a marker, "<?name>", with a name the text never holds, follows every "]]>" that follows a
// "<![CDATA[" and stands before every "</form" end tag. Where the parser reads markup, the marker is a bogus
// comment of its own ("?name"); in raw text, a quoted attribute value or an unclosed comment it is plain text (it
// holds no '&', '-' or '/', and the '>' before it already closed any tag, doctype, CDATA section or bogus
// comment). The copy out of gumbo's tree drops the marker comments and strips the marker from every string, so
// the tree is the one the text itself gives, except that whitespace right after such a marker among a table's
// rows stays in the table rather than moving before it (the marker ends the table's pending text, which is then
// judged apart from what follows).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vellumdex::html {

struct FlushMarks {
  std::string text;     // the source with the markers
  std::string marker;   // "<?name>", as inserted
  std::string comment;  // "?name": the data of a marker read as a bogus comment
};

// A name the source never holds (as a whole or as the start of a longer text), and the characters of the source
// read to find it: each once, and the digits after each occurrence of the base name twice more.
struct MarkerName {
  std::string name;
  size_t characters_read = 0;
};
MarkerName unused_marker_name(std::string_view source);

// The marked text, or nothing when the source holds no "<![CDATA[" that ends and no "</form" end tag.
std::optional<FlushMarks> mark_flush_points(std::string_view source);

// Removes every occurrence of `marker` from `s`.
void strip_flush_marker(std::string& s, std::string_view marker);

}  // namespace vellumdex::html
