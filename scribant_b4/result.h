// Result codes of the 0.1Beta4 build's workers; main turns each into its
// message and exit status.
#ifndef SCRIBANT_B4_RESULT_H
#define SCRIBANT_B4_RESULT_H

namespace b4 {

enum B4Result {
    kB4Ok = 0,
    kB4NoMemory = -1,
    kB4NotB4Dump = 1,            // the dump text lacks the "0.1b4" root tag
    kB4ReadFailed = 2,           // the source cannot be positioned or read
    kB4WriteFailed = 3,          // the destination did not take every byte
    kB4TableOutsideFile = 5,     // the stanza table runs past the end of the block
    kB4TooManyStanzas = 6,       // more stanzas than four hex digits can count
    kB4TooManyPointers = 7,      // more pointers than four hex digits can number
    kB4BadStanzaStart = 8,       // no stanza start tag where one is due ("g")
    kB4DumpEndsInStanza = 9,     // the dump text ends before a stanza's end tag
    kB4RefTooFar = 10,           // a resolved ref mark lies past offset FFFF
    kB4StanzaTooFar = 11,        // a stanza would start past 8 x FFFF
    kB4BlockOutgrown = 12,       // the encoded block does not fit its buffer
};

}  // namespace b4

#endif
