#pragma once
// Stream data decoded under a byte budget: the decoder is stopped as soon as its output would pass the budget, so
// a few kilobytes of compressed input can never expand into gigabytes in memory.
#include <cstddef>
#include <string>

#include <qpdf/QPDFObjectHandle.hh>

namespace vellumdex::finalize {

enum class StreamReadOutcome {
  Read,         // the whole decoded data was appended
  Undecodable,  // not a stream, a filter the library does not undo, or damaged filter data
  OverBudget,   // the decoded data passed the budget (what came before it is discarded)
};

// Decoded content bytes one page may make the page renderer, stamping or composing read, its forms counted each
// time they are drawn. Page content of real files runs to a few megabytes; the cap stops a compression bomb
// before it exhausts memory.
inline constexpr size_t kMaxPageContentBytes = size_t(32) << 20;

// Decoded form content the readers of a document keep for forms drawn again. Forms drawn over and over are small
// (a logo, a glyph, a tile); past this the rest are decoded at each draw, so that a file of many large forms
// holds no more than this.
inline constexpr size_t kMaxCachedFormContentBytes = size_t(32) << 20;

// Decoded bytes past what an image's samples need (rows padded to whole bytes) that its stream may still carry:
// writers may pad the data or end it with a line feed.
inline constexpr size_t kImageDataSlackBytes = 4096;

// Decoded bytes an image stream may give when its samples do not bound it: a JPEG under outer filters, or an
// embedded PNG or JPEG file in a stream without a readable sample layout.
inline constexpr size_t kMaxEncodedImageBytes = size_t(128) << 20;

// Decoded bytes of a colour-space stream (an indexed palette or a sampled tint table): real ones are a few
// kilobytes.
inline constexpr size_t kMaxColorSpaceStreamBytes = size_t(16) << 20;

// Appends the decoded data of `stream` to `out` and counts it down from `budget`. Only on Read does `out` grow.
StreamReadOutcome read_stream_within_budget(QPDFObjectHandle stream, std::string& out, size_t& budget,
                                            qpdf_stream_decode_level_e level = qpdf_dl_generalized);

}  // namespace vellumdex::finalize
