/*
 * Turns a reject reason and its position into English text, built from a fixed phrase for the
 * reason.
 */
#include "css/rejection.h"

namespace vellumdex::css {

std::string_view reject_reason_name(RejectReason r) {
  switch (r) {
    case RejectReason::TooDeep: return "nested too deeply";
    case RejectReason::TooLarge: return "text too large";
    case RejectReason::RuleWithoutBlock: return "rule without a block";
    case RejectReason::InvalidSelector: return "invalid selector";
    case RejectReason::InvalidDeclaration: return "invalid declaration";
    case RejectReason::BrokenToken: return "unterminated string, malformed url() or unmatched bracket";
    case RejectReason::RuleNotAllowed: return "rule where only declarations are allowed";
  }
  // Reached only by a value outside the enumerators, since each of them returns above.
  return "rejected";
}

std::string Rejection::message() const {
  return std::string(reject_reason_name(reason)) + " at line " + std::to_string(line) + ", column " +
         std::to_string(column);
}

}  // namespace vellumdex::css
