// What the two picture forms (texture and font PNG) share: the original
// and its palette read back from the work folder, and the comparison of
// pixels however an editor saved the PNG again.
#ifndef OFFICINA_FORM_IMAGE_H
#define OFFICINA_FORM_IMAGE_H

#include <string>
#include <vector>

#include "immagini.h"
#include "work_tree.h"

// The original of n (and its palette, when it was shown through one).
// @return "" or the reader's message.
std::string read_originals(const std::string& work, const Node& n, std::vector<unsigned char>* orig,
                           std::vector<unsigned char>* palette);

// Whether the PNG png shows the very pixels of before.
bool png_shows(const std::string& png, const Image& before);

#endif
