// The console as a Windows user's program meets it: standard output stays
// in the runtime's text mode (each line feed becomes CR LF) and "è" leaves
// as the OEM byte 8A, never as UTF-8 or a wide character.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>

#include <cstdio>
#include <string>

#include "files.h"
#include "platform.h"

namespace {

// The mode standard output was given at start-up (_setmode answers with
// the mode it replaces).
int stdout_mode() {
    int mode = _setmode(1, _O_TEXT);
    _setmode(1, mode);
    return mode;
}

// Runs fn with standard output sent to a file, in the mode standard output
// had, and returns the file's bytes.  (_dup2 would carry over the binary
// mode of the file's descriptor.)
template <class Fn>
std::string capture_stdout(Fn fn) {
    vt::ScratchDir d;
    fflush(stdout);
    int mode = stdout_mode();
    int saved = _dup(1);
    FILE* f = fopen(d.path("o").c_str(), "wb");
    _dup2(_fileno(f), 1);
    _setmode(1, mode);
    fn();
    fflush(stdout);
    _dup2(saved, 1);
    _close(saved);
    fclose(f);
    return vt::read_file(d.path("o"));
}

TEST(WindowsConsole, StandardOutputIsInTextMode) { EXPECT_EQ(stdout_mode(), _O_TEXT); }

TEST(WindowsConsole, LineFeedsBecomeCrLfAndEGraveIsOem) {
    std::string out = capture_stdout([] { con_printf("Impossibile leggere il file %s - non \xC3\xA8\n%c\n", "a\xC3\xA8", '\xE8'); });
    // The argument's bytes pass through untouched; only the format's "è" is converted.
    EXPECT_EQ(out, "Impossibile leggere il file a\xC3\xA8 - non \x8A\r\n\xE8\r\n");
}

TEST(WindowsDirectories, CurrentDirectoryIsADrivePath) {
    char buf[PLAT_CWD_SIZE];
    ASSERT_EQ(plat_getcwd(buf, sizeof buf), 0);
    std::string cwd = buf;
    ASSERT_GE(cwd.size(), 3u);
    EXPECT_EQ(cwd.substr(1, 2), ":\\") << cwd;
}

TEST(WindowsDirectories, ReplaceReportsAMissingNewFile) {
    vt::ScratchDir d;
    vt::write_file(d.path("dest"), "old");
    EXPECT_NE(plat_replace(d.path("tmp").c_str(), d.path("dest").c_str()), 0);
    EXPECT_EQ(vt::read_file(d.path("dest")), "old");
}

}  // namespace
