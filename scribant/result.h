// The result codes of the script text tool's workers, as the entry function
// turns them into one console line and an exit status.
#ifndef SCRIBANT_RESULT_H
#define SCRIBANT_RESULT_H

enum ScribantResult {
    kOk = 0,
    kAllocFailed = -1,           // "Errore nell'allocazione della memoria"
    kFileFailed = 2,             // a file could not be positioned, read, opened or created
    kNotThisVersion = 3,         // the dump text is not of format "0.1b9"
    kDumpWriteFailed = 4,        // the dump text could not be written whole
    kLogWriteFailed = 5,         // the log file could not be written whole
    kScriptWriteFailed = 6,      // the new script file could not be written or put in place
    kTooManyPointers = 7,        // more pointers than four hexadecimal digits can number
    kTooManyStanzas = 8,         // more stanzas than numStanze can count
    kTextEndsInStanza = 10,      // the dump text ends before "</stanza>"
    kBeyondFormatLimits = 11,    // a stanza start or a pointer target past the 16-bit limits
    kBadPointerNumbers = 12,     // ptr numbers missing, repeated or beyond those recorded
    kMalformedStanza = 13,       // no stanza start tag where one must be: "g", exit status 1
    kNameTooLong = 14,           // the log file name does not fit its buffer
    // The entry's own: two refusals before any file is written, and a file
    // that could not be opened, whose line is already printed.
    kDestIsLog = 15,             // the dump text would be the log file
    kLogIsSource = 16,           // the log file would be the script file
    kOpenFailed = 17,
};

#endif
