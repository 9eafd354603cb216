#pragma once
// One problem found, placed by its byte in the checked text; turned into a
// line and a column only at the end, where the text is at hand.
#include <cstddef>
#include <string>
#include <vector>

struct Finding {
  size_t at;  // byte of DumpSource::text; its size for the end of the file
  bool error;
  std::string stanza;  // label, empty outside every stanza
  std::string message;
};

using Findings = std::vector<Finding>;
