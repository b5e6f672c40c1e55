# Writes the audit contract's registry texts as C++ byte arrays, so that the embedded bytes are exactly the
# files' bytes (carriage returns included), which a string literal would not guarantee.
# Usage: cmake -DREGISTRY_DIR=<dir> -DOUT=<file.cpp> -P embed_registries.cmake
set(names audit_registry wcag20aa_registry section508_html_registry)
set(symbols kAuditRegistryBytes kWcag20AaRegistryBytes kSection508HtmlRegistryBytes)
set(text "// Generated at build time from the registry files; do not edit.\n#include <cstddef>\n\n")
string(APPEND text "namespace vellumdex::audit_contract::embedded {\n")
foreach(name sym IN ZIP_LISTS names symbols)
  file(READ "${REGISTRY_DIR}/${name}.json" hex HEX)
  string(LENGTH "${hex}" hex_len)
  math(EXPR size "${hex_len} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # Break the array into lines of 32 bytes to keep the generated file readable by tools.
  string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
  string(APPEND text "extern const unsigned char ${sym}[] = {\n${bytes}0x00};\n")
  string(APPEND text "extern const std::size_t ${sym}Size = ${size};\n")
endforeach()
string(APPEND text "}  // namespace vellumdex::audit_contract::embedded\n")
file(WRITE "${OUT}.tmp" "${text}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
