#pragma once
// Font collections (.ttc, .otc) hold several faces in one file, which PDF cannot embed: a font file stream
// must be one face. This pulls one face out as a standalone TrueType/OpenType file.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vellumdex::pdf {

// Whether the bytes start with the collection tag "ttcf".
bool is_font_collection(std::span<const uint8_t> bytes);

// The face at index as a standalone font file: its table directory and tables, copied unchanged, 4-byte
// aligned, with the head table's checksum adjustment made right for the new file. None when the collection
// header, the face's directory or a table lies outside the bytes.
std::optional<std::vector<uint8_t>> extract_collection_face(std::span<const uint8_t> bytes, uint32_t index);

}  // namespace vellumdex::pdf
