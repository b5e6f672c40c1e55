#pragma once
// Small tests on the items of a typed token list, shared by the readers of grid values.
#include "css/token_list.h"

namespace vellumdex::style {

inline bool is_punct(const css::TokenItem& item, css::Punct kind) {
  const auto* p = item.get<css::PunctItem>();
  return p && p->kind == kind;
}

inline bool is_slash(const css::TokenItem& item) {
  const auto* d = item.get<css::DelimItem>();
  return d && d->code_point == U'/';
}

}  // namespace vellumdex::style
