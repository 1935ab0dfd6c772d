#pragma once
// SHA-256 over bytes given in pieces; the digest as lower-case hex. The fingerprints of
// worlds and changes (chunk-hash, the run report) use it.
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void update(std::string_view bytes);
  // The digest of everything given so far; the hash cannot take more after it.
  std::string hexDigest();

 private:
  struct Context;
  std::unique_ptr<Context> m_ctx;
};

}  // namespace engine
