#pragma once
// For the targets whose inputs reach the SVG rasterizer: text there loads fonts through fontconfig and pango, whose
// process-wide caches stay allocated on purpose: not leaks of ours. The leak checker reads this hook when it runs.
// Include it in one source file of the target.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libpango\nleak:libpangoft2\nleak:libglib\nleak:libgobject\nleak:librsvg\n"
         "leak:libharfbuzz\nleak:libcairo\n";
}
