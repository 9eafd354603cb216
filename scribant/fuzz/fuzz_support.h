// Runs the two workers on bytes in memory, through files in a private
// temporary directory, with the process-wide state reset before each run.
#ifndef SCRIBANT_FUZZ_SUPPORT_H
#define SCRIBANT_FUZZ_SUPPORT_H

#include <cstddef>
#include <string>

// The workers' console lines would drown libFuzzer's report.
void fz_quiet_console();
// Dump of a script file.  @return the worker's result; *text the dump text.
int fz_dump(const std::string& script, std::string* text);
// Insert of a dump text into *script, which holds the file afterwards.
int fz_insert(const std::string& text, std::string* script);
// True when the temporary directory holds nothing but the two work files.
bool fz_only_work_files();
// A script file around a block: 256-byte header with every moving word set.
std::string fz_script_of(const std::string& block);
// Lays out stanza bytes so the file meets the round-trip conditions: each
// stanza walked without an instruction running past its end, every pointer
// aimed at a unit boundary (choices taken from the bytes in pick).
std::string fz_conforming_block(const unsigned char* data, size_t size);

#endif
