// Placeholders until each part lands.
#include "immagini.h"

namespace {
int todo(std::string* err) {
    if (err != nullptr) *err = "non ancora supportato";
    return 1;
}
}  // namespace

int texture_to_image(const uint8_t*, size_t, const uint8_t*, size_t, Image*, std::string* err) { return todo(err); }
int image_to_texture(const uint8_t*, size_t, const Image&, const uint8_t*, size_t, std::vector<uint8_t>*,
                     TextureStats*, std::string* err) { return todo(err); }
bool is_font_size(size_t) { return false; }
int font_to_image(const uint8_t*, size_t, Image*) { return 1; }
int image_to_font(const Image&, size_t, std::vector<uint8_t>*, std::string* err) { return todo(err); }
int pvmh_entries(const uint8_t*, size_t, std::vector<PvmhEntry>*, std::string* err) { return todo(err); }
int pvmh_rebuild(const uint8_t*, size_t, const std::vector<std::vector<uint8_t>>&, std::vector<uint8_t>*,
                 std::string* err) { return todo(err); }
