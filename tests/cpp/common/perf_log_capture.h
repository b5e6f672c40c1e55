#pragma once
// A perf logger writing into a private temporary directory, and the lines it wrote with span timings cut off,
// for tests that check which perf records layout writes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/perf.h"

namespace vellumdex::testing_support {

class PerfLogCapture {
 public:
  PerfLogCapture() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vd_perf_log_XXXXXX").string();
    if (::mkdtemp(tmpl.data())) dir_ = tmpl;
    auto made = perf::PerfLogger::create(dir_ / "perf.log");
    EXPECT_TRUE(made.ok());
    logger_.emplace(std::move(made).value());
  }
  ~PerfLogCapture() {
    logger_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  PerfLogCapture(const PerfLogCapture&) = delete;
  PerfLogCapture& operator=(const PerfLogCapture&) = delete;

  perf::PerfLogger& logger() { return *logger_; }
  // The lines written so far, with the timing of spans cut off.
  std::vector<std::string> lines() {
    logger_->flush();
    std::ifstream in(dir_ / "perf.log");
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
      const size_t ms = line.find(",\"ms\":");
      out.push_back(ms == std::string::npos ? line : line.substr(0, ms));
    }
    return out;
  }

 private:
  std::filesystem::path dir_;
  std::optional<perf::PerfLogger> logger_;
};

}  // namespace vellumdex::testing_support
