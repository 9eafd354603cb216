// The destination directory of the programs that write one file per member:
// the entry function checks it, the workers open their member files in it.
#ifndef VEST_ENTRY_DESTINATION_H
#define VEST_ENTRY_DESTINATION_H

#include <cstdio>
#include <string>

#include "platform.h"

// The place of file name in directory dir; "" and "." stand for the current
// directory, where the name is used as it is.
inline std::string dest_path(const char* dir, const char* name) {
    std::string d = dir != nullptr ? dir : "";
    if (d.empty() || d == ".") return name;
    if (d.back() != '/') d += '/';
    return d + name;
}

enum class MemberOpen { kOpen, kIsInput, kCannotCreate };

// Opens the output of member `name` in out_dir, written beside its place
// (see PlatOutput).  A path that leads to the input still being read
// (input_path; nullptr when the input has no name) is refused before
// anything is made: writing there would replace the input.
inline MemberOpen open_member(PlatOutput* out, const char* out_dir, const char* name, const char* input_path) {
    const std::string path = dest_path(out_dir, name);
    if (input_path != nullptr && plat_same_path(input_path, path.c_str())) return MemberOpen::kIsInput;
    return plat_output_open(out, path.c_str()) != nullptr ? MemberOpen::kOpen : MemberOpen::kCannotCreate;
}

// The checks the programs make before writing into dest, with their
// messages: the current directory must be readable and fit the 255
// characters kept of it, dest is created (it may exist already) and must be
// a directory the program can enter.  The current directory is the same
// again afterwards.  @return true, or false once the failure line has been
// printed.
inline bool prepare_destination(const char* dest) {
    char saved[PLAT_CWD_SIZE];
    int r = plat_enter_destination(dest, saved);
    if (r == PLAT_DEST_OK && plat_chdir(saved) != 0) r = PLAT_DEST_NO_CWD;
    if (r == PLAT_DEST_NO_CWD) con_printf("Impossibile ottenere la directory corrente - Operazione non riuscita\n");
    if (r == PLAT_DEST_CANNOT_ENTER)
        con_printf("Impossibile entrare nella directory destinazione - Operazione non riuscita\n");
    return r == PLAT_DEST_OK;
}

// The entry of those programs: opens the input, then checks dest when one is
// given.  The input comes first, so that a relative name refers to the
// starting directory.  @return the open input, or nullptr once the failure
// line has been printed.
inline FILE* open_input_and_destination(const char* input, const char* dest) {
    FILE* in = plat_open_input(input);
    if (in == nullptr) {
        con_printf("Impossibile aprire il file %s - Operazione non riuscita\n", input);
        return nullptr;
    }
    if (dest != nullptr && !prepare_destination(dest)) {
        fclose(in);
        return nullptr;
    }
    return in;
}

#endif
