// The frame every program's console texts share, written once: the usage
// text closes with the translators' credits and a run's last line is the
// title followed by the outcome.
#ifndef VEST_TEST_TOOL_TEXTS_H
#define VEST_TEST_TOOL_TEXTS_H

#include <string>

namespace vt {

const std::string kCredits = "Traduzione italiana: strumenti del gruppo di traduzione\n";
const std::string kFailed = " - Operazione non riuscita\n";

// "<title> - USO:\n", the body (the lines of the modes) and an empty line:
// the usage text up to its credits.
inline std::string usage_head(const std::string& title, const std::string& body) {
    return title + " - USO:\n" + body + "\n";
}

inline std::string usage_text(const std::string& title, const std::string& body) {
    return usage_head(title, body) + kCredits;
}

inline std::string done_line(const std::string& title) { return title + " - Operazione riuscita\n"; }

}  // namespace vt

#endif
