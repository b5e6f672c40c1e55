#pragma once
// The fixed header of an ICC profile, read only as far as an output intent needs: what kind of device the
// profile describes and how many colour components its data has.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vellumdex::pdf {

struct IccHeader {
  std::string device_class;  // four characters: "prtr" (output device), "mntr" (display), "scnr", "spac", ...
  std::string color_space;   // four characters: "RGB ", "CMYK", "GRAY", "Lab ", "3CLR", ...
  // Components of the data colour space; none for a signature outside the ICC list.
  std::optional<uint8_t> components;
};

// None when the bytes are not an ICC profile (shorter than its 128-byte header, or without the "acsp" mark).
std::optional<IccHeader> read_icc_header(std::span<const uint8_t> bytes);

// The signature as a message shows it: trailing blanks removed ("RGB ", "mntr" -> "RGB", "mntr").
std::string icc_signature_text(const std::string& signature);

}  // namespace vellumdex::pdf
