#include "bytes_le.h"
#include "inserter.h"
#include "platform.h"
#include "result.h"
#include "script_layout.h"
#include "state.h"

int VEST_aggiornaPtr(unsigned char* area, size_t len) {
    if (numRef != numPtr) con_printf("Riferimenti e puntatori in numero diverso O___O\n");
    // Every number 0 .. numPtr-1 recorded once: numPtr elements, none
    // missing, so none repeated and none beyond.
    if (numPtr > kMaxPointers) return kBadPointerNumbers;
    for (size_t i = 0; i < numPtr; i++)
        if (!ptrRecorded[i]) return kBadPointerNumbers;
    for (size_t i = 0; i < numPtr; i++)
        if (ref[i] > kMaxTarget) return kBeyondFormatLimits;
    for (size_t i = 0; i < numPtr; i++)
        if ((size_t)ptr[i] + 2 <= len) writeLe16(area + ptr[i], ref[i]);
    return kOk;
}
