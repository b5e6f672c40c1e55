// Equality of the rule types that hold rule lists. Written out member by member: a defaulted comparison of these
// mutually recursive types (a rule holds rules) makes some compilers crash while instantiating it.
#include "css/stylesheet.h"

namespace vellumdex::css {
namespace {

bool same_rules(const RuleList& a, const RuleList& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!(a[i] == b[i])) return false;
  return true;
}

}  // namespace

bool StyleRule::operator==(const StyleRule& o) const {
  return selectors == o.selectors && declarations == o.declarations && same_rules(nested_rules, o.nested_rules);
}
bool MediaRule::operator==(const MediaRule& o) const { return queries == o.queries && same_rules(rules, o.rules); }
bool SupportsRule::operator==(const SupportsRule& o) const {
  return condition == o.condition && same_rules(rules, o.rules);
}
bool ContainerRule::operator==(const ContainerRule& o) const {
  return name == o.name && condition == o.condition && same_rules(rules, o.rules);
}
bool ScopeRule::operator==(const ScopeRule& o) const {
  return start == o.start && end == o.end && same_rules(rules, o.rules);
}
bool LayerBlockRule::operator==(const LayerBlockRule& o) const { return name == o.name && same_rules(rules, o.rules); }
bool StartingStyleRule::operator==(const StartingStyleRule& o) const { return same_rules(rules, o.rules); }

}  // namespace vellumdex::css
