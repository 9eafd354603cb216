// The text boxes of a dump text (<text> ... </text>), found line by line
// as a translator sees them, and the elements and codes each one holds:
// what the translation tools get to translate and must give back intact.
#ifndef OFFICINA_BOXES_H
#define OFFICINA_BOXES_H

#include <cstddef>
#include <string>
#include <vector>

struct TextBox {
    // The stanza's label; a label that comes again in the same text gets
    // "~2", "~3", ... on its later stanzas, so that each box has one name.
    std::string stanza;
    int number = 0;     // from 1 in its stanza
    size_t begin = 0;   // the box's bytes: right after "<text>" ...
    size_t end = 0;     // ... up to the line end before "</text>"
    int line = 0;       // the line of its <text>, from 1
    std::string text;   // the box with line ends as "\n"
    std::string speaker;  // the num of the last <portrait> before it in its stanza, "" for none
    int choices = 0;      // after a <selection>: its lines, one per choice; else 0

    std::string key() const { return stanza + ":" + std::to_string(number); }  // "0100:2"
};

struct BoxScan {
    std::vector<TextBox> boxes;
    std::string eol = "\r\n";  // the line end the text uses
    bool balanced = true;      // every <text> has its </text> and the other way round
};

// The boxes of a dump text (UTF-8, optional byte-order mark, LF or CR LF).
BoxScan scan_boxes(const std::string& dump);

// Both texts have the same stanzas with the same boxes, in the same order.
bool same_boxes(const BoxScan& a, const BoxScan& b);

// The elements and codes of a box's text, in order: "<wait/>", "{12}", ...
// ("<;", "{{" and "}}" are text).
std::vector<std::string> box_elements(const std::string& text);

// Why a translation cannot stand for the original box: an element or code
// missing, added or repeated, or an element away from the start of its line.
// @return "" when the translation keeps them all.
std::string element_difference(const std::string& original, const std::string& translation);

// text with every "\r\n" as "\n".
std::string lf_only(const std::string& text);

#endif
