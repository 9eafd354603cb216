// vest_demo BIN_DIR WORK_DIR: runs the translation pass on a sample archive
// with the programs in BIN_DIR, then the workbench road on a sample game
// folder, inside WORK_DIR.  Exit status 0 when every
// check held, 1 otherwise.
#include "pass.h"
#include "workbench_road.h"
#include "platform.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        con_printf("usage: vest_demo PROGRAM_FOLDER WORK_FOLDER\n");
        return 1;
    }
    bool single = demo::runPass(argv[1], argv[2]) == demo::kPassHeld;
    bool road = demo::runWorkbenchRoad(argv[1], argv[2]) == demo::kPassHeld;
    return single && road ? 0 : 1;
}
