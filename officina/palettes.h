// Where apri looks for the palette a texture is shown through: a PVPL
// member beside it in its container, or a PVPL file beside it in its
// folder of the origin, whose name begins like the texture's.
#ifndef OFFICINA_PALETTES_H
#define OFFICINA_PALETTES_H

#include <string>
#include <vector>

#include "forms.h"
#include "layout.h"

// The members of a container (laid out by l over d) that are palettes.
std::vector<size_t> palette_members(const unsigned char* d, const Layout& l);

// The palette of member i among the members called names: one of
// palettes whose name begins like member i's; none when there is none.
Palette member_palette(const std::vector<std::string>& names, const std::vector<size_t>& palettes, size_t i,
                       const unsigned char* d, const Layout& l);

// The palette beside the origin's file name (one of files, sorted; shown
// in the work folder as work_path), for a texture of Arcolet's content
// type type, its bytes read into *bytes.  None for other types.
Palette file_palette(const std::string& origin, const std::vector<std::string>& files, const std::string& name,
                     const std::string& work_path, int type, std::vector<unsigned char>* bytes);

#endif
