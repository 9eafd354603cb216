// The Italian version of the sample scene, line by line: what the
// translator's edit puts in place of each English line of the dump text.
#ifndef VEST_DEMO_TRANSLATIONS_H
#define VEST_DEMO_TRANSLATIONS_H

#include <cstddef>

#include "dump_edit.h"

namespace demo {

extern const Translation kTranslations[];
extern const size_t kTranslationCount;

}  // namespace demo

#endif
