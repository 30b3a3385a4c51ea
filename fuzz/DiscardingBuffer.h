#pragma once
// A stream buffer that takes every character and keeps none. Whatever is
// written through it is still formatted in full, so the code that builds trace
// records and messages runs, but no output piles up from one input to the next.

#include <streambuf>

class DiscardingBuffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};
