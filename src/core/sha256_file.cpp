/*
 * Hashes a file by feeding reads of up to 8192 bytes to an OpenSSL digest context, then spells the
 * result with to_hex. A failed open or read returns early with its kind and the errno text,
 * leaving hex empty.
 */
#include "core/sha256_file.h"

#include <openssl/evp.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

#include "core/sha256.h"

namespace vellumdex::sha256 {

FileDigest file_hex(const std::string& path) {
  FileDigest out;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    out.failure = FileDigest::Failure::Open;
    out.error = std::strerror(errno);
    return out;
  }
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr);
  unsigned char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      // A signal interrupted the read before it delivered data, so it is tried again.
      if (errno == EINTR) continue;
      out.failure = FileDigest::Failure::Read;
      // Taken before close, which may change errno.
      out.error = std::strerror(errno);
      ::close(fd);
      return out;
    }
    EVP_DigestUpdate(ctx.get(), buf, static_cast<size_t>(n));
  }
  ::close(fd);
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_DigestFinal_ex(ctx.get(), md, &len);
  out.hex = to_hex(std::string_view(reinterpret_cast<const char*>(md), len));
  return out;
}

}  // namespace vellumdex::sha256
