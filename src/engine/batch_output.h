#pragma once
// What the batch calls share: the output file created before anything is rendered, the streaming writer over it,
// the merged PDF of collected documents, and the success records.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/command.h"
#include "core/result.h"
#include "engine/render_context.h"
#include "core/replacing_file.h"
#include "engine/vellum_dex.h"
#include "pdf/pdf_stream_writer.h"

namespace vellumdex::engine {

using OutputFile = ReplacingFile;

// The output beside the target; the call commits it when the whole PDF is written, so a failed batch leaves the
// target as it was.
Result<OutputFile> create_output_file(const std::filesystem::path& path);

// A streaming writer over the open file with the engine's fonts, a copy of its PDF options and its loggers.
Result<pdf::PdfStreamWriter> create_stream_writer(const VellumDex& engine, std::FILE* file, Size page_size);

// What a file batch of one stylesheet opens before it renders anything: the output file, the render context of the
// CSS and a streaming writer over the file at the first page template's size (NoPageTemplate when there is none).
struct StreamedBatchOutput {
  OutputFile file;
  RenderContext context;
  pdf::PdfStreamWriter writer;
};
Result<StreamedBatchOutput> open_streamed_batch(const VellumDex& engine, std::string_view css,
                                                const std::filesystem::path& path);

// Merges the documents in list order and writes them as one PDF in memory.
Result<std::string> merged_pdf_bytes(const VellumDex& engine, std::vector<canvas::Document> documents);

// Merges the documents in list order and writes them as one PDF into the file; the bytes written.
Result<uint64_t> write_merged_pdf(const VellumDex& engine, std::vector<canvas::Document> documents, std::FILE* file);

// The "debug.summary" record with the call's context and a flush of both logs.
void write_batch_summary(const VellumDex& engine, std::string_view context);

}  // namespace vellumdex::engine
