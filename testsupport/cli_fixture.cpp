#include "cli_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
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

void CliFixture::expect_file_destination_refused(const std::string& option, const std::string& input,
                                                 const std::string& bytes, int status) {
    put(input, bytes);
    put("dest", "a file");
    expect(run({option, input, "dest"}), "Impossibile entrare nella directory destinazione - Operazione non riuscita\n",
           status, input);
    std::vector<std::string> left = {input, "dest"};
    std::sort(left.begin(), left.end());
    EXPECT_EQ(files(), left) << input;
    EXPECT_EQ(get("dest"), "a file") << input;
}

std::string CliFixture::expect_long_cwd_refused(const std::string& option, const std::string& input,
                                                const std::string& bytes, int status) {
    const std::string deep = deep_dir();
    put(deep + "/" + input, bytes);
    expect(run({option, input, "dest"}, dir.path(deep)),
           "Impossibile ottenere la directory corrente - Operazione non riuscita\n", status, input);
    EXPECT_FALSE(exists(deep + "/dest")) << input;  // nothing made
    return deep;
}

void CliFixture::expect_broken_extraction(const std::string& option, const std::string& sample,
                                          const std::string& bytes, const std::string& out, int status,
                                          const std::vector<std::string>& inside) {
    const std::string what = sample + " " + option;
    start_over();
    put(sample, bytes);
    expect(run({option, sample, "out"}), out, status, what);
    std::vector<std::string> left = {sample, "out"};
    for (const std::string& n : inside) left.push_back("out/" + n);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(files(), left) << what;
    EXPECT_EQ(get(sample), bytes) << what;
}

void CliFixture::expect_broken_conversions(const std::string& folder, const std::vector<std::string>& options,
                                           const std::vector<BrokenRow>& rows) {
    std::vector<std::string> listed;
    for (const BrokenRow& row : rows) {
        listed.push_back(row.file);
        const std::string bytes = read_file(folder + "/" + row.file);
        for (const std::string& option : options) {
            const std::string what = listed.back() + " " + option;
            start_over();
            put(row.file, bytes);
            expect(run({option, row.file, "out"}), row.out, row.status, what);
            std::vector<std::string> left = {row.file};
            if (row.status == 0) left.push_back("out");
            std::sort(left.begin(), left.end());
            EXPECT_EQ(files(), left) << what;
            EXPECT_TRUE(get(row.file) == bytes) << what;
        }
    }
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, names_in(folder)) << "every broken file needs its row";
}

void CliFixture::expect_source_as_dest_refused(const std::string& option, const std::string& source,
                                               const std::string& bytes, int status) {
    put(source, bytes);
    for (const std::string& dest : {source, "./" + source})
        expect(run({option, source, dest}),
               "La destinazione " + dest + " coincide con l'origine - Operazione non riuscita\n", status, dest);
    EXPECT_EQ(get(source), bytes);
    EXPECT_EQ(files(), std::vector<std::string>{source});
}

void CliFixture::expect_replaced_in_place(const std::vector<std::string>& args, const std::string& dest,
                                          const std::string& out, const std::string& bytes) {
    const std::string old = get(dest);
    std::vector<std::string> left = files();
    left.push_back("old_link");
    std::sort(left.begin(), left.end());
    ASSERT_EQ(::link(dir.path(dest).c_str(), dir.path("old_link").c_str()), 0);
    const bool modes = getenv("VEST_RUN_PREFIX") == nullptr;
    if (modes) {
        ASSERT_EQ(::chmod(dir.path(dest).c_str(), 0640), 0);
    }
    expect(run(args), out, 0);
    EXPECT_TRUE(get(dest) == bytes);
    EXPECT_TRUE(get("old_link") == old);
    struct stat st;
    ASSERT_EQ(::stat(dir.path(dest).c_str(), &st), 0);
    if (modes) {
        EXPECT_EQ(st.st_mode & 0777, 0640u);
    }
    EXPECT_EQ(files(), left);
}

}  // namespace vt
