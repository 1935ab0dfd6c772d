/*
 * Wraps an OpenSSL digest context that is fed in pieces through update() and read out once, as
 * hexDigest() finalises it.
 */
#include "engine/core/Sha256.h"

#include <openssl/evp.h>

#include <cstdio>

namespace engine {

struct Sha256::Context {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  ~Context() { EVP_MD_CTX_free(ctx); }
};

Sha256::Sha256() : m_ctx(std::make_unique<Context>()) { EVP_DigestInit_ex(m_ctx->ctx, EVP_sha256(), nullptr); }

Sha256::~Sha256() = default;

void Sha256::update(std::string_view bytes) { EVP_DigestUpdate(m_ctx->ctx, bytes.data(), bytes.size()); }

std::string Sha256::hexDigest() {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_DigestFinal_ex(m_ctx->ctx, md, &len);
  std::string hex;
  char buf[3];
  for (unsigned i = 0; i < len; ++i) {
    // Two digits per byte, zero-padded: 10 becomes "0a". The third char of buf holds the
    // terminator.
    std::snprintf(buf, sizeof buf, "%02x", md[i]);
    hex += buf;
  }
  return hex;
}

}  // namespace engine
