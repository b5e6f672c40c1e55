// A blind mutation driver for a fuzz target's entry point, for the targets libFuzzer cannot build (those on the
// qpdf-based sources, which clang leaves out of the library). Built by `make fuzz-gcc` with the sanitizers on.
//   mutate_<target> [-runs=N] [-seconds=S] [-seed=K] [-max_len=L] [-out=DIR] CORPUS_DIR...
// Each run takes a corpus input and applies a few random edits (bit flips, byte changes, insertions, deletions,
// copies within the input, splices from another input). Before each run the input is written to DIR/current, so
// the one a sanitizer stops on is kept there; inputs slower than a second are kept as DIR/slow-<n>.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

struct Options {
  uint64_t runs = UINT64_MAX;
  double seconds = 60;
  uint64_t seed = 1;
  size_t max_len = size_t(1) << 20;
  fs::path out = ".";
  std::vector<fs::path> dirs;
};

bool flag(const std::string& arg, const char* name, std::string& value) {
  const std::string prefix = std::string("-") + name + "=";
  if (arg.rfind(prefix, 0) != 0) return false;
  value = arg.substr(prefix.size());
  return true;
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_file(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class Mutator {
 public:
  Mutator(uint64_t seed, const std::vector<std::string>& corpus, size_t max_len)
      : rng_(seed), corpus_(corpus), max_len_(max_len) {}

  std::string next() {
    std::string s = corpus_[pick(corpus_.size())];
    const size_t edits = 1 + pick(4);
    for (size_t i = 0; i < edits; ++i) edit(s);
    if (s.size() > max_len_) s.resize(max_len_);
    return s;
  }

 private:
  size_t pick(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

  void edit(std::string& s) {
    switch (pick(7)) {
      case 0:
        if (!s.empty()) s[pick(s.size())] ^= static_cast<char>(1u << pick(8));
        break;
      case 1:
        if (!s.empty()) s[pick(s.size())] = static_cast<char>(pick(256));
        break;
      case 2:
        s.insert(pick(s.size() + 1), 1 + pick(4), static_cast<char>(pick(256)));
        break;
      case 3:
        if (!s.empty()) {
          const size_t at = pick(s.size());
          s.erase(at, 1 + pick(std::min<size_t>(16, s.size() - at)));
        }
        break;
      case 4:  // a piece of the input copied elsewhere in it
        if (!s.empty()) {
          const size_t from = pick(s.size());
          const std::string piece = s.substr(from, 1 + pick(std::min<size_t>(64, s.size() - from)));
          s.insert(pick(s.size() + 1), piece);
        }
        break;
      case 5: {  // a piece of another input spliced in
        const std::string& other = corpus_[pick(corpus_.size())];
        if (!other.empty()) {
          const size_t from = pick(other.size());
          s.insert(pick(s.size() + 1), other.substr(from, 1 + pick(std::min<size_t>(64, other.size() - from))));
        }
        break;
      }
      default:  // a number made extreme
        if (!s.empty()) {
          static const char* const kNumbers[] = {"1e38", "-1e38", "3.4e39", "0", "-0", "nan", "99999999999",
                                                 "-2147483649", "1e-45", ".0001"};
          s.insert(pick(s.size() + 1), std::string(" ") + kNumbers[pick(std::size(kNumbers))] + " ");
        }
        break;
    }
  }

  std::mt19937_64 rng_;
  const std::vector<std::string>& corpus_;
  size_t max_len_;
};

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string v;
    if (flag(arg, "runs", v)) o.runs = std::strtoull(v.c_str(), nullptr, 10);
    else if (flag(arg, "seconds", v)) o.seconds = std::strtod(v.c_str(), nullptr);
    else if (flag(arg, "seed", v)) o.seed = std::strtoull(v.c_str(), nullptr, 10);
    else if (flag(arg, "max_len", v)) o.max_len = std::strtoull(v.c_str(), nullptr, 10);
    else if (flag(arg, "out", v)) o.out = v;
    else o.dirs.emplace_back(arg);
  }
  std::vector<fs::path> files;
  for (const auto& d : o.dirs) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(d, ec))
      if (e.is_regular_file()) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  std::vector<std::string> corpus;
  for (const auto& f : files) corpus.push_back(read_file(f));
  if (corpus.empty()) corpus.emplace_back();

  std::error_code ec;
  fs::create_directories(o.out, ec);
  Mutator mutator(o.seed, corpus, o.max_len);
  const auto start = std::chrono::steady_clock::now();
  uint64_t done = 0, slow = 0;
  for (; done < o.runs; ++done) {
    const auto now = std::chrono::steady_clock::now();
    if (std::chrono::duration<double>(now - start).count() >= o.seconds) break;
    const std::string input = mutator.next();
    write_file(o.out / "current", input);
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    if (std::chrono::steady_clock::now() - now > std::chrono::seconds(1))
      write_file(o.out / ("slow-" + std::to_string(slow++)), input);
  }
  std::printf("%llu runs, %llu slow inputs, no crash\n", static_cast<unsigned long long>(done),
              static_cast<unsigned long long>(slow));
  return 0;
}
