// vest_demo BIN_DIR WORK_DIR: runs the translation road on a sample game
// with the programs in BIN_DIR, inside WORK_DIR.  Exit status 0 when every
// check held, 1 otherwise.
#include "platform.h"
#include "road.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        con_printf("usage: vest_demo PROGRAM_FOLDER WORK_FOLDER\n");
        return 1;
    }
    return demo::runRoad(argv[1], argv[2]) == demo::kRoadHeld ? 0 : 1;
}
