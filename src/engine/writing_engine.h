#pragma once
// The engine a render call writes its PDF with. Tagged output takes what the document declares where the options
// say nothing: the text of its <title> becomes the title, the lang of its <html> the language; options that are
// given win. A PDF/UA file needs both, so a render under a UA profile that has neither the option nor the
// declaration is refused before anything is rendered, naming the option, instead of writing a file that cannot
// conform. Print output (PDF/X-4, PDF/VT) takes the declared title alike; other untagged output keeps the
// options as they are.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "engine/call_source_reads.h"
#include "engine/vellum_dex.h"

namespace vellumdex::engine {

class WritingEngine {
 public:
  // `first_html` is the call's document, or the first document of a batch (its declarations serve the whole
  // file); none for an empty batch, which keeps the options as they are.
  static Result<WritingEngine> for_document(const VellumDex& engine, std::optional<std::string_view> first_html);

  const VellumDex& get() const { return own_ ? *own_ : *engine_; }

 private:
  explicit WritingEngine(const VellumDex& engine)
      : engine_(&engine), reads_(std::make_shared<CallSourceReads>(engine.perf_log())) {}

  const VellumDex* engine_;
  std::optional<VellumDex> own_;  // a copy with the declared title or language, when the document gave one
  // The call's record of the picture files it reads, on the calling thread while the call lasts.
  std::shared_ptr<CallSourceReads> reads_;
};

// A batch's first document, when it has one.
std::optional<std::string_view> first_html(const std::vector<std::string>& html_list);

}  // namespace vellumdex::engine
