// Stands in for kivoadd_xlsread in the reader tests: it does what a word in its input file says, the
// bad things a library in a child process can do.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif
#include "import/XlsFrames.h"

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

void put32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}

void frame(char tag, const std::string& payload)
{
    std::string head(1, tag);
    put32(head, std::uint32_t(payload.size()));
    std::fwrite(head.data(), 1, head.size(), stdout);
    std::fwrite(payload.data(), 1, payload.size(), stdout);
}

std::string cell(std::uint32_t row, std::uint32_t col, const std::string& text)
{
    std::string p;
    put32(p, row);
    put32(p, col);
    p += xls_frames::kText;
    return p + text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return xls_frames::kExitUsage;
    // The mode is the first of the known words the file holds (a test may dress it as an .xls).
    std::ifstream in(argv[1], std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string mode;
    size_t first = std::string::npos;
    for (const char* word : {"crash", "hang", "spin", "allocate", "garbage", "outside", "endless", "flood", "cut"})
        if (const size_t at = content.find(word); at < first) {
            first = at;
            mode = word;
        }
#ifdef _WIN32
    // The frames are bytes, as the real helper writes them: no "\r" before each "\n".
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::fwrite(xls_frames::kMagic, 1, xls_frames::kMagicSize, stdout);
    if (mode == "crash") {
        std::fflush(stdout);
#ifdef _WIN32
        // abort() is a plain exit code 3 on Windows; a crash ends with an exception code such as an
        // access violation's (and a real one would bring up Wine's debugger).
        TerminateProcess(GetCurrentProcess(), 0xC0000005u);
#endif
        // abort rather than a bad pointer: AddressSanitizer would turn a SIGSEGV into an exit code.
        std::abort();
    } else if (mode == "hang") {
        std::this_thread::sleep_for(std::chrono::seconds(600));
    } else if (mode == "spin") {
        volatile unsigned long long sink = 0;
        for (;;)
            sink = sink + 1;
    } else if (mode == "allocate") {
        // Takes memory in 64 MB steps, touching every page, up to 4 GB, and answers a refused
        // allocation as the helper does. Without a limit it ends without its end frame.
        try {
            std::vector<char*> kept;
            for (int i = 0; i < 64; ++i) {
                char* block = new char[64 << 20];
                std::memset(block, 1, 64 << 20);
                kept.push_back(block);
            }
            for (char* block : kept)
                delete[] block;
        } catch (const std::bad_alloc&) {
            return xls_frames::kExitOutOfMemory;
        }
    } else if (mode == "garbage") {
        std::fwrite("\x43\xff\xff\xff\x7f rubbish", 1, 13, stdout);
    } else if (mode == "outside") {
        frame(xls_frames::kCell, cell(5'000'000, 0, "far down"));
    } else if (mode == "endless") {
        for (std::uint32_t r = 0;; ++r)
            frame(xls_frames::kCell, cell(r % 1000, r / 1000 % 16000, "x"));
    } else if (mode == "flood") {
        // Endless too, but one cell over and over: the reader's memory stays small.
        for (;;)
            frame(xls_frames::kCell, cell(0, 0, "x"));
    } else if (mode == "cut") {
        frame(xls_frames::kCell, cell(0, 0, "first"));
        std::fwrite("C\x20\0\0\0", 1, 5, stdout);
    }
    std::fflush(stdout);
    return 0;
}
