// The commands of the workbench.  Each returns the exit status: 0 when
// everything succeeded, 2 when anything failed.
#ifndef OFFICINA_RUN_H
#define OFFICINA_RUN_H

#include <string>

#include "progress.h"

struct RunOptions {
    int threads = 1;
    Verbosity verbosity = Verbosity::kNormal;
    bool terminal = false;  // standard output is a terminal
    bool json = false;      // stato: the table as JSON
    int max_width = -1;     // longest text line the checks accept; -1: the manifest's, 0: not checked
    std::string exchange = "po";  // esporta: "po" or "csv"
    std::string language;         // esporta: the translation's language for the PO header ("it")
};

int run_apri(const std::string& origin, const std::string& work, const RunOptions& o);
int run_ricostruisci(const std::string& work, const std::string& dest, const RunOptions& o);
int run_controlla(const std::string& work, const RunOptions& o);
int run_stato(const std::string& work, const RunOptions& o);
int run_esporta(const std::string& work, const std::string& dest, const RunOptions& o);
int run_importa(const std::string& source, const std::string& work, const RunOptions& o);
int run_patch(const std::string& origin, const std::string& translated, const std::string& patch, const RunOptions& o);
int run_applica(const std::string& patch, const std::string& game, const std::string& dest, const RunOptions& o);

#endif
