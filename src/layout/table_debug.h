#pragma once
// The two table debug switches, read once per process from VELLUMDEX_TABLE_DEBUG and
// VELLUMDEX_TABLE_DEBUG_VERBOSE, and the small formatting pieces the debug lines share.
#include <span>
#include <string>
#include <string_view>

#include "core/types.h"

namespace vellumdex::flowable {

// True when VELLUMDEX_TABLE_DEBUG, trimmed of white space, is "1", "true" or "yes" (ASCII case ignored).
bool table_debug_enabled();
// The same test on VELLUMDEX_TABLE_DEBUG_VERBOSE.
bool table_debug_verbose_enabled();

// The rule both switches use, for a value already read from the environment (none when absent or not UTF-8).
bool table_debug_value_enabled(const char* value);

// "0x" and the address in lowercase hexadecimal: the identifier of one shared table data record.
std::string table_debug_ptr(const void* p);
// A length as a 32-bit float with three decimals.
std::string table_debug_pt(Pt v);
// Writes one finished line to standard error.
void table_debug_write(std::string_view line);

}  // namespace vellumdex::flowable
