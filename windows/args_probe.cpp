// A program built exactly like the suite's tools that prints the arguments
// it was given after the platform's wildcard expansion, one per line, and a
// last line through the console's code page.  The end-to-end tests use it
// to see what a tool's command line becomes on each system.
#include "platform.h"

int main(int argc, char** argv) {
    plat_expand_args(&argc, &argv);
    con_printf("%d\n", argc - 1);
    for (int i = 1; i < argc; i++) con_printf("%s\n", argv[i]);
    con_printf("è\n");
    return 0;
}
