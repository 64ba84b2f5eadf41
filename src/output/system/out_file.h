// Output files under one set of rules: the report's. Every file the program writes goes through
// here: the report (which keeps its own writing, in place under its lock, and takes its path from
// find_place), the page, the figures, the tables and the reports of a batch.
//
// - Links. Every symbolic link met on the way, in the middle of the path or as its last part, is
//   followed only when the folder that holds it is not a sticky folder that others may write to
//   (such as /tmp), or when the link belongs to that folder's owner or to the caller; otherwise the
//   file is refused (code 5), whatever the kernel's own protected-symlinks setting. The links of
//   /proc (/dev/stdout, /dev/fd/N) are left to the kernel.
// - A regular file that nobody may write (0444) is refused (5), even for root; one the caller may
//   not open for writing is refused with the errno of that open, as the report is.
// - A device, a FIFO or another special file is written through and never replaced: a FIFO that
//   nobody reads is "not ready" (152) at once, /dev/full is a full disk (101).
// - A regular file, or a missing one, is written under a temporary name of random letters in the
//   folder of the file (after its links), created with O_EXCL|O_NOFOLLOW and given the mode of the
//   file it replaces; commit() renames it into place once every byte reached it. A failure, the
//   destructor and, after remove_temporaries_on_signals(), the signals that end a run remove it:
//   the file is the whole new one or the one it was before.
// - A temporary is locked (flock) by its owner while it lives. What a run killed outright leaves
//   (SIGKILL, no handler runs) is removed by the next open of a file in the same folder, once per
//   folder and process: a temporary of the caller's whose lock can be taken has no owner any more.
//   Live owners' temporaries, and every other file, are left alone.
//
//   io::OutFile f;
//   if (int err = f.open("share/page.html")) ...;        // EACCES with refusal() kForeignLink...
//   if (int err = f.write(bytes)) ...;                    // ENOSPC, EIO... (the temporary removed)
//   if (int err = f.commit()) ...;                        // the file in place, or the errno
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace gustlife::io {

// Why a file was refused before anything was written.
enum class FileRefusal { kNone, kReadOnly, kForeignLink, kLocked };

// The folder that holds the last part of a path, reached part by part under the link rule.
struct Place {
  int dir = -1;           // the folder, open for lookups only (O_PATH); closed by the destructor
  struct stat dir_st {};  // ...and its status
  std::string base;       // the name of the file in it; with kernel_rest, the rest of the path
  bool exists = false;    // the file is there (st holds its status, links not followed)
  struct stat st {};
  bool kernel_rest = false;  // a link of /proc: base is opened as the kernel resolves it
  Place() = default;
  Place(const Place&) = delete;
  Place& operator=(const Place&) = delete;
  Place(Place&& o) noexcept;
  Place& operator=(Place&& o) noexcept;
  ~Place();
};

// Finds the place of `name`. With `follow_last`, a link as the last part is followed too (under
// the rule), so that base names the file itself, possibly missing. Returns 0, or the errno of the
// failure with *why set to kForeignLink for a link the rule refuses (EACCES).
//   find_place("out/a.csv", true, &p, &why)   -> 0, p.dir = out, p.base = "a.csv"
//   find_place("/tmp/evil/a.csv", ...)         -> EACCES, kForeignLink (evil: another's link)
//   find_place("nofolder/a.csv", ...)          -> ENOENT
int find_place(const std::string& name, bool follow_last, Place* place, FileRefusal* why);

// A sticky folder that others may write to, and a link in it that belongs neither to the folder's
// owner nor to the caller.
bool foreign_link(const struct stat& dir, const struct stat& link);

// Creates the folder `path` and the missing folders above it, each under the link rule (mkdir -p).
// Returns 0 or the errno (ENOTDIR: a file of that name), with *why.
int make_folders(const std::string& path, FileRefusal* why);

// True when `a` and `b` name one existing file (the same device and inode, links followed).
bool same_file(const std::string& a, const std::string& b);

class OutFile {
 public:
  OutFile() = default;
  ~OutFile() { discard(); }
  OutFile(const OutFile&) = delete;
  OutFile& operator=(const OutFile&) = delete;

  // Makes the file ready for writing: the checks, and the temporary or the special file opened.
  // 0 or the errno; refusal() says why for an EACCES of the rules.
  int open(const std::string& name);
  // Appends the bytes; 0 or the errno of the failure, after which the temporary is removed and
  // every later call fails with the same errno.
  int write(std::string_view bytes);
  // Puts the file in place (renames the temporary over it, or closes the special file).
  int commit();
  // Removes the temporary, if any; the target stays as it was. Never fails.
  void discard() noexcept;

  FileRefusal refusal() const { return refusal_; }
  bool special() const { return special_; }  // written through: a device, a FIFO, a /proc link

 private:
  int fail(int err) noexcept;
  void release_lock() noexcept;
  Place place_;
  int fd_ = -1;
  int lock_ = -1;     // a second descriptor of the temporary, which keeps its lock till the rename
  int slot_ = -1;     // the temporary's entry for the signal handler, -1 for none
  std::string temp_;  // the temporary's name in place_.dir, "" when written through
  mode_t mode_ = 0;   // the mode of the file replaced
  bool keep_mode_ = false;
  bool special_ = false;
  int errno_ = 0;
  FileRefusal refusal_ = FileRefusal::kNone;
};

// Writes the whole file `name` (open, write, commit); 0 or the errno, with *why when refused.
int write_whole_file(const std::string& name, std::string_view bytes, FileRefusal* why = nullptr);

// From now on, SIGINT, SIGTERM, SIGHUP and SIGQUIT remove every temporary still open, write
// `before`, the signal's number and `after` on standard error (unless both are empty), and end
// the process by that signal (exit status 128 + the number in a shell).
void remove_temporaries_on_signals(std::string_view before = {}, std::string_view after = {});

// While a table streams to standard output, which cannot be taken back, the signals above also end
// it with the line `before`, the signal's number and `after` (written after the last bytes that
// reached it), so that a table cut short never looks complete. Empty texts end that.
//   mark_standard_output_on_signals("gustlife: прервано сигналом ", " - таблица не закончена\n");
void mark_standard_output_on_signals(std::string_view before, std::string_view after);

}  // namespace gustlife::io
