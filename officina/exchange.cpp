/*
 * Derives the exchange names by adding an ending to the node's path, and sets the spreadsheet's
 * header cells, which must follow the order of CsvColumn.
 */
#include "exchange.h"

std::string po_name(const std::string& path) { return path + ".po"; }
std::string pot_name(const std::string& path) { return path + ".pot"; }
const char* const kCsvName = "testi.csv";
const char* const kCsvColumns[kColumns] = {"file", "stanza", "riquadro", "chi parla", "originale", "traduzione", "nota"};
const char* const kGenerator = "Officina di Vestria 2 1.0";
