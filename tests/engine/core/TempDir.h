#pragma once
// A fresh folder under the system temp dir, removed with everything in it at scope end.
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace testutil {

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "korvan-test-XXXXXX").string();
    char* p = mkdtemp(tmpl.data());
    m_path = p ? std::string(p) : std::string();
  }
  ~TempDir() {
    std::error_code ec;
    // A test may have made a folder read-only; give the owner rights back first.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (it->is_directory(ec)) chmod(it->path().c_str(), 0755);
    chmod(m_path.c_str(), 0755);
    std::filesystem::remove_all(m_path, ec);
  }
  const std::string& path() const { return m_path; }
  std::string operator/(const std::string& rel) const { return m_path + "/" + rel; }

 private:
  std::string m_path;
};

}  // namespace testutil
