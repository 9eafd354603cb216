#include "cli_fixture.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace vt {

RunResult CliFixture::run(const std::vector<std::string>& args, const std::string& cwd) {
    RunResult r = run_tool(tool_, args, cwd.empty() ? dir.dir() : cwd);
    EXPECT_EQ(r.err, "");
    return r;
}

void CliFixture::expect(const RunResult& r, const std::string& out, int status, const std::string& what) {
    EXPECT_EQ(r.out, out) << what;
    EXPECT_EQ(r.status, status) << what;
    EXPECT_EQ(r.err, "") << what;
}

void CliFixture::start_over() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir.dir(), ec))
        std::filesystem::remove_all(entry.path(), ec);
    ASSERT_EQ(files(), std::vector<std::string>{}) << "scratch directory not emptied";
}

std::string CliFixture::deep_dir() {
    std::string rel;
    while (dir.path(rel).size() <= 300) {
        rel += std::string(rel.empty() ? "" : "/") + std::string(60, 'd');
        if (mkdir(dir.path(rel).c_str(), 0755) != 0) ADD_FAILURE() << rel;
    }
    return rel;
}

}  // namespace vt
