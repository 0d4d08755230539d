#pragma once

#include <cstddef>
#include <vector>

// A zlib stream (RFC 1950 around RFC 1951 deflate) made for pictures of charts: it looks for only
// two kinds of repeat, the bytes of the previous pixel (`pixelSize` bytes back) and the bytes of
// the row above (`rowSize` bytes back), and codes everything with deflate's fixed Huffman codes.
// A chart is long runs of one colour and rows much like the row above, which this finds in one
// pass several times faster than a general-purpose compressor at its fastest level; any inflater
// reads the result.
//
// Appends the stream of `size` bytes at `data` to `out`. `pixelSize` is 1 to 4 and `rowSize`
// at most 32768 (deflate's window), or 0 to look only for repeats of the previous pixel.
void RunLengthDeflate(const unsigned char* data, std::size_t size, int pixelSize, int rowSize,
                      std::vector<unsigned char>& out);
