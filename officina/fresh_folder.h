// A folder a run writes whole (a patch, a patched game): checked before
// anything is written, made under a fresh name beside its place and put
// there only once complete, so that a failed run leaves nothing that looks
// like a finished folder.
#ifndef OFFICINA_FRESH_FOLDER_H
#define OFFICINA_FRESH_FOLDER_H

#include <string>
#include <vector>

// The one check of such a destination: it is new or an empty folder, and
// neither is nor lies inside nor holds any of the folders or files the run
// reads (read_from), told by identity: links, "..", other spellings of
// one place and, where the system has them, names that differ only in
// letter case lead to the same verdict.  @return "" or an Italian message.
std::string check_fresh_destination(const std::string& dest, const std::vector<std::string>& read_from);

class FreshFolder {
public:
    FreshFolder() = default;
    ~FreshFolder();  // abandons what was not committed
    FreshFolder(const FreshFolder&) = delete;
    FreshFolder& operator=(const FreshFolder&) = delete;
    // Makes ".NAME-parte-XXXXXX" beside dest.  @return "" or a message.
    std::string open(const std::string& dest);
    const std::string& path() const { return fresh_; }
    // Puts the folder in dest's place (an empty folder there gives way).
    // @return "" or a message; the fresh folder is then removed.
    std::string commit();
    // Removes the fresh folder and everything in it.
    void abandon();

private:
    std::string dest_, fresh_;
};

#endif
