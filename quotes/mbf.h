#pragma once

// Microsoft Binary Format singles, the float encoding of every number in the quote files.
//
// Byte 3 is the exponent with a bias of 129 (value = (1 + fraction) * 2^(exponent - 129)), byte 2
// carries the sign in bit 7 and the top 7 fraction bits, bytes 1 and 0 the low 16 fraction bits.

// Converts the 4 MBF bytes at `source` into an IEEE single stored at `target` (native byte order).
// The two may be the same place. Exponent bytes 0, 1 and 2 give +0.0: the last two stand for
// magnitudes below the smallest normal IEEE single and would otherwise turn into infinities or
// denormals.
void MbfToIeee(const void* source, void* target);

// Convenience form of MbfToIeee for 4 stored bytes.
float MbfBytesToFloat(const unsigned char* bytes);

// The writer's side: encodes `value` as 4 MBF bytes at `target`. Zero, denormals and values not
// finite encode as 0; magnitudes beyond MBF's range saturate at its largest exponent.
void IeeeToMbf(float value, void* target);
