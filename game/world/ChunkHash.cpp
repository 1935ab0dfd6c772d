#include "game/world/ChunkHash.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>

#include "engine/core/ThreadPool.h"

namespace game {

std::vector<std::string> generateArea(const MapGenerator& gen, ChunkArea area, int threads) {
  if (area.to.x < area.from.x || area.to.y < area.from.y) return {};
  const int w = area.to.x - area.from.x + 1;
  std::vector<std::string> out(size_t(area.count()));
  const engine::Json names = engine::Json::object();
  auto one = [&](size_t k) {
    const Vec2i p{area.from.x + int(k % size_t(w)), area.from.y + int(k / size_t(w))};
    auto r = gen.generate(p, nullptr, names, true);
    out[k] = r ? engine::json::dump(r->toJson()) : std::string("none");
  };
  if (threads <= 1) {
    for (size_t k = 0; k < out.size(); ++k) one(k);
    return out;
  }
  engine::ThreadPool pool(threads);
  for (size_t k = 0; k < out.size(); ++k) pool.submit([&one, k] { one(k); });
  pool.waitIdle();
  return out;
}

std::string hashArea(const MapGenerator& gen, ChunkArea area, int threads) {
  const auto texts = generateArea(gen, area, threads);
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr);
  const int w = std::max(1, area.to.x - area.from.x + 1);
  for (size_t k = 0; k < texts.size(); ++k) {
    const std::string head = std::to_string(area.from.x + int(k % size_t(w))) + "," +
                             std::to_string(area.from.y + int(k / size_t(w))) + ":";
    EVP_DigestUpdate(ctx, head.data(), head.size());
    EVP_DigestUpdate(ctx, texts[k].data(), texts[k].size());
    EVP_DigestUpdate(ctx, "\n", 1);
  }
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_DigestFinal_ex(ctx, md, &len);
  EVP_MD_CTX_free(ctx);
  std::string hex;
  char buf[3];
  for (unsigned i = 0; i < len; ++i) {
    std::snprintf(buf, sizeof buf, "%02x", md[i]);
    hex += buf;
  }
  return hex;
}

}  // namespace game
