// The match search of the compressor.
#ifndef PRESSIVO_MATCH_H
#define PRESSIVO_MATCH_H

// Looks for the longest run of 2 to 5 bytes at pos that also starts at one
// of the positions window_start .. pos-1 of the same block (at most 64
// back); the bytes compared may overlap pos itself.  Nearest first, and
// only a strictly longer match replaces the best, so among equally long
// matches the nearest wins; the scan stops at the first 5-byte match.
// Never looks at or beyond end, the position just past the last byte.
// @return -1 when no two bytes match, else the match byte
//         ((distance - 1) << 2) | (length - 2).
int VEST_cercaMatch(const unsigned char* pos, const unsigned char* window_start, const unsigned char* end);

#endif
