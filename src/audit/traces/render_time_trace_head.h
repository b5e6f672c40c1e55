#pragma once
// The leading keys every render-time trace starts with, in their order.
#include <string_view>

#include "audit/value_tree.h"

namespace vellumdex::audit {

// {"schema", "schema_version": 1, ["seed_only": true,] "extractor": "render_time_commands",
//  "source": "engine_render_time"}; the caller appends its own keys after these.
inline Value render_time_trace_head(std::string_view schema, bool seed_only) {
  Value trace = Value::object();
  trace.set("schema", Value::text(std::string(schema)));
  trace.set("schema_version", Value::integer(1));
  if (seed_only) trace.set("seed_only", Value::boolean(true));
  trace.set("extractor", Value::text("render_time_commands"));
  trace.set("source", Value::text("engine_render_time"));
  return trace;
}

}  // namespace vellumdex::audit
