#pragma once
// Conditions of @container and @scope blocks, stored on every rule made inside them and tested per element
// against the element's description and its ancestors' (outermost first). A query container's size is what its
// computed width and height fix in absolute terms: styles are resolved before layout.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/types.h"
#include "css/container_query.h"
#include "css/stylesheet.h"
#include "style/element_info.h"
#include "style/selector_pattern.h"

namespace vellumdex::style {

using types::Pt;

enum class ContainerFeature : uint8_t { Width, Height, InlineSize, BlockSize, AspectRatio, Orientation };

using ContainerFeatureValue = std::variant<Pt, float, std::string>;  // Length, Number, Text

struct ContainerConditionExpr {
  enum class Kind : uint8_t { Plain, Range, Interval, Boolean, Not, And, Or, Unsupported };
  Kind kind = Kind::Unsupported;
  ContainerFeature feature = ContainerFeature::Width;
  css::MediaComparison op = css::MediaComparison::Equal;   // Range; Interval: first
  ContainerFeatureValue value;                              // Plain, Range; Interval: first
  css::MediaComparison op2 = css::MediaComparison::Equal;  // Interval
  ContainerFeatureValue value2;                             // Interval
  std::vector<ContainerConditionExpr> children;             // Not: one; And, Or: members
  bool operator==(const ContainerConditionExpr&) const = default;
};

struct ContainerRuleCondition {
  std::optional<std::string> name;
  std::optional<ContainerConditionExpr> expression;
  bool operator==(const ContainerRuleCondition&) const = default;
};

struct ScopeRuleCondition {
  std::vector<SelectorPattern> roots;   // never empty
  std::vector<SelectorPattern> limits;  // may be empty
  bool operator==(const ScopeRuleCondition&) const = default;
};

ContainerConditionExpr container_condition_expr_from_css(const css::ContainerCondition& c);
std::optional<ContainerFeatureValue> container_feature_value(const css::MediaFeatureValue& v);
std::optional<ContainerFeatureValue> container_feature_actual_value(ContainerFeature f, const ElementInfo& e);
bool compare_container_feature_values(const ContainerFeatureValue& left, css::MediaComparison op,
                                      const ContainerFeatureValue& right);
// True, False, or Unsupported standing for "not applicable": the search moves on to the next container.
enum class Applies : uint8_t { False, True, NotApplicable };
Applies container_condition_matches_for_ancestor(const ContainerConditionExpr& e, const ElementInfo& ancestor);

// Ancestors outermost first (the parent last).
bool container_conditions_match(const std::vector<ContainerRuleCondition>& conditions,
                                const std::vector<const ElementInfo*>& ancestors);

std::optional<ScopeRuleCondition> scope_rule_condition_from_css(const css::ScopeRule& rule);
bool scope_conditions_match(const std::vector<ScopeRuleCondition>& conditions, const ElementInfo& element,
                            const std::vector<const ElementInfo*>& ancestors);

}  // namespace vellumdex::style
