#include "html/replaced_form_controls.h"

#include <string>

#include "core/ascii_case.h"
#include "core/number_text.h"
#include "core/utf8.h"
#include "html/block_container.h"
#include "html/story_paragraphs.h"
#include "html/story_text.h"
#include "layout/boxes/container_flowable.h"

namespace vellumdex::html {

namespace {

std::string input_type(const DomTree& tree, NodeId element) {
  const std::string* type = tree.attribute(element, "type");
  if (type == nullptr) return "text";
  const std::string t = ascii_case::lower(utf8::trim_ascii_whitespace(*type));
  return t.empty() ? "text" : t;
}

std::string attribute_or(const DomTree& tree, NodeId element, std::string_view name, std::string fallback) {
  if (const std::string* v = tree.attribute(element, name)) return *v;
  return fallback;
}

// What an input shows; none for one that shows no text.
std::optional<std::string> input_text(const DomTree& tree, NodeId element, std::string_view type) {
  if (type == "submit") return attribute_or(tree, element, "value", "Submit");
  if (type == "reset") return attribute_or(tree, element, "value", "Reset");
  if (type == "button") return attribute_or(tree, element, "value", "");
  if (type == "file") return std::nullopt;
  if (type == "image") return attribute_or(tree, element, "alt", attribute_or(tree, element, "value", ""));
  if (type == "password") {
    // One bullet per character: the value itself is never shown.
    std::string dots;
    const std::string value = attribute_or(tree, element, "value", "");
    for (size_t i = 0; i < value.size();) {
      utf8::decode_next(value, i);
      dots += "\u2022";
    }
    return dots;
  }
  if (const std::string* value = tree.attribute(element, "value"); value && !value->empty()) return *value;
  return attribute_or(tree, element, "placeholder", "");
}

// Inputs that hold typed text, as opposed to buttons and pickers.
bool is_text_field(std::string_view type) {
  for (std::string_view button : {"submit", "reset", "button", "file", "image", "range", "color"}) {
    if (type == button) return false;
  }
  return true;
}

// The size attribute: the characters a field is made for (browsers' default is 20). Past the cap a field would
// only be wider than any page.
unsigned field_characters(const DomTree& tree, NodeId element) {
  constexpr unsigned kDefault = 20;
  constexpr unsigned kMaxCharacters = 500;
  const std::string* size = tree.attribute(element, "size");
  if (size == nullptr) return kDefault;
  const std::optional<float> v = number_text::parse_f32(utf8::trim_ascii_whitespace(*size));
  if (!v || !(*v >= 1.0f)) return kDefault;
  return *v >= static_cast<float>(kMaxCharacters) ? kMaxCharacters : static_cast<unsigned>(*v);
}

bool is_option(const DomTree& tree, NodeId node) { return tree.is_element_named(node, "option"); }

// The option a select shows: the first one marked selected, else the first one. Options sit in the select or
// in its optgroups.
std::optional<NodeId> shown_option(const DomTree& tree, NodeId select) {
  std::optional<NodeId> first;
  for (NodeId id = select + 1; id < tree.subtree_end(select); ++id) {
    if (!tree.is_element(id) || !is_option(tree, id)) continue;
    if (!first) first = id;
    if (tree.has_attribute(id, "selected")) return id;
  }
  return first;
}

std::string option_text(const DomTree& tree, NodeId option, style::WhiteSpaceMode mode) {
  if (const std::string* label = tree.attribute(option, "label"); label && !label->empty()) return *label;
  return extract_text(tree, option, mode);
}

}  // namespace

bool is_form_control_with_shown_text(std::string_view tag) { return tag == "input" || tag == "select"; }

LayoutItems form_control_items(NodeId element, std::string_view tag, const style::ComputedStyle& style,
                               const WalkContext& context) {
  const DomTree& tree = *context.tree;
  const assets::AssetBundle* bundle = context.bundle.get();
  std::optional<std::string> text;
  std::optional<style::ComputedStyle> field_style;
  std::optional<flowable::LengthSpec> made_for;  // a text field's width for its characters
  if (tag == "input") {
    const std::string type = input_type(tree, element);
    if (type == "hidden") return {};
    if (type == "checkbox" || type == "radio") {
      // A checked box is filled in the text colour: the state shows on paper without a widget.
      if (tree.has_attribute(element, "checked") && !style.background) {
        style::ComputedStyle filled = style;
        filled.background = style.color;
        return container_flowables_with_role({}, filled, std::nullopt, bundle);
      }
      return container_flowables_with_role({}, style, std::nullopt, bundle);
    }
    text = input_text(tree, element, type);
    if (is_text_field(type)) {
      made_for = flowable::LengthSpec::Em(static_cast<float>(field_characters(tree, element)) * 0.5f);
    }
    if (made_for && style.width.is_unset()) {
      // A field is as wide as the characters it is made for (its size, 20 by default), whatever it holds, so
      // a blank form prints with room to write in.
      field_style = style;
      field_style->width = *made_for;
    }
  } else {
    if (const std::optional<NodeId> option = shown_option(tree, element)) {
      text = option_text(tree, *option, style.white_space);
    }
  }
  const style::ComputedStyle& box = field_style ? *field_style : style;
  // A field sized by a percentage is, to the widths of the box around it, as wide as it is made for.
  auto field_box = [&](LayoutItems children, const style::ComputedStyle& s) {
    LayoutItems out = container_flowables_with_role(std::move(children), s, std::nullopt, bundle);
    if (made_for && !out.empty()) {
      if (auto* field = dynamic_cast<flowable::ContainerFlowable*>(out.front().flowable.get())) {
        field->natural_width = *made_for;
      }
    }
    return out;
  };
  // The text on one line, as the control shows it.
  std::string shown = text ? normalize_text(*text, style::WhiteSpaceMode::Normal) : std::string();
  shown = std::string(utf8::trim_white_space(shown));
  if (shown.empty()) {
    // An empty control keeps the height of a line of its text.
    if (!box.min_height.is_unset()) return field_box({}, box);
    style::ComputedStyle empty = box;
    empty.min_height = flowable::LengthSpec::Points(box.to_text_style().line_height);
    return field_box({}, empty);
  }
  LayoutItems items;
  items.push_back(paragraph_item(build_paragraph(std::move(shown), box, "P", context)));
  return field_box(std::move(items), box);
}

}  // namespace vellumdex::html
