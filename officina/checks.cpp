#include "checks.h"

#include "editable_form.h"
#include "file_io.h"
#include "forms.h"
#include "hash.h"
#include "work_limits.h"

void check_text(const std::string& work, const Node& n, const CheckOptions& opt, TextCheck* out) {
    *out = TextCheck();
    out->path = n.path + form_suffix(n.form);
    std::string edited, original;
    out->failure = read_form(work, out->path, &edited);
    if (out->failure.empty() && !read_text(join_path(work, text_store(n.path)), kMaxText, &original).empty())
        out->failure = std::string("manca il testo originale in ") + kHiddenDir;
    if (!out->failure.empty()) return;
    check_dump(edited, original, opt, &out->diagnostics, &out->stats);
}

namespace {
void walk(const std::string& work, const Node& n, const CheckOptions& opt, std::vector<TextCheck>* out) {
    for (const Node& m : n.members) walk(work, m, opt, out);
    if (!is_text(n)) return;
    out->emplace_back();
    check_text(work, n, opt, &out->back());
}
}  // namespace

std::vector<TextCheck> check_all(const std::string& work, const WorkTree& t, int max_width) {
    CheckOptions opt;
    opt.max_width = max_width;
    std::vector<TextCheck> out;
    for (const Node& n : t.files) walk(work, n, opt, &out);
    return out;
}
