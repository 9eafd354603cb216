// The translator's part of the road, done by a script on Officina's work
// folder: every dump text translated in place (UTF-8), a texture and a font
// edited through their PNG images.
#ifndef VEST_DEMO_WORK_EDITS_H
#define VEST_DEMO_WORK_EDITS_H

#include <map>
#include <string>
#include <vector>

#include "bytes.h"

namespace demo {

struct TextEdit {
    std::string scene;        // which scene's translation was applied
    std::string edited;       // the translated text, UTF-8, line feeds as 0A
    std::vector<long> growth;  // per stanza, script bytes
};

// Every file below `work` whose name ends with `suffix` (".txt", ".png"),
// outside the hidden folders, by path relative to `work` ("/" between
// folders), in name order.
std::vector<std::string> editableForms(const std::string& work, const std::string& suffix);

// Translates one dump text file in place, keeping its line ends (CR LF or
// LF).  @return "" or what went wrong (English, for the demo's own lines).
std::string translateFile(const std::string& path, TextEdit& out);

// A rectangle of pixels given new values in a PNG, and what the tools'
// raw forms must then show there.
struct PixelEdit {
    size_t x, y, width, height;
};

// Decodes the PNG at `path`, turns every pixel of `area` into `value - old`
// (grey images: the grey level; colour: each of R, G, B, alpha kept),
// encodes it and writes it back.  `before`/`after` receive the grey (or red)
// levels of the area in row order.  @return "" or what went wrong.
std::string editPng(const std::string& path, const PixelEdit& area, uint8_t value, Bytes& before, Bytes& after);

}  // namespace demo

#endif
