// A small untranslated dump text, as Officina writes it (UTF-8, LF), and a
// clean translation of it: three stanzas with a pointer and its ref mark, a
// selection, a pause, padding codes and accented letters.
#ifndef CONTROLLO_TESTS_DUMP_FIXTURE_H
#define CONTROLLO_TESTS_DUMP_FIXTURE_H

namespace fx {

const char kOriginal[] =
    "<vestriaDump version=\"0.1b9\" numStanze=\"0003\">\n"
    "<stanza label=\"0102\">\n"
    "<op05 value=\"0B0C\"/>\n"
    "<text>Hello, traveller.\n"
    "A pleasure!\n"
    "<wait/>\n"
    "</text>\n"
    "<ptr type=\"10\" num=\"0000\"/>\n"
    "<op04 value=\"01\"/>{00}{00}\n"
    "</stanza>\n"
    "<stanza label=\"0103\">\n"
    "<ref type=\"10\" num=\"0000\"/>\n"
    "<text>Choose:\n"
    "<selection value=\"0002\"/>Yes\n"
    "Nope\n"
    "</text>\n"
    "<pause/>\n"
    "<text>Go.\n"
    "</text>\n"
    "</stanza>\n"
    "<stanza label=\"0204\">\n"
    "<text>Farewell.\n"
    "</text>{00}\n"
    "</stanza>\n"
    "</vestriaDump>";

const char kTranslated[] =
    "<vestriaDump version=\"0.1b9\" numStanze=\"0003\">\n"  // 1
    "<stanza label=\"0102\">\n"                             // 2
    "<op05 value=\"0B0C\"/>\n"                              // 3
    "<text>Ciao, viaggiatore.\n"                            // 4
    "È un piacere!\n"                                       // 5
    "<wait/>\n"                                             // 6
    "</text>\n"                                             // 7
    "<ptr type=\"10\" num=\"0000\"/>\n"                     // 8
    "<op04 value=\"01\"/>{00}{00}\n"                        // 9
    "</stanza>\n"                                           // 10
    "<stanza label=\"0103\">\n"                             // 11
    "<ref type=\"10\" num=\"0000\"/>\n"                     // 12
    "<text>Scegli:\n"                                       // 13
    "<selection value=\"0002\"/>Sì\n"                       // 14
    "No\n"                                                  // 15
    "</text>\n"                                             // 16
    "<pause/>\n"                                            // 17
    "<text>Vai.\n"                                          // 18
    "</text>\n"                                             // 19
    "</stanza>\n"                                           // 20
    "<stanza label=\"0204\">\n"                             // 21
    "<text>Addio.\n"                                        // 22
    "</text>{00}\n"                                         // 23
    "</stanza>\n"                                           // 24
    "</vestriaDump>";                                       // 25

}  // namespace fx

#endif
