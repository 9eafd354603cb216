// The dump texts of a work folder with their untranslated copies, box by
// box: what esporta offers the translation tools, importa writes back and
// the checks across texts compare.
#ifndef OFFICINA_WORK_TEXTS_H
#define OFFICINA_WORK_TEXTS_H

#include <string>
#include <vector>

#include "boxes.h"
#include "work_tree.h"

struct WorkText {
    const Node* node = nullptr;
    std::string path;      // the dump text under the work folder ("a/ev.dat.txt")
    std::string failure;   // "" or why it cannot be read
    std::string edited;    // the dump text's bytes as they are now
    BoxScan original;      // the untranslated boxes
    BoxScan now;           // the boxes as they are now
    // The same boxes in both, the text in UTF-8: now.boxes[i] is the
    // translation of original.boxes[i].  Otherwise none can be paired, and
    // unpaired says why (controlla says where).
    bool paired = false;
    std::string unpaired;

    // The translation of original box i: "" when the box is as it was or
    // the boxes cannot be paired.
    std::string translation(size_t i) const;
};

// Reads the manifest of a work folder.  @return "" or an Italian message.
std::string read_work_tree(const std::string& work, WorkTree* tree);

// The script forms of the tree, in tree order.
std::vector<const Node*> script_nodes(const WorkTree& t);

// The line (from 1) of the first byte of s that is no UTF-8; 0 when all are.
int first_bad_utf8_line(const std::string& s);

// Reads node n's dump text and its untranslated copy.
void load_work_text(const std::string& work, const Node& n, WorkText* out);

#endif
