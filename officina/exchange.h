// What esporta and importa agree on: where each dump text's files go in
// the exchange folder and how an entry names its box.
#ifndef OFFICINA_EXCHANGE_H
#define OFFICINA_EXCHANGE_H

#include <string>

// The PO file and template of the script at path (the node's path, without
// ".txt"): "a/ev.dat" gives "a/ev.dat.po" and "a/ev.dat.pot".
std::string po_name(const std::string& path);
std::string pot_name(const std::string& path);
// The one spreadsheet of all boxes.
extern const char* const kCsvName;  // "testi.csv"

// The columns of the spreadsheet, in order.
enum CsvColumn { kColFile, kColStanza, kColBox, kColSpeaker, kColOriginal, kColTranslation, kColNote, kColumns };
extern const char* const kCsvColumns[kColumns];

// The generator named in every file written.
extern const char* const kGenerator;

#endif
