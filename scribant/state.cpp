#include "state.h"

#include <cstring>

unsigned char op_usati[256];
FILE* logs;
unsigned long localPtr;
uint32_t ptr[kMaxPointers];
uint32_t ref[kMaxPointers];
unsigned char ptrRecorded[kMaxPointers];
size_t numPtr;
size_t numRef;

void scribant_reset_state() {
    memset(op_usati, 0, sizeof op_usati);
    logs = nullptr;
    localPtr = 0;
    memset(ptr, 0, sizeof ptr);
    memset(ref, 0, sizeof ref);
    memset(ptrRecorded, 0, sizeof ptrRecorded);
    numPtr = 0;
    numRef = 0;
}
