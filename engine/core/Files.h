#pragma once
// File helpers for the whole system. Nothing here throws: failures are a false, an empty
// list or a nullopt, so a broken disk or a hostile path never takes the game down.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::files {

std::optional<std::string> readText(const std::string& path);

// Writes through a temp file in the same folder (flushed and synced) and renames it over
// the target. On any failure the old file is untouched and false is returned.
bool writeAtomic(const std::string& path, std::string_view data);

// Removes what an interrupted writeAtomic left in `dir` (".NAME.tmp-XXXXXX" files) that
// has not been touched for `minAgeSeconds` (a write of another running instance may be
// under way). Called at start-up for the user's folders; each removal is logged.
int removeStaleTemps(const std::string& dir, double minAgeSeconds = 10);

// Keeps `data` (a broken file's bytes) as path + suffix, or path + suffix + ".2", ".3" ...
// when that is taken: an earlier copy is never overwritten, and a copy with the same
// bytes is reused. The copy's path, or nullopt (logged) when none could be made.
std::optional<std::string> keepCopy(const std::string& path, std::string_view data, std::string_view suffix);

bool exists(const std::string& path);
bool isDir(const std::string& path);
bool makeDirs(const std::string& path);
bool removeFile(const std::string& path);
bool removeTree(const std::string& path);
bool copyTree(const std::string& from, const std::string& to);

enum class ListKind { All, Files, Dirs };
// Names only, sorted bytewise so every machine sees the same order; missing dir gives empty.
std::vector<std::string> listDir(const std::string& dir, ListKind kind = ListKind::All);

std::string join(std::string_view a, std::string_view b);

// root + relative, or nullopt when relative is absolute, has a ".." element, or would
// otherwise land outside root (through a symbolic link, for instance). This is the one
// rule for everything read from packages and the user's folders: a link is followed only
// when where it leads still lies inside the root it was reached from.
std::optional<std::string> confine(const std::string& root, std::string_view relative);

std::string defaultUserDataDir();
std::string defaultDownloadsDir();
std::string resDir();
std::string executableDir();

std::string fileName(std::string_view path);
std::string baseName(std::string_view path);
// Without the dot, as stored: "png" for "a/b.png"; empty when there is none.
std::string extension(std::string_view path);
std::string parentDir(std::string_view path);

}  // namespace engine::files
