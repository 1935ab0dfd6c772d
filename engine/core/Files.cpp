/*
 * Wraps POSIX calls and std::filesystem so that file errors come back as return values, mostly
 * through error_code overloads. Writers fill a temp file beside the target and only then give it
 * the final name, so a reader of that name finds whole contents; removeStaleTemps() clears temps
 * that an interrupted write left behind. The path helpers work on text alone, except confine(),
 * which also asks the file system where links lead.
 */
#include "engine/core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace engine::files {

std::optional<std::string> readText(const std::string& path) {
  std::error_code ec;
  // Opening a folder can succeed on Linux and fail only on reading, and opening a pipe could
  // block, so anything but a regular file is turned away first.
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  // An empty file sets the fail bit on ss, not on in, so it still returns an empty string rather
  // than nullopt.
  if (in.bad()) return std::nullopt;
  return ss.str();
}

// write() may take only part of the data, so the loop goes on from where it stopped; EINTR means a
// signal came before any byte was written, and the same call is repeated.
static bool writeAll(int fd, std::string_view data) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= size_t(n);
  }
  return true;
}

// The order matters: data is written and synced before the rename, so a crash leaves either the
// old file or the complete new one under path. On failure the temp file is removed and the old
// file stays untouched.
bool writeAtomic(const std::string& path, std::string_view data) {
  if (path.empty()) return false;
  std::string dir = parentDir(path);
  // The temp file sits in the target's own folder because rename() cannot cross file systems.
  std::string tmpl = join(dir.empty() ? "." : dir, "." + fileName(path) + ".tmp-XXXXXX");
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  int fd = ::mkstemp(buf.data());
  if (fd < 0) {
    Log::warn("Cannot write " + path + ": " + std::strerror(errno));
    return false;
  }
  std::string tmp(buf.data());
  // mkstemp makes the file 0600; saves and settings are ordinary user files.
  ::fchmod(fd, 0644);
  bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
  // Taken now because close() may change errno and hide the cause of a failed write.
  int err = errno;
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    err = errno;
    ok = false;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    Log::warn("Cannot write " + path + ": " + std::strerror(err));
    return false;
  }
  // Make the rename itself durable; a failure here does not lose the data already renamed.
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

namespace {
// The temp files of writeAtomic: "." + name + ".tmp-" + six letters or digits (mkstemp).
bool isAtomicTemp(std::string_view name) {
  constexpr std::string_view kTag = ".tmp-";
  // The shortest match has 13 characters, such as ".a.tmp-Ab12Cd": dot, one letter of name, the
  // five of the tag and six random ones.
  if (name.size() < 1 + 1 + kTag.size() + 6 || name.front() != '.') return false;
  std::string_view tail = name.substr(name.size() - 6);
  if (name.substr(name.size() - 6 - kTag.size(), kTag.size()) != kTag) return false;
  return std::all_of(tail.begin(), tail.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}
}  // namespace

// Returns how many files went. The age limit spares the temp file of a write still going on in
// another process; a file dated in the future has a negative age and stays when the limit is zero
// or more.
int removeStaleTemps(const std::string& dir, double minAgeSeconds) {
  int removed = 0;
  std::error_code ec;
  fs::directory_iterator it(dir, ec), end;
  if (ec) return 0;
  const auto now = fs::file_time_type::clock::now();
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    const std::string name = it->path().filename().string();
    if (!isAtomicTemp(name)) continue;
    // Each entry has its own error code, so one that cannot be examined is skipped without ending
    // the loop, which stops on ec.
    std::error_code sec;
    // Never a folder, never through a link: only the plain file (or the link itself) goes.
    auto st = it->symlink_status(sec);
    if (sec || fs::is_directory(st)) continue;
    // last_write_time() follows links and would give the target's age, so a link with a matching
    // name goes whatever its age.
    if (!fs::is_symlink(st)) {
      auto when = it->last_write_time(sec);
      if (sec || std::chrono::duration<double>(now - when).count() < minAgeSeconds) continue;
    }
    if (fs::remove(it->path(), sec) && !sec) {
      ++removed;
      Log::info("Removed " + it->path().string() + ", left by a write that was cut short");
    }
  }
  return removed;
}

// Stores data under the first free name and returns that name. With path "save" and suffix ".bak"
// it tries "save.bak", then "save.bak.2", up to "save.bak.100".
std::optional<std::string> keepCopy(const std::string& path, std::string_view data, std::string_view suffix) {
  constexpr int kMaxCopies = 100;
  const std::string base = path + std::string(suffix);
  for (int n = 1; n <= kMaxCopies; ++n) {
    const std::string candidate = n == 1 ? base : base + "." + std::to_string(n);
    std::error_code ec;
    // symlink_status() makes a dangling link count as a taken name. A file already holding the
    // same bytes is returned as the copy, so repeated calls do not pile up duplicates.
    if (fs::exists(fs::symlink_status(candidate, ec))) {
      if (auto old = readText(candidate); old && *old == data) return candidate;
      continue;
    }
    // Written beside it under a temp name, then linked into place: link() never replaces a
    // file that appeared meanwhile.
    std::string tmpl = join(parentDir(candidate).empty() ? "." : parentDir(candidate),
                            "." + fileName(candidate) + ".tmp-XXXXXX");
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    int fd = ::mkstemp(buf.data());
    if (fd < 0) break;
    ::fchmod(fd, 0644);
    bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    bool placed = false;
    int err = 0;
    if (ok) {
      // After link() the data has two names, and the unlink below drops only the temp one.
      if (::link(buf.data(), candidate.c_str()) == 0) {
        placed = true;
      } else {
        err = errno;
        // File systems without hard links: a rename, after one more look.
        if (err != EEXIST && !fs::exists(fs::symlink_status(candidate, ec)) && ::rename(buf.data(), candidate.c_str()) == 0)
          placed = true;
      }
    }
    ::unlink(buf.data());
    if (placed) return candidate;
    // EEXIST means the name was taken since the check, so the next number is tried; other errors
    // end the search.
    if (!ok || err != EEXIST) break;
  }
  Log::warn("Cannot keep a copy of " + path + " (" + base + " and its numbered copies are taken or cannot be written)");
  return std::nullopt;
}

bool exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool isDir(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool makeDirs(const std::string& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return true;
  fs::create_directories(path, ec);
  // Looking again, instead of trusting the result of create_directories(), counts a folder that
  // another process made meanwhile as success.
  return fs::is_directory(path, ec);
}

bool removeFile(const std::string& path) {
  std::error_code ec;
  // A link to a folder is not a folder here, so the link itself is removed. A missing file gives
  // false.
  if (fs::is_directory(fs::symlink_status(path, ec))) return false;
  return fs::remove(path, ec) && !ec;
}

bool removeTree(const std::string& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
  // A path that did not exist to begin with counts as removed.
  return !ec && !fs::exists(fs::symlink_status(path, ec));
}

bool copyTree(const std::string& from, const std::string& to) {
  std::error_code ec;
  if (!fs::exists(from, ec)) return false;
  if (fs::is_directory(from, ec)) {
    if (!makeDirs(to)) return false;
    // Copies into an existing folder by merging: files of the same name are overwritten, others in
    // the target stay. A failure midway leaves what was already copied.
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  } else {
    std::string parent = parentDir(to);
    if (!parent.empty() && !makeDirs(parent)) return false;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  }
  if (ec) Log::warn("Cannot copy " + from + " to " + to + ": " + ec.message());
  return !ec;
}

std::vector<std::string> listDir(const std::string& dir, ListKind kind) {
  std::vector<std::string> out;
  std::error_code ec;
  fs::directory_iterator it(dir, ec), end;
  if (ec) return out;
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    std::error_code sec;
    bool d = it->is_directory(sec);
    // is_directory() follows links, so a link to a folder is listed with the folders, and Files
    // means everything else.
    if (kind == ListKind::Files && d) continue;
    if (kind == ListKind::Dirs && !d) continue;
    out.push_back(it->path().filename().string());
  }
  // Directory order is unspecified; sorting gives the same list on each run.
  std::sort(out.begin(), out.end());
  return out;
}

// Puts exactly one slash at the seam: "a//" and "/b" give "a/b". Unlike std::filesystem's
// operator/, an absolute b does not replace a.
std::string join(std::string_view a, std::string_view b) {
  if (a.empty()) return std::string(b);
  if (b.empty()) return std::string(a);
  std::string r(a);
  while (r.size() > 1 && r.back() == '/') r.pop_back();
  size_t i = 0;
  while (i < b.size() && b[i] == '/') ++i;
  if (r != "/") r += '/';
  r.append(b.substr(i));
  return r;
}

// Checks the text first, then the resolved paths, and returns the joined path with its links
// unresolved. An empty relative path yields root itself.
std::optional<std::string> confine(const std::string& root, std::string_view relative) {
  if (relative.empty()) return root;
  if (relative.front() == '/' || relative.front() == '\\') return std::nullopt;
  if (relative.find('\0') != std::string_view::npos) return std::nullopt;
  // Split on both separators so "a\..\..\x" from a Windows peer is refused too.
  size_t start = 0;
  while (start <= relative.size()) {
    size_t end = relative.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = relative.size();
    // Only a whole component counts, so "a..b" passes while "a/../b" is refused even though it
    // would stay inside.
    if (relative.substr(start, end - start) == "..") return std::nullopt;
    start = end + 1;
  }
  if (relative.size() >= 2 && relative[1] == ':') return std::nullopt;  // "C:..."
  std::string joined = join(root, relative);
  // Symbolic links inside root may still lead out of it.
  std::error_code ec;
  // weakly_canonical() resolves the part that exists and keeps the rest, so a file yet to be
  // created can be checked.
  fs::path r = fs::weakly_canonical(fs::path(root), ec);
  if (ec) return std::nullopt;
  fs::path j = fs::weakly_canonical(fs::path(joined), ec);
  if (ec) return std::nullopt;
  auto rs = r.lexically_normal().string();
  auto js = j.lexically_normal().string();
  while (rs.size() > 1 && rs.back() == '/') rs.pop_back();
  while (js.size() > 1 && js.back() == '/') js.pop_back();
  // The character after the prefix must be a slash, or root "/data/mods" would also accept
  // "/data/mods2/x".
  if (js != rs && !(js.size() > rs.size() && js.compare(0, rs.size(), rs) == 0 &&
                    (rs == "/" || js[rs.size()] == '/')))
    return std::nullopt;
  // A link whose target does not exist cannot be resolved, so where it leads is unknown.
  fs::path prefix(root);
  for (const auto& part : fs::path(std::string(relative)).lexically_normal()) {
    if (part.empty() || part == ".") continue;
    prefix /= part;
    auto st = fs::symlink_status(prefix, ec);
    // Nothing can exist below a missing component, so the walk ends there.
    if (ec || !fs::exists(st)) break;
    if (fs::is_symlink(st) && !fs::exists(prefix, ec)) return std::nullopt;
  }
  return joined;
}

// A variable set to an empty string counts as unset.
static std::string envOr(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : std::string();
}

static std::string homeDir() {
  std::string h = envOr("HOME");
  return h.empty() ? std::string("/tmp") : h;
}

std::string defaultUserDataDir() {
  std::string x = envOr("XDG_DATA_HOME");
  if (!x.empty()) return join(x, "korvanshade");
  return join(homeDir(), ".local/share/korvanshade");
}

std::string defaultDownloadsDir() {
  std::string x = envOr("XDG_DOWNLOAD_DIR");
  if (!x.empty()) return x;
  return join(homeDir(), "Downloads");
}

std::string executableDir() {
  char buf[PATH_MAX];
  // readlink() adds no terminator, so one byte of the buffer is held back for it.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0) return std::string();
  buf[n] = '\0';
  return parentDir(std::string(buf));
}

// The environment variable wins without a check that the folder exists; next comes "res" beside
// the executable, then the source tree.
std::string resDir() {
  std::string e = envOr("KORVAN_RES");
  if (!e.empty()) return e;
  std::string exe = executableDir();
  if (!exe.empty() && isDir(join(exe, "res"))) return join(exe, "res");
  return join(KORVAN_SOURCE_DIR, "res");
}

std::string fileName(std::string_view path) {
  size_t s = path.find_last_of('/');
  return std::string(s == std::string_view::npos ? path : path.substr(s + 1));
}

std::string baseName(std::string_view path) {
  std::string f = fileName(path);
  size_t d = f.find_last_of('.');
  // Only the last dot splits: "a.tar.gz" gives "a.tar". A leading dot belongs to the name, so
  // ".profile" stays whole and has no extension.
  if (d == std::string::npos || d == 0) return f;
  return f.substr(0, d);
}

std::string extension(std::string_view path) {
  std::string f = fileName(path);
  size_t d = f.find_last_of('.');
  if (d == std::string::npos || d == 0) return std::string();
  return f.substr(d + 1);
}

// Trailing slashes go first, so "a/b/" gives "a". A bare name gives an empty string, which the
// writers above replace with ".".
std::string parentDir(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  size_t s = path.find_last_of('/');
  if (s == std::string_view::npos) return std::string();
  if (s == 0) return "/";
  return std::string(path.substr(0, s));
}

}  // namespace engine::files
