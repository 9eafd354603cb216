#include "group_coder.h"

#include "search_paths.h"

GroupCoder choose_group_coder() { return fastest_search_path().code; }
