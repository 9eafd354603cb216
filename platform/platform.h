// The one place that knows which operating system the suite runs on.
//
// It stands in for what the tools' original C runtime gave them: text-mode
// files (CR LF on disk, byte 1A ends the text), an OEM console that shows
// byte 8A as "è", the directory calls, case-insensitive compare and the
// expansion of wildcard arguments.  No other code of the suite asks the
// system anything.
#ifndef VEST_PLATFORM_H
#define VEST_PLATFORM_H

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "vest/report.h"

// ---- console -------------------------------------------------------------
// Formatted print to standard output.  Only the format string is translated:
// each UTF-8 "è" in it becomes the OEM byte 8A, except on a Unix terminal,
// where a person reads it as UTF-8.  Arguments (file names, characters from
// a dump text) pass through byte for byte.
int con_printf(const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
int con_vprintf(const char* fmt, va_list ap);
// From now on the console is written in UTF-8, "è" and every other letter
// alike, and a Windows console is told so: for a program whose messages
// hold names and texts of any language.  Called once, before any thread.
void con_use_utf8();
// The console as a worker's report.
Report con_report();

// Nonzero when standard output is a terminal, where a progress line may be
// redrawn in place.
int plat_stdout_is_terminal();
// Moves a stream to a 64-bit offset from its start (the C runtime's fseek
// takes a long, 32 bits on Windows).  @return 0 on success.
int plat_seek64(FILE* f, unsigned long long offset);
// Moves a stream to its end.  @return the end's offset, 64 bits wide on
// every system, or -1 when the seek or the position failed.
long long plat_seek_end(FILE* f);
// Nonzero when the console was opened for this program alone (a double
// click, a folder dropped on it) and closes when it ends.
int plat_console_is_own();
// A name as the C runtime and the command line give it (on Windows in the
// ANSI code page) in UTF-8, and back; a name that has no form in the code
// page comes back empty.  For a program that keeps every name in UTF-8.
std::string plat_name_to_utf8(const std::string& name);
std::string plat_name_from_utf8(const std::string& utf8);

// ---- text files ------------------------------------------------------------
// Text files are opened in binary mode; these calls give them the text-mode
// behaviour on every system alike.
//
// text_write: writes n bytes, storing each line feed as CR LF.
// @return 0 when every byte reached the stream, -1 otherwise.
int text_write(FILE* f, const char* s, size_t n);
int text_puts(FILE* f, const char* s);
int text_printf(FILE* f, const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// text_read: reads the rest of the stream into buf (at most cap bytes),
// taking each CR LF as one line feed, keeping a lone CR, stopping at a
// byte 1A.  @return the number of bytes stored, or -1 on a read error.
long text_read(FILE* f, char* buf, size_t cap);

// ---- checked writes ----------------------------------------------------------
// Every write of an output file goes through plat_fwrite, so that tests can
// make writes fail (plat_fail_writes_after); plat_fclose flushes and closes
// and reports whether the whole stream made it to the file.
size_t plat_fwrite(const void* p, size_t size, size_t count, FILE* f);
// @return 0 when the stream was flushed and closed without any error.
int plat_fclose(FILE* f);
// Test seam: after n more successful plat_fwrite calls every call fails.
// A negative n turns the fault off.
void plat_fail_writes_after(long n);

// ---- room on disk ahead of the writes ---------------------------------------
// A file whose blocks are set aside before it is written takes its pages
// much faster than one for which the system finds room page by page, so a
// writer that knows how much is coming may say so.
// Sets aside room for n bytes from the stream's position on, where the
// system can and n is large enough to gain from it; the file's length
// stays that of what is written.  Only a hint: a device, a pipe, a full
// disk or a system without the call change nothing, and the writes go on
// as ever.  @return nonzero when room was set aside.
int plat_reserve(FILE* f, unsigned long long n);
// Flushes the stream and gives back the room set aside that was not
// written: a run that wrote less than it expected leaves no room taken.
void plat_trim_reserve(FILE* f);
// The length of the plain file f reads, or -1 for another kind of file.
long long plat_file_length(FILE* f);
// Reads up to n bytes at offset of the file f reads, on any thread at once
// and apart from f's own position.  @return the bytes read (fewer only at
// the file's end), or -1.
long long plat_read_at(FILE* f, void* buf, size_t n, unsigned long long offset);

// ---- large buffers -------------------------------------------------------------
// Memory for a buffer of megabytes, in pages that the processor maps 2 MB
// at a time where the system offers them: the program then takes a few
// page faults for it instead of one per 4 kB, each of which costs the
// system a fresh zeroed page.  @return nullptr when there is no memory;
// the buffer is given back with free().
void* plat_alloc_large(size_t n);

// ---- directories and files ---------------------------------------------------
enum { PLAT_CWD_SIZE = 256 };
// Current directory into buf (PLAT_CWD_SIZE bytes). @return 0, or -1 when it
// cannot be read or does not fit.
int plat_getcwd(char* buf, size_t size);
int plat_mkdir(const char* path);   // result deliberately ignorable
int plat_chdir(const char* path);   // 0 on success
int plat_unlink(const char* path);  // 0 on success
// Puts the complete file tmp in the place of dest in one step.
// @return 0 when tmp took dest's place, -1 when it could not be moved
// (both files then stay as they were).
int plat_replace(const char* tmp, const char* dest);

// ---- outputs ----------------------------------------------------------------
// Deletes the output of a failed run.  Only a plain file or a link is
// removed: a device or other special file named as output (/dev/full) is
// only written to, and removing it would take it from the whole system.
void plat_remove_output(const char* path);
// Nonzero when both names lead to one existing file, however spelt: opening
// one for writing would empty the other before it is read.
int plat_same_file(const char* a, const char* b);
// The file that path leads to: path itself, or for a symbolic link the
// file at its end, so that a file replaced through a link stays where the
// link leads.  @return 0, or -1 when the name does not fit out (size bytes).
int plat_resolve_link(const char* path, char* out, size_t size);
// Opens an input file for binary reading.  A directory is refused, as the
// Windows runtime refuses it, where other systems would open it as a file
// that fails at the first read.  @return the stream, or nullptr.
FILE* plat_open_input(const char* path);
// Opens a plain file to be written over in place, for reading and
// writing and not emptied.  A link, a file with more than one name (the
// others would change with it) and anything but a plain file are refused.
// @return the stream, or nullptr.
FILE* plat_open_update(const char* path);

// ---- outputs put in place when complete -------------------------------------
// An output is written under a fresh name beside its destination and takes
// the destination's place only once it is complete, so that a failed run
// leaves a file that was there before byte for byte as it was, and a new
// name absent.  A destination that is not a regular file (a device such as
// /dev/full, a pipe) is written directly.  A link is followed: the file at
// its end is replaced.  The fresh name, ".NAME-part.XXXXXX" in the same
// folder, is one that no file had: a file of the user's is never taken.
// The new file keeps the mode of the one it replaces.  A file with several
// hard links: the destination's name gets the new file, the other names
// keep the old content.
struct PlatOutput {
    FILE* f = nullptr;  // the stream to write; nullptr once closed
    std::string dest;   // where the file goes (the end of a link)
    std::string fresh;  // the fresh name beside it; empty when written directly
};
// @return the stream (also in o->f), or nullptr when no file can be written
// there (a directory, a folder that is missing or not writable, a file that
// may not be written).
FILE* plat_output_open(PlatOutput* o, const char* dest);
// Flushes and closes the stream and puts the file in place.
// @return 0, or -1 when a write, the close or the move failed: the fresh file
// is then removed and the destination left as it was.
int plat_output_commit(PlatOutput* o);
// Closes the stream and removes the fresh file; a destination written
// directly is left as the failed run left it.
void plat_output_abandon(PlatOutput* o);
// A file staged beside dest for a caller that puts many in place together
// (plat_replace), once all of them are complete.  Unlike plat_output_open
// nothing at dest is followed or written: a link there is later replaced
// by the file itself.  The fresh name is ".NAME-part.XXXXXX", as above.
// @return the stream (also in o->f), or nullptr.
FILE* plat_stage_open(PlatOutput* o, const char* dest);
// Flushes and closes the stream; the file stays under its fresh name,
// which plat_output_abandon removes.  @return 0 when the whole stream made
// it to the file.
int plat_stage_close(PlatOutput* o);
// The length and modification time (in the system's own units) of a
// plain file, asked in one call and without following a link: for a
// program that checks thousands of files for a change.  @return 0, or -1
// when path is no plain file (missing, a link, a folder, a device).
int plat_file_stamp(const char* path, unsigned long long* size, long long* stamp);
// Nonzero when plat_replace can put a file in path's place (or nothing is
// there): Windows refuses to replace a read-only file, other systems
// replace any file of a folder they may write.
int plat_can_replace(const char* path);

// Nonzero when two whole names spell one place on this file system
// (letter case is ignored where the file system ignores it).
int plat_same_name(const char* a, const char* b);
// Whether the existing folder at path ignores letter case, found out
// there: a fresh file made with a name in small letters is looked up
// under the name in capitals.  For a program about to write names that
// differ only by case onto a drive the system cannot tell about.  The
// probe ".case-part.XXXXXX" is removed again.  @return 1 when the folder
// ignores case, 0 when it tells case apart, -1 when no file can be made
// there to find out.
int plat_folder_ignores_case(const char* path);
// One entry of a folder's listing.
struct PlatEntry {
    std::string name;     // in UTF-8
    bool folder = false;  // a folder, or a link to one
    bool link = false;
};
// The entries of folder path but "." and "..", as the listing gives them:
// where the system tells each entry's type there, no file is looked at
// one by one, which a program listing thousands of files would pay for
// each.  @return 0, or -1 when the folder cannot be read.
int plat_list_folder(const char* path, std::vector<PlatEntry>* out);
// Marks a folder hidden where the system keeps such a mark (Windows); a
// system whose hidden names begin with a dot needs nothing.
void plat_hide_folder(const char* path);
// Nonzero when both names stand for one file, whether it exists yet or not:
// the same existing file however spelt (links, "./" prefixes), or, when
// either is missing, the same place once both are made absolute and normal.
int plat_same_path(const char* a, const char* b);

// ---- destination directory -------------------------------------------------------
enum PlatDestResult {
    PLAT_DEST_OK = 0,
    PLAT_DEST_NO_CWD = 1,        // the current directory cannot be read or kept
    PLAT_DEST_CANNOT_ENTER = 2,  // the destination cannot be entered
};
// Saves the current directory in saved (PLAT_CWD_SIZE bytes), creates dest
// (it may exist already) and enters it.  @return a PlatDestResult.
int plat_enter_destination(const char* dest, char* saved);

// ---- identities ------------------------------------------------------------
// The file or folder at the end of path (links followed): equal pairs are
// one and the same, whatever the names.  @return 0, or -1 when it cannot
// be reached.
struct PlatIdentity {
    unsigned long long device = 0, file = 0;
    bool operator==(const PlatIdentity& o) const { return device == o.device && file == o.file; }
};
int plat_file_identity(const char* path, PlatIdentity* out);

// ---- claims ----------------------------------------------------------------
// A claim on a folder by one run at a time: a file created only when none
// of its name exists, holding this process's number.  A claim file whose
// process no longer runs was left by a killed run and is taken over.
enum PlatClaimResult {
    PLAT_CLAIM_TAKEN = 0,   // created: this run holds it
    PLAT_CLAIM_STALE = 1,   // a killed run's claim was taken over
    PLAT_CLAIM_HELD = 2,    // another running process holds it
    PLAT_CLAIM_FAILED = 3,  // the file cannot be created
};
int plat_claim(const char* path);
// Gives the claim back: removes the file.
void plat_unclaim(const char* path);

// ---- strings -----------------------------------------------------------------
// Case-insensitive comparison of two option words (ASCII letters).
int plat_strcmpi(const char* a, const char* b);

// ---- arguments ---------------------------------------------------------------
// Expands arguments holding * or ? into the names they match, sorted so that
// runs of digits compare by their value ("99" before "100"), then by name; a
// pattern that matches nothing stays as typed.  argv[0] is kept.  The match
// takes time linear in the name's length times the pattern's.
void plat_expand_args(int* argc, char*** argv);

// ---- memory --------------------------------------------------------------------
// Lets the heap of every thread grow in large steps: a program that builds
// a tree of tens of thousands of nodes on many threads at once would
// otherwise spend much of its time asking the system for a few pages more
// and waiting for the other threads to have asked.  Where the allocator
// already does so, nothing.
void plat_grow_heap_in_large_steps();

#endif
