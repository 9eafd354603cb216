// The fixture of every tool's end-to-end tests: one program, run as a user
// runs it in a private scratch directory, and small helpers for the files
// it reads and leaves there.
#ifndef VEST_TEST_CLI_FIXTURE_H
#define VEST_TEST_CLI_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files.h"
#include "run_tool.h"

namespace vt {

class CliFixture : public ::testing::Test {
protected:
    explicit CliFixture(std::string tool) : tool_(std::move(tool)) {}

    // Runs the program with `args` in the scratch directory, or in `cwd`
    // when one is given; the suite never writes to standard error, so
    // anything there is a failure.
    RunResult run(const std::vector<std::string>& args, const std::string& cwd = "");
    void put(const std::string& name, const std::string& bytes) { write_file(dir.path(name), bytes); }
    std::string get(const std::string& name) const { return read_file(dir.path(name)); }
    bool exists(const std::string& name) const { return file_exists(dir.path(name)); }
    std::vector<std::string> files() const { return dir.list(); }
    // The exact standard output and exit status of a run; `what` names the
    // case in a table.
    void expect(const RunResult& r, const std::string& out, int status, const std::string& what = "");
    // Removes everything in the scratch directory, so that each case of a
    // table starts from nothing.
    void start_over();
    // A directory below the scratch directory, made here, whose full path is
    // longer than the 255 characters the programs keep of the current
    // directory; returned relative to the scratch directory.
    std::string deep_dir();

    // The refusals of the programs that write into a destination directory,
    // each run as `option input dest` with `bytes` as the input and ending
    // in `status`.  A destination that is a plain file cannot be entered,
    // and stays as it was:
    void expect_file_destination_refused(const std::string& option, const std::string& input,
                                         const std::string& bytes, int status);
    // From a current directory longer than the programs keep, nothing is
    // made; returns that directory, relative to the scratch directory.
    std::string expect_long_cwd_refused(const std::string& option, const std::string& input, const std::string& bytes,
                                        int status);
    // A broken `sample` holding `bytes`, alone in the emptied scratch
    // directory, extracted into out/: the exact output and status, the
    // sample as it was and just `inside` in out/.
    void expect_broken_extraction(const std::string& option, const std::string& sample, const std::string& bytes,
                                  const std::string& out, int status, const std::vector<std::string>& inside);

    // The same for the one-source/one-destination programs, into the file
    // out, with each of `options`: the file is left only by a run that
    // succeeds.  The samples are read from `folder`, and every file there
    // needs its row.
    struct BrokenRow {
        const char* file;
        std::string out;
        int status;
    };
    void expect_broken_conversions(const std::string& folder, const std::vector<std::string>& options,
                                   const std::vector<BrokenRow>& rows);
    // `option source dest` with dest naming the source, as it is and behind
    // "./": refused with `status`, the source as it was.
    void expect_source_as_dest_refused(const std::string& option, const std::string& source, const std::string& bytes,
                                       int status);
    // `args`, a successful run printing `out`, replaces the existing file
    // dest with `bytes`: dest keeps its mode (not under Wine, whose files
    // have no POSIX mode) and another hard link of the old file keeps the
    // old content.
    void expect_replaced_in_place(const std::vector<std::string>& args, const std::string& dest, const std::string& out,
                                  const std::string& bytes);

    ScratchDir dir;

private:
    std::string tool_;
};

}  // namespace vt

#endif
