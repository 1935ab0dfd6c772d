/*
 * Exercises the file helpers on a real file system: atomic writes, path confinement, cleanup of
 * leftover temp files, numbered copies, listings, tree copies, path splitting and the user data
 * folder. Tests that touch files work in a TempDir of their own, and several compare the folder's
 * whole listing, so a forgotten temp file shows up as well as wrong content. Failures come from
 * real causes: folder permissions, a file-size limit, a killed write.
 */
#include "engine/core/Files.h"

#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/core/TempDir.h"
#include "support/KilledWrite.h"

using namespace engine;
using testutil::TempDir;

namespace {
// Writes without going through writeAtomic, so the setup of a test does not depend on the function
// being tested.
void writePlain(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}
}  // namespace

TEST(FilesAtomicWrite, ReplacesContentAndLeavesNoTempFile) {
  TempDir d;
  std::string p = d / "save.json";
  ASSERT_TRUE(files::writeAtomic(p, "one"));
  ASSERT_TRUE(files::writeAtomic(p, "two"));
  EXPECT_EQ(files::readText(p), "two");
  EXPECT_EQ(files::listDir(d.path()), (std::vector<std::string>{"save.json"}));
}

TEST(FilesAtomicWrite, KeepsOldFileWhenFolderIsReadOnly) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  TempDir d;
  std::string p = d / "settings.cfg";
  writePlain(p, "old");
  // Mode 0555 forbids new files in the folder, while the old file itself stays writable. The write
  // must fail here and not fall back to changing the file in place.
  chmod(d.path().c_str(), 0555);
  EXPECT_FALSE(files::writeAtomic(p, "new"));
  // Permissions come back before the checks, so that the folder can be cleaned up whatever they
  // find.
  chmod(d.path().c_str(), 0755);
  EXPECT_EQ(files::readText(p), "old");
  EXPECT_EQ(files::listDir(d.path()).size(), 1u);
}

TEST(FilesAtomicWrite, KeepsOldFileWhenTheWriteFailsHalfway) {
  // A file-size limit makes the write fail after its first bytes, for root too.
  TempDir d;
  std::string p = d / "save.json";
  writePlain(p, "old");
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  // Passing the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
  // write return an error that the code can handle.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  // Only the soft limit goes down. The hard limit stays, because a process without privileges
  // could not raise it again afterwards.
  small.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // 64 KiB against a limit of 1 KiB. The result is kept and checked after the limit is lifted, so
  // that a failure report going to a file is not cut off by it.
  const bool ok = files::writeAtomic(p, std::string(64 * 1024, 'x'));
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(ok);
  EXPECT_EQ(files::readText(p), "old");
  EXPECT_EQ(files::listDir(d.path()), (std::vector<std::string>{"save.json"}));
}

TEST(FilesAtomicWrite, FailsWithoutDebrisWhenTargetIsADirectory) {
  TempDir d;
  std::string p = d / "target";
  ASSERT_TRUE(files::makeDirs(p + "/inner"));
  // A folder with content cannot be replaced by a file, and what it holds must survive the
  // attempt.
  writePlain(p + "/inner/keep.txt", "kept");
  EXPECT_FALSE(files::writeAtomic(p, "data"));
  EXPECT_TRUE(files::isDir(p));
  EXPECT_EQ(files::readText(p + "/inner/keep.txt"), "kept");
  EXPECT_EQ(files::listDir(d.path()), (std::vector<std::string>{"target"}));
}

TEST(FilesAtomicWrite, FailsWhenFolderIsMissing) {
  TempDir d;
  EXPECT_FALSE(files::writeAtomic(d / "no/such/dir/x.txt", "data"));
}

TEST(FilesConfine, RefusesPathsLeavingTheRoot) {
  TempDir d;
  // "a/.." is refused although it only leads back to the root, while the empty path is accepted.
  // Backslashes count as separators. In "a..b" the dots are part of a name and do no harm.
  struct Case {
    const char* rel;
    bool ok;
  } cases[] = {
      {"../x", false},       {"a/../../x", false}, {"/etc/passwd", false}, {"a/..", false},
      {"..", false},         {"a\\..\\..\\x", false}, {"a/b.txt", true},  {"./a", true},
      {"a..b/c", true},      {"", true},
  };
  for (auto& c : cases) {
    auto r = files::confine(d.path(), c.rel);
    EXPECT_EQ(r.has_value(), c.ok) << c.rel;
    // The empty path stands for the root itself, which has no "/" after it, so the prefix check
    // does not apply.
    if (r && *c.rel) {
      EXPECT_EQ(r->rfind(d.path() + "/", 0), 0u) << c.rel;
    }
  }
}

TEST(FilesConfine, RefusesASymbolicLinkThatLeadsOut) {
  TempDir d, outside;
  // "link/x" contains no "..", so only following the link reveals that the path leaves the root.
  ASSERT_EQ(symlink(outside.path().c_str(), (d / "link").c_str()), 0);
  EXPECT_FALSE(files::confine(d.path(), "link/x").has_value());
}

TEST(FilesConfine, FollowsALinkThatStaysInside) {
  TempDir d;
  files::makeDirs(d / "real");
  writePlain(d / "real/x", "x");
  ASSERT_EQ(symlink((d / "real").c_str(), (d / "link").c_str()), 0);
  EXPECT_TRUE(files::confine(d.path(), "link/x").has_value());
  TempDir outside;
  // Nothing exists at the link's target, yet writing through the link would create a file outside
  // the root.
  ASSERT_EQ(symlink((outside / "x").c_str(), (d / "out.json").c_str()), 0);
  EXPECT_FALSE(files::confine(d.path(), "out.json").has_value()) << "also when the target does not exist yet";
}

TEST(FilesStaleTemps, WhatAKilledWriteLeftIsRemovedAndNothingElse) {
  TempDir d, outside;
  writePlain(d / "settings.cfg", "kept");
  ASSERT_TRUE(testutil::killedWrite(d / "settings.cfg"));
  std::vector<std::string> left = files::listDir(d.path());
  ASSERT_EQ(left.size(), 2u) << "the killed write left its temp file";
  // listDir() sorts by byte value and "." comes before letters, so the temp file is the first
  // entry.
  const std::string temp = left[0];
  EXPECT_EQ(temp.rfind(".settings.cfg.tmp-", 0), 0u) << temp;
  writePlain(d / ".profile", "not ours");
  writePlain(d / ".notes.tmp-abc", "not ours: five letters after the tag");
  writePlain(outside / "target", "outside");
  // The name has the form of a temp file. Removing it must delete the link and leave the file it
  // points to alone.
  ASSERT_EQ(symlink((outside / "target").c_str(), (d / ".link.tmp-AbC123").c_str()), 0);
  // A temp file this fresh may belong to a write under way in another instance.
  EXPECT_EQ(files::removeStaleTemps(d.path()), 1) << "only the link, which is never a live temp file";
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  // Backdating by an hour takes the file past the age at which it could still be in use, without
  // making the test wait.
  std::filesystem::last_write_time(d / temp, old);
  EXPECT_EQ(files::removeStaleTemps(d.path()), 1);
  EXPECT_EQ(files::listDir(d.path()), (std::vector<std::string>{".notes.tmp-abc", ".profile", "settings.cfg"}));
  EXPECT_EQ(files::readText(d / "settings.cfg"), "kept");
  EXPECT_EQ(files::readText(outside / "target"), "outside");
  EXPECT_EQ(files::removeStaleTemps(d / "missing"), 0);
}

TEST(FilesKeepCopy, NumbersCopiesAndNeverOverwritesAnEarlierOne) {
  TempDir d;
  const std::string p = d / "settings.cfg";
  EXPECT_EQ(files::keepCopy(p, "first", ".bad"), p + ".bad");
  // The first copy has no number and the second one gets 2.
  EXPECT_EQ(files::keepCopy(p, "second", ".bad"), p + ".bad.2");
  EXPECT_EQ(files::keepCopy(p, "first", ".bad"), p + ".bad") << "the same bytes are kept once";
  writePlain(p + ".bad.3", "the user's own file");
  // Number 3 is taken by a file that keepCopy() did not write, so it is passed over and not
  // replaced.
  EXPECT_EQ(files::keepCopy(p, "third", ".bad"), p + ".bad.4");
  EXPECT_EQ(files::readText(p + ".bad"), "first");
  EXPECT_EQ(files::readText(p + ".bad.2"), "second");
  EXPECT_EQ(files::readText(p + ".bad.3"), "the user's own file");
  EXPECT_EQ(files::readText(p + ".bad.4"), "third");
  EXPECT_EQ(files::listDir(d.path()).size(), 4u) << "no temp file left";
  EXPECT_FALSE(files::keepCopy(d / "missing/dir/x", "y", ".bad").has_value());
}

TEST(FilesListDir, SortedByKindAndEmptyForMissingFolder) {
  TempDir d;
  writePlain(d / "b.txt", "");
  writePlain(d / "a.txt", "");
  files::makeDirs(d / "c");
  files::makeDirs(d / "B");
  // Names are in byte order with files and folders mixed: "B" is 66 and comes before "a", which is
  // 97.
  EXPECT_EQ(files::listDir(d.path()), (std::vector<std::string>{"B", "a.txt", "b.txt", "c"}));
  EXPECT_EQ(files::listDir(d.path(), files::ListKind::Files), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(files::listDir(d.path(), files::ListKind::Dirs), (std::vector<std::string>{"B", "c"}));
  EXPECT_TRUE(files::listDir(d / "missing").empty());
}

TEST(FilesTree, CopyThenRemoveTree) {
  TempDir d;
  files::makeDirs(d / "src/sub");
  writePlain(d / "src/sub/f.txt", "hello");
  ASSERT_TRUE(files::copyTree(d / "src", d / "dst"));
  EXPECT_EQ(files::readText(d / "dst/sub/f.txt"), "hello");
  ASSERT_TRUE(files::removeTree(d / "src"));
  EXPECT_FALSE(files::exists(d / "src"));
  EXPECT_FALSE(files::removeFile(d / "dst"));  // a folder is not a file
  EXPECT_TRUE(files::removeFile(d / "dst/sub/f.txt"));
  EXPECT_FALSE(files::readText(d / "dst/sub/f.txt").has_value());
  EXPECT_FALSE(files::copyTree(d / "missing", d / "x"));
}

TEST(FilesNames, SplitsPathParts) {
  // The extension starts at the last dot, so "c.tar.gz" splits into "c.tar" and "gz". A leading
  // dot belongs to the name, which leaves ".hidden" without an extension. A path ending in a slash
  // has an empty file name, and the parent of "a/b/" is "a".
  struct Case {
    const char* path;
    const char* file;
    const char* base;
    const char* ext;
    const char* parent;
  } cases[] = {
      {"a/b/c.png", "c.png", "c", "png", "a/b"},
      {"c.tar.gz", "c.tar.gz", "c.tar", "gz", ""},
      {"/x", "x", "x", "", "/"},
      {"dir/.hidden", ".hidden", ".hidden", "", "dir"},
      {"a/b/", "", "", "", "a"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(files::fileName(c.path), c.file) << c.path;
    EXPECT_EQ(files::baseName(c.path), c.base) << c.path;
    EXPECT_EQ(files::extension(c.path), c.ext) << c.path;
    EXPECT_EQ(files::parentDir(c.path), c.parent) << c.path;
  }
  // Joining leaves exactly one slash between the parts, and an empty first part adds none.
  EXPECT_EQ(files::join("a/", "/b"), "a/b");
  EXPECT_EQ(files::join("", "b"), "b");
  EXPECT_EQ(files::join("/", "b"), "/b");
}

TEST(FilesDefaults, FollowXdgFolders) {
  // Copied into a string at once, because a later setenv() may invalidate the pointer that
  // getenv() returned.
  std::string oldData = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
  setenv("XDG_DATA_HOME", "/tmp/xdgdata", 1);
  EXPECT_EQ(files::defaultUserDataDir(), "/tmp/xdgdata/korvanshade");
  unsetenv("XDG_DATA_HOME");
  // Gives HOME a value if it has none, since the expected path below is built from it.
  setenv("HOME", getenv("HOME") ? getenv("HOME") : "/root", 1);
  EXPECT_EQ(files::defaultUserDataDir(), std::string(getenv("HOME")) + "/.local/share/korvanshade");
  if (!oldData.empty()) setenv("XDG_DATA_HOME", oldData.c_str(), 1);
}
